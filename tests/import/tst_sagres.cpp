/*
 * Runs one SAGRES import of January 2024 for entity P001 in initTestCase and keeps two results:
 * the run's RunSummary and the RecordingHost's statuses, messages and positions. The import writes
 * into a document database created for the test and reads from a copied fixture folder. QtTest
 * runs the slots in declaration order, and each of them reads those shared results or the rows the
 * loaders left, comparing them table by table with fixed expectations. The last three slots start
 * runs of their own: a folder whose only file no loader takes, a payment file that fails on its
 * second line and must undo the run, and entity C162 on a separate connection.
 */
#include "data/dados.h"
#include "data/location.h"
#include "import/filesets.h"
#include "import/sagresimporter.h"
#include "importfixtures.h"
#include "testworkstation.h"

#include <QtTest>

using namespace importer;

// A SAGRES month (January 2024) of entity P001 from the committed file set, then the rows each loader left;
// a month of entity C162, whose managing units are loaded already; failures and reloads.
class TestSagresImport : public QObject {
    Q_OBJECT

    TestWorkstation ws;
    // Created in initTestCase only after the base and document for P001/2024 exist; its session
    // and SQLConexao feed every run on P001.
    std::unique_ptr<TDados> dados;
    // Path of P001's 2024 document database, set once in initTestCase; exec and select always go
    // to it, while the C162 slot uses its own path and connection.
    QString db;
    // Collects what the main run reported (statuses, messages, highlighted positions) so later
    // slots can check it without running again.
    RecordingHost host;
    // The file names importList found for January in the P001 fixture folder, in the order they
    // are handed to RunSagresImport.
    QStringList list;
    // Per-file reports in the order the loaders ran; paymentDateReachesEveryMonth reads entry 4 by
    // index, so it relies on the pass order that loadersRunInPassOrder checks.
    RunSummary summary;

