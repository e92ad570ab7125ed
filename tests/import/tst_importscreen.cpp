/*
 * Tests the import screen from opening to a finished run: which screen type an entity gets, how
 * month and folder pick the listed files, the process grid, the month check, the prompts before a
 * month is emptied or imported again, the default creditor, the feedback while processing,
 * recovery from a bad file and the second screen type. Each test builds its own ScreenWorkstation,
 * copies or writes input files into C:\ZELGED\SIM or C:\ZELGED\SAGRES, clicks imprime2 to run,
 * then compares the scripted dialog log and the rows left in the document database. ProbeDialogs
 * replaces the scripted dialogs in one test to sample the screen at each message.
 */
#include "import/importrun.h"
#include "platform/winpath.h"
#include "screenfixture.h"
#include "shell/msgprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using importer::Variant;

namespace {

// Log entries as the scripted dialogs write them: a kind, a colon and the text. kExists and kAsked
// come together when a month is imported again, and kErase is the question before the database is
// emptied.
const QString kSim = QStringLiteral("C:\\ZELGED\\SIM");
const QString kSagres = QStringLiteral("C:\\ZELGED\\SAGRES");
const QString kDone = QStringLiteral("message: Processo Concluido!");
const QString kExists = QStringLiteral("message: Mês já Existente no Banco !\n\nOperação Cancelada !");
const QString kAsked = QStringLiteral("input: Informe sua senha:");
const QString kErase = QStringLiteral("input: Apagar os dados:");

// A procurement-names file for a month: listed under the month's mask, and harmless to import.
void writeHarmlessMonth(const QString& yyyy, const QString& mm) {
    // For example, 2024 and 03 give LT202403.LCO with field 3 set to 20240305: one seven-field
    // record in that month.
    writeLines(kSim + QStringLiteral("\\LT") + yyyy + mm + QStringLiteral(".LCO"),
               {simLine({{1, "LT"}, {2, "1"}, {3, yyyy + mm + "05"}, {4, "9999.999"}, {7, "NADA"}}, 7)});
}

// Open descriptors of this process that name `nativePath`.
bool fileIsOpen(const QString& nativePath) {
    // Entries of /proc/self/fd are symbolic links to resolved paths, so both sides are compared as
    // canonical paths; this only works where /proc exists.
    const QString target = QFileInfo(nativePath).canonicalFilePath();
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == target) return true;
    return false;
}

} // namespace

class TestImportScreen : public QObject {
    Q_OBJECT

private slots:
    void variantByEntity_data();
    void variantByEntity();
    void opensOnJanuaryWithTheMonthsFiles();
    void gridFetchesAsItScrolls();
    void monthCheck_data();
    void monthCheck();
    void noFiles_data();
    void noFiles();
    void emptyDatabasePrompt_data();
    void emptyDatabasePrompt();
    void monthAlreadyImported_data();
    void monthAlreadyImported();
    void freeEntityImportsAgainWithoutQuestions();
    void defaultCreditor_data();
    void defaultCreditor();
    void runShowsProcessingAndPosition();
    void conversionErrorLeavesAUsableScreen();
    void sagresTwin();
};

void TestImportScreen::variantByEntity_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<bool>("sagres");
    // The Sagres variant comes when characters 2 to 4 are 001, as X001 shows, and also for C162,
    // whose characters are 162.
    QTest::newRow("P001") << "P001" << true;
    QTest::newRow("C162") << "C162" << true;
    QTest::newRow("001 at characters 2-4") << "X001" << true;
    QTest::newRow("P231") << "P231" << false;
    QTest::newRow("C161") << "C161" << false;
    QTest::newRow("0010 (001 not at 2-4)") << "0010" << false;
}

void TestImportScreen::variantByEntity() {
    QFETCH(QString, entity);
    QFETCH(bool, sagres);
    QCOMPARE(importer::variantFor(entity) == Variant::Sagres, sagres);
}

