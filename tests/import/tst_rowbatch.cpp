/*
 * Tests RowBatch and StatementBatch against a Firebird document database that TestWorkstation
 * builds for unit P231 and year 2024. initTestCase creates the base and the document once and
 * opens the one connection that every test shares. init empties PASTA before each test, so counts
 * and key clashes come only from that test. RowBatch gathers RowValues for PASTA, and apply
 * reports appended and refused counts and leaves the batch empty. StatementBatch queues SQL text,
 * and flush runs it in order and throws fb::Error on a failing statement.
 */
#include "data/firebird/fbclient.h"
#include "import/rowbatch.h"
#include "testworkstation.h"

#include <QtTest>

using namespace importer;

// Rows sent at the end of a file: refused ones dropped, the others stored, in the order appended; updates
// run in order and stop at the first failure with the earlier ones kept.
class TestRowBatch : public QObject {
    Q_OBJECT

    TestWorkstation ws;
    QString db;
    fb::Connection c;

    // Reads the first column of the first row as an integer; it relies on the query returning a
    // row, as COUNT(*) always does.
    int count(const QString& sql) { return c.select(sql).first().first().toInt(); }

    // Builds a PASTA row from its key, managing unit and description; passing a null QVariant as
    // idGes yields a row the table refuses, because ID_GES is required.
    RowValues pasta(const QString& processo, const QVariant& idGes, const QString& descricao = {}) {
        RowValues r(tables::pasta());
        r.set(u"PROCESSO", processo).set(u"ID_GES", idGes).set(u"DESCRICAO", descricao);
        return r;
    }

private slots:
    void initTestCase() {
        ws.createBase();
        ws.createDocument();
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        c.params = fb::standardParams(db);
        c.open();
    }

    void init() { c.execute(QStringLiteral("DELETE FROM PASTA")); }

