/*
 * Tests the month command, which lists, closes and reopens periods of the open year in the
 * document's EXERCICIO table. init() builds a base and a document for P231/2024 and protects
 * 02/2024, so every test starts from the same year with one hidden month. month() runs the command
 * line in-process and returns its exit code, situacao reads one period's SITUACAO, and printed
 * joins all output for failure messages. closedYearRefusesTheScan instead spawns the real
 * executable through AdminRun, to show that a closing written there blocks a scan until the year
 * is reopened.
 */
#include "adminconsole.h"
#include "adminprocess.h"
#include "testworkstation.h"
#include "zelged-admin/commandline.h"

#include <QtTest>

#include <memory>

// zelged-admin month on a real workstation: in-process for its options and refusals, through the real
// executable for a scheduled closing and the scan it then refuses.
class TestAdminMonth : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;
    // Path of the 2024 document database, set by init() and read by the helpers.
    QString db;
    CapturedConsole out;

    // Clears the output first, so each call's lines are only its own, and prepends the command
    // name.
    int month(const QStringList& arguments) {
        out.clear();
        return admin::runCommandLine(QStringList{QStringLiteral("month")} + arguments, out.console());
    }
    // Parameterised read of one period. With no row, or with a NULL, the chained value() calls
    // yield an empty string.
    QString situacao(const QString& period) {
        return TestWorkstation::select(db, QStringLiteral("SELECT SITUACAO FROM EXERCICIO WHERE MESANO = ?"),
                                       {period})
            .value(0)
            .value(0)
            .toString();
    }
    QString printed() const { return (out.info + out.error).join(QLatin1Char('\n')); }