void TestImportScreen::opensOnJanuaryWithTheMonthsFiles() {
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sim"), kSim);
    // A name with a blank, to show that the two lists treat it differently.
    writeLines(kSim + QStringLiteral("\\NE202401 COPIA.DCD"), {QStringLiteral("NE,1")});
    // A March process still appears in the grid, although the screen opens on January.
    ws.addProcess(QStringLiteral("P1"), 3, QStringLiteral("03/2024"));
    TFimporta& screen = ws.open();
    // P231 is not a Sagres entity, so open() yields the sim subclass.
    QVERIFY(qobject_cast<TFimporta_sim*>(&screen));
    // The expected title ends with two blanks.
    QCOMPARE(screen.windowTitle(), QStringLiteral("Importação de Arquivos  "));
    QCOMPARE(screen.monthText(), QStringLiteral("01/2024"));
    QCOMPARE(screen.R(), QStringLiteral("01/2024"));
    QCOMPARE(screen.folder(), kSim);
    // The file list keeps the name with a blank; the import list leaves it out and selects its first entry.
    QCOMPARE(screen.arquivo->findItems(QStringLiteral("NE202401 COPIA.DCD"), Qt::MatchExactly).size(), 1);
    QCOMPARE(screen.importEntries(),
             (QStringList{"CP202401.DCD", "DL202401.LCO", "LI202401.LCO", "LT202401.LCO", "NE202401.DCD",
                          "NP202401.DCD", "TR202401.DCR", "TX202401.DCR", "UG202401.BAS", "UG202401A.BAS",
                          "XD202401.DCD"}));
    QCOMPARE(screen.selectedEntry(), 0);
    // The grid shows every process, read-only.
    QCOMPARE(screen.DBGrid1->model()->rowCount(), 1);
    // The only row's column 1 lacks ItemIsEditable.
    QVERIFY(!(screen.DBGrid1->model()->flags(screen.DBGrid1->model()->index(0, 1)) & Qt::ItemIsEditable));

    // Another month lists its own files; another folder chosen in the tree lists that folder.
    screen.mesano->setText(QStringLiteral("02/2024"));
    QCOMPARE(screen.R(), QStringLiteral("02/2024"));
    QVERIFY(screen.importEntries().isEmpty());
    copyFixtures(QStringLiteral("sim"), QStringLiteral("C:\\OUTRA"));
    screen.mesano->setText(QStringLiteral("01/2024"));
    // The month is back on January first, so the new folder is read with the January mask and the
    // same eleven entries appear.
    screen.setFolder(QStringLiteral("C:\\OUTRA"));
    QCOMPARE(screen.importEntries().size(), 11);
}

void TestImportScreen::gridFetchesAsItScrolls() {
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    // A recursive query inserts 250 March processes, P00000 to P00249, each with value 1234.5 and
    // date 2024-03-10.
    ws.exec(
        QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, REFMES, VALOR, DATA) WITH RECURSIVE N (I) AS "
                       "(SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 249) "
                       "SELECT 'P' || LPAD(I, 5, '0'), 1, '03/2024', 1234.5, DATE '2024-03-10' FROM N"));
    TFimporta& screen = ws.open();
    QAbstractItemModel* grid = screen.DBGrid1->model();
    // The model holds 100 rows at first and adds more on each fetchMore, as a view asks while
    // scrolling.
    QCOMPARE(grid->rowCount(), 100);
    QVERIFY(grid->canFetchMore({}));
    while (grid->canFetchMore({}))
        grid->fetchMore({});
    QCOMPARE(grid->rowCount(), 250);
    QCOMPARE(grid->data(grid->index(249, 1)).toString(), QStringLiteral("P00249"));
    // Column 0 shows the date as dd/MM/yyyy, and column 4 shows the value with a dot for thousands
    // and a comma for decimals, 1234.5 becoming 1.234,50.
    QCOMPARE(grid->data(grid->index(0, 0)).toString(), QStringLiteral("10/03/2024"));
    QCOMPARE(grid->data(grid->index(0, 4)).toString(), QStringLiteral("1.234,50"));
    QCOMPARE(grid->headerData(3, Qt::Horizontal).toString(), QStringLiteral("DESCRICAO"));
}

