/*
 * Runs one SIM import of January 2024 for entity P231 in initTestCase and keeps the RunSummary and
 * the RecordingHost's record for the slots that follow. Before the run it seeds processes,
 * commitments, payment means and a managing unit from other months, other years and user-made
 * processes. Later slots can then tell which rows the month's clean-up removes and which it
 * leaves. Each slot reads the shared results or the rows left in db, mostly through data-driven
 * rows of expected column values. report finds a loader's FileReport by name for the count checks.
 */
#include "data/dados.h"
#include "data/location.h"
#include "import/filesets.h"
#include "import/simimporter.h"
#include "importfixtures.h"
#include "testworkstation.h"

#include <QtTest>

using namespace importer;

// One SIM month (January 2024 of entity P231) imported from the committed file set, then the rows each
// loader left, table by table.
class TestSimImport : public QObject {
    Q_OBJECT

    TestWorkstation ws;
    // Created after the base and document for P231/2024 exist; its session and SQLConexao drive
    // the single run.
    std::unique_ptr<TDados> dados;
    // Path of P231's 2024 document database that exec and select always use.
    QString db;
    RecordingHost host;
    QStringList list;
    // Per-file reports in the order the loaders ran; report searches it by loader name.
    RunSummary summary;

    void exec(const QString& sql, const QVariantList& p = {}) { TestWorkstation::exec(db, sql, p); }
    QList<QVariantList> select(const QString& sql, const QVariantList& p = {}) {
        return TestWorkstation::select(db, sql, p);
    }

    // Returns the first report whose loader matches, or nullptr when that loader produced none.
    // The pointer refers into summary.files, so it stays valid only while summary is unchanged.
    // Slots that dereference it directly rely on the loader having run.
    const FileReport* report(const QString& loader) const {
        for (const FileReport& f : summary.files)
            if (f.loader == loader) return &f;
        return nullptr;
    }

private slots:
    // The seed rows must go in after the document exists and before the run, or the clean-up
    // checks would have nothing to remove or keep.
    void initTestCase() {
        ws.createBase(QStringLiteral("P231"), QStringLiteral("2024"));
        ws.createDocument(QStringLiteral("P231"), QStringLiteral("2024"));
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        dados = std::make_unique<TDados>();
        data::EntityRead(*dados);
        dados->SQLConexao.open();
        copyFixtures(QStringLiteral("sim"), QStringLiteral("C:\\ZELGED\\SIM"));

        // Rows from before the import: processes made by users ("O", "F") survive the month's clean-up,
        // as do other months; processes, commitments and payment means of the month or of other years go.
        auto pasta = [&](const char* processo, int idGes, const char* refmes) {
            // Literal keys and months are turned into QString, with the managing unit bound as an
            // integer parameter.
            exec(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, REFMES) VALUES (?, ?, ?)"),
                 {QString::fromLatin1(processo), idGes, QString::fromLatin1(refmes)});
        };
        // O123 and F55 are user-made and must survive. P999 is of the month and P888 of another
        // year, so both go. P777 is of another month and stays, as theMonthsProcessesAreReplaced
        // lists.
        pasta("O123", 3, "01/2024");
        pasta("F55", 2, "01/2024");
        pasta("P999", 3, "01/2024");
        pasta("P888", 3, "01/2013");
        pasta("P777", 3, "02/2024");
        // OLD1 (the month) and OLD2 (another year) are removed; KEEP (February) stays.
        exec(QStringLiteral("INSERT INTO EMPENHO (EMPENHO, REFMES) VALUES ('OLD1', '01/2024')"));
        exec(QStringLiteral("INSERT INTO EMPENHO (EMPENHO, REFMES) VALUES ('OLD2', '05/2013')"));
        exec(QStringLiteral("INSERT INTO EMPENHO (EMPENHO, REFMES) VALUES ('KEEP', '02/2024')"));
        // Payment mean 40 belongs to February and stays, so new payment means are numbered 41 and
        // 42. Mean 7 of January is removed.
        exec(QStringLiteral(
            "INSERT INTO DETALHES (ID_CHE, ID_GES, PROCESSO, REFMES) VALUES (40, 3, 'P1', '02/2024')"));
        exec(QStringLiteral(
            "INSERT INTO DETALHES (ID_CHE, ID_GES, PROCESSO, REFMES) VALUES (7, 3, 'P2', '01/2024')"));
        // An earlier managing unit that the import replaces: the final GESTORA count does not
        // include it.
        exec(QStringLiteral(
            "INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (9, 'ANTIGA', '2024')"));

