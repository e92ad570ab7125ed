/*
 * Runs the SIM importer against a Firebird document database and checks its results, writing a few
 * inline SIM lines into a new folder for each test. initTestCase builds the workstation and opens
 * one connection shared by every test. init then empties five tables, seeds one unit 03.01 for
 * each of 2014, 2015 and 2024, and creates the next numbered folder. A test either builds
 * RunInputs from a "MM/YYYY" month and passes them through RunSimImport, or calls one SimImporter
 * load directly. It then checks the ImportError thrown or the rows read back through select, count
 * and column.
 */
#include "data/firebird/fbclient.h"
#include "import/filesets.h"
#include "import/simimporter.h"
#include "importfixtures.h"
#include "platform/winpath.h"
#include "testworkstation.h"

#include <QtTest>

using namespace importer;

// SIM cases written inline, one small file set each: month clean-ups, failures that end a run, line ends,
// the import-variant flag, commitment numbers before and from 2015, and the units file.
class TestSimCases : public QObject {
    Q_OBJECT

    TestWorkstation ws;
    QString db;
    fb::Connection c;
    RecordingHost host;
    // Raised in init, so each test writes into its own folder (CASO1, CASO2, ...) and never lists
    // files left by an earlier test.
    int folderCount = 0;
    QString folder;

    QList<QVariantList> select(const QString& sql, const QVariantList& p = {}) { return c.select(sql, p); }
    int count(const QString& sql, const QVariantList& p = {}) {
        // Meant for COUNT(*) queries, which always return one row with one column; it takes that
        // first value as an int.
        return select(sql, p).first().first().toInt();
    }
    // Returns the first column of every row, trimmed, so that padding around stored text does not
    // affect list comparisons.
    QStringList column(const QString& sql) {
        QStringList out;
        for (const auto& r : select(sql))
            out << r.first().toString().trimmed();
        return out;
    }

    // Splits a "MM/YYYY" month, e.g. "03/2024": year and exercicio become mid(3, 4) = "2024", and
    // yearDigit becomes mid(3) of that = "4". lbdir "P231" is the directory whose 2024 database
    // initTestCase opened.
    RunInputs inputs(const QString& month, const QString& flag = QStringLiteral("S")) {
        RunInputs in;
        in.refmes = month;
        in.year = month.mid(3, 4);
        in.exercicio = in.year;
        in.yearDigit = in.exercicio.mid(3);
        in.lbnossa = flag;
        in.lbdir = QStringLiteral("P231");
        in.folder = folder;
        in.separator = separatorFor(folder);
        return in;
    }

    RunSummary run(const RunInputs& in) {
        // The file list is whatever importList finds in the test's folder under the SIM mask for
        // the run's month and year, so the names a test writes decide what gets read.
        return RunSimImport(c, in, importList(in.folder, simFileMask(in.month(), in.year)), host);
    }

    // Files are named with a backslash, as on the workstation, and their lines end in CR LF unless
    // another ending is given.
    void write(const QString& name, const QStringList& lines, const QByteArray& end = "\r\n") {
        writeLines(folder + '\\' + name, lines, end);
    }

    // Builds one comma-separated NE line from numbered fields; the number after the list matches
    // the highest field given. The defaults put the history in field 20, the document in field 31
    // and the supplier name in field 32, matching the raw line traced in lineEnds_data.
    static QString ne(const QString& date, const QString& number,
                      const QString& history = QStringLiteral("Histórico"),
                      const QString& document = QStringLiteral("12345678000190"),
                      const QString& name = QStringLiteral("Fornecedor Ação")) {
        return simLine({{1, "NE"},
                        {3, date},
                        {4, "03"},
                        {5, "01"},
                        {7, number},
                        {9, "12"},
                        {10, "361"},
                        {11, "0001"},
                        {12, "2.001"},
                        {13, "339030"},
                        {15, "33903000"},
                        {20, history},
                        {31, document},
                        {32, name}},
                       32);
    }
    // The process code goes into field 9 and again, with an "N" in front, into field 11.
    // importVariantFlag relies on this to see which field the flag selects.
    static QString np(const QString& date, const QString& commitment, const QString& process,
                      const QString& paid, const QString& value = QStringLiteral("10.00")) {
        return simLine({{1, "NP"},
                        {3, date},
                        {4, "03"},
                        {5, "01"},
                        {7, commitment},
                        {9, process},
                        {11, "N" + process},
                        {12, paid},
                        {13, value}},
                       13);
    }
    // The cheque number in field 13 and the amount "1.00" in field 16 are what importVariantFlag
    // later finds in PASTA.HISTORICO as "Che:123.456 Val 1,00".
    static QString cp(const QString& date, const QString& process, const QString& cheque) {
        return simLine({{1, "CP"},
                        {3, date},
                        {4, "03"},
                        {5, "01"},
                        {9, process},
                        {10, "0001"},
                        {11, "N" + process},
                        {12, "999"},
                        {13, cheque},
                        {16, "1.00"}},
                       16);
    }

private slots:
    // Runs once, before every test; the database is the one for directory P231 and year 2024,
    // matching lbdir in inputs.
    void initTestCase() {
        ws.createBase();
        ws.createDocument();
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        c.params = fb::standardParams(db);
        c.open();
    }