void TestImportScreen::monthCheck_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("withFiles");
    // Fiscal year 2013; the month text is compared with 01/2013 and 12/2013 as text.
    QTest::newRow("00/2013 refused") << "00/2013" << false << true;
    QTest::newRow("13/2013 refused") << "13/2013" << false << true;
    QTest::newRow("01/2013 passes") << "01/2013" << true << true;
    QTest::newRow("12/2013 passes") << "12/2013" << true << true;
    // As text, 05/2014 lies between the bounds: against 01/2013 the second character 5 is greater
    // than 1, and against 12/2013 the first character 0 is less than 1.
    QTest::newRow("05/2014 passes (between the bounds as text)") << "05/2014" << true << true;
    // 13/2012 is above 12/2013 as text, because its second character 3 is greater than 2.
    QTest::newRow("13/2012 refused") << "13/2012" << false << true;
    // A month that cannot exist has no files: still named as the fault, not "Arquivos Não Encontrados...".
    QTest::newRow("13/2013 without files") << "13/2013" << false << false;
    QTest::newRow("00/0000 without files") << "00/0000" << false << false;
}

void TestImportScreen::monthCheck() {
    QFETCH(QString, month);
    QFETCH(bool, accepted);
    QFETCH(bool, withFiles);
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2013"));
    // mid(3) is the year and left(2) the month, so 00/2013 writes LT201300.LCO.
    if (withFiles) writeHarmlessMonth(month.mid(3), month.left(2));
    TFimporta& screen = ws.open();
    screen.mesano->setText(month);
    // An invalid month still lists its file when one matches the mask, so the refusal comes from
    // the month check and not from a missing file.
    QCOMPARE(screen.importEntries().size(), withFiles ? 1 : 0);
    screen.imprime2->click();
    // The log holds exactly one entry: the closing message for a good month, Mês Inválido!
    // otherwise.
    QCOMPARE(ws.dialogs->log, QStringList{accepted ? kDone : QStringLiteral("message: Mês Inválido!")});
    QVERIFY(screen.imprime2->isEnabled());
    // A finished run leaves no position label behind.
    if (accepted) {
        QCOMPARE(screen.lblinha->text(), QString());
        QCOMPARE(screen.lberro->text(), QString());
    }
    // Called directly with the fiscal year, the static check must agree with what the screen did.
    QCOMPARE(importer::ImportRun::monthAccepted(month, QStringLiteral("2013")), accepted);
}

void TestImportScreen::noFiles_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("default folder missing") << false;
    QTest::newRow("only names with blanks") << true;
}

void TestImportScreen::noFiles() {
    QFETCH(bool, folderExists);
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    // CREDOR is emptied so the final count can show that the refused run wrote no default
    // creditor.
    ws.exec(QStringLiteral("DELETE FROM CREDOR"));
    if (folderExists) {
        // Both names contain a blank, so the file list shows them while the import list stays
        // empty.
        writeLines(kSim + QStringLiteral("\\NE202401 COPIA.DCD"), {QStringLiteral("NE,1")});
        writeLines(kSim + QStringLiteral("\\NP202401 A.DCD"), {QStringLiteral("NP,1")});
    }
    TFimporta& screen = ws.open();
    QCOMPARE(screen.folder(), kSim);
    QCOMPARE(screen.arquivo->count(), folderExists ? 2 : 0);
    QVERIFY(screen.importEntries().isEmpty());
    // selectedEntry is -1 while the import list is empty.
    QCOMPARE(screen.selectedEntry(), -1);
    screen.imprime2->click();
    QCOMPARE(ws.dialogs->log, QStringList{QStringLiteral("message: Arquivos Não Encontrados...")});
    QVERIFY(screen.imprime2->isEnabled());
    QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM CREDOR")), 0);

    // The screen stays usable: files that appear are listed and imported.
    copyFixtures(QStringLiteral("sim"), kSim);
    // setFolder rereads the folder after the files appear.
    screen.setFolder(kSim);
    QCOMPARE(screen.importEntries().size(), 11);
    ws.dialogs->log.clear();
    screen.imprime2->click();
    // Once files are there, the same screen runs to the closing message; the earlier refusal left
    // no state behind.
    QCOMPARE(ws.dialogs->log.last(), kDone);
}

