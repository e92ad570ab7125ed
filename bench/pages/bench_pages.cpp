// The capture screen's page refresh on a document of 2,000 pages, showing its last page (a 2480 x 3508
// JPEG, an A4 sheet at 300 dpi) in the preview, beside a plain directory read of the same folder plus djpeg
// decoding the same JPEG, in one run. Also the process's peak memory while the page is shown.
//
//   bench_pages [runs]        (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "capture/cadace.h"
#include "capture/documentstorage.h"
#include "data/dados.h"
#include "data/location.h"
#include "pageview/pagepreview.h"
#include "platform/winpath.h"
#include "platform/workstation.h"
#include "scripteddialogs.h"
#include "sheet.h"
#include "testworkstation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int PageCount = 2000;

long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a new peak: the kernel's high-water mark of resident memory is set back to the current size.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The benchmarks' sheet as a colour scan at quality 50.
void writeSheet(const QString& nativeFile) {
    const QImage sheet = bench::makeSheet();
    QImageWriter writer(nativeFile, "jpeg");
    writer.setQuality(50);
    writer.write(sheet);
}

void key(QWidget* widget, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The capture screen starts the scanner layer: an empty private configuration keeps it from probing
    // this machine's devices during the measurement.
    QTemporaryDir sane;
    QFile(sane.path() + QStringLiteral("/dll.conf")).open(QIODevice::WriteOnly);
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(sane.path()));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    ScriptedDialogsScope dialogs;

    // A workstation with one imported payment of March and its 2,000 pages.
    TestWorkstation ws;
    ws.createBase();
    ws.createDocument();
    const QString db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
    TestWorkstation::exec(
        db, QStringLiteral(
                "UPDATE OR INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'DIVERSOS') MATCHING (ID_CRE)"));
    TestWorkstation::exec(
        db, QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (5, 'SAUDE', '2024')"));
    TestWorkstation::exec(
        db, QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, ID_SUB, REFMES, DESCRICAO, VALOR, DATA) "
                           "VALUES ('P0000001', 5, 1, '03/2024', 'FORNECEDOR', 10, '2024-03-05')"));
    platform::setLocalIpAddressForTesting(QStringLiteral("10.0.0.5"));

    const QString folder =
        capture::documentFolder(QStringLiteral("C:\\ZELGED\\P231\\2024"), QStringLiteral("03/2024"),
                                QStringLiteral("5"), QStringLiteral("P0000001"));
    platform::makePath(folder);
    const QString native = platform::nativePath(folder);
    const QString last =
        native + QLatin1Char('/') + capture::pageFileName(QStringLiteral("P0000001"), PageCount);
    writeSheet(last);
    // The other pages are the same sheet under their own names (hard links: the folder holds 2,000 entries
    // without 2,000 copies on disk).
    for (int page = 1; page < PageCount; ++page) {
        const QString name =
            native + QLatin1Char('/') + capture::pageFileName(QStringLiteral("P0000001"), page);
        if (::link(QFile::encodeName(last).constData(), QFile::encodeName(name).constData()) != 0) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(name));
            return 1;
        }
    }

    TDados dados;
    data::EntityRead(dados);
    dados.SQLConexao.open();
    TF_CadAce screen;
    screen.today = [] { return QDate(2024, 4, 15); };
    screen.show();
    screen.setWindowState(Qt::WindowNoState);
    screen.resize(1366, 768);
    QApplication::processEvents();
    // Month, payments, unit 5, Enter in the process field: the document with its pages is current.
    screen.refmes->setText(QStringLiteral("03/2024"));
    key(screen.refmes, Qt::Key_Return);
    key(screen.SubPasta, Qt::Key_Return);
    screen.Gestora->setText(QStringLiteral("5"));
    key(screen.Gestora, Qt::Key_Return);
    key(screen.Processo, Qt::Key_Return);
    QApplication::processEvents();
    if (int(screen.pageEntries().size()) != PageCount || screen.documento->pageSize() != bench::SheetSize) {
        std::fprintf(stderr, "document not shown: %d pages, page %dx%d, messages: %s\n",
                     int(screen.pageEntries().size()), screen.documento->pageSize().width(),
                     screen.documento->pageSize().height(),
                     qPrintable(dialogs->log.join(QStringLiteral(" | "))));
        return 1;
    }
    const QSize shown = screen.documento->picture().size();
    const long peakBefore = statusKb("VmHWM:");
    resetPeak();

    QList<double> program, baseline, listing, decoding;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        screen.RefreshPages();
        QApplication::processEvents(); // the preview painted
        program.append(t.nsecsElapsed() / 1e6);

        t.restart();
        const QStringList names = QDir(native).entryList(QDir::Files);
        const double listed = t.nsecsElapsed() / 1e6;
        QProcess djpeg;
        djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), last});
        djpeg.waitForFinished(-1);
        const double total = t.nsecsElapsed() / 1e6;
        if (names.size() != PageCount || djpeg.exitCode() != 0) {
            std::fprintf(stderr, "baseline failed\n");
            return 1;
        }
        listing.append(listed);
        decoding.append(total - listed);
        baseline.append(total);
    }
    const long peakShown = statusKb("VmHWM:");

    const double p = median(program), b = median(baseline);
    std::printf("pages in folder        %d (last page %dx%d, drawn at %dx%d)\n", PageCount,
                bench::SheetSize.width(), bench::SheetSize.height(), shown.width(), shown.height());
    std::printf("RefreshPages           %8.2f ms (median of %d)\n", p, runs);
    std::printf("directory read + djpeg %8.2f ms (listing %.2f ms, djpeg %.2f ms)\n", b, median(listing),
                median(decoding));
    std::printf("ratio                  %8.2f   (goal: at most 1.5)\n", b > 0 ? p / b : 0.0);
    std::printf(
        "peak memory, page shown %6.1f MB (goal: under 150 MB; whole run incl. making the page %.1f MB)\n",
        peakShown / 1024.0, std::max(peakBefore, peakShown) / 1024.0);
    return 0;
}
