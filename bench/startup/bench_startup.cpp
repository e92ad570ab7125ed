// Start-up time: from process start to the main window shown, beside a bare Qt Widgets window shown the
// same way, in one run. Each figure is the median of several starts of a child process; the child reports
// the moment its top-level window is shown and its peak memory, then ends.
//
//   bench_startup [runs]        (run with QT_QPA_PLATFORM=offscreen or on a display)

#include "data/firebird/fbclient.h"
#include "data/location.h"
#include "data/schema.h"
#include "platform/winpath.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Set only in the two child modes, before any application object exists, because the startup
// function below reads it when the application is constructed.
bool g_childReport = false;

// Linux only: the line "VmHWM:   51234 kB" gives 51234 (kB). Returns -1 when the file or line is
// missing.
long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Watches for the first top-level window being shown, reports, and ends the process at once.
class ShownReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Installed on the application, the filter sees the show events of every widget in the
        // process.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const bool target = qobject_cast<TF_menu*>(w) || w->objectName() == QLatin1String("bare");
            if (target) {
                std::printf("shown %ld\n", peakRssKb());
                std::fflush(stdout);
                // _Exit skips destructors and shutdown, so only the time to the window counts. It
                // does not flush stdio, hence the fflush first.
                std::_Exit(0);
            }
        }
        return false;
    }
};

void installReporter() {
    // The parent process also makes a QCoreApplication, which runs this too; the flag keeps it
    // from reporting.
    if (g_childReport) qApp->installEventFilter(new ShownReporter);
}
Q_COREAPP_STARTUP_FUNCTION(installReporter)

struct Sample {
    double ms;
    long peakKb;
};

Sample runChild(const QString& mode, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(QCoreApplication::applicationFilePath(), {mode});
    if (!p.waitForStarted()) return {-1, -1};
    QByteArray out;
    while (!out.contains('\n') && p.waitForReadyRead(60000)) out += p.readAllStandardOutput();
    // Taken when the report arrives, so the figure includes starting the process but not its end.
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    p.waitForFinished();
    out += p.readAllStandardOutput();
    // A child that ended without its report yields the -1 sample that makes main return 1.
    if (!out.startsWith("shown ")) {
        std::fprintf(stderr, "%s did not show a window: %s\n", qPrintable(mode), out.constData());
        return {-1, -1};
    }
    return {ms, out.mid(6).trimmed().toLong()};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--program") {
        g_childReport = true;
        // RunProgram sees argc 1, only the executable's path, so the mode argument stays hidden
        // from it.
        int one = 1;
        return RunProgram(one, argv);
    }
    if (mode == "--bare") {
        g_childReport = true;
        QApplication app(argc, argv);
        QWidget w;
        w.setObjectName(QStringLiteral("bare"));
        w.resize(800, 600);
        w.show();
        return app.exec();
    }

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    // Redirects the C: drive into the temporary directory for this process's setup. The children
    // get the same through their environment.
    qputenv("ZELGED_DRIVE_C", QFile::encodeName(dir.path()));
    const QString year = QString::number(QDate::currentDate().year());
    platform::makePath(QStringLiteral("C:\\zelGed\\base"));
    platform::makePath(QStringLiteral("C:\\ZELGED\\B001\\%1\\DADOS").arg(year));
    data::createBaseDatabase(data::kBaseDatabase);
    {
        fb::Connection base;
        base.params = fb::standardParams(data::kBaseDatabase);
        base.open();
        // The entity code B001 matches the data folder made above. MESANO and EXERCICIO get the
        // current year.
        base.execute(QStringLiteral("INSERT INTO MUNICIPIO (COD_MUNC, NOME, MESANO) VALUES ('B001', 'BENCH', ?)"), {year});
        base.execute(QStringLiteral("INSERT INTO EXERCICIO (MESANO) VALUES (?)"), {year});
    }
    data::createDocumentDatabase(QStringLiteral("C:\\ZELGED\\B001\\%1\\DADOS\\GED.FDB").arg(year), year);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    env.insert(QStringLiteral("ZELGED_DRIVE_C"), dir.path());

    std::vector<double> program, bare;
    long peak = 0;
    // Its sample is discarded.
    runChild(QStringLiteral("--program"), env); // warms the file cache and the Firebird root
    // Bare and program starts alternate, so a slow spell of the machine falls on both series.
    for (int i = 0; i < runs; ++i) {
        const Sample b = runChild(QStringLiteral("--bare"), env);
        const Sample p = runChild(QStringLiteral("--program"), env);
        if (b.ms < 0 || p.ms < 0) return 1;
        bare.push_back(b.ms);
        program.push_back(p.ms);
        // Peak memory is the largest of the program's runs only.
        peak = std::max(peak, p.peakKb);
    }
    const double ratio = median(program) / median(bare);
    std::printf("startup: program %.1f ms, bare Qt window %.1f ms (medians of %d), ratio %.2f (goal <= 2.0)\n",
                median(program), median(bare), runs, ratio);
    std::printf("peak memory at the main window: %.1f MB\n", double(peak) / 1024.0);
    return 0;
}
