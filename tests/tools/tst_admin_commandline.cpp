/*
 * Runs admin::runCommandLine in-process, with its messages captured. Every refusal must return 1,
 * write only to the error list and create nothing on the drive. Every help form must return 0 with
 * one info message. A full init must leave the expected base row and year database. init gives
 * each test run a fresh TestWorkstation, and so a fresh temporary drive, and cleanup destroys it.
 */
#include "adminconsole.h"
#include "data/location.h"
#include "platform/winpath.h"
#include "testworkstation.h"
#include "zelged-admin/commandline.h"

#include <QDir>
#include <QtTest>

#include <memory>

// The command line of zelged-admin: options, refusals and their exit status.
class TestAdminCommandLine : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;
    // This member outlives individual tests, so init clears it.
    CapturedConsole out;

    // Hidden entries are counted too, so any file or folder at all left on the drive counts as a
    // change.
    bool driveIsEmpty() const {
        return QDir(ws->driveC()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    }

private slots:
    void init() {
        ws = std::make_unique<TestWorkstation>();
        out.clear();
    }
    void cleanup() { ws.reset(); }

    void refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        // A complete valid set of init options; most rows below add or remove one thing from it,
        // so that each row holds a single fault.
        const QStringList valid{"--entity", "P231", "--name", "PREFEITURA", "--year", "2024"};
        QTest::newRow("no command") << QStringList{} << "Uso:";
        QTest::newRow("unknown command") << QStringList{"create"} << "Comando desconhecido: \"create\"";
        QTest::newRow("unknown option")
            << QStringList{"init"} + valid + QStringList{"--colour", "red"} << "Opção desconhecida: --colour";
        QTest::newRow("option without its value")
            << QStringList{"init", "--entity", "P231", "--name", "--year", "2024"}
            << "Falta o valor da opção --name";
        QTest::newRow("value at the end missing")
            << QStringList{"init", "--entity", "P231", "--name", "X", "--year"}
            << "Falta o valor da opção --year";
        // "--entity=P231" and the later "--entity P231" count as the same option.
        QTest::newRow("repeated option")
            << QStringList{"init", "--entity=P231"} + valid << "Opção repetida: --entity";
        QTest::newRow("both alias options")
            << QStringList{"init"} + valid + QStringList{"--server-alias", "--databases-conf", "/tmp/x.conf"}
            << "não os dois";
        QTest::newRow("empty databases.conf path")
            << QStringList{"init"} + valid + QStringList{"--databases-conf="}
            << "Falta o caminho do databases.conf";
        // "P231" appears as a bare argument after the command, with no option before it.
        QTest::newRow("stray argument")
            << QStringList{"init", "P231"} + valid << "Argumento inesperado: \"P231\"";
        QTest::newRow("missing entity")
            << QStringList{"init", "--name", "X", "--year", "2024"} << "Informe o código da entidade";
        QTest::newRow("missing year")
            << QStringList{"init", "--entity", "P231", "--name", "X"} << "Informe o exercício";
        QTest::newRow("missing name")
            << QStringList{"init", "--entity", "P231", "--year", "2024"} << "Informe o nome da entidade";
        // 51 characters, one more than the limit named in the message.
        QTest::newRow("name too long")
            << QStringList{"init", "--entity", "P231", "--year", "2024", "--name", QString(51, QChar('A'))}
            << "no máximo 50";
        // Ω is outside the code page, and the refusal names its code point.
        QTest::newRow("name outside the code page")
            << QStringList{"init", "--entity", "P231", "--year", "2024", "--name", "PREFEITURA Ω"}
            << "U+03A9";
        // A port given after a colon in --server is refused.
        QTest::newRow("server with a colon")
            << QStringList{"init"} + valid + QStringList{"--server", "10.0.0.1:3050"} << "Servidor inválido";
        // For demo, --if-missing is a bare flag, and init's options are unknown to it.
        QTest::newRow("demo flag with a value")
            << QStringList{"demo", "--if-missing=yes"} << "A opção --if-missing não leva valor";
        QTest::newRow("demo option of init")
            << QStringList{"demo", "--year", "2024"} << "Opção desconhecida: --year";
    }

    void refused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QCOMPARE(admin::runCommandLine(arguments, out.console()), 1);
        // filter() matches substrings, so the expected message need only be part of an error line.
        QVERIFY2(!out.error.filter(message).isEmpty(), qPrintable(out.error.join('\n')));
        QVERIFY(out.info.isEmpty());
        QVERIFY(driveIsEmpty());
    }

    void help_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        QTest::newRow("help") << QStringList{"help"};
        QTest::newRow("init --help") << QStringList{"init", "--help"};
        QTest::newRow("demo --help") << QStringList{"demo", "--help"};
    }

    void help() {
        QFETCH(QStringList, arguments);
        QCOMPARE(admin::runCommandLine(arguments, out.console()), 0);
        // All the help text arrives as one info message, which must mention every option and the
        // exit codes.
        QCOMPARE(out.info.size(), 1);
        for (const char* part : {"Uso:", "--entity", "--server-alias", "--databases-conf", "--if-missing",
                                 "ZELGED_DRIVE_C", "Códigos de saída"})
            QVERIFY2(out.info[0].contains(QString::fromUtf8(part)), part);
        QVERIFY(driveIsEmpty());
    }

    void bothOptionForms() {
        // Mixes "--opt=value" and "--opt value" forms and passes the entity in lower case.
        QCOMPARE(admin::runCommandLine({"init", "--entity=p231", "--name", "PREFEITURA MUNICIPAL DE TESTE",
                                        "--year=2024", "--server=srv-ged"},
                                       out.console()),
                 0);
        const auto rows =
            TestWorkstation::select(data::kBaseDatabase, "SELECT COD_MUNC, MESANO, CGC FROM MUNICIPIO");
        QCOMPARE(rows.size(), 1);
        // "p231" is expected back as "P231". The comparison trims the value, so padding in the
        // stored column does not matter.
        QCOMPARE(rows[0][0].toString().trimmed(), QStringLiteral("P231"));
        QCOMPARE(rows[0][1].toString().trimmed(), QStringLiteral("2024"));
        // The --server value is expected to land in the CGC column.
        QCOMPARE(rows[0][2].toString(), QStringLiteral("srv-ged"));
        // init also creates the year's document database at this path.
        QVERIFY(platform::fileExists(QStringLiteral("C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB")));
    }
};

QTEST_GUILESS_MAIN(TestAdminCommandLine)
#include "tst_admin_commandline.moc"