    // Runs before each test, so every test starts from the same tables. The three unit rows let
    // months in 2014, 2015 and 2024 all resolve unit 03.01. conversionErrorsEndTheRun counts them
    // afterwards to show a failed run left them in place.
    void init() {
        for (const char* table : {"PASTA", "EMPENHO", "DETALHES", "GESTORA", "UNIDADE"})
            c.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        for (const char* year : {"2014", "2015", "2024"})
            c.execute(
                QStringLiteral(
                    "INSERT INTO UNIDADE (UNIDADE, ID_GES, NOME, EXERCICIO) VALUES ('03.01', 3, 'U', ?)"),
                {QString::fromLatin1(year)});
        host = RecordingHost();
        folder = QStringLiteral("C:\\ZELGED\\SIM\\CASO%1").arg(++folderCount);
        QVERIFY(platform::makePath(folder));
    }

    // A second file of one kind would replace (NE, CP, NP) or double (the others) what the first stored:
    // the run refuses before it changes anything. The units file is read only under its exact name.
    void secondFileOfAKindIsRefused_data() {
        // Each row names a second file that competes with the exact-named file of its kind written
        // in the test.
        QTest::addColumn<QString>("second");
        QTest::newRow("NE") << "NE202403B.DCD";
        QTest::newRow("NP") << "NP202403_OLD.DCD";
        QTest::newRow("LI") << "LI202403X.LCO";
    }
    // PASTA gets one row beforehand so the test can show it is left untouched. UG202403A.BAS is
    // not the units file's exact name, so it plays no part in the refusal.
    void secondFileOfAKindIsRefused() {
        QFETCH(QString, second);
        c.execute(
            QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, REFMES) VALUES ('P999', 3, '03/2024')"));
        write(QStringLiteral("NP202403.DCD"), {np("20240301", "1", "000001", "20240301")});
        write(QStringLiteral("NE202403.DCD"), {ne("20240301", "00000001")});
        write(QStringLiteral("LI202403.LCO"), {simLine({{3, "20240301"}, {4, "9"}, {20, "1"}}, 20)});
        write(second, {simLine({{1, second.left(2)}, {3, "20240301"}, {4, "03"}, {5, "01"}}, 20)});
        write(QStringLiteral("UG202403A.BAS"), {simLine({{3, "20240301"}, {4, "05"}}, 9)});
        try {
            run(inputs(QStringLiteral("03/2024")));
            QFAIL("the run did not refuse");
        } catch (const ImportError& e) {
            QCOMPARE(e.kind(), ImportError::Kind::File);
            // For "NE202403B.DCD" the expected text is "NE" + "202403." + "DCD" + " e " + the
            // second name, i.e. "NE202403.DCD e NE202403B.DCD"; "NP202403_OLD.DCD" gives
            // "NP202403.DCD e NP202403_OLD.DCD".
            QVERIFY2(e.message().contains(second.left(2) + QStringLiteral("202403.") +
                                          second.section('.', 1) + QStringLiteral(" e ") + second),
                     qPrintable(e.message()));
        }
        QCOMPARE(column(QStringLiteral("SELECT PROCESSO FROM PASTA")), QStringList{"P999"});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO")), 0);
    }

