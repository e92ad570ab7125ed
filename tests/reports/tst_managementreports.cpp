/*
 * Tests the management reports by building page-file folders under the year folder, inserting
 * GESTORA and PASTA rows into the year database, running a report and comparing the engine's saved
 * .TXT lines with lines built by laid and countAt72. Each test slot gets a fresh
 * ReportsWorkstation from init and loses it in cleanup, so rows, folders and the session's server
 * setting never carry over between slots. A printed page is expected to be 66 text lines, counts
 * use a dot for thousands, and values use a comma for decimals.
 */
#include "reports/management/collectfiles.h"
#include "reports/management/managementreports.h"
#include "reportsworkstation.h"

#include <QTest>

using namespace reports;

// The three management reports on folder trees of a temporary drive C: and a real year database, compared
// line by line through their .TXT output.
class TestManagementReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void collectFiles();
    void summaryOfOneMonth();
    void summaryOfDecemberHasNoUnitLines();
    void summaryOfEveryMonth();
    void summaryOfAMonthWithoutName();
    void summaryOnTheServersShare_data();
    void summaryOnTheServersShare();
    void processReports_data();
    void processReports();
    void processLine61StartsPage2();
    void windowsKeptPainted();

private:
    static QStringList summaryHeading(bool allMonths);
    std::unique_ptr<ReportsWorkstation> station;
};

void TestManagementReports::init() {
    // The old station is destroyed before the new one is built, so its destructor, which clears
    // the local IP override, cannot run after the new constructor has set it.
    station.reset();
    station = std::make_unique<ReportsWorkstation>();
}

void TestManagementReports::cleanup() {
    // Destroying the station here also closes the data module's connection after the last slot,
    // when init does not run again.
    station.reset();
}

// The dashes are 92 wide because "Quantidade" and "de Páginas", laid at column 83, end at column
// 92. The all-months form drops the unit heading and puts "Pasta" at column 1.
QStringList TestManagementReports::summaryHeading(bool allMonths) {
    const QString dashes(92, QLatin1Char('-'));
    if (allMonths)
        return {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"),
                QStringLiteral("RESUMO QUANTITATIVO DE ARQUIVOS"),
                dashes,
                laid({{83, QStringLiteral("Quantidade")}}),
                laid({{1, QStringLiteral("Pasta")}, {83, QStringLiteral("de Páginas")}}),
                dashes};
    // The one-month form has "Mês" at column 2 and the unit and folder headings at column 10,
    // matching where those lines are expected to print.
    return {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"),
            QStringLiteral("RESUMO QUANTITATIVO DE ARQUIVOS"),
            dashes,
            laid({{10, QStringLiteral("Unidade")}, {83, QStringLiteral("Quantidade")}}),
            laid({{2, QStringLiteral("Mês")},
                  {10, QStringLiteral("Gestora / Pasta")},
                  {83, QStringLiteral("de Páginas")}}),
            dashes};
}

void TestManagementReports::collectFiles() {
    const QString root = ReportsWorkstation::localRoot();
    // Three lowercase .jpg pages are expected, two uppercase .JPG pages are also expected under
    // the "*.jpg" pattern, and the four .pdf pages are not.
    ReportsWorkstation::addPages(root, 3, 2, QStringLiteral("P0000001"), 3);
    ReportsWorkstation::addPages(root, 3, 2, QStringLiteral("P0000002"), 2, QStringLiteral("JPG"));
    ReportsWorkstation::addPages(root, 3, 2, QStringLiteral("P0000003"), 4, QStringLiteral("pdf"));
    // A folder beginning with "." is skipped, however deep.
    ReportsWorkstation::addPages(root + QStringLiteral("\\03\\2\\.lixo"), 0, 0, QStringLiteral("X0000001"),
                                 5);
    QStringList files;
    CollectFiles(files, root + QStringLiteral("\\03\\2"), QStringLiteral("*.jpg"));
    // The expected order is folder by folder in name order, then page files in name order within
    // each folder.
    QCOMPARE(files, (QStringList{root + QStringLiteral("\\03\\2\\P0000001\\1\\P0000001_0001.jpg"),
                                 root + QStringLiteral("\\03\\2\\P0000001\\1\\P0000001_0002.jpg"),
                                 root + QStringLiteral("\\03\\2\\P0000001\\1\\P0000001_0003.jpg"),
                                 root + QStringLiteral("\\03\\2\\P0000002\\1\\P0000002_0001.JPG"),
                                 root + QStringLiteral("\\03\\2\\P0000002\\1\\P0000002_0002.JPG")}));
    QStringList none;
    // A month folder that does not exist is expected to yield an empty list rather than a failure.
    CollectFiles(none, root + QStringLiteral("\\04"), QStringLiteral("*.jpg"));
    QVERIFY(none.isEmpty());
}

