// The management reports over a year of pages: 12 months x 25 managing units x 20 processes x 10 pages
// (60,000 page files, a PASTA row per process), "Processos Escaneados" (its two reads per listed process
// included) and "Resumo Quantitativo" of every month, each beside `find <year folder> -iname '*.jpg' |
// wc -l` over the same tree, in one run; then a 500-page report in the preview: the process's memory
// and the cost of showing its last page beside showing the first page of a one-page report.
//
//   bench_reports [runs]        (default 5 runs; the medians count)

#include "data/dados.h"
#include "data/firebird/fbclient.h"
#include "platform/winpath.h"
#include "reports/engine/reltexto.h"
#include "reports/management/managementreports.h"
#include "reports/management/reportmenu.h"
#include "reports/screens/tdfmprevi.h"
#include "zelged-admin/initcommand.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Times two management reports over a generated year of page files against a find | wc -l count of
// the same tree. It then measures the preview's memory and page-display cost for a 500-page report
// against a one-page report. main initialises an entity, inserts 25 GESTORA rows and one PASTA row
// per process, and creates zero-byte .jpg files in the matching folders. One report engine serves
// every report and both previews, and Descartar clears it between uses. Medians of each series
// give the printed ratios.
constexpr int Months = 12;
constexpr int Units = 25; // 0 to 24, the units the process reports walk
constexpr int Processes = 20;
constexpr int Pages = 10;

// Upper middle of the sorted copy. Every series passed in holds at least one value, because runs
// is at least 1.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs f once and returns the elapsed milliseconds; anything f returns is discarded.
template <typename F> double timed(F&& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e6;
}

// Month and unit are padded to two digits, process to three, so codes are fixed-width and unique.
// Month 3, unit 7, process 12 gives P0307012.
QString processCode(int month, int unit, int process) {
    return QStringLiteral("P%1%2%3")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(unit, 2, 10, QLatin1Char('0'))
        .arg(process, 3, 10, QLatin1Char('0'));
}

// Folders are year/MM/unit/code/1 with the unit unpadded (2024/03/7/P0307012/1), each holding
// code_0001.jpg to code_0010.jpg: 12 x 25 x 20 x 10 = 60,000 files. O_EXCL makes an existing file
// an error, so the tree must not already exist. Any failure returns false at once.
bool makeTree(const QString& year) {
    for (int m = 1; m <= Months; ++m)
        for (int u = 0; u < Units; ++u)
            for (int p = 1; p <= Processes; ++p) {
                const QString code = processCode(m, u, p);
                const QString folder = QStringLiteral("%1/%2/%3/%4/1")
                                           .arg(year)
                                           .arg(m, 2, 10, QLatin1Char('0'))
                                           .arg(u)
                                           .arg(code);
                if (!QDir().mkpath(folder)) return false;
                for (int page = 1; page <= Pages; ++page) {
                    const QByteArray name = QFile::encodeName(
                        folder + QStringLiteral("/%1_%2.jpg").arg(code).arg(page, 4, 10, QLatin1Char('0')));
                    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                    if (fd < 0) return false;
                    ::close(fd);
                }
            }
    return true;
}

// find <year> -iname '*.jpg' | wc -l through the shell, as an administrator types it.
double findBaseline(const QString& year, QByteArray& count) {
    QProcess shell;
    const double ms = timed([&] {
        // The whole pipeline is timed, including starting sh; the year path is wrapped in single
        // quotes inside the command.
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("find '%1' -iname '*.jpg' | wc -l").arg(year)});
        shell.waitForFinished(-1);
    });
    // count keeps wc's number without its trailing newline.
    count = shell.readAllStandardOutput().trimmed();
    return ms;
}

// field includes its colon, such as "VmRSS:" or "VmHWM:"; the value is in kB, or -1 when the file
// or line is missing.
long memoryKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Shows `page` and paints it, as the preview does on screen.
double showAndPaint(reports::TDFMPrevi& preview, int page) {
    return timed([&] {
        preview.showPage(page);
        // grab() renders the page widget into a pixmap, which forces the paint inside the timed
        // span.
        preview.page->grab();
    });
}