    // Each row gives the file holding a bad field, its lines, and the 1-based line number, raw
    // text and full message the ImportError must carry.
    void conversionErrorsEndTheRun_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("payment date") << "03/2024"
                                      << "NP202403.DCD"
                                      << QStringList{np("20240301", "00000001", "000001", "20240301"),
                                                     np("20240302", "1", "000002", "20240231")}
                                      << 2 << "20240231"
                                      << "Arquivo NP202403.DCD, linha 2: '20240231' não é uma data válida.";
        // "1.234.5" fails as an amount: its last dot leaves a single decimal digit after a
        // thousands group.
        QTest::newRow("extra-budget amount")
            << "03/2024"
            << "XD202403.DCD"
            << QStringList{simLine({{1, "XD"},
                                    {3, "20240301"},
                                    {4, "03"},
                                    {5, "01"},
                                    {12, "9"},
                                    {13, "20240301"},
                                    {14, "1.234.5"}},
                                   17)}
            << 1 << "1.234.5"
            << "Arquivo XD202403.DCD, linha 1: '1.234.5' não é um valor numérico válido.";
        QTest::newRow("procurement date")
            << "03/2024"
            << "LI202403.LCO"
            << QStringList{simLine({{1, "LI"}, {3, "20240301"}, {4, "1"}, {20, "5"}}, 20),
                           simLine({{1, "LI"}, {3, "2024-03-01"}, {4, "2"}, {20, "5"}}, 20)}
            << 2 << "2024-03-01"
            << "Arquivo LI202403.LCO, linha 2: '2024-03-01' não é uma data válida.";
        // Set in January because the units file is read only in that month; its third line holds
        // the non-numeric code "X1".
        QTest::newRow("managing unit code")
            << "01/2024"
            << "UG202401.BAS"
            << QStringList{simLine({{3, "20240101"}, {4, "02"}, {5, "02"}, {6, "01"}, {9, "A"}}, 9),
                           simLine({{3, "20240101"}, {4, "03"}, {5, "03"}, {6, "01"}, {9, "B"}}, 9),
                           simLine({{3, "20240101"}, {4, "X1"}, {5, "04"}, {6, "01"}, {9, "C"}}, 9)}
            << 3 << "X1"
            << "Arquivo UG202401.BAS, linha 3: 'X1' não é um número inteiro válido.";
    }

    void conversionErrorsEndTheRun() {
        QFETCH(QString, month);
        QFETCH(QString, fileName);
        QFETCH(QStringList, lines);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, message);

        // For "03/2024", mm = "03", so the extra files become NE202403.DCD and LT202403.LCO, named
        // for the same month as the failing file.
        const QString mm = month.left(2);
        // A process already in the month, which a successful run could clean up; after the failure
        // it must still be the only one.
        c.execute(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, REFMES) VALUES ('P999', 3, ?)"),
                  {month});
        // A valid commitments file whose rows would be stored if the run were not undone as a
        // whole.
        write(QStringLiteral("NE2024%1.DCD").arg(mm), {ne("2024" + mm + "01", "00000001")});
        write(fileName, lines);
        // A file read after the failing one (procurement names come in the last pass).
        write(QStringLiteral("LT2024%1.LCO").arg(mm), {simLine({{4, "9"}, {7, "Nome"}}, 7)});
        try {
            run(inputs(month));
            QFAIL("the run did not fail");
        } catch (const ImportError& e) {
            QCOMPARE(e.kind(), ImportError::Kind::Conversion);
            QCOMPARE(e.message(), message);
            QCOMPARE(e.file(), fileName);
            QCOMPARE(e.line(), line);
            QCOMPARE(e.text(), text);
        }
        // The run is one unit: the earlier files' rows, the payments' clean-up of the month and the
        // deletion of the units were all undone.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO")), 0);
        QCOMPARE(column(QStringLiteral("SELECT PROCESSO FROM PASTA")), QStringList{"P999"});
        // Three is the number of unit rows seeded in init.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM UNIDADE")), 3);
    }

    void lineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Raw bytes, not QStrings: the accented letters are single bytes, and must come back as
        // "Histórico A", "João" and "Conceição". Counting the commas places the history in field
        // 20, the document in field 31 and the name in field 32, as in ne.
        const QByteArray a = "NE,1,20240301,03,01,,00000001" + QByteArray(12, ',') + ",Hist\xf3rico A" +
                             QByteArray(10, ',') + ",111,Jo\xe3o";
        const QByteArray b = "NE,1,20240302,03,01,,00000002" + QByteArray(12, ',') + ",Hist\xf3rico B" +
                             QByteArray(10, ',') + ",222,Concei\xe7\xe3o";
        QTest::newRow("CR LF") << a + "\r\n" + b + "\r\n";
        QTest::newRow("LF") << a + "\n" + b + "\n";
        QTest::newRow("mixed") << a + "\r\n" + b + "\n";
        // Blank lines, lines of spaces and a trailing 0x1A byte must not turn into records; every
        // row still expects exactly two commitments.
        QTest::newRow("blank lines and a closing Ctrl-Z") << a + "\r\n\r\n   \r\n" + b + "\r\n\x1a";
    }

    void lineEnds() {
        QFETCH(QByteArray, bytes);
        // Written through QFile rather than write(), so the line ends stay exactly as the bytes in
        // the row give them.
        QFile f(platform::nativePath(folder + QStringLiteral("\\NE202403.DCD")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        run(inputs(QStringLiteral("03/2024")));
        const auto rows = select(
            QStringLiteral("SELECT EMPENHO, HISTORICO, DOCUMENTO, NOME FROM EMPENHO ORDER BY EMPENHO"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(1).toString(), QStringLiteral("Histórico A"));
        QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("111"));
        QCOMPARE(rows.at(0).at(3).toString(), QStringLiteral("João"));
        QCOMPARE(rows.at(1).at(3).toString(), QStringLiteral("Conceição"));
    }

    void importVariantFlag_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("processo");
        // With "S" the process comes from field 9 ("000001") and is stored as "P000001". With "N"
        // it comes from field 11 ("N000001") and is stored as "PN000001".
        QTest::newRow("S: field 9") << "S"
                                    << "P000001";
        QTest::newRow("N: field 11") << "N"
                                     << "PN000001";
    }

    void importVariantFlag() {
        QFETCH(QString, flag);
        QFETCH(QString, processo);
        // The CP line and the NP line share process "000001"; the payment finds its cheque through
        // it.
        write(QStringLiteral("CP202403.DCD"), {cp("20240301", "000001", "123456")});
        write(QStringLiteral("NP202403.DCD"), {np("20240301", "1", "000001", "20240301")});
        run(inputs(QStringLiteral("03/2024"), flag));
        QCOMPARE(column(QStringLiteral("SELECT PROCESSO FROM DETALHES")), QStringList{processo});
        QCOMPARE(column(QStringLiteral("SELECT PROCESSO FROM PASTA")), QStringList{processo});
        // A payment finds its payment means under the same code.
        QVERIFY(select(QStringLiteral("SELECT HISTORICO FROM PASTA"))
                    .first()
                    .first()
                    .toString()
                    .contains(QStringLiteral("Che:123.456 Val 1,00")));
    }

    // The same NE fields give different numbers on each side of 2015. In 2014, "12345678" is
    // stored as "E1234678", and the budget line is "03.01" + "-" + "12" + "361" + "." + "2.001" +
    // "." + "3" = "03.01-12361.2.001.3". From 2015 the number is kept, and the line is "0301" +
    // "12" + "361" + "0001" + "2.001" + "3" = "03011236100012.0013".
    void commitmentNumbers_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("empenho");
        QTest::addColumn<QString>("dotacao");
        QTest::newRow("2014") << "03/2014"
                              << "E1234678"
                              << "03.01-12361.2.001.3";
        QTest::newRow("2015") << "03/2015"
                              << "12345678"
                              << "03011236100012.0013";
    }

    void commitmentNumbers() {
        QFETCH(QString, month);
        QFETCH(QString, empenho);
        QFETCH(QString, dotacao);
        // "03/2014" gives y = "2014", so the files are NE201403.DCD and NP201403.DCD.
        const QString y = month.mid(3);
        write("NE" + y + "03.DCD", {ne(y + "0301", "12345678", "Compra", "111", "Loja")});
        write("NP" + y + "03.DCD", {np(y + "0305", "12345678", "000001", y + "0305")});
        run(inputs(month));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PASTA")), 1);
        const auto e = select(QStringLiteral("SELECT EMPENHO, DOTACAO FROM EMPENHO")).first();
        QCOMPARE(e.at(0).toString().trimmed(), empenho);
        QCOMPARE(e.at(1).toString(), dotacao);
        // The payment keeps the number in the same form and finds its commitment in either period.
        const auto p =
            select(QStringLiteral("SELECT EMPENHO, DESCRICAO, DOTACAO, HISTORICO FROM PASTA")).first();
        QCOMPARE(p.at(0).toString().trimmed(), empenho);
        // The supplier name "Loja" from NE field 32 reaches the payment upper-cased.
        QCOMPARE(p.at(1).toString(), QStringLiteral("LOJA"));
        QCOMPARE(p.at(2).toString(), dotacao);
        // The payment's history joins the commitment's document and history with CR LF between
        // them.
        QCOMPARE(p.at(3).toString(), QStringLiteral("Doc:111\r\nHis.Emp: Compra"));
    }

    // Only the January run with the exact name "UG202401.BAS" replaces the managing units.
    void unitsFileIsReadOnlyInJanuaryUnderItsName_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("read");
        QTest::newRow("January, exact name") << "01/2024"
                                             << "UG202401.BAS" << true;
        QTest::newRow("January, other name") << "01/2024"
                                             << "UG202401A.BAS" << false;
        QTest::newRow("February") << "02/2024"
                                  << "UG202402.BAS" << false;
    }

    void unitsFileIsReadOnlyInJanuaryUnderItsName() {
        QFETCH(QString, month);
        QFETCH(QString, fileName);
        QFETCH(bool, read);
        // An existing managing unit; it survives unless the units file is actually read.
        c.execute(QStringLiteral(
            "INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (9, 'ANTIGA', '2024')"));
        write(fileName, {simLine({{3, "20240101"}, {4, "05"}, {5, "05"}, {6, "01"}, {9, "Nova"}}, 9)});
        run(inputs(month));
        // When the file is read, the list is exactly {"NOVA"}, so the old row does not survive
        // next to the new one.
        QCOMPARE(column(QStringLiteral("SELECT DESCRICAO FROM GESTORA")),
                 read ? QStringList{"NOVA"} : QStringList{"ANTIGA"});
    }

    // The "OLD" row is in the same month; after the reload only one row is left, so it was
    // removed.
    void reloadOfCommitments() {
        c.execute(QStringLiteral("INSERT INTO EMPENHO (EMPENHO, REFMES) VALUES ('OLD', '03/2024')"));
        // The April date differs from the run's month on purpose. The comma inside the history
        // shifts the later fields by one: the document "123" lands in the name field, and the
        // document field is left empty.
        write(QStringLiteral("NE202403.DCD"),
              {ne("20240401", "00000001", "Compra, de papel", "123", "Nome")});
        SimImporter importer(c, inputs(QStringLiteral("03/2024")), host);
        importer.ReloadCommitments(folder + QStringLiteral("\\NE202403.DCD"));
        const auto rows =
            select(QStringLiteral("SELECT EMPENHO, REFMES, HISTORICO, DOCUMENTO, NOME FROM EMPENHO"));
        QCOMPARE(rows.size(), 1);
        // Every record under the run's month, and no comma protection: the quoted comma cuts the field.
        QCOMPARE(rows.first().at(1).toString(), QStringLiteral("03/2024"));
        QCOMPARE(rows.first().at(2).toString(), QStringLiteral("Compra"));
        QCOMPARE(rows.first().at(3).toString(), QString());
        QCOMPARE(rows.first().at(4).toString(), QStringLiteral("123"));
    }

    // A December process of unit 3 shares its code with the procurement in the March file, where
    // field 20 gives unit 5.
    void procurementNamesReachEveryMonthAndUnit() {
        c.execute(
            QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, REFMES) VALUES ('L2024005', 3, '12/2024')"));
        write(QStringLiteral("LI202403.LCO"), {simLine({{3, "20240301"}, {4, "2024/005"}, {20, "5"}}, 20)});
        write(QStringLiteral("LT202403.LCO"), {simLine({{4, "2024/005"}, {7, "Reforma da escola"}}, 7)});
        run(inputs(QStringLiteral("03/2024")));
        const auto rows = select(QStringLiteral("SELECT ID_GES, DESCRICAO FROM PASTA ORDER BY ID_GES"));
        // Two rows: the seeded December row and the one the March file creates. Each takes the LT
        // name upper-cased.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(1).toString(), QStringLiteral("REFORMA DA ESCOLA"));
        QCOMPARE(rows.at(1).at(1).toString(), QStringLiteral("REFORMA DA ESCOLA"));
    }

    // LoadCommitments is called directly on a file that was never written, and must raise a File
    // error naming it.
    void missingFileIsReported() {
        SimImporter importer(c, inputs(QStringLiteral("03/2024")), host);
        try {
            importer.LoadCommitments(folder + QStringLiteral("\\NE202403.DCD"));
            QFAIL("no error");
        } catch (const ImportError& e) {
            QCOMPARE(e.kind(), ImportError::Kind::File);
            QVERIFY(e.message().contains(QStringLiteral("NE202403.DCD")));
        }
    }
};

QTEST_GUILESS_MAIN(TestSimCases)
#include "tst_simcases.moc"
