/*
 * The test binary also serves as the program. Started with --run-program and a state, main runs
 * RunProgram with test screens that print to stdout what they reach. The parent starts this child
 * and waits for the line that marks the state. It then reads /proc to check that SIGPIPE is
 * ignored and that SIGTERM and SIGINT are caught, and sends the signal. It expects a normal exit
 * with code 0, the close handler run, no error dialog, and, when a screen was open, "screen
 * closed" printed before "connections closed".
 */
#include "platform/termination.h"
#include "scripteddialogs.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "testworkstation.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

// Flushes after each line because stdout to a pipe is fully buffered; the parent polls for lines
// as they come.
void print(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Messages and errors that would normally show in a dialog are printed instead, so the parent can
// assert that no "error: " appeared.
class PrintingDialogs : public ScriptedDialogs {
public:
    void message(const QString& text) override { print(QStringLiteral("message: ") + text); }
    void error(const QString& text) override { print(QStringLiteral("error: ") + text); }
};

// The child's screens: "screen" stays open until closed; "work" is long work on the user-interface thread
// that keeps the window painted and asks between items whether the program must end, as an import does.
void registerScreens(TF_menu& menu, const QString& state) {
    menu.registerScreen(QStringLiteral("screen"), [](QWidget* parent) {
        auto* dialog = new QDialog(parent);
        // A zero timer fires only once the dialog's own event loop runs, so "screen open" means
        // the screen is really up.
        QTimer::singleShot(0, dialog, [] { print(QStringLiteral("screen open")); });
        return dialog;
    });
    menu.registerScreen(QStringLiteral("work"), [](QWidget* parent) {
        auto* dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, [] {
            print(QStringLiteral("working"));
            // There are 600 items of 50 ms, about 30 seconds in all; qWait keeps events flowing,
            // and the termination flag is checked after each item, so a signal stops the loop
            // within one item.
            for (int item = 1; item <= 600; ++item) {
                QTest::qWait(50);
                if (platform::terminationRequested()) {
                    print(QStringLiteral("stopped after item %1").arg(item));
                    return;
                }
            }
            print(QStringLiteral("work finished"));
        });
        return dialog;
    });
    // Wraps the existing close handler: "connections closed" is printed only after the original
    // has run, which proves the shutdown went through it.
    const auto close = menu.closeHandler;
    menu.closeHandler = [close] {
        close();
        print(QStringLiteral("connections closed"));
    };
    // The menu is the timer's context, so the lambda runs only while the menu exists. openScreen
    // returns once the screen closes, so "screen closed" follows it; in the idle state it is
    // printed at once.
    QTimer::singleShot(0, &menu, [&menu, state] {
        print(QStringLiteral("ready"));
        if (state != QLatin1String("idle")) menu.openScreen(state);
        print(QStringLiteral("screen closed"));
    });
}

// Reads a line such as "SigIgn:" from Linux's /proc/<pid>/status and parses its hexadecimal signal
// bitmask; returns 0 if the file can't be opened or the field is absent.
quint64 signalMask(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// Signal n is bit n-1 of the mask; for example SIGINT (2) is bit 1.
bool hasSignal(quint64 mask, int signal) {
    return (mask >> (signal - 1)) & 1;
}

} // namespace

// SIGTERM (logout, shutdown, kill) and SIGINT end the program as "Sair" does, in every state, and a closed
// pipe never ends it.
class TestSignals : public QObject {
    Q_OBJECT

    QTemporaryDir runtime;

private slots:
    // A private XDG_RUNTIME_DIR; the child processes inherit it through systemEnvironment().
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())); }

    void endsCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("state");
        // expected is the line the child prints once it has reached the state; the signal is sent
        // only after it appears.
        QTest::addColumn<QString>("expected");
        QTest::newRow("SIGTERM, main window") << int(SIGTERM) << "idle"
                                              << "ready";
        QTest::newRow("SIGINT, main window") << int(SIGINT) << "idle"
                                             << "ready";
        QTest::newRow("SIGTERM, screen open") << int(SIGTERM) << "screen"
                                              << "screen open";
        QTest::newRow("SIGINT, screen open") << int(SIGINT) << "screen"
                                             << "screen open";
        QTest::newRow("SIGTERM, long work") << int(SIGTERM) << "work"
                                            << "working";
    }
    void endsCleanly() {
        QFETCH(int, signal);
        QFETCH(QString, state);
        QFETCH(QString, expected);
        TestWorkstation ws;
        ws.createBase();
        ws.createDocument();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
        env.insert(QStringLiteral("ZELGED_LOCAL_IP"), QStringLiteral("10.0.0.5"));
        program.setProcessEnvironment(env);
        // Runs this same binary in child mode, passing the state.
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run-program"), state});
        QString output;
        // The comma expression appends new output on each poll before testing it; the trailing
        // newline makes sure the whole line has arrived.
        QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(program.readAllStandardOutput()),
                                  output.contains(expected + QLatin1Char('\n'))),
                                 60000);

        // The masks are read while the child is still running with its handlers installed.
        const quint64 ignored = signalMask(program.processId(), "SigIgn");
        const quint64 caught = signalMask(program.processId(), "SigCgt");
        QVERIFY(hasSignal(ignored, SIGPIPE));
        QVERIFY(hasSignal(caught, SIGTERM) && hasSignal(caught, SIGINT));

        ::kill(program.processId(), signal);
        const bool ended = program.waitForFinished(30000);
        output += QString::fromUtf8(program.readAllStandardOutput());
        // The child is killed only if it did not end in time, so none is left running; the output
        // goes into the failure message.
        if (!ended) program.kill();
        QVERIFY2(ended, qPrintable(output));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("connections closed")), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("error: ")), qPrintable(output));
        // The long work must notice the termination request and stop early, not run all 600 items.
        if (state == QLatin1String("work")) {
            QVERIFY2(output.contains(QStringLiteral("stopped after item")), qPrintable(output));
            QVERIFY(!output.contains(QStringLiteral("work finished")));
        }
        // Shutdown closes the open screen first and the connections after it.
        if (state != QLatin1String("idle"))
            QVERIFY2(output.indexOf(QStringLiteral("screen closed")) <
                         output.indexOf(QStringLiteral("connections closed")),
                     qPrintable(output));
    }
};

// Child mode needs both the flag and the state; programArgc of 1 passes only the program name on
// to RunProgram.
int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "--run-program") == 0) {
        PrintingDialogs dialogs;
        Dialogs::install(&dialogs);
        const QString state = QString::fromLocal8Bit(argv[2]);
        int programArgc = 1;
        return RunProgram(programArgc, argv, [state](TF_menu& menu) { registerScreens(menu, state); });
    }
    QApplication app(argc, argv);
    TestSignals test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_signals.moc"
