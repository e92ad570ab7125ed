/*
 * Checks data::ClientDataSet against a real document database, mostly through the datasets that a
 * TDados instance holds. initTestCase builds the base and the P231/2024 document, collects every
 * TDados message in messages, and opens the shared connection once. init empties ACERVO and CREDOR
 * before each test, so counts start from known values. Each test seeds rows with direct SQL
 * through exec, works on the dataset, and then reads the database again with count or
 * TestWorkstation::select. That second read matters because changes stay in the dataset until
 * applyUpdates.
 */
#include "data/clientdataset.h"
#include "data/dados.h"
#include "data/location.h"
#include "testworkstation.h"

#include <QtTest>

// The client-side cache on a real document database, through the data module's shared caches.
class TestClientDataSet : public QObject {
    Q_OBJECT

    TestWorkstation ws;
    // Created in initTestCase only after the base and the document exist, so its connection has a
    // database to open.
    std::unique_ptr<TDados> dados;
    // Every text that TDados reports through showMessage, cleared by init; the tests compare it
    // with the refusal texts they expect.
    QStringList messages;
    QString db;

    // Writes straight to the document database, past the dataset and its cache, the way another
    // client would.
    void exec(const QString& sql, const QVariantList& p = {}) { TestWorkstation::exec(db, sql, p); }
    // Takes the first column of the first row, so the query must return at least one row, as a
    // COUNT(*) always does.
    int count(const QString& sql) { return TestWorkstation::select(db, sql).first().first().toInt(); }

private slots:
    void initTestCase() {
        ws.createBase();
        ws.createDocument();
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        dados = std::make_unique<TDados>();
        dados->showMessage = [this](const QString& m) { messages << m; };
        data::EntityRead(*dados);
        dados->SQLConexao.open();
    }

    void init() {
        messages.clear();
        // ACERVO goes first because its rows reference CREDOR, and while such a reference exists
        // the CREDOR deletion would be refused.
        exec(QStringLiteral("DELETE FROM ACERVO"));
        exec(QStringLiteral("DELETE FROM CREDOR"));
    }

    void rowsArriveInPackets() {
        for (int i = 1; i <= 250; ++i)
            exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (?, ?)"), {i, QStringLiteral("CREDOR %1").arg(i)});
        data::ClientDataSet& cds = dados->cdsCredor;
        // Closing and reopening makes the dataset query again instead of keeping rows from an
        // earlier test.
        cds.close();
        cds.open();
        // Of the 250 rows, only the first packet of 100 is loaded on open.
        QCOMPARE(cds.recordCount(), 100);
        // Index 99 is the last loaded row (ID 100). Moving on to index 100 needs a row that is not
        // loaded yet, so the next packet arrives: 200 rows, current ID 101.
        cds.moveTo(99);
        cds.next();
        QCOMPARE(cds.recordCount(), 200);
        QCOMPARE(cds.asInteger(QStringLiteral("ID_CRE")), 101);
        // Going to the last row loads the remaining 50 rows.
        cds.last();
        QCOMPARE(cds.recordCount(), 250);
        QCOMPARE(cds.asString(QStringLiteral("DESCRICAO")), QStringLiteral("CREDOR 250"));
        cds.next();
        QVERIFY(cds.eof());
        cds.close();
    }