void TestManagementReports::summaryOfOneMonth() {
    station->addUnit(2, QStringLiteral("SECRETARIA DE SAÚDE"));
    station->addUnit(5, QStringLiteral("SECRETARIA DE EDUCAÇÃO"));
    const QString root = ReportsWorkstation::localRoot();
    ReportsWorkstation::addPages(root, 3, 2, QStringLiteral("P0000001"), 100);
    ReportsWorkstation::addPages(root, 3, 2, QStringLiteral("P0000002"), 20);
    ReportsWorkstation::addPages(root, 3, 5, QStringLiteral("R0000001"), 8);
    // Only month 3 is asked for, so these three April pages must not enter any count.
    ReportsWorkstation::addPages(root, 4, 2, QStringLiteral("P0000009"), 3); // another month

    ManagementReports reports(station->engine, *station->dados);
    QVERIFY(reports.ResumoQuantitativo(3));
    QStringList expected = summaryHeading(false);
    // Each unit line is "id-DESCRICAO" from GESTORA at column 4, and its folder at column 6. The
    // month total is 100 + 20 + 8 = 128.
    expected << laid({{2, QStringLiteral("MARÇO/2024")}})
             << laid({{4, QStringLiteral("2-SECRETARIA DE SAÚDE")}})
             << laid({{6, QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\2")}, countAt72(QStringLiteral("120"))})
             << laid({{4, QStringLiteral("5-SECRETARIA DE EDUCAÇÃO")}})
             << laid({{6, QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5")}, countAt72(QStringLiteral("8"))})
             << laid({{55, QStringLiteral("Total no Mês")}, countAt72(QStringLiteral("128"))});
    const QStringList lines = station->textLines();
    // 66 lines make exactly one page, and every line after the expected block must be blank.
    QCOMPARE(lines.size(), 66);
    QCOMPARE(lines.mid(0, expected.size()), expected);
    for (const QString& line : lines.mid(expected.size()))
        QVERIFY(line.isEmpty());
    QCOMPARE(station->engine.pageCount(), 1);
}

void TestManagementReports::summaryOfDecemberHasNoUnitLines() {
    station->addUnit(2, QStringLiteral("SECRETARIA DE SAÚDE"));
    const QString root = ReportsWorkstation::localRoot();
    // Unit 5 has no GESTORA row, but its folder is still expected to be counted.
    ReportsWorkstation::addPages(root, 12, 2, QStringLiteral("P0000001"), 1200);
    ReportsWorkstation::addPages(root, 12, 5, QStringLiteral("R0000001"), 8);
    ManagementReports reports(station->engine, *station->dados);
    QVERIFY(reports.ResumoQuantitativo(12));
    QStringList expected = summaryHeading(false);
    // For December no unit name lines are expected, even for unit 2, which has a row. 1200 prints
    // as "1.200", and the total 1200 + 8 as "1.208", followed by a blank line.
    expected << laid({{2, QStringLiteral("DEZEMBRO/2024")}})
             << laid({{6, QStringLiteral("C:\\ZELGED\\P231\\2024\\12\\2")},
                      countAt72(QStringLiteral("1.200"))})
             << laid({{6, QStringLiteral("C:\\ZELGED\\P231\\2024\\12\\5")}, countAt72(QStringLiteral("8"))})
             << laid({{55, QStringLiteral("Total no Mês")}, countAt72(QStringLiteral("1.208"))}) << QString();
    QCOMPARE(station->textLines().mid(0, expected.size()), expected);
}

void TestManagementReports::summaryOfEveryMonth() {
    const QString root = ReportsWorkstation::localRoot();
    ReportsWorkstation::addPages(root, 1, 2, QStringLiteral("P0000001"), 7);
    ReportsWorkstation::addPages(root, 1, 9, QStringLiteral("P0000002"), 3);
    ReportsWorkstation::addPages(root, 2, 4, QStringLiteral("P0000003"), 5);
    // This folder has no pages, so month 03 must not appear at all.
    ReportsWorkstation::addPages(root, 3, 4, QStringLiteral("P0000004"), 0); // a folder without pages
    ManagementReports reports(station->engine, *station->dados);
    QVERIFY(reports.ResumoQuantitativo(0));
    QStringList expected = summaryHeading(true);
    // Pages are grouped per month folder: January is 7 + 3 = 10 across units 2 and 9, February is
    // 5, and the total of 15 is labelled "Total no Período".
    expected << laid({{6, QStringLiteral("C:\\ZELGED\\P231\\2024\\01")}, countAt72(QStringLiteral("10"))})
             << laid({{6, QStringLiteral("C:\\ZELGED\\P231\\2024\\02")}, countAt72(QStringLiteral("5"))})
             << laid({{55, QStringLiteral("Total no Período")}, countAt72(QStringLiteral("15"))})
             << QString();
    QCOMPARE(station->textLines().mid(0, expected.size()), expected);
}

void TestManagementReports::summaryOfAMonthWithoutName() {
    station->addUnit(1, QStringLiteral("GABINETE"));
    ReportsWorkstation::addPages(ReportsWorkstation::localRoot(), 13, 1, QStringLiteral("P0000001"), 2);
    ManagementReports reports(station->engine, *station->dados);
    QVERIFY(reports.ResumoQuantitativo(13));
    QStringList expected = summaryHeading(false);
    // Month 13 has no name, so an empty line stands where the month line would be.
    expected << QString() << laid({{4, QStringLiteral("1-GABINETE")}})
             << laid({{6, QStringLiteral("C:\\ZELGED\\P231\\2024\\13\\1")}, countAt72(QStringLiteral("2"))})
             << laid({{55, QStringLiteral("Total no Mês")}, countAt72(QStringLiteral("2"))});
    QCOMPARE(station->textLines().mid(0, expected.size()), expected);
}

void TestManagementReports::summaryOnTheServersShare_data() {
    QTest::addColumn<bool>("driveShared");
    // Two server layouts: a share of the installation folder itself, or a share of the whole
    // drive, marked by a zelGed.exe file inside its ZELGED folder.
    QTest::newRow("installation folder shared as ZELGED") << false;
    QTest::newRow("drive C: shared as c") << true;
}

void TestManagementReports::summaryOnTheServersShare() {
    QFETCH(bool, driveShared);
    const QString share =
        driveShared ? QStringLiteral("\\\\10.0.0.9\\c\\ZELGED") : QStringLiteral("\\\\10.0.0.9\\ZELGED");
    platform::makePath(share);
    if (driveShared)
        QFile(platform::nativePath(share) + QStringLiteral("/zelGed.exe")).open(QIODevice::WriteOnly);
    ReportsWorkstation::addPages(share + QStringLiteral("\\P231\\2024"), 6, 3, QStringLiteral("P0000001"), 4);
    // These 99 local pages must not be counted. The expected 4 shows that the pages are read from
    // the share once lbip names the server.
    ReportsWorkstation::addPages(ReportsWorkstation::localRoot(), 6, 3, QStringLiteral("P0000001"),
                                 99); // not seen
    // The session's lbip is set to the server's address with a trailing colon before the report is
    // built.
    station->dados->session.lbip = QStringLiteral("10.0.0.9:");
    ManagementReports reports(station->engine, *station->dados);
    QVERIFY(reports.ResumoQuantitativo(0));
    QStringList expected = summaryHeading(true);
    // The folder lines keep the local form.
    expected << laid({{6, QStringLiteral("C:\\ZELGED\\P231\\2024\\06")}, countAt72(QStringLiteral("4"))});
    QCOMPARE(station->textLines().mid(0, expected.size()), expected);
}

void TestManagementReports::processReports_data() {
    QTest::addColumn<bool>("escaneados");
    QTest::addColumn<QStringList>("lines");
    // The process listing's rule is 62 dashes, and each listing opens with a blank line, the
    // title, a rule, "Documento" and a rule.
    const QString dashes(62, QLatin1Char('-'));
    QTest::newRow("Processos não Escaneados")
        << false
        << QStringList{QString(),
                       QStringLiteral("PROCESSOS NÃO ESCANEADOS"),
                       dashes,
                       QStringLiteral("Documento"),
                       dashes,
                       laid({{2, QStringLiteral("P0000123-MATERIAL DE EXPEDIENTE PARA A SECRE")},
                             {44, QStringLiteral("03-SECRETARIA DE ADMINISTRAÇÃO E ")},
                             {82, QStringLiteral("    1.234,50 Orc")}}),
                       laid({{2, QStringLiteral("P9999999-")},
                             {44, QStringLiteral("03-SECRETARIA DE ADMINISTRAÇÃO E ")},
                             {82, QStringLiteral("        0,00 Orc")}}),
                       QString()};
    QTest::newRow("Processos Escaneados")
        << true
        << QStringList{QString(),
                       QStringLiteral("PROCESSOS ESCANEADOS"),
                       dashes,
                       QStringLiteral("Documento"),
                       dashes,
                       laid({{2, QStringLiteral("P0000200-DIARIAS")},
                             {44, QStringLiteral("00-")},
                             {82, QStringLiteral("       10,00 Ext")}}),
                       laid({{2, QStringLiteral("P0000124-OBRAS")},
                             {44, QStringLiteral("03-SECRETARIA DE ADMINISTRAÇÃO E ")},
                             {82, QStringLiteral("   50.000,00 Orc")}}),
                       QString()};
}

void TestManagementReports::processReports() {
    QFETCH(bool, escaneados);
    QFETCH(QStringList, lines);
    station->addUnit(3, QStringLiteral("SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS"));
    station->addProcess(QStringLiteral("P0000123"), 3,
                        QStringLiteral("MATERIAL DE EXPEDIENTE PARA A SECRETARIA DE ADMINISTRACAO"), 1234.5,
                        QStringLiteral("ORCAMENTARIA"));
    station->addProcess(QStringLiteral("P0000124"), 3, QStringLiteral("OBRAS"), 50000, QVariant());
    // Unit 0 and document "EXTRA" make the "00-" and "Ext" columns of the scanned listing.
    station->addProcess(QStringLiteral("P0000200"), 0, QStringLiteral("DIARIAS"), 10,
                        QStringLiteral("EXTRA"));
    const QString root = ReportsWorkstation::localRoot();
    ReportsWorkstation::addPages(root, 1, 0, QStringLiteral("P0000200"), 2);
    // A zero-page folder counts as not scanned, even though a PASTA row exists.
    ReportsWorkstation::addPages(root, 4, 3, QStringLiteral("P0000123"), 0);
    ReportsWorkstation::addPages(root, 4, 3, QStringLiteral("P0000124"), 6);
    // Compressed texts overlap on a plain text line: the later entry (the unit) overwrites.
    ReportsWorkstation::addPages(root, 4, 3, QStringLiteral("P0000125"), 3, QStringLiteral("png")); // no page
    ReportsWorkstation::addPages(root, 4, 3, QStringLiteral("P9999999"), 0);  // no PASTA row
    // The last three folders and Thumbs.db must match no line in either listing.
    ReportsWorkstation::addPages(root, 4, 3, QStringLiteral("P000012"), 0);   // 7 characters: not a process
    ReportsWorkstation::addPages(root, 4, 25, QStringLiteral("P0000300"), 0); // units go up to 24
    QFile(platform::nativePath(root + QStringLiteral("\\04\\3\\Thumbs.db"))).open(QIODevice::WriteOnly);
    // P0000125's folder holds only a PNG: it has no pages either.
    if (!escaneados) {
        // Index 6 places P0000125 between P0000123 and P9999999, keeping the not-scanned listing
        // in process order.
        lines.insert(6, laid({{2, QStringLiteral("P0000125-")},
                              {44, QStringLiteral("03-SECRETARIA DE ADMINISTRAÇÃO E ")},
                              {82, QStringLiteral("        0,00 Orc")}}));
    }
    ManagementReports reports(station->engine, *station->dados);
    QVERIFY(reports.Processos(escaneados));
    // A single page is expected, since both listings fit easily in 66 lines.
    QCOMPARE(station->engine.pageCount(), 1);
    QCOMPARE(station->textLines().mid(0, lines.size()), lines);
}

void TestManagementReports::processLine61StartsPage2() {
    const QString root = ReportsWorkstation::localRoot();
    // 61 one-page processes in month 05, unit 7, are enough to overflow page 1 by one line.
    for (int i = 1; i <= 61; ++i)
        ReportsWorkstation::addPages(root, 5, 7, QStringLiteral("P%1").arg(i, 7, 10, QLatin1Char('0')), 1);
    ManagementReports reports(station->engine, *station->dados);
    QVERIFY(reports.Processos(true));
    QCOMPARE(station->engine.pageCount(), 2);
    const QStringList lines = station->textLines();
    QCOMPARE(lines.size(), 2 * 66);
    // Five heading lines at indexes 0–4 plus 60 processes fill indexes 5–64, and index 65, the
    // 66th line, stays blank.
    QVERIFY(lines.at(64).startsWith(QLatin1String(" P0000060-"))); // page 1, line 65
    QVERIFY(lines.at(65).isEmpty());
    const QString dashes(62, QLatin1Char('-'));
    // Page 2 repeats the five heading lines before P0000061. Unit 7 has no GESTORA row, so only
    // "07-" is printed.
    QCOMPARE(lines.mid(66, 6), (QStringList{QString(), QStringLiteral("PROCESSOS ESCANEADOS"), dashes,
                                            QStringLiteral("Documento"), dashes,
                                            laid({{2, QStringLiteral("P0000061-")},
                                                  {44, QStringLiteral("07-")},
                                                  {82, QStringLiteral("        0,00 Orc")}})}));
}

void TestManagementReports::windowsKeptPainted() {
    const QString root = ReportsWorkstation::localRoot();
    for (int i = 1; i <= 5; ++i)
        ReportsWorkstation::addPages(root, 2, 1, QStringLiteral("P%1").arg(i, 7, 10, QLatin1Char('0')), 1);
    ManagementReports reports(station->engine, *station->dados);
    int calls = 0;
    // The counter is captured by reference, and this is safe because reports, and so its callback,
    // end before calls does at the end of this slot.
    reports.processEvents = [&] { ++calls; };
    QVERIFY(reports.Processos(true));
    QVERIFY(calls >= 5); // once per line at least
}

// QTEST_MAIN creates the application object and runs every private slot, with init before each
// slot and cleanup after it. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestManagementReports)
#include "tst_managementreports.moc"
