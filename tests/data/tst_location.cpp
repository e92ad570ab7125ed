/*
 * Tests how the data layer reads the entity from the base database and works out where the year's
 * document database is: the Database parameter and the file path checked for each server setting,
 * the entity values, the offered years, the year switch and the import flag. initTestCase creates
 * one base database for entity P231, year 2024. The tests that change its rows with plain SQL put
 * them back before they end, so the next test starts from the rows initTestCase left.
 */
#include "data/dados.h"
#include "data/location.h"
#include "platform/winpath.h"
#include "testworkstation.h"

#include <QFile>
#include <QtTest>

// Entity, server and year as the base database names them, and where the year's database is looked for.
class TestLocation : public QObject {
    Q_OBJECT

    TestWorkstation ws;
    QString base;

    // Runs a statement, with optional bound parameters, on the base database whose path
    // initTestCase stores in base.
    void execBase(const QString& sql, const QVariantList& p = {}) { TestWorkstation::exec(base, sql, p); }

private slots:
    void initTestCase() {
        ws.createBase(QStringLiteral("P231"), QStringLiteral("2024"), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
        base = TestWorkstation::baseDatabase();
    }

    // Each row gives the CGC stored in MUNICIPIO, the workstation's own address, whether the
    // server exposes a c share, the expected Database parameter and the path the existence check
    // uses.
    void databaseLocation_data() {
        QTest::addColumn<QVariant>("cgc");
        QTest::addColumn<QString>("ownAddress");
        QTest::addColumn<bool>("serverSharesDriveC");
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("checkedFile");

        // Without a usable server, the connection string and the checked file are the same local
        // path, C:\ZELGED\<entity>\<year>\DADOS\GED.FDB.
        const QString local = QStringLiteral("C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB");
        QTest::newRow("no server") << QVariant() << "10.0.0.5" << false << local << local;
        // A CGC of blanks alone counts as no server.
        QTest::newRow("blank server") << QVariant(QStringLiteral("   ")) << "10.0.0.5" << false << local << local;
        // When the own address equals the server, the connection string keeps the server prefix,
        // but the file is checked on the local path.
        QTest::newRow("this workstation is the server")
            << QVariant(QStringLiteral("192.168.0.10")) << "192.168.0.10" << false
            << "192.168.0.10:C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB" << local;
        // Another workstation checks the file through the server's c share when the marker
        // executable exists there. Otherwise, as the last row shows, it uses a share named after
        // the installation folder.
        QTest::newRow("server shares its drive C:")
            << QVariant(QStringLiteral("192.168.0.10")) << "192.168.0.20" << true
            << "192.168.0.10:C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB"
            << "\\\\192.168.0.10\\c\\ZELGED\\P231\\2024\\DADOS\\GED.FDB";
        // The padded address resolves exactly like the bare one, so blanks around the CGC do not
        // reach the path.
        QTest::newRow("server shares its installation folder")
            << QVariant(QStringLiteral(" 192.168.0.10 ")) << "192.168.0.20" << false
            << "192.168.0.10:C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB"
            << "\\\\192.168.0.10\\ZELGED\\P231\\2024\\DADOS\\GED.FDB";
    }

    void databaseLocation() {
        QFETCH(QVariant, cgc);
        QFETCH(QString, ownAddress);
        QFETCH(bool, serverSharesDriveC);
        QFETCH(QString, connectionString);
        QFETCH(QString, checkedFile);

        // The UPDATE has no WHERE, so every MUNICIPIO row gets this row's CGC.
        execBase(QStringLiteral("UPDATE MUNICIPIO SET CGC = ?"), {cgc});
        const QString marker = platform::nativePath(QStringLiteral("\\\\192.168.0.10\\c\\ZELGED\\zelGed.exe"));
        // The marker is removed first so that a marker written by an earlier data row cannot
        // change this row's result.
        QFile::remove(marker);
        if (serverSharesDriveC) {
            platform::makePath(QStringLiteral("\\\\192.168.0.10\\c\\ZELGED"));
            QFile(marker).open(QIODevice::WriteOnly);
        }

        TDados dados;
        data::EntityRead(dados);
        data::BeforeConnect(dados);
        QCOMPARE(dados.SQLConexao.param(QStringLiteral("Database")), connectionString);
        // The Database entry must also be the second parameter line, in key=value form.
        QCOMPARE(dados.SQLConexao.params.at(1), QStringLiteral("Database=") + connectionString);
        QCOMPARE(data::ResolveDatabaseFile(dados.session, ownAddress), checkedFile);

        // Nothing exists at the resolved path yet, so the check must fail until the test creates
        // the folder and an empty file there.
        QVERIFY(!data::DatabaseFileExists(dados.session, ownAddress));
        platform::makePath(checkedFile.left(checkedFile.lastIndexOf(QLatin1Char('\\'))));
        QFile(platform::nativePath(checkedFile)).open(QIODevice::WriteOnly);
        QVERIFY(data::DatabaseFileExists(dados.session, ownAddress));
        QFile::remove(platform::nativePath(checkedFile));
        // CGC goes back to NULL so that later tests see the no-server case.
        execBase(QStringLiteral("UPDATE MUNICIPIO SET CGC = NULL"));
    }

    void entityValuesAreTrimmed() {
        TDados dados;
        data::EntityRead(dados);
        QCOMPARE(dados.session.lbdir, QStringLiteral("P231"));
        QCOMPARE(dados.session.exercicio, QStringLiteral("2024"));
        // Unlike lbdir and exercicio, lbentidade is expected with two trailing blanks.
        QCOMPARE(dados.session.lbentidade, QStringLiteral("PREFEITURA MUNICIPAL DE TESTE  "));
    }

    void onlyYearRowsAreOffered() {
        // Of the three inserted MESANO values, only 2023 is offered next to the existing 2024;
        // 01/2024 and 24 are not.
        for (const char* m : {"2023", "01/2024", "24"}) execBase(QStringLiteral("INSERT INTO EXERCICIO (MESANO) VALUES (?)"), {QString::fromLatin1(m)});
        TDados dados;
        QCOMPARE(data::YearList(dados), (QStringList{QStringLiteral("2023"), QStringLiteral("2024")}));
        // Removes every year row but 2024, leaving the table as initTestCase made it.
        execBase(QStringLiteral("DELETE FROM EXERCICIO WHERE MESANO <> '2024'"));
    }

    void firstEntityWithYearIsOpenAndTheSwitchWritesEveryRow() {
        // A001 has an empty MESANO and C162 sorts before P231 by code, so EntityRead opening C162
        // shows that it skips the row without a year and takes the first remaining one.
        execBase(QStringLiteral("INSERT INTO MUNICIPIO (COD_MUNC, NOME, MESANO) VALUES ('A001', 'SEM ANO', '')"));
        execBase(QStringLiteral("INSERT INTO MUNICIPIO (COD_MUNC, NOME, MESANO) VALUES ('C162', 'CAMARA', '2023')"));
        {
            TDados dados;
            data::EntityRead(dados);
            QCOMPARE(dados.session.lbdir, QStringLiteral("C162"));
            QCOMPARE(dados.session.exercicio, QStringLiteral("2023"));
            // After the switch, the open year changes in the session at once, before the rows are
            // read back.
            data::YearSwitch(dados, QStringLiteral("2025"));
            QCOMPARE(dados.session.exercicio, QStringLiteral("2025"));
            dados.SQLConexaoBase.close();
        }
        const auto rows = TestWorkstation::select(base, QStringLiteral("SELECT MESANO FROM MUNICIPIO ORDER BY COD_MUNC"));
        QCOMPARE(rows.size(), 3);
        // YearSwitch wrote 2025 to all three rows, A001 and P231 included, not only to the open
        // entity's row.
        for (const auto& row : rows) QCOMPARE(row.first().toString().trimmed(), QStringLiteral("2025"));
        // Puts back the single P231 row with year 2024.
        execBase(QStringLiteral("DELETE FROM MUNICIPIO WHERE COD_MUNC <> 'P231'"));
        execBase(QStringLiteral("UPDATE MUNICIPIO SET MESANO = '2024'"));
    }

    void importVariantFlag_data() {
        QTest::addColumn<QVariant>("idLog");
        QTest::addColumn<QString>("flag");
        // A null ID_LOG and 1 both give lbnossa S; 2 gives N.
        QTest::newRow("null") << QVariant() << "S";
        QTest::newRow("one") << QVariant(1) << "S";
        QTest::newRow("other") << QVariant(2) << "N";
    }

    void importVariantFlag() {
        QFETCH(QVariant, idLog);
        QFETCH(QString, flag);
        // The static flag outlives each data row, so the document database is created once for all
        // three rows.
        static bool created = false;
        if (!created) ws.createDocument();
        created = true;
        // ID_LOG is in EMPRESA of the P231/2024 document database, not in the base database.
        TestWorkstation::exec(TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024")),
                              QStringLiteral("UPDATE EMPRESA SET ID_LOG = ?"), {idLog});
        TDados dados;
        data::EntityRead(dados);
        data::ImportVariantFlag(dados);
        QCOMPARE(dados.session.lbnossa, flag);
    }
};

QTEST_GUILESS_MAIN(TestLocation)
#include "tst_location.moc"