        // In is not const here because lbnossa is overridden after make and before the file list
        // and the run read it.
        RunInputs in =
            RunInputs::make(QStringLiteral("01/2024"), dados->session, QStringLiteral("C:\\ZELGED\\SIM"));
        in.lbnossa = QStringLiteral("S");
        // The SIM mask for the month; names containing blanks are left out, as
        // importListLeavesOutNamesWithBlanks checks.
        list = importList(in.folder, simFileMask(in.month(), in.year));
        summary = RunSimImport(dados->SQLConexao, in, list, host);
    }

    // Eleven names in sorted order; both UG files are listed even though only one is read.
    void importListLeavesOutNamesWithBlanks() {
        QCOMPARE(list, (QStringList{"CP202401.DCD", "DL202401.LCO", "LI202401.LCO", "LT202401.LCO",
                                    "NE202401.DCD", "NP202401.DCD", "TR202401.DCR", "TX202401.DCR",
                                    "UG202401.BAS", "UG202401A.BAS", "XD202401.DCD"}));
    }

    // Ten loaders ran, in pass order rather than list order, and UG202401A.BAS has no report.
    void loadersRunInPassOrder() {
        QStringList order;
        for (const FileReport& f : summary.files)
            order << f.loader + ':' + f.fileName;
        QCOMPARE(order, (QStringList{"LoadUnits:UG202401.BAS", "LoadPaymentMeans:CP202401.DCD",
                                     "LoadCommitments:NE202401.DCD", "LoadPayments:NP202401.DCD",
                                     "LoadBudgetReceipts:TR202401.DCR", "LoadExtraReceipts:TX202401.DCR",
                                     "LoadExtraPayments:XD202401.DCD", "LoadProcurements:LI202401.LCO",
                                     "LoadProcurementAllocations:DL202401.LCO",
                                     "LoadProcurementNames:LT202401.LCO"}));
        // Each pass walks the whole list, highlighting the entry it reads.
        QCOMPARE(host.filesStarted.size(), 3 * list.size());
        // Entries are "index:name", and the first highlighted entry is list index 0.
        QCOMPARE(host.filesStarted.first(), QStringLiteral("0:CP202401.DCD"));
        // The statuses must include NE and DT, and the run must end on DT.
        QVERIFY(host.statuses.contains(QStringLiteral("Importando...NE")));
        QVERIFY(host.statuses.contains(QStringLiteral("Importando...DT")));
        QCOMPARE(host.statuses.last(), QStringLiteral("Importando...DT"));
    }

    // Two messages for records whose unit has no managing unit. Each loader's skipped count
    // includes such records along with those of another year.
    void recordsWithoutManagingUnitAreReported() {
        QCOMPARE(host.messages, (QStringList{"P000199*", "P000105*"}));
        QCOMPARE(report(QStringLiteral("LoadPaymentMeans"))->skipped, 2); // other year + no unit
        QCOMPARE(report(QStringLiteral("LoadPayments"))->skipped, 2);
    }

    // Collects each distinct position prefix once, in the order first seen.
    void positionsNameTheRecordType() {
        QStringList prefixes;
        for (const Position& p : host.positions)
            if (!prefixes.contains(p.prefix)) prefixes << p.prefix;
        QVERIFY(prefixes.contains(QStringLiteral("NP_L ")));
        QVERIFY(prefixes.contains(QStringLiteral("TR_L")));
        // At least one pump per file report.
        QVERIFY(host.pumps >= summary.files.size());
        // At the end of a file its last line is shown.
        const auto last = std::find_if(host.positions.crbegin(), host.positions.crend(),
                                       [](const Position& p) { return p.prefix == QLatin1String("NP_L "); });
        QCOMPARE(last->line, 5);
        QCOMPARE(last->field, 13);
    }

    // GESTORA rows keyed by year and ID_GES. Only ASCII letters are raised to upper case, so
    // "EDUCAçãO" keeps its accented letters in lower case. A record dated 2023 stores its own
    // year, beside the 2024 row of the same unit.
    void managingUnits_data() {
        QTest::addColumn<QString>("exercicio");
        QTest::addColumn<int>("idGes");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("unidade");
        QTest::newRow("entity P, unit 02") << "2024" << 2 << "FUNDO GERAL"
                                           << "02.01";
        QTest::newRow("upper case of ASCII letters only") << "2024" << 3 << "SECRETARIA DE EDUCAçãO"
                                                          << "03.01";
        QTest::newRow("unit 04") << "2024" << 4 << "SECRETARIA DE SAúDE"
                                 << "04.01";
        QTest::newRow("year from the record") << "2023" << 2 << "FUNDO GERAL"
                                              << "02.01";
    }

    // Each year and ID_GES pair must exist exactly once with the expected name and dotted unit.
    void managingUnits() {
        QFETCH(QString, exercicio);
        QFETCH(int, idGes);
        QFETCH(QString, descricao);
        QFETCH(QString, unidade);
        const auto rows = select(
            QStringLiteral("SELECT DESCRICAO, UNIDADE FROM GESTORA WHERE EXERCICIO = ? AND ID_GES = ?"),
            {exercicio, idGes});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toString(), descricao);
        QCOMPARE(rows.first().at(1).toString(), unidade);
    }

    // Four rows in total: 9 "ANTIGA" is gone, the yearless "GOVERNO" record is refused, a repeated
    // unit is stored once, and the second UG file is not read.
    void managingUnitsAreReplaced() {
        // The earlier row went, "GOVERNO" without a year is refused, a repeated unit is kept once, and the
        // units file of another name is not read.
        QCOMPARE(select(QStringLiteral("SELECT COUNT(*) FROM GESTORA")).first().first().toInt(), 4);
    }

    // UNIDADE names keep their original case and accents, unlike GESTORA. The government row
    // "AA.AA" belongs to managing unit 1, and a 2023 row exists beside the 2024 one.
    void budgetUnits_data() {
        QTest::addColumn<QString>("exercicio");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<int>("idGes");
        QTest::addColumn<QString>("nome");
        QTest::newRow("02.01") << "2024"
                               << "02.01" << 2 << "Fundo Municipal Geral";
        QTest::newRow("accented name unchanged") << "2024"
                                                 << "03.01" << 3 << "Secretaria de Educação";
        QTest::newRow("second unit of a managing unit") << "2024"
                                                        << "03.02" << 3 << "Fundo de Manutenção";
        QTest::newRow("04.01") << "2024"
                               << "04.01" << 4 << "Secretaria de Saúde";
        QTest::newRow("government row") << "2024"
                                        << "AA.AA" << 1 << "GOVERNO";
        QTest::newRow("another year") << "2023"
                                      << "02.01" << 2 << "Fundo Municipal Geral";
    }

    // Each year and unit pair must exist exactly once, with the expected managing unit and name.
    void budgetUnits() {
        QFETCH(QString, exercicio);
        QFETCH(QString, unidade);
        QFETCH(int, idGes);
        QFETCH(QString, nome);
        const auto rows =
            select(QStringLiteral("SELECT ID_GES, NOME FROM UNIDADE WHERE EXERCICIO = ? AND UNIDADE = ?"),
                   {exercicio, unidade});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toInt(), idGes);
        QCOMPARE(rows.first().at(1).toString(), nome);
    }

    void commitments_data() {
        QTest::addColumn<QString>("empenho");
        QTest::addColumn<QString>("refmes");
        QTest::addColumn<QString>("dotacao");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("historico");
        // From 2015 the allocation is fields 4, 5 and 9 to 13 run together, cut to the column.
        QTest::newRow("comma inside the quoted history") << "00000001"
                                                         << "01/2024"
                                                         << "03011236100012.0013"
                                                         << "Papelaria São José Ltda"
                                                         << "Aquisição de material  escolar";
        // REFMES follows the record's own date, so this commitment is filed under 02/2024 although
        // it was imported in the January run.
        QTest::newRow("month of the record's own date") << "00000002"
                                                        << "02/2024"
                                                        << "04011236100012.0013"
                                                        << "José da Silva"
                                                        << "Serviços médicos";
        // The expected name is exactly 60 characters, including the trailing space where the cut
        // falls.
        QTest::newRow("name cut to sixty") << "00000003"
                                           << "01/2024"
                                           << "03021236100012.0013"
                                           << "Empresa de Nome Muito Comprido Para Caber Inteiro na Coluna "
                                           << "Manutenção";
    }

    // Every commitment here has ELEMENTO "33903000" and a null UNIDADE.
    void commitments() {
        QFETCH(QString, empenho);
        QFETCH(QString, refmes);
        QFETCH(QString, dotacao);
        QFETCH(QString, nome);
        QFETCH(QString, historico);
        const auto rows =
            select(QStringLiteral("SELECT REFMES, DOTACAO, NOME, HISTORICO, ELEMENTO, UNIDADE FROM EMPENHO "
                                  "WHERE EMPENHO = ?"),
                   {empenho});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toString(), refmes);
        QCOMPARE(rows.first().at(1).toString(), dotacao);
        QCOMPARE(rows.first().at(2).toString(), nome);
        QCOMPARE(rows.first().at(3).toString(), historico);
        QCOMPARE(rows.first().at(4).toString(), QStringLiteral("33903000"));
        QVERIFY(rows.first().at(5).isNull());
    }

    // 00000001 to 00000003 are new. Only KEEP survives from the seed: OLD1 of the month and OLD2
    // of another year are gone.
    void commitmentsOfTheMonthAndOtherYearsAreReplaced() {
        const auto rows = select(QStringLiteral("SELECT TRIM(EMPENHO) FROM EMPENHO ORDER BY EMPENHO"));
        QStringList numbers;
        for (const auto& r : rows)
            numbers << r.first().toString();
        QCOMPARE(numbers, (QStringList{"00000001", "00000002", "00000003", "KEEP"}));
    }

    void paymentMeans_data() {
        QTest::addColumn<int>("idChe");
        QTest::addColumn<QString>("cheque");
        QTest::addColumn<double>("valor");
        // The counter starts after the highest ID_CHE left by the clean-up (40).
        QTest::newRow("first cheque") << 41 << "123.456" << 1500.50;
        QTest::newRow("second cheque") << 42 << "654.321" << 250.0;
    }

    // Both payment means belong to process P000101 under managing unit 3. They share agency, bank
    // and account and carry REFMES 01/2024; only cheque and value differ.
    void paymentMeans() {
        QFETCH(int, idChe);
        QFETCH(QString, cheque);
        QFETCH(double, valor);
        const auto rows =
            select(QStringLiteral("SELECT ID_GES, PROCESSO, CHEQUE, AGENCIA, BANCO, CONTA, VALOR, REFMES "
                                  "FROM DETALHES WHERE ID_CHE = ?"),
                   {idChe});
        QCOMPARE(rows.size(), 1);
        const QVariantList& r = rows.first();
        QCOMPARE(r.at(0).toInt(), 3);
        QCOMPARE(r.at(1).toString().trimmed(), QStringLiteral("P000101"));
        QCOMPARE(r.at(2).toString(), cheque);
        QCOMPARE(r.at(3).toString(), QStringLiteral("1234"));
        QCOMPARE(r.at(4).toString(), QStringLiteral("001"));
        QCOMPARE(r.at(5).toString().trimmed(), QStringLiteral("12345-6"));
        QCOMPARE(r.at(6).toDouble(), valor);
        QCOMPARE(r.at(7).toString(), QStringLiteral("01/2024"));
    }

    // Rows left: 40 and the two new means. Seven is gone, and the 2023 record and the record
    // without a unit were never loaded.
    void paymentMeansOfOtherMonthsStay() {
        const auto rows = select(QStringLiteral("SELECT ID_CHE FROM DETALHES ORDER BY ID_CHE"));
        QCOMPARE(rows.size(),
                 3); // 40 kept, 7 of the month removed, the record of 2023 and the unit-less one left out
        QCOMPARE(rows.first().first().toInt(), 40);
    }

    // Every PASTA row the SIM loaders write, by process key. Payments have ID_SUB 1, receipts 2,
    // and procurements ID_GES 0 with ID_SUB 3. DOCUMENTO holds a supplier number or one of the
    // fixed texts "EXTRA" and "ORCAMENTARIA". The history joins its parts with "\r\n".
    void processes_data() {
        QTest::addColumn<QString>("processo");
        QTest::addColumn<int>("idGes");
        QTest::addColumn<int>("idSub");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("empenho");
        QTest::addColumn<QString>("historico");

        QTest::newRow("payment with its payment means")
            << "P000101" << 3 << 1 << "PAPELARIA SãO JOSé LTDA"
            << "12345678000190" << QDate(2024, 1, 20) << 1750.50 << "00000001"
            << "Doc:12345678000190\r\nBan:001 Age:1234 Cta:12345-6    Che:123.456 Val 1.500,50\r\n"
               "Ban:001 Age:1234 Cta:12345-6    Che:654.321 Val 250,00\r\nHis.Emp: Aquisição de material  "
               "escolar";
        // With no commitment found, the description and document stay empty, and the history keeps
        // only the "Doc:" and "His.Emp: " labels.
        QTest::newRow("payment whose commitment is missing") << "P000102" << 3 << 1 << ""
                                                             << "" << QDate(2024, 1, 21) << 10.0 << "00000099"
                                                             << "Doc:\r\nHis.Emp: ";
        QTest::newRow("commitment of another month of the year")
            << "P000103" << 4 << 1 << "JOSé DA SILVA"
            << "98765432000110" << QDate(2024, 1, 22) << 1234.56 << "00000002"
            << "Doc:98765432000110\r\nHis.Emp: Serviços médicos";
        QTest::newRow("extra-budget payment") << "P000201" << 2 << 1 << "REPASSE à CâMARA"
                                              << "EXTRA" << QDate(2024, 1, 24) << 300.0 << ""
                                              << "Ban 001 Age 1234 Con 98765 Che 111.222";
        // The record of 2023 keeps its own date but is filed under the January run's REFMES like
        // every other row.
        QTest::newRow("extra-budget payment of another year is loaded")
            << "P000202" << 2 << 1 << "CONSIGNAçãO DE OUTRO ANO"
            << "EXTRA" << QDate(2023, 1, 24) << 45.10 << ""
            << "Ban 001 Age 1234 Con 98765 Che 111.222";
        QTest::newRow("budget receipt") << "R000301" << 2 << 2 << "RECEITA DE IPTU"
                                        << "ORCAMENTARIA" << QDate(2024, 1, 25) << 5000.0 << ""
                                        << "IPTU do mês";
        QTest::newRow("extra-budget receipt") << "R000401" << 3 << 2 << "DEPóSITO EM CAUçãO"
                                              << "EXTRA" << QDate(2024, 1, 26) << 80.0 << ""
                                              << "Caução";
        QTest::newRow("extra-budget receipt of another year is loaded")
            << "R000402" << 2 << 2 << "RETENçãO DE OUTRO ANO"
            << "EXTRA" << QDate(2023, 1, 26) << 12.0 << ""
            << "Retenção antiga";
        // The first line of a run gives both the key and the value; the run's later lines are
        // skipped.
        QTest::newRow("procurement: first line of a run, cleaned number, name and allocation")
            << "L202400101A" << 0 << 3 << "AQUISIçãO DE MERENDA"
            << "" << QDate(2024, 1, 5) << 10000.0 << ""
            << "Pregão de merenda  escolar";
        QTest::newRow("second procurement") << "L2024002" << 0 << 3 << "OBRA DA PRAçA"
                                            << "" << QDate(2024, 1, 8) << 2500.0 << ""
                                            << "Tomada de preços";
    }

    // Each process key must exist exactly once. Every row, whatever its own date, carries REFMES
    // 01/2024.
    void processes() {
        QFETCH(QString, processo);
        QFETCH(int, idGes);
        QFETCH(int, idSub);
        QFETCH(QString, descricao);
        QFETCH(QString, documento);
        QFETCH(QDate, data);
        QFETCH(double, valor);
        QFETCH(QString, empenho);
        QFETCH(QString, historico);
        const auto rows =
            select(QStringLiteral("SELECT ID_GES, ID_SUB, DESCRICAO, DOCUMENTO, DATA, VALOR, EMPENHO, "
                                  "HISTORICO, REFMES FROM PASTA WHERE PROCESSO = ?"),
                   {processo});
        QCOMPARE(rows.size(), 1);
        const QVariantList& r = rows.first();
        QCOMPARE(r.at(0).toInt(), idGes);
        QCOMPARE(r.at(1).toInt(), idSub);
        QCOMPARE(r.at(2).toString(), descricao);
        QCOMPARE(r.at(3).toString(), documento);
        QCOMPARE(r.at(4).toDate(), data);
        QCOMPARE(r.at(5).toDouble(), valor);
        QCOMPARE(r.at(6).toString().trimmed(), empenho);
        QCOMPARE(r.at(7).toString(), historico);
        QCOMPARE(r.at(8).toString(), QStringLiteral("01/2024"));
    }

    // The payment copies DOTACAO and ELEMENTO from its commitment 00000001.
    void paymentsTakeTheCommitmentsAllocation() {
        const auto r =
            select(QStringLiteral("SELECT DOTACAO, ELEMENTO FROM PASTA WHERE PROCESSO = 'P000101'")).first();
        QCOMPARE(r.at(0).toString(), QStringLiteral("03011236100012.0013"));
        QCOMPARE(r.at(1).toString(), QStringLiteral("33903000"));
    }

    // Allocation and element are stored in dotted form as the allocation file gives them. When a
    // procurement has several lines, the last one overwrites the earlier values.
    void procurementAllocations_data() {
        QTest::addColumn<QString>("processo");
        QTest::addColumn<QString>("dotacao");
        QTest::addColumn<QString>("elemento");
        QTest::newRow("last line of a procurement wins") << "L202400101A"
                                                         << "0301-12365.0002.2002.0"
                                                         << "3.3.90.39.00";
        QTest::newRow("single line") << "L2024002"
                                     << "0401-10301.0003.1003.0"
                                     << "4.4.90.51.00";
    }

    void procurementAllocations() {
        QFETCH(QString, processo);
        QFETCH(QString, dotacao);
        QFETCH(QString, elemento);
        const auto r =
            select(QStringLiteral("SELECT DOTACAO, ELEMENTO FROM PASTA WHERE PROCESSO = ?"), {processo})
                .first();
        QCOMPARE(r.at(0).toString(), dotacao);
        QCOMPARE(r.at(1).toString(), elemento);
    }

    // The five lines split into two skipped and three appended. Of the appended lines, one repeats
    // a key already present and is refused.
    void repeatedProcurementIsRefused() {
        const FileReport* li = report(QStringLiteral("LoadProcurements"));
        QVERIFY(li);
        QCOMPARE(li->lines, 5);
        QCOMPARE(li->skipped, 2);  // the second and third line of the first run
        QCOMPARE(li->appended, 3); // first run, second number, first number again
        QCOMPARE(li->refused, 1);  // the key (PROCESSO, ID_GES 0) exists already
    }

    // Thirteen processes remain, in code order. O123, F55 and P777 are the seed rows kept; P999
    // and P888 are gone.
    void theMonthsProcessesAreReplaced() {
        const auto rows = select(QStringLiteral("SELECT PROCESSO FROM PASTA ORDER BY PROCESSO"));
        QStringList codes;
        for (const auto& r : rows)
            codes << r.first().toString();
        QCOMPARE(codes,
                 (QStringList{"F55", "L202400101A", "L2024002", "O123", "P000101", "P000102", "P000103",
                              "P000201", "P000202", "P777", "R000301", "R000401", "R000402"}));
    }
};

// QtTest entry point without a GUI application object; it runs the slots of TestSimImport in
// order.
QTEST_GUILESS_MAIN(TestSimImport)
#include "tst_sim.moc"
