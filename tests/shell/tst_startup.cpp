/*
 * Runs the whole program in a child process, which is this same binary started with --run-program,
 * and checks what it prints and its exit code. The cases are a missing or damaged base database, a
 * missing year database, a locale whose short date has no leading zeros, and a second instance.
 * One test runs in-process instead. It checks that ConnectMainWindow fills the main window from
 * TDados once DataModuleCreate runs. It also checks that choosing another year changes the
 * database the next screen connects to and writes that year to the base.
 */
#include "data/dados.h"
#include "data/location.h"
#include "platform/singleinstance.h"
#include "platform/winpath.h"
#include "platform/workstation.h"
#include "scripteddialogs.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "testworkstation.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include <cstdio>

namespace {

// In a child process the program runs whole; what it says is printed so the parent can read it.
class PrintingDialogs : public ScriptedDialogs {
public:
    // The prefixes let the parent tell plain messages from errors in the output.
    void message(const QString& text) override { print(QStringLiteral("message: ") + text); }
    void error(const QString& text) override { print(QStringLiteral("error: ") + text); }

private:
    static void print(const QString& line) {
        std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
};

// finished stays false when the child was killed after the timeout; exitCode starts at -1.
struct ProgramRun {
    QString output;
    int exitCode = -1;
    bool finished = false;
};

} // namespace

// Start-up of the whole program, and the main window bound to the data module.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;
    // The single-instance lock lives in the runtime folder: a private one keeps other programs running on
    // this machine out of these tests.
    QTemporaryDir runtime;

    // The caller owns the returned process. The locale and local IP address are fixed, and the
    // child inherits the XDG_RUNTIME_DIR set in initTestCase.
    static QProcess* startProgram(const QString& lang) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), lang);
        env.insert(QStringLiteral("LANG"), lang);
        env.insert(QStringLiteral("ZELGED_LOCAL_IP"), QStringLiteral("10.0.0.5"));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run-program")});
        return p;
    }

    // Waits up to 60 seconds and kills the child if it has not ended; the output is read in either
    // case.
    static ProgramRun runProgram(const QString& lang = QStringLiteral("pt_BR.UTF-8")) {
        std::unique_ptr<QProcess> p(startProgram(lang));
        ProgramRun run;
        run.finished = p->waitForFinished(60000);
        if (!run.finished) p->kill();
        run.output = QString::fromUtf8(p->readAllStandardOutput());
        run.exitCode = p->exitCode();
        return run;
    }

