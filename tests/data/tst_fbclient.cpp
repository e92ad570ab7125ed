/*
 * Checks the Firebird client layer (connections, statements, transactions, script splitting and
 * database names) directly against the P231/2024 document database, with no dataset cache in
 * between. initTestCase creates the document and opens conn; most tests share it, so any test that
 * closes it reopens it before it ends, keeping it usable for the rest. isql runs the isql-fb tool
 * as an independent client, and countFromOutside opens a second attachment, so the tests can see
 * stored bytes and locks as another client would. The transaction tests first delete GRUPO rows
 * 100 to 199 so that they do not depend on the order in which they run.
 */
#include "data/firebird/fbclient.h"
#include "data/firebird/fbenvironment.h"
#include "data/schema.h"
#include "platform/winpath.h"
#include "testworkstation.h"

#include <QProcess>
#include <QtTest>

class TestFbClient : public QObject {
    Q_OBJECT

    TestWorkstation ws;
    QString db;
    fb::Connection conn;

    // Charset NONE makes isql show the stored bytes without translating them. Standard error is
    // appended to standard output so server error texts can be searched as well.
    QByteArray isql(const QString& sql) {
        QProcess p;
        p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("NONE"),
                                            QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            fb::Connection::attachName(db)});
        p.write(sql.toUtf8() + "\n");
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return p.readAllStandardOutput() + p.readAllStandardError();
    }