private slots:
    void init() {
        ws = std::make_unique<TestWorkstation>();
        ws->createBase(QStringLiteral("P231"), QStringLiteral("2024"));
        ws->createDocument(QStringLiteral("P231"), QStringLiteral("2024"));
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        // A protected period is listed as hidden (oculto).
        TestWorkstation::exec(db,
                              QStringLiteral("UPDATE EXERCICIO SET PROTECAO = 'S' WHERE MESANO = '02/2024'"));
    }
    void cleanup() { ws.reset(); }

    void listsTheYearInOrder() {
        QCOMPARE(month({QStringLiteral("--list")}), 0);
        // Fourteen lines: a header naming the year, the twelve months in order, then the bare year
        // row padded to align with the months.
        QCOMPARE(out.info.size(), 14);
        QVERIFY2(out.info.first().contains(QStringLiteral("2024")), qPrintable(printed()));
        QCOMPARE(out.info.at(1), QStringLiteral("01/2024  aberto   visível"));
        QCOMPARE(out.info.at(2), QStringLiteral("02/2024  aberto   oculto"));
        QCOMPARE(out.info.at(12), QStringLiteral("12/2024  aberto   visível"));
        QCOMPARE(out.info.at(13), QStringLiteral("2024     aberto   visível"));
    }

    void closeThenReopen() {
        // Closing sets SITUACAO to S for that period alone; the next month stays N.
        QCOMPARE(month({QStringLiteral("--close"), QStringLiteral("03/2024")}), 0);
        QCOMPARE(situacao(QStringLiteral("03/2024")), QStringLiteral("S"));
        QCOMPARE(situacao(QStringLiteral("04/2024")), QStringLiteral("N"));
        QVERIFY(out.info.contains(QStringLiteral("03/2024 fechado.")));
        // Closing again is harmless.
        QCOMPARE(month({QStringLiteral("--close"), QStringLiteral("03/2024")}), 0);
        QVERIFY2(printed().contains(QStringLiteral("já estava fechado")), qPrintable(printed()));
        // Reopening needs the password; with it, SITUACAO returns to N.
        QCOMPARE(month({QStringLiteral("--open"), QStringLiteral("03/2024"), QStringLiteral("--password"),
                        QStringLiteral("857")}),
                 0);
        QCOMPARE(situacao(QStringLiteral("03/2024")), QStringLiteral("N"));
        QVERIFY(out.info.contains(QStringLiteral("03/2024 reaberto.")));
        // The option also accepts the joined form, and closes the bare year row.
        QCOMPARE(month({QStringLiteral("--close=2024")}), 0);
        QCOMPARE(situacao(QStringLiteral("2024")), QStringLiteral("S"));
    }

    // An empty SITUACAO counts as closed: reopening it needs the password.
    void emptySituacaoIsClosed() {
        // A NULL SITUACAO is reported as already closed, and closing leaves it NULL rather than
        // writing S.
        TestWorkstation::exec(
            db, QStringLiteral("UPDATE EXERCICIO SET SITUACAO = NULL WHERE MESANO = '05/2024'"));
        QCOMPARE(month({QStringLiteral("--close"), QStringLiteral("05/2024")}), 0);
        QVERIFY2(printed().contains(QStringLiteral("já estava fechado")), qPrintable(printed()));
        QCOMPARE(situacao(QStringLiteral("05/2024")), QString());
        // Because NULL counts as closed, it reopens only with the password, and then becomes N.
        QCOMPARE(month({QStringLiteral("--open"), QStringLiteral("05/2024"), QStringLiteral("--password"),
                        QStringLiteral("857")}),
                 0);
        QCOMPARE(situacao(QStringLiteral("05/2024")), QStringLiteral("N"));
    }

    // Each row pairs arguments with the error fragment expected. Periods must be in the open year
    // and written as two-digit month/year, and the row must exist in EXERCICIO.
    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password")
            << QStringList{"--open", "03/2024", "--password", "123"} << "Senha incorreta";
        QTest::newRow("no password") << QStringList{"--open", "03/2024"} << "Falta a opção --password";
        QTest::newRow("password to close")
            << QStringList{"--close", "03/2024", "--password", "857"} << "--password serve só a --open";
        QTest::newRow("nothing asked") << QStringList{} << "Use uma (e só uma)";
        QTest::newRow("two actions") << QStringList{"--list", "--close", "2024"} << "Use uma (e só uma)";
        QTest::newRow("another year") << QStringList{"--close", "03/2023"} << "não é do exercício aberto";
        QTest::newRow("no such month") << QStringList{"--close", "13/2024"} << "Período inválido";
        QTest::newRow("month without zero") << QStringList{"--close", "3/2024"} << "Período inválido";
        QTest::newRow("period missing from EXERCICIO") << QStringList{"--close", "06/2024"} << "não existe";
    }
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Closes 03/2024 so the open attempts have something to reopen, and deletes 06/2024 for
        // the missing-period row.
        TestWorkstation::exec(db,
                              QStringLiteral("UPDATE EXERCICIO SET SITUACAO = 'S' WHERE MESANO = '03/2024'"));
        TestWorkstation::exec(db, QStringLiteral("DELETE FROM EXERCICIO WHERE MESANO = '06/2024'"));
        const auto before = TestWorkstation::select(
            db, QStringLiteral("SELECT MESANO, SITUACAO, PROTECAO FROM EXERCICIO ORDER BY MESANO"));
        // Every refusal exits with 1, names its reason, and leaves every EXERCICIO row exactly as
        // the snapshot.
        QCOMPARE(month(arguments), 1);
        QVERIFY2(out.error.join('\n').contains(message), qPrintable(printed()));
        QCOMPARE(TestWorkstation::select(
                     db, QStringLiteral("SELECT MESANO, SITUACAO, PROTECAO FROM EXERCICIO ORDER BY MESANO")),
                 before);
    }

    void withoutAWorkstation() {
        // Replaces the workstation with an empty one, so listing fails and points the user to
        // init.
        ws.reset();
        ws = std::make_unique<TestWorkstation>();
        QCOMPARE(month({QStringLiteral("--list")}), 1);
        QVERIFY2(out.error.join('\n').contains(QStringLiteral("zelged-admin init")), qPrintable(printed()));
    }

    // A closing scheduled through the real executable; the scan of a document of that year is then refused
    // with the capture screen's message, and is no longer refused for that reason once the year is reopened.
    void closedYearRefusesTheScan() {
        // The closing is written by a separate process, then read back from the same database
        // file.
        AdminRun run =
            AdminRun::run({QStringLiteral("month"), QStringLiteral("--close"), QStringLiteral("2024")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
        QCOMPARE(situacao(QStringLiteral("2024")), QStringLiteral("S"));
        const QStringList scan{QStringLiteral("scan"),    QStringLiteral("--month"),
                               QStringLiteral("03/2024"), QStringLiteral("--unit"),
                               QStringLiteral("5"),       QStringLiteral("--process"),
                               QStringLiteral("P0000001")};
        run = AdminRun::run(scan);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Mês Bloqueado !")), qPrintable(run.all()));

        run = AdminRun::run({QStringLiteral("month"), QStringLiteral("--open"), QStringLiteral("2024"),
                             QStringLiteral("--password"), QStringLiteral("321")});
        // A wrong password exits with 1 and leaves the year closed.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(situacao(QStringLiteral("2024")), QStringLiteral("S"));
        run = AdminRun::run({QStringLiteral("month"), QStringLiteral("--open"), QStringLiteral("2024"),
                             QStringLiteral("--password"), QStringLiteral("857")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
        // After reopening, the scan still fails, but for the missing document rather than the
        // closed month.
        run = AdminRun::run(scan);
        QCOMPARE(run.exitCode, 1); // no such document: refused further on
        QVERIFY2(!run.err.contains(QStringLiteral("Mês Bloqueado !")) &&
                     run.err.contains(QStringLiteral("não existe")),
                 qPrintable(run.all()));
    }
};

QTEST_GUILESS_MAIN(TestAdminMonth)
#include "tst_admin_month.moc"