private slots:
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())); }
    // Each test starts from a new TestWorkstation, released in cleanup.
    void init() { ws = std::make_unique<TestWorkstation>(); }
    void cleanup() { ws.reset(); }

    void missingOrDamagedBaseDatabaseEndsTheProgram_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("missing") << false;
        QTest::newRow("damaged") << true;
    }
    void missingOrDamagedBaseDatabaseEndsTheProgram() {
        QFETCH(bool, damaged);
        if (damaged) {
            ws->createBase();
            QFile file(platform::nativePath(TestWorkstation::baseDatabase()));
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(0);
            // Overwrites the first 4096 bytes of the file, so it exists but can't be opened as a
            // database.
            file.write(QByteArray(4096, 'x'));
        }
        const ProgramRun run = runProgram();
        QVERIFY2(run.finished, qPrintable(run.output));
        QVERIFY2(run.output.startsWith(QStringLiteral("error: Não foi possível abrir o banco de dados da estação "
                                                      "C:\\zelGed\\base\\base.gdb.")),
                 qPrintable(run.output));
        // Exactly one error is shown, and the program exits with code 1.
        QCOMPARE(run.output.count(QStringLiteral("error: ")), 1);
        QCOMPARE(run.exitCode, 1);
    }

    void missingYearDatabaseEndsTheProgram() {
        ws->createBase();
        const ProgramRun run = runProgram();
        QVERIFY2(run.finished, qPrintable(run.output));
        QVERIFY2(run.output.startsWith(QStringLiteral("error: ")), qPrintable(run.output)); // the connect failed
        // The failed connect shows an error first; the last thing printed is the "Exercicio
        // Inexistente " message, trailing space included.
        QVERIFY2(run.output.endsWith(QStringLiteral("message: Exercicio Inexistente \n")), qPrintable(run.output));
    }

    void shortDateWithoutLeadingZerosEndsTheProgram() {
        ws->createBase();
        ws->createDocument();
        // In en_US the short date has no leading zeros; the program says only DateFormatMessage
        // and exits with code 0.
        const ProgramRun run = runProgram(QStringLiteral("en_US.UTF-8"));
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.output, QStringLiteral("message: ") + DateFormatMessage + QLatin1Char('\n'));
        QCOMPARE(run.exitCode, 0);
    }

    void secondInstanceEndsSilently() {
        ws->createBase();
        ws->createDocument();
        std::unique_ptr<QProcess> first(startProgram(QStringLiteral("pt_BR.UTF-8")));
        QVERIFY(first->waitForStarted());
        // The first instance holds its lock once the splash has faded in and the main window is up.
        QTRY_VERIFY_WITH_TIMEOUT(platform::SingleInstance(ApplicationTitle).anotherIsRunning(), 30000);
        const ProgramRun second = runProgram();
        QVERIFY(second.finished);
        // The second instance prints nothing, exits with code 0, and leaves the first one running.
        QCOMPARE(second.output, QString());
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(QString::fromUtf8(first->readAllStandardOutput()), QString()); // a clean start says nothing
        first->kill();
        first->waitForFinished();
    }

    void showHandlerFillsTheWindowAndTheYearSwitchReconnects() {
        ws->createBase();
        ws->createDocument();
        // Adds a year 2025 to the base, so the year box holds two entries, with 2024 shown.
        TestWorkstation::exec(TestWorkstation::baseDatabase(), QStringLiteral("INSERT INTO EXERCICIO (MESANO) VALUES ('2025')"));
        // Reset at the end of the test so other tests see the real address.
        platform::setLocalIpAddressForTesting(QStringLiteral("10.0.0.5"));
        ScriptedDialogsScope dialogs;
        {
            TF_menu menu;
            TDados dados;
            ConnectMainWindow(menu, dados);
            dados.DataModuleCreate();
            menu.show();
            // No message or error appears during start-up.
            QCOMPARE(dialogs->log, QStringList());
            QCOMPARE(menu.exercicio->count(), 2);
            QCOMPARE(menu.exercicio->currentText(), QStringLiteral("2024"));
            QCOMPARE(menu.lbentidade->text(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE  "));
            QCOMPARE(dados.session.lbnossa, QStringLiteral("S"));

            // A screen opened now connects to the year shown.
            QString opened;
            menu.registerScreen(QStringLiteral("credor"), [&](QWidget* parent) {
                opened = dados.SQLConexao.param(QStringLiteral("Database"));
                auto* d = new QDialog(parent);
                QTimer::singleShot(0, d, &QDialog::accept);
                return d;
            });
            menu.openScreen(QStringLiteral("credor"));
            QCOMPARE(opened, QStringLiteral("C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB"));

            // Switching to a year without its database: no check now, the next screen's connect fails.
            menu.exercicio->setCurrentIndex(1);
            // The year is chosen by calling the handler directly; the session then holds 2025.
            menu.yearChosen(1);
            QCOMPARE(dados.session.exercicio, QStringLiteral("2025"));
            opened.clear();
            menu.openScreen(QStringLiteral("credor"));
            // The screen factory never ran because the connect failed first, which left exactly
            // one error in the log.
            QVERIFY(opened.isEmpty());
            QCOMPARE(dialogs->log.size(), 1);
            QVERIFY2(dialogs->log.first().startsWith(QStringLiteral("error: ")), qPrintable(dialogs->log.first()));
            menu.close();
        }
        // After the menu and data module are gone, MUNICIPIO.MESANO holds the last year chosen, so
        // the switch was saved to the base.
        const auto rows = TestWorkstation::select(TestWorkstation::baseDatabase(), QStringLiteral("SELECT MESANO FROM MUNICIPIO"));
        QCOMPARE(rows.first().first().toString().trimmed(), QStringLiteral("2025"));
        platform::setLocalIpAddressForTesting(QString());
    }
};

// Child mode: programArgc of 1 keeps the --run-program flag away from RunProgram.
int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--run-program") == 0) {
        PrintingDialogs dialogs;
        Dialogs::install(&dialogs);
        int programArgc = 1;
        return RunProgram(programArgc, argv);
    }
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