    // Grids read rows by index; the current row, and a row being edited, stay as they are.
    void valueAtLeavesTheCurrentRow() {
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (?, ?)"),
                 {i, QStringLiteral("C%1").arg(i)});
        data::ClientDataSet& cds = dados->cdsCredor;
        cds.refresh();
        cds.moveTo(1);
        cds.edit();
        cds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("EDITADO"));
        // Row 1 holds an unposted edit, yet valueAt returns what is stored in the cache for the
        // index it is given.
        QCOMPARE(cds.valueAt(0, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("C1"));
        QCOMPARE(cds.valueAt(2, QStringLiteral("ID_CRE")).toInt(), 3);
        // An index past the end gives a null value, not an error; an unknown field name does
        // throw, as the next checks show.
        QVERIFY(cds.valueAt(3, QStringLiteral("ID_CRE")).isNull());
        QCOMPARE(cds.state(), data::ClientDataSet::State::Edit);
        QCOMPARE(cds.recNo(), 1);
        QCOMPARE(cds.asString(QStringLiteral("DESCRICAO")), QStringLiteral("EDITADO"));
        QVERIFY_THROWS_EXCEPTION(fb::Error, cds.valueAt(0, QStringLiteral("NAO_EXISTE")));
        // Cancelling drops the pending edit, so no change is left for later tests.
        cds.cancel();
        cds.close();
    }

    void insertEditDeleteReachTheDatabaseOnApply() {
        exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO, DOCUMENTO) VALUES (1, 'ANTIGO', NULL)"));
        data::ClientDataSet& cds = dados->cdsCredor;
        cds.refresh();
        cds.append();
        cds.setValue(QStringLiteral("ID_CRE"), 2);
        // A quote and accented letters test that the text reaches the database unaltered.
        cds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("JOSÉ D'ÁVILA"));
        cds.post();
        QVERIFY(cds.locate(QStringLiteral("ID_CRE"), 1));
        cds.edit();
        cds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("NOVO"));
        cds.post();
        // Both the appended row and the edit are still only in the cache.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CREDOR")), 1); // nothing sent yet
        QCOMPARE(cds.changeCount(), 2);
        // applyUpdates returns how many changes the server refused; zero means all of them were
        // written.
        QCOMPARE(cds.applyUpdates(), 0);
        QCOMPARE(cds.changeCount(), 0);
        auto rows = TestWorkstation::select(db, QStringLiteral("SELECT ID_CRE, DESCRICAO FROM CREDOR ORDER BY ID_CRE"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(1).toString(), QStringLiteral("NOVO"));
        QCOMPARE(rows.at(1).at(1).toString(), QStringLiteral("JOSÉ D'ÁVILA"));

        QVERIFY(cds.locate(QStringLiteral("ID_CRE"), 2));
        cds.remove();
        QCOMPARE(cds.applyUpdates(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CREDOR")), 1);
        QVERIFY(messages.isEmpty());
    }

    void refusedDeletionReappearsUnchanged() {
        exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'GERAL')"));
        exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (2, 'LIVRE')"));
        exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (3, 'OUTRO')"));
        exec(QStringLiteral("INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, PROCESSO, DATINC, "
                            "DATDOC, DESCRICAO, CAMINHO, ID_SUBPAS) VALUES (1, 1, 1, 1, 0, 1, 'P1', 'P1', '2024-03-01', "
                            "'2024-03-01', 'X', 'C:\\', 0)"));
        data::ClientDataSet& cds = dados->cdsCredor;
        cds.refresh();
        // After the first row is removed, the current row becomes the next one, so the second
        // remove deletes ID 2.
        cds.first();
        cds.remove(); // 1, referenced by a document
        cds.remove(); // 2, free
        QCOMPARE(cds.recordCount(), 1);
        // Every change is tried: the refused one does not stop the next.
        QCOMPARE(cds.applyUpdates(), 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Exclusão não permitida, Item utilizado em outra tabela !")});
        // The refused deletion puts row 1 back into the cache with its old values and is not kept
        // as a pending change, unlike the refused insert in the next test.
        QCOMPARE(cds.recordCount(), 2);
        cds.first();
        QCOMPARE(cds.asInteger(QStringLiteral("ID_CRE")), 1);
        QCOMPARE(cds.asString(QStringLiteral("DESCRICAO")), QStringLiteral("GERAL"));
        QCOMPARE(cds.changeCount(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CREDOR")), 2);
    }

    void duplicateIsReportedAndKeptPending() {
        exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'GERAL')"));
        data::ClientDataSet& cds = dados->cdsCredor;
        cds.refresh();
        cds.append();
        cds.setValue(QStringLiteral("ID_CRE"), 1);
        cds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("REPETIDO"));
        cds.post();
        // The key 1 is already in the database, so the server refuses the insert and it counts as
        // one failure.
        QCOMPARE(cds.applyUpdates(), 1);
        QCOMPARE(messages, QStringList{QStringLiteral("Duplicação de registro !")});
        // What the user typed is not thrown away.
        QCOMPARE(cds.changeCount(), 1);
        QCOMPARE(cds.recordCount(), 2);
        cds.last();
        // Correcting the key on the row still pending lets the next applyUpdates send it again,
        // and this time it succeeds.
        cds.setValue(QStringLiteral("ID_CRE"), 2);
        cds.post();
        QCOMPARE(cds.applyUpdates(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CREDOR")), 2);
    }

    void rowChangedByAnotherWorkstationIsRefused() {
        exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'GERAL')"));
        data::ClientDataSet& cds = dados->cdsCredor;
        cds.refresh();
        // The row changes in the database after the cache loaded it, so the cached update no
        // longer matches what is stored there.
        exec(QStringLiteral("UPDATE CREDOR SET DESCRICAO = 'MUDOU' WHERE ID_CRE = 1"));
        cds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("MEU"));
        cds.post();
        // The update is refused, and the value that the other client wrote stays in the database.
        QCOMPARE(cds.applyUpdates(), 1);
        QCOMPARE(TestWorkstation::select(db, QStringLiteral("SELECT DESCRICAO FROM CREDOR")).first().first().toString(),
                 QStringLiteral("MUDOU"));
    }

    void withoutHandlerRefusedChangesAreDropped() {
        // Built directly on the connection rather than taken from TDados, so it has no message
        // handler.
        data::ClientDataSet cds(dados->SQLConexao, QStringLiteral("SELECT * FROM SUBPASTA ORDER BY ID_SUBPAS"));
        cds.open();
        cds.append();
        cds.setValue(QStringLiteral("ID_SUBPAS"), 1);
        cds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("DUPLICADA"));
        cds.post();
        // The five rows the created document database already holds, plus the appended one, whose
        // ID_SUBPAS is already taken.
        QCOMPARE(cds.recordCount(), 6);
        QCOMPARE(cds.applyUpdates(), 1);
        // Without a handler, the refused insert is simply dropped from the cache, with no change
        // left pending and no message.
        QCOMPARE(cds.recordCount(), 5);
        QCOMPARE(cds.changeCount(), 0);
        QVERIFY(messages.isEmpty());
    }

    void parametersAndBlobs() {
        exec(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, HISTORICO) VALUES ('P10', 1, 'His.Emp: compra de papel')"));
        data::ClientDataSet& cds = dados->cdsPasta;
        cds.close();
        cds.setCommandText(QStringLiteral("SELECT * FROM PASTA WHERE PROCESSO = :processo"));
        // The :processo parameter in the command text gets its value from setParam before open.
        cds.setParam(QStringLiteral("processo"), QStringLiteral("P10"));
        cds.open();
        QCOMPARE(cds.recordCount(), 1);
        QCOMPARE(cds.asString(QStringLiteral("HISTORICO")), QStringLiteral("His.Emp: compra de papel"));
        // HISTORICO is a text blob, so this checks that a blob edit is applied like any other
        // field.
        cds.setValue(QStringLiteral("HISTORICO"), QStringLiteral("His.Emp: compra de papel A4"));
        cds.post();
        QCOMPARE(cds.applyUpdates(), 0);
        QCOMPARE(TestWorkstation::select(db, QStringLiteral("SELECT HISTORICO FROM PASTA WHERE PROCESSO = 'P10'")).first().first().toString(),
                 QStringLiteral("His.Emp: compra de papel A4"));
        cds.close();
    }
};

QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"