// A page as the process reports print it: 60 process lines of three texts.
void writePage(reports::TRelTexto& engine) {
    for (int line = 6; line <= 65; ++line) {
        engine.ImpF(line, 2, Qt::black, reports::Comprimir12,
                    QStringLiteral("P0000123-PAGAMENTO DE MATERIAL DE EXPEDIENTE"));
        engine.ImpF(line, 44, Qt::black, reports::Comprimir12,
                    QStringLiteral("03-SECRETARIA MUNICIPAL DE SAUDE"));
        engine.ImpF(line, 82, Qt::black, reports::Comprimir12, QStringLiteral("    1.234,56 Orc"));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir drive;
    if (!drive.isValid()) return 1;
    qputenv("ZELGED_DRIVE_C", QFile::encodeName(drive.path()));
    qputenv("ZELGED_NETWORK", QFile::encodeName(drive.filePath(QStringLiteral("net"))));
    // Points CUPS clients at a path in the temporary directory rather than a print server.
    qputenv("CUPS_SERVER", QFile::encodeName(drive.filePath(QStringLiteral("no-cups.sock"))));
    admin::InitOptions init;
    init.entity = QStringLiteral("P231");
    init.name = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
    init.year = QStringLiteral("2024");
    const admin::Console silent{[](const QString&) {},
                                [](const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); }};
    if (admin::runInit(init, silent).code != admin::ExitCode::Ok) return 1;

    TDados dados;
    dados.SQLConexaoBase.open();
    dados.DataModuleCreate();
    dados.SQLConexao.open();
    {
        // Statements are prepared once and rebound for each row. The enclosing block destroys them
        // before any report reads the tables.
        fb::Statement unit(
            dados.SQLConexao,
            QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (?, ?, '2024')"));
        // Unit ids 0 to 24, the same range makeTree uses for the unit folders.
        for (int u = 0; u < Units; ++u) {
            unit.bind(0, u);
            unit.bind(1, QStringLiteral("SECRETARIA MUNICIPAL %1").arg(u));
            unit.execute();
        }
        fb::Statement process(
            dados.SQLConexao,
            QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, ID_SUB, REFMES, DESCRICAO, VALOR, "
                           "DOCUMENTO) VALUES (?, ?, 1, ?, 'PAGAMENTO DE MATERIAL DE EXPEDIENTE', "
                           "1234.56, 'ORCAMENTARIA')"));
        // 6,000 PASTA rows, one per process code, with REFMES MM/2024 matching the month folder of
        // the same code.
        for (int m = 1; m <= Months; ++m)
            for (int u = 0; u < Units; ++u)
                for (int p = 1; p <= Processes; ++p) {
                    process.bind(0, processCode(m, u, p));
                    process.bind(1, u);
                    process.bind(2, QStringLiteral("%1/2024").arg(m, 2, 10, QLatin1Char('0')));
                    process.execute();
                }
    }
    const QString year = platform::nativePath(QStringLiteral("C:\\ZELGED\\P231\\2024"));
    // Making the tree is timed for information only; a failure exits with code 1.
    const double making = timed([&] {
        if (!makeTree(year)) std::exit(1);
    });
    std::printf("tree: %d page files in %d process folders, made in %.0f ms\n",
                Months * Units * Processes * Pages, Months * Units * Processes, making);

    reports::TRelTexto engine;
    reports::configureMainWindowEngine(engine);
    engine.PortaComunicacao = QStringLiteral("LPT1");
    reports::ManagementReports reports(engine, dados);

    QByteArray count;
    // The first find's time is discarded; it only warms the caches, so neither side pays for cold
    // reads in the timed runs.
    findBaseline(year, count); // warm the file system's caches for both
    std::vector<double> find, scanned, summary;
    int scannedPages = 0, summaryPages = 0;
    for (int run = 0; run < runs; ++run) {
        find.push_back(findBaseline(year, count));
        scanned.push_back(timed([&] { reports.Processos(true); }));
        // Page count is read before Descartar clears the engine for the next report.
        scannedPages = engine.pageCount();
        engine.Descartar();
        summary.push_back(timed([&] { reports.ResumoQuantitativo(0); }));
        summaryPages = engine.pageCount();
        engine.Descartar();
    }
    const double findMs = median(find);
    std::printf("find | wc -l:                  %8.1f ms (%s files)\n", findMs, count.constData());
    std::printf(
        "Processos Escaneados:          %8.1f ms (%d pages, %d process lines)  ratio %.2f (goal <= 2.0)\n",
        median(scanned), scannedPages, Months * Units * Processes, median(scanned) / findMs);
    std::printf("Resumo Quantitativo, month 0:  %8.1f ms (%d page)              ratio %.2f (goal <= 2.0)\n",
                median(summary), summaryPages, median(summary) / findMs);

    // The preview of a 500-page report, lines as the process reports print them.
    const long before = memoryKb("VmRSS:");
    engine.Abrir();
    for (int page = 1; page <= 500; ++page) {
        // NovaPagina comes before every page except the first, giving exactly 500 pages.
        if (page > 1) engine.NovaPagina();
        writePage(engine);
    }
    std::vector<double> last, first;
    {
        // Scoped so the preview is destroyed before Descartar clears the engine it shows.
        reports::TDFMPrevi preview(engine);
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(1280, 960);
        preview.show();
        QApplication::processEvents();
        // Page 1 is shown first in each run, so showing page 500 is always a change of page; only
        // the latter is kept. With the default 5 runs this takes 20 samples.
        for (int run = 0; run < runs * 4; ++run) {
            showAndPaint(preview, 1);
            last.push_back(showAndPaint(preview, 500));
        }
        std::printf(
            "500-page report (%lld entries): process memory %ld MB, %ld MB more than before it was made "
            "(peak %ld MB; goal < 150 MB)\n",
            qlonglong(engine.store().size()), memoryKb("VmRSS:") / 1024, (memoryKb("VmRSS:") - before) / 1024,
            memoryKb("VmHWM:") / 1024);
    }
    // Clears the 500-page report before the one-page report is written into the same engine.
    engine.Descartar();
    // The one-page report holds what each page of the large one holds.
    engine.Abrir();
    writePage(engine);
    {
        reports::TDFMPrevi preview(engine);
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(1280, 960);
        preview.show();
        QApplication::processEvents();
        // Shows page 1 of the one-page report on every run, the same number of samples as for the
        // last page of the large report.
        for (int run = 0; run < runs * 4; ++run)
            first.push_back(showAndPaint(preview, 1));
    }
    engine.Descartar();
    // Median for the last page of 500 divided by the median for the single page; 6.0 ms against
    // 2.5 ms gives 2.40, within the 3.0 goal.
    std::printf(
        "last page of 500: %.2f ms; first page of a one-page report: %.2f ms; ratio %.2f (goal <= 3.0)\n",
        median(last), median(first), median(last) / median(first));
    return 0;
}