void TestImportScreen::emptyDatabasePrompt_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("seedProcesses");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("emptied");
    // In these rows the erase question comes for P151 in January and never in February or for
    // P231. It comes for P001 in January only with a process present. 729 empties for P151 and
    // VORTE for P001; each refuses the other's answer.
    QTest::newRow("SIM P151, January, 729") << "P151"
                                            << "01/2024" << true << "729" << true << true;
    QTest::newRow("SIM P151, January, wrong answer") << "P151"
                                                     << "01/2024" << true << "VORTE" << true << false;
    QTest::newRow("SIM P151, February: never asked") << "P151"
                                                     << "02/2024" << true << "729" << false << false;
    QTest::newRow("SIM P231, January: never asked") << "P231"
                                                    << "01/2024" << true << "729" << false << false;
    QTest::newRow("SAGRES P001, January, VORTE") << "P001"
                                                 << "01/2024" << true << "VORTE" << true << true;
    QTest::newRow("SAGRES P001, January, 729") << "P001"
                                               << "01/2024" << true << "729" << true << false;
    QTest::newRow("SAGRES P001, January, no process: never asked")
        << "P001"
        << "01/2024" << false << "VORTE" << false << false;
}

void TestImportScreen::emptyDatabasePrompt() {
    QFETCH(QString, entity);
    QFETCH(QString, month);
    QFETCH(bool, seedProcesses);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, emptied);

    ScreenWorkstation ws(entity, QStringLiteral("2024"));
    const bool sagres = importer::variantFor(entity) == Variant::Sagres;
    // Sagres entities read their own file set. A sim January uses the committed set, and other
    // months get only a harmless LT file.
    if (sagres)
        copyFixtures(QStringLiteral("sagres_p001"), kSagres);
    else if (month.startsWith(QLatin1String("01")))
        copyFixtures(QStringLiteral("sim"), kSim);
    else
        writeHarmlessMonth(QStringLiteral("2024"), month.left(2));

    // Rows of another month in each of the six tables; none of them is touched by the import itself.
    ws.addCreditor(1, QStringLiteral("DIVERSOS"));
    // The document row is added even without its process, so ACERVO is checked in every row.
    if (seedProcesses) ws.addProcess(QStringLiteral("O900"), 9, QStringLiteral("03/2024"));
    ws.addDocument(900, QStringLiteral("O900"), QStringLiteral("03/2024"));
    ws.exec(QStringLiteral(
        "INSERT INTO DETALHES (ID_CHE, ID_GES, PROCESSO, REFMES) VALUES (900, 9, 'O900', '03/2024')"));
    ws.exec(QStringLiteral("INSERT INTO EMPENHO (EMPENHO, REFMES) VALUES ('E900', '03/2024')"));
    // Managing unit 90 and unit 90.90 belong to the year, not to a month.
    ws.exec(
        QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (90, 'ANTIGA', '2024')"));
    ws.exec(QStringLiteral(
        "INSERT INTO UNIDADE (UNIDADE, ID_GES, NOME, EXERCICIO) VALUES ('90.90', 90, 'X', '2024')"));

    TFimporta& screen = ws.open();
    screen.mesano->setText(month);
    QVERIFY(!screen.importEntries().isEmpty());
    ws.dialogs->inputAnswers = {answer};
    screen.imprime2->click();

    QCOMPARE(ws.dialogs->log.contains(kErase), asked);
    // When asked, the erase question is the first dialog of the run, before any import message.
    if (asked) QCOMPARE(ws.dialogs->log.first(), kErase);
    QCOMPARE(ws.dialogs->log.last(), kDone);
    // An accepted answer also removes these rows of another month from ACERVO, DETALHES, EMPENHO
    // and PASTA, not only the imported month's.
    QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM ACERVO WHERE ID_ACE = 900")), emptied ? 0 : 1);
    QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM DETALHES WHERE ID_CHE = 900")), emptied ? 0 : 1);
    QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO WHERE EMPENHO = 'E900'")),
             emptied ? 0 : 1);
    if (seedProcesses)
        QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE PROCESSO = 'O900'")),
                 emptied ? 0 : 1);
    // A SIM import in January reloads the units from its units file whatever the answer.
    if (sagres || !month.startsWith(QLatin1String("01"))) {
        QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM GESTORA WHERE ID_GES = 90")), emptied ? 0 : 1);
        QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM UNIDADE WHERE UNIDADE = '90.90'")),
                 emptied ? 0 : 1);
    }
    // The import ran after the clean-up.
    if (month.startsWith(QLatin1String("01")))
        QVERIFY(ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE REFMES = '01/2024'")) > 0);
}