    void refusedRowsAreDroppedAcrossBlocks() {
        RowBatch batch(c, tables::pasta());
        // 650 rows in several blocks: every 50th repeats the key of the row before it, every 70th lacks
        // the required managing unit.
        int expectedRefused = 0;
        // Worked count: repeats fall at i = 49, 99, …, 649 (13 rows), and rows missing the unit
        // fall at i = 69, 139, …, 629 (9 rows); i = 349 is both, so 21 rows are refused and 629
        // are stored.
        for (int i = 0; i < 650; ++i) {
            const bool repeat = i % 50 == 49;
            const bool noUnit = i % 70 == 69;
            if (repeat || noUnit) ++expectedRefused;
            // A repeat row reuses the previous key, so row 49 collides with P48, which row 48 has
            // already taken.
            batch.append(pasta(QStringLiteral("P%1").arg(repeat ? i - 1 : i),
                               noUnit ? QVariant() : QVariant(1), QStringLiteral("LINHA %1").arg(i)));
        }
        int ticks = 0;
        // The callback only counts calls; the check below asks for at least four over 650 rows,
        // not an exact number.
        const ApplyResult r = batch.apply([&] { ++ticks; });
        QCOMPARE(r.appended, 650);
        QCOMPARE(r.refused, expectedRefused);
        QVERIFY(ticks >= 4);
        // The batch is empty once apply returns, so the same object can be filled again.
        QCOMPARE(batch.size(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PASTA")), 650 - expectedRefused);
        // The first of two rows with one key is the one kept.
        QCOMPARE(c.select(QStringLiteral("SELECT DESCRICAO FROM PASTA WHERE PROCESSO = 'P48'"))
                     .first()
                     .first()
                     .toString(),
                 QStringLiteral("LINHA 48"));
    }

    void valuesOfEveryKindArriveUnchanged() {
        RowBatch batch(c, tables::pasta());
        // CR LF, single and double quotes and accented letters are included to show the values are
        // bound unchanged, not spliced into the SQL text.
        const QString history = QStringLiteral("Doc:1\r\nHis.Emp: aspas ' e \"duplas\", acentos ção");
        RowValues r = pasta(QStringLiteral("P1"), 7, QStringLiteral("JOSÉ D'ÁVILA"));
        // VALOR is given as text and read back as a number, and DATA is given as a QDate.
        r.set(u"VALOR", QStringLiteral("1234.56"))
            .set(u"DATA", QDate(2013, 2, 15))
            .set(u"HISTORICO", history)
            .set(u"DOTACAO", QString(30, 'D'))
            .set(u"REFMES", QStringLiteral("03/2013"));
        batch.append(r);
        QCOMPARE(batch.apply().refused, 0);
        const auto row =
            c.select(QStringLiteral("SELECT ID_GES, DESCRICAO, VALOR, DATA, HISTORICO, DOTACAO, REFMES "
                                    "FROM PASTA"))
                .first();
        QCOMPARE(row.at(0).toInt(), 7);
        QCOMPARE(row.at(1).toString(), QStringLiteral("JOSÉ D'ÁVILA"));
        QCOMPARE(row.at(2).toDouble(), 1234.56);
        QCOMPARE(row.at(3).toDate(), QDate(2013, 2, 15));
        QCOMPARE(row.at(4).toString(), history);
        QCOMPARE(row.at(5).toString(), QString(22, 'D')); // cut to the column
        QCOMPARE(row.at(6).toString(), QStringLiteral("03/2013"));
    }

    void aLongTextGoesOnItsOwn() {
        RowBatch batch(c, tables::pasta());
        // 70000 characters. The refused row below repeats key P2 with the same long text, and P3
        // after it must still be stored, giving 3 rows.
        const QString longHistory = QString(70000, QLatin1Char('h'));
        batch.append(pasta(QStringLiteral("P1"), 1));
        RowValues big = pasta(QStringLiteral("P2"), 1);
        // DOCUMENTO gets a null QString; the last check shows it is stored as an empty string.
        big.set(u"HISTORICO", longHistory).set(u"DOCUMENTO", QString()).set(u"DATA", QDate(2024, 1, 2));
        batch.append(big);
        RowValues refused = pasta(QStringLiteral("P2"), 1);
        refused.set(u"HISTORICO", longHistory);
        batch.append(refused);
        batch.append(pasta(QStringLiteral("P3"), 1));
        const ApplyResult r = batch.apply();
        QCOMPARE(r.appended, 4);
        QCOMPARE(r.refused, 1);
        QCOMPARE(c.select(QStringLiteral("SELECT HISTORICO FROM PASTA WHERE PROCESSO = 'P2'"))
                     .first()
                     .first()
                     .toString(),
                 longHistory);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PASTA")), 3);
        // An empty text is stored as empty, not left out.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE DOCUMENTO = '' AND DATA = '2024-01-02'")),
            1);
    }

    void updatesStopAtTheFirstFailure() {
        // Three rows P1 to P3 are inserted directly, each with unit 1, so every update below has a
        // target row.
        for (int i = 1; i <= 3; ++i)
            c.execute(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES) VALUES (?, 1)"),
                      {QStringLiteral("P%1").arg(i)});
        StatementBatch updates(c);
        updates.add(QStringLiteral("update PASTA set descricao='UM' where processo='P1'"));
        updates.add(QStringLiteral("update PASTA set id_ges=NULL where processo='P2'")); // refused: required
        updates.add(QStringLiteral("update PASTA set descricao='TRES' where processo='P3'"));
        // P1's update stays applied, P3's never runs and leaves its description null, and the
        // queue is empty even though flush threw.
        QVERIFY_THROWS_EXCEPTION(fb::Error, updates.flush());
        const auto rows = c.select(QStringLiteral("SELECT PROCESSO, DESCRICAO FROM PASTA ORDER BY PROCESSO"));
        QCOMPARE(rows.at(0).at(1).toString(), QStringLiteral("UM"));
        QVERIFY(rows.at(2).at(1).isNull());
        QCOMPARE(updates.size(), 0);
    }

    void manyUpdatesRunInOrder() {
        c.execute(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES) VALUES ('P1', 1)"));
        StatementBatch updates(c);
        // All 450 updates hit one row, so the final V449 shows that the last statement added was
        // also the last one run.
        for (int i = 0; i < 450; ++i)
            updates.add(QStringLiteral("update PASTA set descricao='V%1' where processo='P1'").arg(i));
        updates.flush();
        QCOMPARE(c.select(QStringLiteral("SELECT DESCRICAO FROM PASTA")).first().first().toString(),
                 QStringLiteral("V449"));
    }
};

// The test runs without a GUI, and the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRowBatch)
#include "tst_rowbatch.moc"