    // Binds the shared helper to db so each slot passes only the SQL and its positional
    // parameters.
    void exec(const QString& sql, const QVariantList& p = {}) { TestWorkstation::exec(db, sql, p); }
    QList<QVariantList> select(const QString& sql, const QVariantList& p = {}) {
        return TestWorkstation::select(db, sql, p);
    }
    // Expected descriptions are compared at full column width: "Papelaria Água Viva Ltda" has 24
    // characters and gets 26 spaces to reach 50. leftJustified does not cut longer text.
    static QString padded(const QString& s, int width = 50) {
        return s.leftJustified(width, QLatin1Char(' '));
    }

private slots:
    // Order matters: the base and document must exist before the connection opens, and the
    // fixtures must be copied before importList reads the folder. The seed rows go in before the
    // run so the reload rules can be seen afterwards.
    void initTestCase() {
        ws.createBase(QStringLiteral("P001"), QStringLiteral("2024"));
        ws.createDocument(QStringLiteral("P001"), QStringLiteral("2024"));
        db = TestWorkstation::documentDatabase(QStringLiteral("P001"), QStringLiteral("2024"));
        dados = std::make_unique<TDados>();
        data::EntityRead(*dados);
        dados->SQLConexao.open();
        copyFixtures(QStringLiteral("sagres_p001"), QStringLiteral("C:\\ZELGED\\SAGRES"));

        // Creditor 1 has no REFMES and 10006 belongs to February; both must outlive the supplier
        // reload, while 10005 of January is removed. suppliersReloadRemovesOnlyTheMonthsImported
        // checks exactly this set.
        exec(QStringLiteral("UPDATE OR INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'GERAL') MATCHING (ID_CRE)"));
        exec(QStringLiteral(
            "INSERT INTO CREDOR (ID_CRE, DESCRICAO, REFMES) VALUES (10005, 'CARGA ANTERIOR', '01/2024')"));
        exec(QStringLiteral(
            "INSERT INTO CREDOR (ID_CRE, DESCRICAO, REFMES) VALUES (10006, 'OUTRO MES', '02/2024')"));
        // A process of another month with the key of the first payment: the payment date reaches it too.
        exec(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, REFMES, EMPENHO, UNIDADE, SUBEMP) "
                            "VALUES ('X1', 2, '02/2024', '0001234', '02.01', '0000001')"));

        // The month text, the session and the folder give the run's inputs. The fixture names
        // start with the asserted prefix followed by month and year, e.g. 045001 + 01 + 2024 in
        // 045001012024Pagamentos.txt.
        const RunInputs in =
            RunInputs::make(QStringLiteral("01/2024"), dados->session, QStringLiteral("C:\\ZELGED\\SAGRES"));
        QCOMPARE(in.unitPrefix, QStringLiteral("045001"));
        // Only names matching the month's mask are imported; sagresFileMask takes the month and
        // year as RunInputs split them from "01/2024".
        list = importList(in.folder, sagresFileMask(in.month(), in.year));
        // The single main run; everything the following slots compare comes from it and from the
        // seed rows above.
        summary = RunSagresImport(dados->SQLConexao, in, list, host);
    }

    // Six loaders ran, and their reports appear in this fixed order whatever order the file list
    // had. The status "Importando...IP" must have been shown during the run.
    void loadersRunInPassOrder() {
        QStringList order;
        for (const FileReport& f : summary.files)
            order << f.loader;
        QCOMPARE(order, (QStringList{"LoadBudgetUnits", "LoadSagresCommitments", "LoadSuppliers",
                                     "LoadPaymentItems", "LoadPaymentDates", "LoadProcurements"}));
        QVERIFY(host.statuses.contains(QStringLiteral("Importando...IP")));
    }

    // Exactly one message is raised, for the payment item whose unit has no managing unit. A
    // position with the prefix "NP_L *09.09" must also have been highlighted for it.
    void itemWithoutManagingUnitIsReported() {
        QCOMPARE(host.messages, QStringList{"P0009004_001*09.09*4"});
        const bool shown = std::any_of(host.positions.cbegin(), host.positions.cend(), [](const Position& p) {
            return p.prefix == QLatin1String("NP_L *09.09");
        });
        QVERIFY(shown);
    }

    // Only two GESTORA rows survive the loader's refusals. DESCRICAO comes back padded to 50 and
    // EXERCICIO is compared after trimming. UNIDADE holds four rows ordered by code, so "AA.AA"
    // sorts after the numeric codes; its name "GOVERNO" is not padded, unlike the other names.
    void managingUnits() {
        const auto rows = select(
            QStringLiteral("SELECT ID_GES, DESCRICAO, UNIDADE, EXERCICIO FROM GESTORA ORDER BY ID_GES"));
        QCOMPARE(rows.size(), 2); // "GOVERNO" without a year and the repeated unit 02 are refused
        QCOMPARE(rows.at(0).at(1).toString(), padded(QStringLiteral("SECRETARIA DE FINANçAS")));
        QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("02.01"));
        QCOMPARE(rows.at(0).at(3).toString().trimmed(), QStringLiteral("2024"));
        QCOMPARE(rows.at(1).at(0).toInt(), 3);
        const auto units =
            select(QStringLiteral("SELECT UNIDADE, ID_GES, NOME FROM UNIDADE ORDER BY UNIDADE"));
        QCOMPARE(units.size(), 4);
        QCOMPARE(units.at(0).at(0).toString(), QStringLiteral("02.01"));
        QCOMPARE(units.at(1).at(2).toString(), padded(QStringLiteral("FUNDO DE PREVIDêNCIA")));
        QCOMPARE(units.at(3).at(0).toString(), QStringLiteral("AA.AA"));
        QCOMPARE(units.at(3).at(2).toString(), QStringLiteral("GOVERNO"));
    }

    // Four commitments are loaded. Key and unit columns come back with a trailing space ("0001234
    // ", "0201 "). The history holds 596 characters, and the document number appears again at
    // offset 596 - 86 = 510. The third row comes from a short line, so its DOCUMENTO is empty and
    // its history keeps only 200 - 85 = 115 characters.
    void commitmentsTakeTheirPositions() {
        const auto rows =
            select(QStringLiteral("SELECT EMPENHO, REFMES, UNIDADE, DOTACAO, ELEMENTO, DOCUMENTO, HISTORICO "
                                  "FROM EMPENHO ORDER BY EMPENHO"));
        QCOMPARE(rows.size(), 4);
        const QVariantList& r = rows.first();
        QCOMPARE(r.at(0).toString(), QStringLiteral("0001234 "));
        QCOMPARE(r.at(1).toString(), QStringLiteral("01/2024"));
        QCOMPARE(r.at(2).toString(), QStringLiteral("0201 "));
        QCOMPARE(r.at(3).toString(), QStringLiteral("02010412200022.009 "));
        QCOMPARE(r.at(4).toString(), QStringLiteral("33903900000000")); // reaches into the commitment number
        QCOMPARE(r.at(5).toString(), QStringLiteral("12345678000190"));
        const QString history = r.at(6).toString();
        QCOMPARE(history.size(), 596);
        QVERIFY(history.startsWith(QStringLiteral("Compra de papel para a secretaria")));
        QCOMPARE(history.mid(596 - 86, 14), QStringLiteral("12345678000190"));
        // A line that ends early gives shorter values.
        QCOMPARE(rows.at(2).at(5).toString(), QString());
        // 115 characters: the history stops where the shortened line ends.
        QCOMPARE(rows.at(2).at(6).toString().size(), 200 - 85);
    }

    // New suppliers are numbered from 10007, one above the highest row kept (10006), and go up by
    // one per row. Rows that carry the entity's own document number do not all get the same name:
    // the payroll and "other name" rows share one name, while the municipal body row gets a marker
    // text instead. Names from the file are padded to 50; fixed names are not.
    void suppliers_data() {
        QTest::addColumn<int>("idCre");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("numbering goes on after the highest kept")
            << 10007 << "12345678000190" << padded(QStringLiteral("Papelaria Água Viva Ltda"));
        QTest::newRow("entity's own number, payroll") << 10008 << "11361219000132"
                                                      << "PREFEITURA MUNICIPAL DE VAVOZ";
        QTest::newRow("entity's own number, municipal body")
            << 10009 << "11361219000132"
            << "***************** cnpj 11361219000132 incorreto *****************";
        QTest::newRow("entity's own number, other name") << 10010 << "11361219000132"
                                                         << "PREFEITURA MUNICIPAL DE VAVOZ";
        QTest::newRow("other supplier")
            << 10011 << "99999999000199" << padded(QStringLiteral("Outro fornecedor"));
    }

    // Each expected ID_CRE must exist exactly once, and every new supplier carries the imported
    // month as REFMES.
    void suppliers() {
        QFETCH(int, idCre);
        QFETCH(QString, documento);
        QFETCH(QString, descricao);
        const auto rows = select(
            QStringLiteral("SELECT DOCUMENTO, DESCRICAO, REFMES FROM CREDOR WHERE ID_CRE = ?"), {idCre});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toString(), documento);
        QCOMPARE(rows.first().at(1).toString(), descricao);
        QCOMPARE(rows.first().at(2).toString(), QStringLiteral("01/2024"));
    }

    // After the run, 10005 (same month) is gone, while 1 (no month) and 10006 (February) remain,
    // followed by the five new numbers.
    void suppliersReloadRemovesOnlyTheMonthsImported() {
        const auto rows = select(QStringLiteral("SELECT ID_CRE FROM CREDOR ORDER BY ID_CRE"));
        QList<int> ids;
        for (const auto& r : rows)
            ids << r.first().toInt();
        QCOMPARE(ids, (QList<int>{1, 10006, 10007, 10008, 10009, 10010, 10011}));
    }

    // Each row names a PASTA process key built from the payment fixtures and the values the
    // payment item loader and later passes must have set. A null QDate means no payment date
    // reached that process.
    void paymentItems_data() {
        QTest::addColumn<QString>("processo");
        QTest::addColumn<int>("idGes");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("subemp");
        QTest::addColumn<QDate>("data");
        QTest::newRow("payment number and item; supplier by the commitment's document; last date wins")
            << "P0009001_001" << 2 << padded(QStringLiteral("PAPELARIA ÁGUA VIVA LTDA")) << "12345678000190"
            << 1500.75 << "0000001" << QDate(2024, 1, 20);
        QTest::newRow("payroll under the entity's own number")
            << "P0009002_002" << 2 << "PREFEITURA MUNICIPAL DE VAVOZ"
            << "11361219000132" << 98000.0 << "0000002" << QDate(2024, 1, 10);
        // CONTAINING an empty text holds for every document, but not for a creditor without one ("GERAL").
        QTest::newRow("commitment without document matches the first supplier with a document")
            << "P0009003_001" << 3 << padded(QStringLiteral("PAPELARIA ÁGUA VIVA LTDA")) << "" << 10.0
            << "0000001" << QDate();
        QTest::newRow("no supplier for the document") << "P0009005_001" << 3 << "FOLHA DE PAGAMENTO"
                                                      << "55555555000155" << 700.0 << "0000001" << QDate();
    }

    // Every payment item gets ID_SUB 1 and REFMES 01/2024. UNIDADE is five characters, in the
    // dotted form such as "02.01" rather than the commitment's "0201 ".
    void paymentItems() {
        QFETCH(QString, processo);
        QFETCH(int, idGes);
        QFETCH(QString, descricao);
        QFETCH(QString, documento);
        QFETCH(double, valor);
        QFETCH(QString, subemp);
        QFETCH(QDate, data);
        const auto rows =
            select(QStringLiteral("SELECT ID_GES, ID_SUB, DESCRICAO, DOCUMENTO, VALOR, SUBEMP, DATA, REFMES, "
                                  "UNIDADE, EMPENHO FROM PASTA WHERE PROCESSO = ?"),
                   {processo});
        QCOMPARE(rows.size(), 1);
        const QVariantList& r = rows.first();
        QCOMPARE(r.at(0).toInt(), idGes);
        QCOMPARE(r.at(1).toInt(), 1);
        QCOMPARE(r.at(2).toString(), descricao);
        QCOMPARE(r.at(3).toString(), documento);
        QCOMPARE(r.at(4).toDouble(), valor);
        QCOMPARE(r.at(5).toString().trimmed(), subemp);
        QCOMPARE(r.at(6).toDate(), data);
        QCOMPARE(r.at(7).toString(), QStringLiteral("01/2024"));
        QCOMPARE(r.at(8).toString().size(), 5);
    }

    // The item copies DOTACAO, HISTORICO and EMPENHO from its commitment unchanged. ELEMENTO is 12
    // characters here against the commitment's 14 ("33903900000000"), and UNIDADE is dotted.
    void paymentItemTakesTheCommitmentsValues() {
        const auto r =
            select(QStringLiteral("SELECT DOTACAO, ELEMENTO, HISTORICO, EMPENHO, UNIDADE FROM PASTA "
                                  "WHERE PROCESSO = 'P0009001_001'"))
                .first();
        QCOMPARE(r.at(0).toString(), QStringLiteral("02010412200022.009 "));
        QCOMPARE(r.at(1).toString(), QStringLiteral("339039000000"));
        QCOMPARE(r.at(2).toString().size(), 596);
        QCOMPARE(r.at(3).toString(), QStringLiteral("0001234 "));
        QCOMPARE(r.at(4).toString(), QStringLiteral("02.01"));
    }

    // Process X1 was seeded with REFMES 02/2024 but shares the first payment's key, so the January
    // payment date reaches it too. The payment-dates report shows 4 rows updated.
    void paymentDateReachesEveryMonth() {
        QCOMPARE(
            select(QStringLiteral("SELECT DATA FROM PASTA WHERE PROCESSO = 'X1'")).first().first().toDate(),
            QDate(2024, 1, 20));
        QCOMPARE(summary.files.at(4).updated, 4);
    }

    // The procurement row is stored with ID_GES 0 and ID_SUB 3, the same values the SIM import
    // gives procurements.
    void procurementsInTheSimLayout() {
        const auto r = select(
            QStringLiteral("SELECT ID_GES, ID_SUB, VALOR, DATA FROM PASTA WHERE PROCESSO = 'L2024010'"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().at(0).toInt(), 0);
        QCOMPARE(r.first().at(1).toInt(), 3);
        QCOMPARE(r.first().at(2).toDouble(), 800.0);
        QCOMPARE(r.first().at(3).toDate(), QDate(2024, 1, 5));
    }

    // Uses a separate folder holding one upper-case item-payment file. The mask lists it, yet the
    // run produces no file reports and the PASTA count stays the same.
    void itemsInCapitalsAreListedButNotLoaded() {
        const QString folder = QStringLiteral("C:\\ZELGED\\SAGRES\\CAPITAIS");
        writeLines(
            folder + QStringLiteral("\\045001012024ITEMPAGAMENTO.TXT"),
            {fixedLine(120, {{7, "2024"}, {17, "0201"}, {21, "0001234"}, {28, "0000009"}, {37, "1.00"}})});
        // Inputs are rebuilt for this folder; dados and the main connection are reused, so any row
        // written would show up in db.
        RunInputs in = RunInputs::make(QStringLiteral("01/2024"), dados->session, folder);
        const QStringList names = importList(folder, sagresFileMask(in.month(), in.year));
        QCOMPARE(names, QStringList{"045001012024ITEMPAGAMENTO.TXT"});
        const int before = select(QStringLiteral("SELECT COUNT(*) FROM PASTA")).first().first().toInt();
        // A fresh host keeps this run's reports out of the main host that the earlier slots
        // checked.
        RecordingHost quiet;
        QVERIFY(RunSagresImport(dados->SQLConexao, in, names, quiet).files.isEmpty());
        QCOMPARE(select(QStringLiteral("SELECT COUNT(*) FROM PASTA")).first().first().toInt(), before);
    }

    // The run is one unit: the dates the lines before the bad one set are undone with it.
    void badPaymentDateUndoesTheRun() {
        const QString folder = QStringLiteral("C:\\ZELGED\\SAGRES\\ERRO");
        writeLines(folder + QStringLiteral("\\045001012024Pagamentos.txt"),
                   {fixedLine(42, {{17, "0201"}, {21, "0001235"}, {28, "0000002"}, {35, "05012024"}}),
                    fixedLine(42, {{17, "0201"}, {21, "0001234"}, {28, "0000001"}, {35, "32012024"}})},
                   "\n");
        // Snapshot of every process date, ordered so the before and after lists compare element by
        // element.
        const QString dates = QStringLiteral("SELECT PROCESSO, DATA FROM PASTA ORDER BY PROCESSO, ID_GES");
        const auto before = select(dates);
        // Makes sure the snapshot holds dates set by the main run, so an undo that wiped them
        // would also fail the final comparison.
        QVERIFY(before.contains(QVariantList{QStringLiteral("P0009002_002"), QDate(2024, 1, 10)}));
        RunInputs in = RunInputs::make(QStringLiteral("01/2024"), dados->session, folder);
        RecordingHost quiet;
        // RunSagresImport must throw; returning normally fails the slot through QFAIL.
        try {
            RunSagresImport(dados->SQLConexao, in, importList(folder, sagresFileMask("01", "2024")), quiet);
            QFAIL("the run did not fail");
        } catch (const ImportError& e) {
            // The message names the file, the line number and the offending text, and line()
            // repeats the line number.
            QCOMPARE(e.message(),
                     QStringLiteral(
                         "Arquivo 045001012024Pagamentos.txt, linha 2: '32012024' não é uma data válida."));
            QCOMPARE(e.line(), 2);
        }
        // The dates are identical to the snapshot: the change from the valid first line was rolled
        // back with the failure.
        QCOMPARE(select(dates), before);
    }

    // C162 has GESTORA 7 and unit 02.01 loaded beforehand. The run must keep that single managing
    // unit and attach the new item to ID_GES 7. With CREDOR emptied, supplier numbering starts at
    // 1. A direct LoadSuppliers reload then leaves two rows, and a February run with a fresh
    // budget-unit file still writes no GESTORA row.
    void anotherEntityKeepsItsUnitsAndNames() {
        ws.createDocument(QStringLiteral("C162"), QStringLiteral("2024"));
        const QString other =
            TestWorkstation::documentDatabase(QStringLiteral("C162"), QStringLiteral("2024"));
        TestWorkstation::exec(
            other, QStringLiteral(
                       "INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (7, 'EXISTENTE', '2024')"));
        TestWorkstation::exec(
            other,
            QStringLiteral(
                "INSERT INTO UNIDADE (UNIDADE, ID_GES, NOME, EXERCICIO) VALUES ('02.01', 7, 'U', '2024')"));
        copyFixtures(QStringLiteral("sagres_c162"), QStringLiteral("C:\\ZELGED\\SAGRES162"));
        // A separate connection opened on C162's document database with the standard parameters;
        // all C162 checks go through it, not through dados.
        fb::Connection c;
        c.params = fb::standardParams(other);
        c.open();
        // Emptying the register makes the new supplier number 1 instead of continuing from
        // existing rows.
        c.execute(QStringLiteral("DELETE FROM CREDOR")); // suppliers numbered from an empty register
        Session s;
        s.lbdir = QStringLiteral("C162");
        s.exercicio = QStringLiteral("2024");
        const RunInputs in =
            RunInputs::make(QStringLiteral("01/2024"), s, QStringLiteral("C:\\ZELGED\\SAGRES162"));
        // C162's file names start with this prefix, e.g. 164002012024Fornecedores.TXT.
        QCOMPARE(in.unitPrefix, QStringLiteral("164002"));
        RecordingHost h;
        const QStringList names = importList(in.folder, sagresFileMask(in.month(), in.year));
        RunSagresImport(c, in, names, h);

        // Still one managing unit: the existing row 7 is kept and not replaced by the fixture's.
        QCOMPARE(c.select(QStringLiteral("SELECT DESCRICAO FROM GESTORA")).size(), 1);
        const auto supplier = c.select(QStringLiteral("SELECT ID_CRE, DESCRICAO FROM CREDOR"));
        QCOMPARE(supplier.size(), 1);
        QCOMPARE(supplier.first().at(0).toInt(), 1);
        QCOMPARE(supplier.first().at(1).toString(), padded(QStringLiteral("FUNDO MUNICIPAL DE SAUDE")));
        const auto item = c.select(QStringLiteral("SELECT PROCESSO, ID_GES, DESCRICAO, VALOR FROM PASTA"));
        QCOMPARE(item.size(), 1);
        QCOMPARE(item.first().at(0).toString(), QStringLiteral("00043210000003"));
        QCOMPARE(item.first().at(1).toInt(), 7);
        QCOMPARE(item.first().at(2).toString(), padded(QStringLiteral("FUNDO MUNICIPAL DE SAUDE")));
        QCOMPARE(item.first().at(3).toDouble(), 42.0);

        // Numbers below 10000 are not removed by a reload of the month: the suppliers come again.
        SagresImporter(c, in, h).LoadSuppliers(in.path(QStringLiteral("164002012024Fornecedores.TXT")));
        QCOMPARE(c.select(QStringLiteral("SELECT ID_CRE FROM CREDOR ORDER BY ID_CRE")).size(), 2);

        // Budget units are read in January only, even with no managing unit loaded.
        c.execute(QStringLiteral("DELETE FROM GESTORA"));
        writeLines(QStringLiteral("C:\\ZELGED\\SAGRES162\\164002022024UnidadeOrcamentaria.TXT"),
                   {fixedLine(66, {{13, "05"}, {15, "01"}, {17, "Unidade"}})});
        // Same session and folder; only the month differs, so the February mask picks up the file
        // just written.
        const RunInputs february = RunInputs::make(QStringLiteral("02/2024"), s, in.folder);
        RunSagresImport(c, february, importList(february.folder, sagresFileMask("02", "2024")), h);
        // Zero rows: the February budget-unit file is not read.
        QCOMPARE(c.select(QStringLiteral("SELECT COUNT(*) FROM GESTORA")).first().first().toInt(), 0);
    }
};

// QtTest entry point without a GUI application object; it runs the slots of TestSagresImport in
// order.
QTEST_GUILESS_MAIN(TestSagresImport)
#include "tst_sagres.moc"