void TestImportScreen::monthAlreadyImported_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("accepted");
    // The lowercase p231 is refused, so only the exact entity code passes.
    QTest::newRow("entity code") << std::optional<QString>(QStringLiteral("P231")) << true;
    QTest::newRow("wrong answer") << std::optional<QString>(QStringLiteral("p231")) << false;
    QTest::newRow("cancelled") << std::optional<QString>() << false;
}

void TestImportScreen::monthAlreadyImported() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, accepted);
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sim"), kSim);
    ws.addCreditor(1, QStringLiteral("DIVERSOS"));
    // An imported process of January makes the month count as already present.
    ws.addProcess(QStringLiteral("P000101"), 3, QStringLiteral("01/2024"));
    ws.addDocument(1, QStringLiteral("P000101"), QStringLiteral("01/2024")); // imported process: goes
    ws.addDocument(2, QStringLiteral("O55"), QStringLiteral("01/2024"));     // user's process: stays
    ws.addDocument(3, QStringLiteral("F77"), QStringLiteral("01/2024"));     // user's process: stays
    ws.addDocument(4, QStringLiteral("P5"), QStringLiteral("02/2024"));      // another month: stays
    ws.addDocument(5, QStringLiteral("P6"), QStringLiteral("03/2013"));      // lacks the year's digit: goes

    TFimporta& screen = ws.open();
    ws.dialogs->inputAnswers = {answer};
    screen.imprime2->click();

    // The first two dialogs are the already-exists message and then the password prompt, whatever
    // the answer.
    QCOMPARE(ws.dialogs->log.mid(0, 2), (QStringList{kExists, kAsked}));
    const QStringList documents = ws.column(QStringLiteral("SELECT ID_ACE FROM ACERVO ORDER BY ID_ACE"));
    if (accepted) {
        // Documents 1 and 5 are deleted, while O55, F77 and the February document remain.
        QCOMPARE(documents, (QStringList{"2", "3", "4"}));
        QCOMPARE(ws.dialogs->log.last(), kDone);
        QVERIFY(ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE REFMES = '01/2024'")) > 1);
        QVERIFY(screen.imprime2->isEnabled());
        // After the run the grid shows every process in PASTA.
        QCOMPARE(screen.DBGrid1->model()->rowCount(), ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA")));
    } else {
        // Nothing deleted, nothing loaded, and the button stays disabled.
        QCOMPARE(ws.dialogs->log.size(), 2);
        QCOMPARE(documents, (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(ws.column(QStringLiteral("SELECT PROCESSO FROM PASTA")), QStringList{"P000101"});
        QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO")), 0);
        QVERIFY(!screen.imprime2->isEnabled());
        // A second click adds no dialog, which shows that the disabled button takes no input.
        screen.imprime2->click();
        QCOMPARE(ws.dialogs->log.size(), 2);
    }
}

void TestImportScreen::freeEntityImportsAgainWithoutQuestions() {
    // P999 is asked neither question, although January already holds an imported process.
    ScreenWorkstation ws(QStringLiteral("P999"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sim"), kSim);
    ws.addCreditor(1, QStringLiteral("DIVERSOS"));
    ws.addProcess(QStringLiteral("P000101"), 3, QStringLiteral("01/2024"));
    ws.addDocument(1, QStringLiteral("P000101"), QStringLiteral("01/2024"));
    ws.addDocument(5, QStringLiteral("P6"), QStringLiteral("03/2013"));
    TFimporta& screen = ws.open();
    screen.imprime2->click();
    QVERIFY(!ws.dialogs->log.contains(kAsked));
    QVERIFY(!ws.dialogs->log.contains(kExists));
    QCOMPARE(ws.dialogs->log.last(), kDone);
    // The month's document rows are not cleared.
    QCOMPARE(ws.column(QStringLiteral("SELECT ID_ACE FROM ACERVO ORDER BY ID_ACE")), (QStringList{"1", "5"}));
    screen.imprime2->click();
    // A second run on the same month ends with the closing message again.
    QCOMPARE(ws.dialogs->log.count(kDone), 2);
}

void TestImportScreen::defaultCreditor_data() {
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty CREDOR gets GERAL") << true;
    QTest::newRow("a creditor already there") << false;
}

void TestImportScreen::defaultCreditor() {
    QFETCH(bool, empty);
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    // One harmless March record, so the run stores nothing but what the creditor check adds.
    writeHarmlessMonth(QStringLiteral("2024"), QStringLiteral("03"));
    ws.exec(QStringLiteral("DELETE FROM CREDOR"));
    if (!empty) ws.addCreditor(7, QStringLiteral("FORNECEDOR"));
    TFimporta& screen = ws.open();
    screen.mesano->setText(QStringLiteral("03/2024"));
    screen.imprime2->click();
    QCOMPARE(ws.dialogs->log, QStringList{kDone});
    const auto rows = ws.select(QStringLiteral("SELECT ID_CRE, DESCRICAO FROM CREDOR ORDER BY ID_CRE"));
    QCOMPARE(rows.size(), 1);
    // With CREDOR empty, the run adds creditor 1, GERAL. With creditor 7 present, it adds none.
    QCOMPARE(rows.first().at(0).toInt(), empty ? 1 : 7);
    QCOMPARE(rows.first().at(1).toString(), empty ? QStringLiteral("GERAL") : QStringLiteral("FORNECEDOR"));
}

namespace {

// Records, with each message, what the processing dialog and the screen showed at that moment.
class ProbeDialogs : public ScriptedDialogs {
public:
    // Set after the screen opens; until then no position is sampled.
    TFimporta* screen = nullptr;
    QStringList seen;
    QStringList positions; // the position label at each message
    // The scripted behaviour runs first so the log still fills. Then the message is paired with
    // the processing dialog's text, or no dialog, and with whether the screen takes input.
    void message(const QString& text) override {
        ScriptedDialogs::message(text);
        if (screen) positions << screen->lblinha->text();
        TfrmMsgProcess* dialog = frmMsgProcess();
        seen << text + QStringLiteral(" | ") +
                    (dialog ? dialog->LabelMensagem->text() : QStringLiteral("no dialog")) +
                    (screen && screen->isEnabled() ? QStringLiteral(" | enabled")
                                                   : QStringLiteral(" | disabled"));
    }
};

} // namespace

void TestImportScreen::runShowsProcessingAndPosition() {
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sim"), kSim);
    ProbeDialogs probe;
    // Installed before open so both the screen and the run use the probe. The fixture's dialogs
    // are put back after the click.
    Dialogs::install(&probe);
    TFimporta& screen = ws.open();
    probe.screen = &screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.imprime2->click();
    Dialogs::install(&ws.dialogs.dialogs);

    // Records without managing unit are reported while the loaders run, under the processing dialog that
    // keeps the screen disabled; the closing message comes once the dialog is gone.
    QCOMPARE(probe.seen,
             (QStringList{"P000199* | Importando...CP | disabled", "P000105* | Importando...NP | disabled",
                          "Processo Concluido! | no dialog | enabled"}));
    // P000105 was reported, so no process of that name was stored.
    QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE PROCESSO = 'P000105'")), 0);
    // While the loaders run, the position indicator shows the record type, character and field of the last
    // line cut; a finished run leaves nothing behind.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{2}_L ?\\d+_C\\d+$"))
                 .match(probe.positions.value(0))
                 .hasMatch(),
             qPrintable(probe.positions.value(0)));
    // The position label is empty again once the run has finished.
    QCOMPARE(screen.lblinha->text(), QString());
    QCOMPARE(screen.DBGrid1->model()->rowCount(), ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA")));
}

void TestImportScreen::conversionErrorLeavesAUsableScreen() {
    ScreenWorkstation ws(QStringLiteral("P231"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sim"), kSim);
    // The receipts file is read after the commitments, payment means and payments of pass 1.
    const QString bad = kSim + QStringLiteral("\\TR202401.DCR");
    // Two TR records. The second's field 10, 20241399, holds month 13 and day 99 and cannot be
    // converted.
    writeLines(bad, {simLine({{1, "TR"},
                              {2, "1"},
                              {3, "20240125"},
                              {4, "02"},
                              {5, "01"},
                              {9, "000301"},
                              {10, "20240125"},
                              {12, "10.00"}},
                             16),
                     simLine({{1, "TR"},
                              {2, "1"},
                              {3, "20240126"},
                              {4, "02"},
                              {5, "01"},
                              {9, "000302"},
                              {10, "20241399"},
                              {12, "10.00"}},
                             16)});
    TFimporta& screen = ws.open();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.imprime2->click();
    // Pending events run before the checks, so work the failed run left queued has finished.
    QCoreApplication::processEvents();

    const QStringList errors = ws.dialogs->log.filter(QStringLiteral("error: "));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("TR202401.DCR")), qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(QLatin1String("linha 2")), qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(QLatin1String("99/13/2024")) ||
                 errors.first().contains(QLatin1String("20241399")),
             qPrintable(errors.first()));
    QVERIFY(!ws.dialogs->log.contains(kDone));
    // The processing dialog is gone, the screen and its button take input again, the file is closed.
    QVERIFY(!frmMsgProcess());
    QVERIFY(screen.isEnabled());
    QVERIFY(screen.imprime2->isEnabled());
    // fileIsOpen scans this process's own descriptors, so the loader must have closed the file
    // after the failure.
    QVERIFY(!fileIsOpen(platform::nativePath(bad)));
    // What the earlier files stored stays; nothing of the failing file does.
    QVERIFY(ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE PROCESSO = 'P000101'")) == 1);
    // The three commitments stored before the receipts file remain.
    QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO")), 3);
    QCOMPARE(ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE PROCESSO STARTING WITH 'R'")), 0);
    // The grid is refreshed even after a failed run.
    QCOMPARE(screen.DBGrid1->model()->rowCount(), ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA")));
}

void TestImportScreen::sagresTwin() {
    ScreenWorkstation ws(QStringLiteral("P001"), QStringLiteral("2024"));
    copyFixtures(QStringLiteral("sagres_p001"), kSagres);
    TFimporta& screen = ws.open();
    // P001 is a Sagres entity, so open() yields the Sagres subclass.
    QVERIFY(qobject_cast<TFimporta_sagres*>(&screen));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.unitPrefix(), QStringLiteral("045001"));
    QCOMPARE(screen.folder(), kSagres);
    // The six wildcards stand for the unit prefix, followed by month and year. The mask's .TXT
    // still lists a .txt name, as the next check shows.
    QCOMPARE(screen.fileMask(), QStringLiteral("??????012024*.TXT"));
    QVERIFY(screen.importEntries().contains(QStringLiteral("045001012024ItemPagamento.txt")));
    screen.imprime2->click();
    QCOMPARE(ws.dialogs->log.last(), kDone);
    QVERIFY(ws.count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE PROCESSO = 'P0009001_001'")) == 1);
    // A payment item without managing unit shows its message and is left out.
    QVERIFY(!ws.dialogs->log.filter(QStringLiteral("*09.09*")).isEmpty());
    // After the run, creditor 1 is named GERAL.
    QCOMPARE(
        ws.select(QStringLiteral("SELECT DESCRICAO FROM CREDOR WHERE ID_CRE = 1")).first().first().toString(),
        QStringLiteral("GERAL"));
}

QTEST_MAIN(TestImportScreen)
#include "tst_importscreen.moc"
