/*
 * Runs the zelged-admin executable on a new test workstation for each test and checks its exit
 * code, its stdout and stderr, and the files it leaves on the emulated drive C. Refused init input
 * must end with code 1, a message, no output and an empty drive. A valid init creates the base,
 * the year database and the program file, and demo --if-missing can run twice. The last test runs
 * init in-process, keeps both databases open through fb::Connection, and then runs the executable
 * against them twice.
 */
#include "adminprocess.h"
#include "data/firebird/fbclient.h"
#include "data/location.h"
#include "platform/winpath.h"
#include "testworkstation.h"
#include "zelged-admin/initcommand.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <memory>

// The real zelged-admin executable: exit status, nothing left behind on refusal, and its embedded engine
// working beside another process that holds the same databases open.
class TestAdminProcess : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;

    using Run = AdminRun;

    // Every test goes through this helper, so each run yields the exit code and the captured
    // stdout and stderr text that the checks read.
    static Run admin(const QStringList& arguments) { return AdminRun::run(arguments); }

    static QStringList initArgs(const QString& entity, const QString& year, const QString& name) {
        return {"init", "--entity", entity, "--year", year, "--name", name};
    }

    // Hidden entries count too, so a dot-file left by a refused run still makes the drive
    // non-empty; the check works only because each test starts on a new workstation.
    bool driveIsEmpty() const {
        return QDir(ws->driveC()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    }

private slots:
    // QtTest calls init and cleanup around every test function and every data row, so each row of
    // badInputCreatesNothing starts with its own empty drive.
    void init() { ws = std::make_unique<TestWorkstation>(); }
    void cleanup() { ws.reset(); }

    // Each row has one bad argument with the other two valid, plus the stderr fragment expected;
    // "P231" and "2024" are the values accepted elsewhere in this file.
    void badInputCreatesNothing_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString name = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
        QTest::newRow("entity of three characters") << "P23"
                                                    << "2024" << name << "Código de entidade inválido";
        QTest::newRow("entity without its letter") << "1231"
                                                   << "2024" << name << "Código de entidade inválido";
        QTest::newRow("entity with two letters") << "PP231"
                                                 << "2024" << name << "Código de entidade inválido";
        QTest::newRow("year of two digits") << "P231"
                                            << "24" << name << "Exercício inválido";
        QTest::newRow("year with a letter") << "P231"
                                            << "20x4" << name << "Exercício inválido";
        QTest::newRow("empty name") << "P231"
                                    << "2024"
                                    << ""
                                    << "Informe o nome da entidade";
        QTest::newRow("blank name") << "P231"
                                    << "2024"
                                    << "   "
                                    << "Informe o nome da entidade";
    }

    void badInputCreatesNothing() {
        QFETCH(QString, entity);
        QFETCH(QString, year);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const Run run = admin(initArgs(entity, year, name));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Refusal must come before anything is written: no stdout line, and the drive still empty.
        QVERIFY(run.out.isEmpty());
        QVERIFY(driveIsEmpty());
    }

    void helpAndInit() {
        Run run = admin({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("Uso:"));

        run = admin(initArgs("P231", "2024", "PREFEITURA MUNICIPAL DE TESTE"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains("Banco do exercício criado"));
        QVERIFY(QFileInfo(ws->native("ZELGED/base/base.gdb")).isFile());
        QVERIFY(QFileInfo(ws->native("ZELGED/P231/2024/DADOS/GED.FDB")).isFile());
        QVERIFY(QFileInfo(ws->native("ZELGED/zelGed.exe")).isFile());
    }

    void demoIfMissingTwice() {
        Run run = admin({"demo", "--if-missing"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(platform::fileExists(data::kBaseDatabase));
        QVERIFY(platform::dirExists(QStringLiteral("C:\\ZELGED\\P999")));

        // The second run finds the demo data already there, still exits 0 and says there is
        // nothing to do.
        run = admin({"demo", "--if-missing"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains("nada a fazer"), qPrintable(run.out));
    }

    // The program and zelged-admin are separate processes on one workstation: while this process holds the
    // base and a year database open on the embedded engine, the executable opens and writes them too.
    void worksBesideAProcessHoldingTheDatabases() {
        admin::InitOptions options;
        options.entity = QStringLiteral("P231");
        options.year = QStringLiteral("2024");
        options.name = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
        // Init runs in this process, not through the executable, so both databases exist before
        // the connections below open them; the first callback drops output text and the second
        // logs errors.
        QVERIFY(admin::runInit(options, {[](const QString&) {}, [](const QString& e) { qWarning() << e; }})
                    .code == admin::ExitCode::Ok);

        fb::Connection base;
        base.params = fb::standardParams(data::kBaseDatabase);
        base.open();
        fb::Connection year;
        year.params = fb::standardParams(admin::documentDatabase("P231", "2024"));
        year.open();
        QCOMPARE(year.select("SELECT COUNT(*) FROM EXERCICIO").value(0).value(0).toInt(), 13);

        // A further year: writes into the base this process holds.
        Run run = admin(initArgs("P231", "2025", "PREFEITURA MUNICIPAL DE TESTE"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The same year again: opens the year database this process holds.
        run = admin(initArgs("P231", "2024", "PREFEITURA MUNICIPAL DE TESTE"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains("esquema Vs.A26"), qPrintable(run.out));

        // Both connections of this process still work and see the other's work.
        QStringList years;
        // Values are trimmed so trailing blanks do not affect the comparison; 2025 is there only
        // because the executable wrote it into the base this connection holds.
        for (const auto& row : base.select("SELECT MESANO FROM EXERCICIO ORDER BY MESANO"))
            years << row.value(0).toString().trimmed();
        QCOMPARE(years, (QStringList{"2024", "2025"}));
        // Writing after the executable used the same file shows this connection can still write,
        // not only read.
        year.execute("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (1, 'GABINETE', '2024')");
        QCOMPARE(year.select("SELECT COUNT(*) FROM GESTORA").value(0).value(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAdminProcess)
#include "tst_admin_process.moc"