private slots:
    void initTestCase() {
        ws.createDocument();
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        conn.params = fb::standardParams(db);
        conn.open();
    }

    void accentedTextIsStoredAsWindows1252() {
        conn.execute(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (?, ?)"), {7, QStringLiteral("LICITAÇÕES")});
        const auto rows = conn.select(QStringLiteral("SELECT DESCRICAO, OCTET_LENGTH(DESCRICAO) FROM GRUPO WHERE ID_GRU = 7"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toString(), QStringLiteral("LICITAÇÕES"));
        // Ten characters in ten bytes: each accented letter takes a single byte in the stored
        // form.
        QCOMPARE(rows.first().at(1).toInt(), 10);
        // Another client reads the same ten bytes.
        conn.close();
        const QByteArray out = isql(QStringLiteral("SELECT DESCRICAO, OCTET_LENGTH(DESCRICAO) FROM GRUPO WHERE ID_GRU = 7;"));
        conn.open();
        // The expected bytes are compared raw against the tool's untranslated output.
        QVERIFY2(out.contains(QByteArray("LICITA\xC7\xD5" "ES")), out.constData());
        QVERIFY2(out.contains("10"), out.constData());
    }

    void characterOutsideTheCodePageIsRefused() {
        try {
            // The text has a character that the code page cannot hold, so execute throws before
            // anything is stored.
            conn.execute(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (?, ?)"), {8, QStringLiteral("ŁÓDŹ")});
            QFAIL("no error");
        } catch (const fb::Error& e) {
            // The message names both the character that did not fit and the code page.
            QVERIFY2(e.message().contains(QStringLiteral("Ł")), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("Windows-1252")));
        }
        QVERIFY(conn.select(QStringLiteral("SELECT * FROM GRUPO WHERE ID_GRU = 8")).isEmpty());
    }

    void valuesRoundTrip_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        // Text far longer than a short string, to take the blob path both ways.
        QTest::newRow("blob text") << "HISTORICO" << QVariant(QStringLiteral("Pagamento ref. à nota nº 12 — ") + QString(70000, QLatin1Char('x')));
        QTest::newRow("numeric") << "VALOR" << QVariant(1234567.89);
        // An int bound to a numeric column must be converted on the way in.
        QTest::newRow("numeric from int") << "VALOR" << QVariant(15);
        QTest::newRow("date") << "DATA" << QVariant(QDate(2024, 3, 5));
        QTest::newRow("null") << "DESCRICAO" << QVariant();
        // A CHAR value comes back padded, and the trailing spaces must survive.
        QTest::newRow("char not trimmed") << "EMPENHO" << QVariant(QStringLiteral("12      "));
        QTest::newRow("quote") << "DESCRICAO" << QVariant(QStringLiteral("D'ÁGUA"));
        // An empty string must stay distinct from the null case above.
        QTest::newRow("empty text") << "DESCRICAO" << QVariant(QString(""));
    }

    void valuesRoundTrip() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        // The data tag is used as the PROCESSO key, so each data row writes and reads its own
        // record.
        const QString key = QString::fromLatin1(QTest::currentDataTag());
        // Only the column name is put into the SQL text; the key and the value are bound as
        // parameters.
        conn.execute(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, %1) VALUES (?, 1, ?)").arg(column), {key, value});
        const auto rows = conn.select(QStringLiteral("SELECT %1 FROM PASTA WHERE PROCESSO = ?").arg(column), {key});
        QCOMPARE(rows.size(), 1);
        const QVariant back = rows.first().first();
        if (value.isNull())
            QVERIFY(back.isNull());
        else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
            QCOMPARE(back.toDouble(), value.toDouble());
        else
            QCOMPARE(back, value);
    }

    void namedParametersBindEveryOccurrence() {
        fb::Statement st(conn, QStringLiteral("SELECT COUNT(*) FROM SUBPASTA WHERE ID_SUBPAS = :id OR ID_SUBPAS = :ID + 8 "
                                              "OR DESCRICAO = ':naoeparametro'"));
        // Names are listed in order of appearance with their case kept, and the quoted
        // ':naoeparametro' is not a parameter.
        QCOMPARE(st.parameterNames(), (QStringList{QStringLiteral("id"), QStringLiteral("ID")}));
        // Binding "Id" fills both :id and :ID, so names are matched without regard to case. With
        // 1, the query matches ID_SUBPAS 1 and 1 + 8 = 9.
        st.bind(QStringLiteral("Id"), 1);
        st.execute();
        QVariantList row;
        QVERIFY(st.fetch(row));
        QCOMPARE(row.first().toInt(), 2); // 1 and 9
    }

    void serverErrorTextsReachTheCaller_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("duplicate") << "" << "INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (1, 'X')"
                                   << "violation of PRIMARY or UNIQUE KEY";
        QTest::newRow("referenced")
            << "INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, PROCESSO, DATINC, DATDOC, "
               "DESCRICAO, CAMINHO, ID_SUBPAS) VALUES (1, 1, 1, 1, 0, 1, 'P1', 'P1', '2024-03-01', '2024-03-01', 'X', 'C:\\', 0)"
            << "DELETE FROM CREDOR WHERE ID_CRE = 1" << "violation of FOREIGN KEY";
        QTest::newRow("managing unit twice in a year")
            << "INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (5, 'A', '2024')"
            << "INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (5, 'B', '2024')"
            << "violation of PRIMARY or UNIQUE KEY";
    }

    void serverErrorTextsReachTheCaller() {
        QFETCH(QString, setup);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // Makes sure CREDOR 1 exists without failing when an earlier data row already inserted it;
        // the referenced case needs that row.
        conn.execute(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) SELECT 1, 'GERAL' FROM RDB$DATABASE "
                                    "WHERE NOT EXISTS (SELECT 1 FROM CREDOR WHERE ID_CRE = 1)"));
        // An empty setup means the statement under test fails with nothing prepared beforehand.
        if (!setup.isEmpty()) conn.execute(setup);
        try {
            conn.execute(sql);
            QFAIL("the server accepted it");
        } catch (const fb::Error& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    void failedStatementLeavesTheConnectionUsable() {
        QVERIFY_THROWS_EXCEPTION(fb::Error, conn.execute(QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE")));
        // The same connection still answers a query after the error.
        QCOMPARE(conn.select(QStringLiteral("SELECT COUNT(*) FROM SUBPASTA")).first().first().toInt(), 5);
    }

    void closingTheConnectionEndsOpenCursors() {
        auto st = std::make_unique<fb::Statement>(conn, QStringLiteral("SELECT * FROM EXERCICIO"));
        st->execute();
        QVariantList row;
        QVERIFY(st->fetch(row));
        conn.close();
        // Once the connection is closed, fetch on the still-open statement returns false instead
        // of throwing.
        QVERIFY(!st->fetch(row));
        // The statement is destroyed before the reopen, so nothing from the old attachment is
        // left.
        st.reset();
        conn.open();
        QCOMPARE(conn.select(QStringLiteral("SELECT COUNT(*) FROM EXERCICIO")).first().first().toInt(), 13);
    }

    // ---- transactions ----

    // A second attachment, as another workstation sees the database.
    int countFromOutside(const QString& where) {
        // A new attachment is opened on every call, so it sees only what is committed.
        fb::Connection other;
        other.params = fb::standardParams(db);
        other.open();
        return other.select(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE ") + where)
            .first()
            .first()
            .toInt();
    }
    QString descricao(int id) {
        // QList::value gives a default value for a missing row, so an absent ID yields an empty
        // string rather than an error.
        return conn.select(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE ID_GRU = ?"), {id})
            .value(0)
            .value(0)
            .toString();
    }

    void transactionChangesShowOnlyAfterCommit() {
        conn.execute(QStringLiteral("DELETE FROM GRUPO WHERE ID_GRU BETWEEN 100 AND 199"));
        fb::Transaction t(conn);
        QVERIFY(t.isActive());
        t.execute(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (?, ?)"),
                  {100, QStringLiteral("UM")});
        // Without parameters, execute returns the number of rows affected.
        QCOMPARE(t.execute(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (101, 'DOIS')")), 1);
        // The transaction sees its own rows; nobody else does yet.
        QCOMPARE(t.select(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE ID_GRU IN (100, 101)"))
                     .first()
                     .first()
                     .toInt(),
                 2);
        // The outside attachment sees neither row before the commit.
        QCOMPARE(countFromOutside(QStringLiteral("ID_GRU IN (100, 101)")), 0);
        t.commit();
        QVERIFY(!t.isActive());
        QCOMPARE(countFromOutside(QStringLiteral("ID_GRU IN (100, 101)")), 2);
        // After commit the transaction is no longer active: execute throws and nothing is deleted.
        QVERIFY_THROWS_EXCEPTION(fb::Error, t.execute(QStringLiteral("DELETE FROM GRUPO")));
        QCOMPARE(countFromOutside(QStringLiteral("ID_GRU IN (100, 101)")), 2);
    }

    // Every way a transaction ends without commit undoes all it did; a failed statement in it changes
    // nothing of its own and leaves it usable.
    void uncommittedTransactionsChangeNothing_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("rollback") << "rollback";
        QTest::newRow("destroyed") << "destroyed";
        QTest::newRow("connection closed") << "close";
    }
    // The "destroyed" case makes no call at all and leaves the transaction to its destructor at
    // the end of the block.
    void uncommittedTransactionsChangeNothing() {
        QFETCH(QString, end);
        conn.execute(QStringLiteral("DELETE FROM GRUPO WHERE ID_GRU BETWEEN 100 AND 199"));
        conn.execute(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (110, 'ANTES')"));
        {
            fb::Transaction t(conn);
            t.execute(QStringLiteral("UPDATE GRUPO SET DESCRICAO = 'DEPOIS' WHERE ID_GRU = 110"));
            t.execute(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (111, 'NOVO')"));
            // The duplicate insert of 111 throws, yet the transaction stays active and still sees
            // its own row 'NOVO'.
            QVERIFY_THROWS_EXCEPTION(
                fb::Error,
                t.execute(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (111, 'OUTRO')")));
            QVERIFY(t.isActive());
            QCOMPARE(t.select(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE ID_GRU = 111"))
                         .value(0)
                         .value(0)
                         .toString(),
                     QStringLiteral("NOVO"));
            if (end == QLatin1String("rollback")) {
                t.rollback();
                QVERIFY(!t.isActive());
                // A second rollback on a finished transaction does not throw.
                t.rollback(); // harmless
            } else if (end == QLatin1String("close")) {
                conn.close();
                // Closing the connection also ends the transaction.
                QVERIFY(!t.isActive());
                conn.open();
            }
        }
        // Whichever way the transaction ended, the update of 110 and the insert of 111 are both
        // undone.
        QCOMPARE(descricao(110), QStringLiteral("ANTES"));
        QCOMPARE(countFromOutside(QStringLiteral("ID_GRU = 111")), 0);
    }

    // The rows a transaction changed stay its own until it ends: another attachment that will not wait is
    // refused the same row.
    void transactionHoldsItsRowsUntilItEnds() {
        conn.execute(QStringLiteral("DELETE FROM GRUPO WHERE ID_GRU BETWEEN 100 AND 199"));
        conn.execute(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (120, 'A')"));
        fb::Transaction t(conn);
        t.execute(QStringLiteral("UPDATE GRUPO SET DESCRICAO = 'B' WHERE ID_GRU = 120"));
        // With NO WAIT, the tool's update of the row this transaction holds fails at once instead
        // of blocking.
        const QByteArray out = isql(QStringLiteral(
            "SET TRANSACTION NO WAIT; UPDATE GRUPO SET DESCRICAO = 'C' WHERE ID_GRU = 120; COMMIT;"));
        QVERIFY2(out.contains("update conflicts") || out.contains("deadlock"), out.constData());
        t.commit();
        // The holder's change is what remains once it commits.
        QCOMPARE(descricao(120), QStringLiteral("B"));
    }

    void transactionNeedsAnOpenConnection() {
        fb::Connection closed;
        closed.params = fb::standardParams(db);
        // A transaction cannot start on a connection that was never opened.
        QVERIFY_THROWS_EXCEPTION(fb::Error, fb::Transaction{closed});
    }

    void scriptSplitting() {
        // The comment line is dropped along with its semicolon, semicolons inside single or double
        // quotes do not split, empty pieces are discarded, and a last statement without a
        // semicolon is kept.
        const QStringList parts = fb::splitScript(QStringLiteral("-- a comment; with semicolon\nA 'x;y';\n\nB \"q;\";C"));
        QCOMPARE(parts, (QStringList{QStringLiteral("A 'x;y'"), QStringLiteral("B \"q;\""), QStringLiteral("C")}));
    }

    void remoteNamesAreLeftAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("remote");
        // A drive letter's colon is not taken as a host separator.
        QTest::newRow("drive") << "C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB" << false;
        QTest::newRow("host") << "192.168.0.10:C:\\ZELGED\\P231\\2024\\DADOS\\GED.FDB" << true;
        QTest::newRow("named host") << "servidor:/srv/x.fdb" << true;
        QTest::newRow("native") << "/tmp/x.fdb" << false;
    }
    void remoteNamesAreLeftAlone() {
        QFETCH(QString, name);
        QFETCH(bool, remote);
        QCOMPARE(fb::Connection::isRemote(name), remote);
        // attachName returns a remote name exactly as it was given.
        if (remote) QCOMPARE(fb::Connection::attachName(name), name);
    }

    void createRefusesAnExistingDatabase() {
        // Creating a document database where one already exists throws, and the existing data
        // stays as it was.
        QVERIFY_THROWS_EXCEPTION(fb::Error, data::createDocumentDatabase(db, QStringLiteral("2024")));
        QCOMPARE(conn.select(QStringLiteral("SELECT COUNT(*) FROM SUBPASTA")).first().first().toInt(), 5);
    }
};

QTEST_GUILESS_MAIN(TestFbClient)
#include "tst_fbclient.moc"
