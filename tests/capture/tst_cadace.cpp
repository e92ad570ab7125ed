/*
 * Drives the TF_CadAce capture screen through its steps with key presses and clicks: month,
 * sub-folder, unit, process filter, grid, then the document form and its pages. Each test builds a
 * fresh CaptureWorkstation with units 5 and 7, and may seed processes. open() then installs a
 * ScriptedDialogsScope, whose queued answers reply to confirmations and file choices and whose log
 * records each message, question or file dialog shown, and after that creates the screen with a
 * fixed today. Checks cover focus, which panels are enabled in their own right, the ACERVO and
 * PASTA rows, and the page files in each process folder. cleanup destroys the screen, then the
 * dialog scope, then the workstation, so nothing outlives what it was built on.
 */
#include "capture/cadace.h"
#include "capture/documentstorage.h"
#include "capture/pagepreview.h"
#include "capturefixture.h"
#include "pages/pagefiles.h"
#include "sanetestsupport.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The capture screen driven offscreen on a real embedded database and real page files. Scanning through
// the screen is tested in tst_cadacescan.
class TestCadAce : public QObject {
    Q_OBJECT

    std::unique_ptr<CaptureWorkstation> w;
    // Created before the screen in open(), so that any dialog the screen raises while it is being
    // built is already answered and logged.
    std::unique_ptr<ScriptedDialogsScope> dialogs;
    std::unique_ptr<TF_CadAce> s;
    // Today is fixed at 15/04/2024. This makes 04/2024 the current month and 05/2024 a month after
    // it, as subFolderStep relies on.
    const QDate today{2024, 4, 15};

    // Qt sets WA_ForceDisabled only on a widget that was itself disabled. A child of a disabled
    // panel therefore still counts as its own enabled, which lets each panel be checked apart from
    // its ancestors.
    static bool own(const QWidget* widget) { return !widget->testAttribute(Qt::WA_ForceDisabled); }

    // Units 5 (SAUDE) and 7 (EDUCACAO) exist in every test. Processes are added separately.
    void workstation(const QString& entity = QStringLiteral("P231")) {
        w = std::make_unique<CaptureWorkstation>(entity);
        w->addUnit(5, QStringLiteral("SECRETARIA DE SAUDE"));
        w->addUnit(7, QStringLiteral("SECRETARIA DE EDUCACAO"));
    }
    // The month's payments as the import leaves them.
    void importPayments() {
        // Gives three payment processes (sub-folder 1) of 03/2024: P0000001 and P0000002 in unit
        // 5, and P0000003 in unit 7, dated the 5th to the 7th of March.
        w->addProcess(QStringLiteral("P0000001"), 5, 1, QStringLiteral("03/2024"),
                      QStringLiteral("FORNECEDOR A"), 100, QDate(2024, 3, 5));
        w->addProcess(QStringLiteral("P0000002"), 5, 1, QStringLiteral("03/2024"),
                      QStringLiteral("FORNECEDOR B"), 200, QDate(2024, 3, 6));
        w->addProcess(QStringLiteral("P0000003"), 7, 1, QStringLiteral("03/2024"),
                      QStringLiteral("FORNECEDOR C"), 300, QDate(2024, 3, 7));
    }
    // The today hook is installed before show(), so the screen's first month proposal already uses
    // the fixed date.
    void open() {
        dialogs = std::make_unique<ScriptedDialogsScope>();
        s = std::make_unique<TF_CadAce>();
        s->today = [this] { return today; };
        s->show();
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
    }
    QStringList log() const { return dialogs->dialogs.log; }

    static void enter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }
    static void esc(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Escape); }
    QWidget* focused() const { return QApplication::focusWidget(); }

    // The text is only set; the screen validates it on the Return key.
    void chooseMonth(const QString& month) {
        s->refmes->setText(month);
        enter(s->refmes);
    }
    // s->subFolders() is indexed in step with the combo box, so the entry whose id matches becomes
    // current. If no id matches, the current entry stays. After Enter it waits for the screen to
    // be the active window again.
    void confirmSubFolder(int id) {
        const auto list = s->subFolders();
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).id == id) s->SubPasta->setCurrentIndex(i);
        enter(s->SubPasta);
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
    }
    // The unit is typed key by key rather than set, so the field's input filter applies, as
    // unitFieldTakesDigitsOnly shows.
    void chooseUnit(const QString& unit) {
        s->Gestora->clear();
        QTest::keyClicks(s->Gestora, unit);
        enter(s->Gestora);
    }
    // Month 03/2024, payments, unit 5, Enter in the process field: the grid state on P0000001.
    void reachGrid() {
        chooseMonth(QStringLiteral("03/2024"));
        confirmSubFolder(1);
        chooseUnit(QStringLiteral("5"));
        enter(s->Processo);
    }
    // Month 03/2024 is fixed, because every test that uses this helper works in that month.
    QString folderOf(const QString& unit, const QString& process) const {
        return capture::documentFolder(w->root(), QStringLiteral("03/2024"), unit, process);
    }
    // Column 2 of the process grid holds the process code.
    QStringList gridProcesses() const {
        QStringList list;
        for (int row = 0; row < s->dbGridProcessos->rowCount(); ++row)
            list.append(s->dbGridProcessos->item(row, 2)->text());
        return list;
    }
    QStringList listed() const { return s->pageEntries(); }
    // Writes a 120x80 picture under the test drive; QImage::save picks the format from the suffix.
    // The host path it returns is what the file dialog answers with.
    QString picture(const QString& name) {
        const QString file = w->ws.driveC() + QLatin1Char('/') + name;
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(30, 60, 90));
        image.save(file);
        return file;
    }

private slots:
    void initTestCase() {
        // The screen starts the scanner when it is created: SANE's test devices only, so that no message
        // about a missing scanner comes and no real device is probed.
        QVERIFY(SaneTestConfig().isValid());
    }
    // The screen goes first, while the database and dialog scope it uses still exist.
    void cleanup() {
        s.reset();
        dialogs.reset();
        w.reset();
    }

    // The screen opens on the first month of the workstation's year (01/2024), not on today's
    // month. The unit, process and page steps stay closed until a month is accepted.
    void opensOnTheMonthOfTheYear() {
        workstation();
        open();
        QCOMPARE(s->refmes->text(), QStringLiteral("01/2024"));
        QCOMPARE(focused(), s->refmes);
        QCOMPARE(s->btnFinalizar->text(), QStringLiteral("Sair"));
        QCOMPARE(s->SubPasta->currentText(), QStringLiteral("PAGAMENTOS"));
        QVERIFY(own(s->PanelExercicio));
        QVERIFY(!s->SubPasta->isEnabled());
        for (QWidget* group : std::initializer_list<QWidget*>{s->PanelProcessos, s->PanelReferencias,
                                                              s->PanelArquivos, s->PanelImagem})
            QVERIFY(!own(group));
        for (QPushButton* b : {s->btIncluir, s->btnExcluir, s->btnEditar, s->btnCancelar, s->btnGravar,
                               s->btnExcluir2, s->btnBuscar, s->btnScanear})
            QVERIFY(!b->isEnabled());
        QCOMPARE(s->documentRoot(), QStringLiteral("C:\\ZELGED\\P231\\2024"));
        QVERIFY(!s->pnlResumo->mask().isEmpty()); // rounded corners
    }

    // For entity F001 the screen starts on sub-folder id 0, shown as "TODAS", instead of on
    // payments.
    void entityF001StartsOnAllSubFolders() {
        workstation(QStringLiteral("F001"));
        open();
        QCOMPARE(s->currentSubFolder().id, 0);
        QCOMPARE(s->SubPasta->currentText(), QStringLiteral("TODAS"));
    }

    // The whole road: generated documents, a unit and a process chosen, a document included, given pages,
    // edited and deleted with its files and process row.
    void typicalRoad() {
        workstation();
        importPayments();
        open();

        chooseMonth(QStringLiteral("03/2024"));
        QVERIFY(s->SubPasta->isEnabled());
        QCOMPARE(focused(), s->SubPasta);
        confirmSubFolder(1);
        QCOMPARE(log(), QStringList());
        // Confirming the sub-folder generated one ACERVO document for each of the three imported
        // payment processes.
        QCOMPARE(
            w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO WHERE REFMES = '03/2024' AND ID_SUB = 1")),
            3);
        // The last generated document's unit, and the first letter of its process as the filter.
        QCOMPARE(s->Gestora->text(), QStringLiteral("7"));
        QCOMPARE(s->Processo->text(), QStringLiteral("P"));
        QCOMPARE(s->edtGesE->text(), QStringLiteral("SECRETARIA DE EDUCACAO"));
        // The unit 7 and the prefix "P" filter together leave only that unit's process in the
        // grid.
        QCOMPARE(gridProcesses(), QStringList{"P0000003"});
        QCOMPARE(s->caminhoE->text(), w->root());
        QVERIFY(!own(s->PanelExercicio));
        QVERIFY(own(s->PanelProcessos) && own(s->Panel4));
        QCOMPARE(focused(), s->Gestora);
        QCOMPARE(s->btnFinalizar->text(), QStringLiteral("Voltar"));
        // The process field stays closed until a unit is accepted.
        QVERIFY(!s->Processo->isEnabled());

        chooseUnit(QStringLiteral("5"));
        QCOMPARE(s->edtGesE->text(), QStringLiteral("SECRETARIA DE SAUDE"));
        QCOMPARE(gridProcesses(), (QStringList{"P0000001", "P0000002"}));
        QCOMPARE(focused(), s->Processo);
        // Enter in the process field moves to the grid and makes its first row current, as the
        // checks below show.
        enter(s->Processo);

        // The grid state on the first process: its folder made, its document shown.
        QCOMPARE(focused(), s->dbGridProcessos);
        QCOMPARE(s->Processo->text(), QStringLiteral("P0000001"));
        const QString first = folderOf(QStringLiteral("5"), QStringLiteral("P0000001"));
        QCOMPARE(s->caminhoE->text(), first);
        QVERIFY(platform::dirExists(first));
        QCOMPARE(s->db_CREDOR->text(), QStringLiteral("FORNECEDOR A"));
        QCOMPARE(s->lbResumoProcesso->text(), QStringLiteral("P0000001"));
        // The page count shows zero, because the process folder has just been made and holds no
        // pages.
        QCOMPARE(s->lbqua->text(), QStringLiteral("0"));
        for (QPushButton* b :
             {s->btnExcluir, s->btnEditar, s->btIncluir, s->btnScanear, s->btnBuscar, s->btnFinalizar})
            QVERIFY(b->isEnabled());
        QVERIFY(!s->btnGravar->isEnabled() && !s->btnCancelar->isEnabled() && !s->btnExcluir2->isEnabled());
        QVERIFY(!own(s->PanelReferencias) && !own(s->Panel4));

        // Moving in the grid makes the other process current.
        QTest::keyClick(s->dbGridProcessos, Qt::Key_Down);
        QCOMPARE(s->Processo->text(), QStringLiteral("P0000002"));
        QCOMPARE(s->caminhoE->text(), folderOf(QStringLiteral("5"), QStringLiteral("P0000002")));
        QCOMPARE(s->db_CREDOR->text(), QStringLiteral("FORNECEDOR B"));

        // A new document.
        s->btIncluir->click();
        QCOMPARE(focused(), s->db_CREDOR);
        QVERIFY(own(s->PanelReferencias) && !own(s->PanelProcessos));
        QVERIFY(s->btnGravar->isEnabled() && s->btnCancelar->isEnabled());
        QVERIFY(!s->btIncluir->isEnabled() && !s->btnEditar->isEnabled() && !s->btnExcluir->isEnabled());
        QVERIFY(!s->btnFinalizar->isEnabled());
        // Before any date is entered, the proposed code is P0000004.
        QCOMPARE(s->db_TITULO->text(), QStringLiteral("P0000004"));
        enter(s->db_CREDOR); // blank: stays
        QCOMPARE(focused(), s->db_CREDOR);
        QTest::keyClicks(s->db_CREDOR, QStringLiteral("novo credor"));
        // Typed text is upper-cased as it is entered.
        QCOMPARE(s->db_CREDOR->text(), QStringLiteral("NOVO CREDOR"));
        enter(s->db_CREDOR);
        QCOMPARE(focused(), s->db_VALOR);
        // Brazilian number form: a point for thousands and a comma for decimals. This value is
        // saved as 1234.56.
        s->db_VALOR->setText(QStringLiteral("1.234,56"));
        enter(s->db_VALOR);
        QCOMPARE(focused(), s->db_DATDOC);
        s->db_DATDOC->setDate(QDate(2024, 3, 20));
        enter(s->db_DATDOC);
        // Confirming the date replaces the proposed code with P0320001.
        QCOMPARE(s->db_TITULO->text(), QStringLiteral("P0320001"));
        QCOMPARE(focused(), s->db_TITULO);
        enter(s->db_TITULO);
        QCOMPARE(focused(), s->db_HISTORICO);
        s->db_HISTORICO->setPlainText(QStringLiteral("NOTA FISCAL 12"));
        enter(s->db_HISTORICO); // saves
        QCOMPARE(log(), QStringList());

        const auto saved = w->select(
            QStringLiteral("SELECT ID_ACE, TITULO, PROCESSO, ID_GES, CREDOR, VALOR, DATDOC, HISTORICO "
                           "FROM ACERVO WHERE PROCESSO = 'P0320001'"));
        QCOMPARE(saved.size(), 1);
        // The new document gets ID_ACE 4, after the three generated ones. Both TITULO and PROCESSO
        // hold the chosen code, and the unit comes from the unit field (5).
        QCOMPARE(saved.first(), (QVariantList{4, QStringLiteral("P0320001"), QStringLiteral("P0320001"), 5,
                                              QStringLiteral("NOVO CREDOR"), 1234.56, QDate(2024, 3, 20),
                                              QStringLiteral("NOTA FISCAL 12")}));
        // Saving a new document also adds its PASTA row, whose DESCRICAO is taken from the
        // creditor.
        QCOMPARE(w->select(QStringLiteral(
                     "SELECT ID_GES, ID_SUB, REFMES, DESCRICAO FROM PASTA WHERE PROCESSO = 'P0320001'")),
                 (QList<QVariantList>{{5, 1, QStringLiteral("03/2024"), QStringLiteral("NOVO CREDOR")}}));
        const QString folder = folderOf(QStringLiteral("5"), QStringLiteral("P0320001"));
        QCOMPARE(s->caminhoE->text(), folder);
        QVERIFY(platform::dirExists(folder));
        QCOMPARE(s->Processo->text(), QStringLiteral("P0320001"));
        QCOMPARE(focused(), s->dbGridProcessos);
        QCOMPARE(gridProcesses().size(), 3);
        QVERIFY(!own(s->PanelReferencias));
        // After saving, the form is back in browse mode.
        QCOMPARE(s->record().editMode, capture::EditMode::None);

        // Two pictures from files become its pages.
        dialogs->dialogs.fileAnswers = {picture(QStringLiteral("nota.png")),
                                        picture(QStringLiteral("recibo.bmp"))};
        // Each click uses the next queued file answer. Whatever the source format, each picture
        // becomes the next numbered .jpg page of the process, here _0001 from the png and _0002
        // from the bmp.
        s->btnBuscar->click();
        s->btnBuscar->click();
        QCOMPARE(log(), QStringList(2, QStringLiteral("openFile: Abrir imagem")));
        dialogs->dialogs.log.clear();
        QCOMPARE(listed(), (QStringList{"P0320001_0001.jpg", "P0320001_0002.jpg"}));
        QCOMPARE(s->lbqua->text(), QStringLiteral("2"));
        QVERIFY(s->documento->hasPicture());
        // The preview shows the page added last.
        QCOMPARE(s->documento->pagePath(), folder + QStringLiteral("\\P0320001_0002.jpg"));
        QVERIFY(s->btnExcluir2->isEnabled());

        // Edited.
        s->btnEditar->click();
        QCOMPARE(focused(), s->db_CREDOR);
        // The code cannot be changed while editing.
        QVERIFY(s->db_TITULO->isReadOnly());
        s->db_CREDOR->setText(QStringLiteral("CREDOR ALTERADO"));
        s->btnGravar->click();
        QCOMPARE(w->select(QStringLiteral("SELECT CREDOR FROM ACERVO WHERE PROCESSO = 'P0320001'"))
                     .first()
                     .first()
                     .toString(),
                 QStringLiteral("CREDOR ALTERADO"));
        // An edit rewrites PASTA's description along with the document's creditor.
        QCOMPARE(w->select(QStringLiteral("SELECT DESCRICAO FROM PASTA WHERE PROCESSO = 'P0320001'"))
                     .first()
                     .first()
                     .toString(),
                 QStringLiteral("CREDOR ALTERADO"));

        // Deleted with its pages and process row; its folder stays.
        dialogs->dialogs.confirmAnswers = {true};
        s->btnExcluir->click();
        QCOMPARE(log(), QStringList{"confirm: Tem Certeza que Deseja Excluir esse Documento ?"});
        // The page files are removed, but pages::pageEntries of the kept folder is empty rather
        // than failing.
        QVERIFY(pages::pageEntries(folder).isEmpty());
        QVERIFY(platform::dirExists(folder));
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO WHERE PROCESSO = 'P0320001'")), 0);
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE PROCESSO = 'P0320001'")), 0);
        QCOMPARE(gridProcesses(), (QStringList{"P0000001", "P0000002"}));
        // The grid's row now current (the new process, without a date, was listed first) is shown.
        QCOMPARE(s->Processo->text(), QStringLiteral("P0000001"));
        QCOMPARE(s->caminhoE->text(), folderOf(QStringLiteral("5"), QStringLiteral("P0000001")));
        QCOMPARE(s->db_CREDOR->text(), QStringLiteral("FORNECEDOR A"));
    }

    // An empty message marks a month that is accepted. The other rows expect the exact message
    // text shown.
    void monthEntry_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::newRow("month 13") << "13/2024"
                                  << "Mês Inválido!";
        QTest::newRow("month 00") << "00/2024"
                                  << "Mês Inválido!";
        QTest::newRow("other year") << "03/2014"
                                    << "Ano Diferente da Entrada!";
        QTest::newRow("accepted") << "03/2024"
                                  << "";
    }
    // Month validation runs on Enter in the month field. A refused month keeps focus there and
    // leaves the sub-folder closed.
    void monthEntry() {
        QFETCH(QString, month);
        QFETCH(QString, message);
        workstation();
        open();
        chooseMonth(month);
        if (message.isEmpty()) {
            QCOMPARE(log(), QStringList());
            QCOMPARE(focused(), s->SubPasta);
        } else {
            QCOMPARE(log(), QStringList{"message: " + message});
            QCOMPARE(focused(), s->refmes);
            QVERIFY(!s->SubPasta->isEnabled());
        }
    }

    void subFolderStep_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("changedTo"); // the month field changed after it was accepted
        QTest::addColumn<QString>("message");
        // Relative to the fixed today of 15/04/2024: 05/2024 is refused at the sub-folder step,
        // 04/2024 is accepted, and an invalid month typed after acceptance is caught only at that
        // step.
        QTest::newRow("after the current month") << "05/2024"
                                                 << ""
                                                 << "Mês/Ano Não Liberado!11";
        QTest::newRow("the current month") << "04/2024"
                                           << ""
                                           << "";
        QTest::newRow("month changed to 13") << "03/2024"
                                             << "13/2024"
                                             << "Mês/Ano Inválido!";
    }
    void subFolderStep() {
        QFETCH(QString, month);
        QFETCH(QString, changedTo);
        QFETCH(QString, message);
        workstation();
        open();
        chooseMonth(month);
        // The field is changed without Enter, so only the sub-folder step sees the new value.
        if (!changedTo.isEmpty()) s->refmes->setText(changedTo);
        confirmSubFolder(1);
        if (message.isEmpty()) {
            QCOMPARE(log(), QStringList()); // P231 is not asked about the import
            QCOMPARE(focused(), s->Gestora);
        } else {
            QCOMPARE(log(), QStringList{"message: " + message});
            QCOMPARE(focused(), s->refmes);
            QVERIFY(!own(s->PanelProcessos));
        }
    }

    // Sub-folder 9 has no imported processes in this fixture. Entity P031 asks whether to go on
    // without the import, while P231 does not ask. The unit column is empty where the step is
    // cancelled, and otherwise holds the unit the screen should show.
    void monthWithoutImport_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<QString>("unit");
        const QString question = QStringLiteral("confirm: Arquivos não IMPORTADOS, Continua mesmo assim ?");
        QTest::newRow("declined") << "P031" << false << QStringList{question, "message: Operação Cancelada !"}
                                  << "";
        QTest::newRow("accepted") << "P031" << true << QStringList{question} << "0";
        QTest::newRow("P231 is not asked") << "P231" << false << QStringList() << "1";
    }
    void monthWithoutImport() {
        QFETCH(QString, entity);
        QFETCH(bool, answer);
        QFETCH(QStringList, expectedLog);
        QFETCH(QString, unit);
        workstation(entity);
        open();
        dialogs->dialogs.confirmAnswers = {answer};
        chooseMonth(QStringLiteral("03/2024"));
        // No process was added for this sub-folder, so the month has nothing imported there.
        confirmSubFolder(9);
        QCOMPARE(log(), expectedLog);
        if (unit.isEmpty()) {
            QCOMPARE(focused(), s->refmes);
            return;
        }
        QCOMPARE(s->Gestora->text(), unit);
        // When the step goes on, unit and process are fixed read-only values and no documents are
        // generated.
        QCOMPARE(s->Processo->text(), QStringLiteral("O"));
        QVERIFY(s->Gestora->isReadOnly());
        QVERIFY(s->Processo->isReadOnly());
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")), 0);
    }

    // Unit 42 does not exist. It is refused in sub-folder 1 (payments) and let through to the
    // process field in sub-folder 3 (tenders).
    void unknownUnitIsAcceptedOnlyForTenders_data() {
        QTest::addColumn<int>("subFolder");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("payments") << 1 << false;
        QTest::newRow("tenders") << 3 << true;
    }
    void unknownUnitIsAcceptedOnlyForTenders() {
        QFETCH(int, subFolder);
        QFETCH(bool, accepted);
        workstation();
        importPayments();
        // Gives the tenders sub-folder a process of its own in unit 5.
        w->addProcess(QStringLiteral("L0000001"), 5, 3, QStringLiteral("03/2024"), QStringLiteral("PREGAO"));
        open();
        chooseMonth(QStringLiteral("03/2024"));
        confirmSubFolder(subFolder);
        chooseUnit(QStringLiteral("42"));
        QCOMPARE(s->edtGesE->text(), QStringLiteral("Inexistente"));
        QCOMPARE(s->Processo->isEnabled(), accepted);
        QCOMPARE(focused(), accepted ? static_cast<QWidget*>(s->Processo) : s->Gestora);
        QCOMPARE(log(), QStringList());
    }

    // Letters and the quote are dropped as they are typed, so "5a'" leaves only "5".
    void unitFieldTakesDigitsOnly() {
        workstation();
        importPayments();
        open();
        chooseMonth(QStringLiteral("03/2024"));
        confirmSubFolder(1);
        s->Gestora->clear();
        QTest::keyClicks(s->Gestora, QStringLiteral("5a'"));
        QCOMPARE(s->Gestora->text(), QStringLiteral("5"));
    }

    // Typing in the process field upper-cases the text and filters the grid. It also shows the
    // typed process's document, but it does not make that process current: the path stays at the
    // root and no folder is created. Enter clears the filter and lists every process of the unit.
    void processFilterAndEnterListingAllAgain() {
        workstation();
        importPayments();
        open();
        chooseMonth(QStringLiteral("03/2024"));
        confirmSubFolder(1);
        chooseUnit(QStringLiteral("5"));
        QTest::keyClicks(s->Processo, QStringLiteral("p0000002"));
        QCOMPARE(s->Processo->text(), QStringLiteral("P0000002"));
        QCOMPARE(gridProcesses(), QStringList{"P0000002"});
        QCOMPARE(s->caminhoE->text(), w->root());
        QCOMPARE(s->db_CREDOR->text(), QStringLiteral("FORNECEDOR B")); // the typed process's document
        // No folder is made while typing.
        QVERIFY(!platform::dirExists(w->root() + QStringLiteral("\\03")));
        enter(s->Processo);
        QCOMPARE(gridProcesses(), (QStringList{"P0000001", "P0000002"}));
        QCOMPARE(focused(), s->dbGridProcessos);
        // Enter in the grid goes back to the unit, with the filter bar.
        enter(s->dbGridProcessos);
        QCOMPARE(focused(), s->Gestora);
        // Back on the unit, the filter bar (Panel4) is open again and Panel5 is not.
        QVERIFY(own(s->Panel4));
        QVERIFY(!own(s->Panel5));
    }

    // Unit 8 is added after the month was opened, so it has no process. Enter on its empty process
    // list asks whether to include a new document. The first answer (no) cancels with a message;
    // the second (yes) opens the form in Incluir mode, making three log entries in all.
    void unitWithoutProcessesOffersANewDocument() {
        workstation();
        importPayments();
        open();
        chooseMonth(QStringLiteral("03/2024"));
        confirmSubFolder(1);
        chooseUnit(QStringLiteral("7"));
        enter(s->Processo); // unit 7 has P0000003: no question
        QCOMPARE(log(), QStringList());
        w->addUnit(8, QStringLiteral("GABINETE"));
        // Enter in the grid returns to the unit field, so another unit can be chosen.
        enter(s->dbGridProcessos);
        dialogs->dialogs.confirmAnswers = {false, true};
        chooseUnit(QStringLiteral("8"));
        enter(s->Processo);
        QCOMPARE(log(), (QStringList{"confirm: Confirma Inclusão de um Novo Documento ?",
                                     "message: Operação Cancelada !"}));
        enter(s->Processo);
        QCOMPARE(log().size(), 3);
        QCOMPARE(focused(), s->db_CREDOR);
        QCOMPARE(s->record().editMode, capture::EditMode::Incluir);
        QVERIFY(!own(s->Panel4));
    }

    // Each Esc goes back exactly one step: from the form to the grid, then to the unit, then to
    // the month, and then it closes the screen. An edit left by Esc is never written.
    void escWalksBackStepByStep() {
        workstation();
        importPayments();
        open();
        reachGrid();
        s->btnEditar->click();
        QCOMPARE(focused(), s->db_CREDOR);
        s->db_CREDOR->setText(QStringLiteral("NAO GRAVADO"));

        esc(s->db_CREDOR); // cancels the edit, back to the grid
        QCOMPARE(focused(), s->dbGridProcessos);
        QCOMPARE(s->db_CREDOR->text(), QStringLiteral("FORNECEDOR A"));
        QVERIFY(!own(s->PanelReferencias));
        esc(s->dbGridProcessos); // to the unit
        QCOMPARE(focused(), s->Gestora);
        QCOMPARE(s->btnFinalizar->text(), QStringLiteral("Voltar"));
        esc(s->Gestora); // to the month
        QCOMPARE(focused(), s->refmes);
        QVERIFY(own(s->PanelExercicio));
        QCOMPARE(s->btnFinalizar->text(), QStringLiteral("Sair"));
        QVERIFY(s->isVisible());
        esc(s->refmes); // closes
        QVERIFY(!s->isVisible());
        // The creditor typed before the first Esc was not saved.
        QCOMPARE(w->select(QStringLiteral("SELECT CREDOR FROM ACERVO WHERE PROCESSO = 'P0000001'"))
                     .first()
                     .first()
                     .toString(),
                 QStringLiteral("FORNECEDOR A"));
    }

    // Enter is pressed through every form field. The last Enter saves, and the screen stays on the
    // same unit, process and folder.
    void savingAnEditKeepsTheDocumentCurrent() {
        workstation();
        importPayments();
        open();
        reachGrid(); // the month was opened on unit 7, "P00"
        s->btnEditar->click();
        s->db_CREDOR->setText(QStringLiteral("CORRIGIDO"));
        enter(s->db_CREDOR);
        enter(s->db_VALOR);
        enter(s->db_DATDOC); // no code proposal while editing
        QCOMPARE(s->db_TITULO->text(), QStringLiteral("P0000001"));
        enter(s->db_TITULO);
        enter(s->db_HISTORICO); // saves
        QCOMPARE(log(), QStringList());
        QCOMPARE(s->Gestora->text(), QStringLiteral("5"));
        QCOMPARE(s->Processo->text(), QStringLiteral("P0000001"));
        QCOMPARE(s->caminhoE->text(), folderOf(QStringLiteral("5"), QStringLiteral("P0000001")));
        QCOMPARE(focused(), s->dbGridProcessos);
        // Only the unit-5 folder exists under the month, so neither the edit nor the unit shown
        // when the month opened created another folder.
        QCOMPARE(QDir(platform::nativePath(w->root() + QStringLiteral("\\03")))
                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"5"});
        QCOMPARE(w->select(QStringLiteral("SELECT CREDOR FROM ACERVO WHERE PROCESSO = 'P0000001'"))
                     .first()
                     .first()
                     .toString(),
                 QStringLiteral("CORRIGIDO"));
    }

    // Once the year is locked, each guarded button answers "Mês Bloqueado !" and changes nothing:
    // no edit mode, no deleted page, no added file and no removed row.
    void lockedYearRefusesChanges() {
        workstation();
        importPayments();
        w->lockYear();
        open();
        reachGrid();
        const QString folder = folderOf(QStringLiteral("5"), QStringLiteral("P0000001"));
        CaptureWorkstation::writeJpeg(folder + QStringLiteral("\\P0000001_0001.jpg"));
        // The page was written after the grid was reached, so the list is refreshed to include it.
        s->RefreshPages();
        // A file is queued so that "Buscar" would have a picture to add if the lock let it
        // through.
        dialogs->dialogs.fileAnswers = {picture(QStringLiteral("x.png"))};
        for (QPushButton* b : {s->btnEditar, s->btnExcluir, s->btnExcluir2, s->btnBuscar, s->btnScanear}) {
            b->click();
            QCOMPARE(log(), QStringList{"message: Mês Bloqueado !"});
            dialogs->dialogs.log.clear();
        }
        QVERIFY(!own(s->PanelReferencias));
        QCOMPARE(s->record().editMode, capture::EditMode::None);
        QCOMPARE(pages::pageEntries(folder), QStringList{"P0000001_0001.jpg"});
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")), 3);
        // "&Incluir" is not guarded; its "Gravar" is.
        s->btIncluir->click();
        s->db_CREDOR->setText(QStringLiteral("NOVO"));
        s->btnGravar->click();
        QCOMPARE(log(), QStringList{"message: Mês Bloqueado !"});
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")), 3);
        // The refused save also added no PASTA row.
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM PASTA")), 3);
    }

    // When the month already holds a document in this sub-folder, no documents are generated, and
    // ACERVO keeps only that one row. The unit comes from that document, while the grid still
    // lists both unit-5 processes.
    void generationSkippedWhenTheMonthAlreadyHasADocument() {
        workstation();
        importPayments();
        w->exec(QStringLiteral(
            "INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, PROCESSO, DATINC, "
            "DATDOC, DESCRICAO, CAMINHO, REFMES, ID_SUBPAS) VALUES (1, 5, 1, 1, 0, 1, 'P0000002', "
            "'P0000002', '2024-04-01', '2024-03-06', 'PAGAMENTO', 'C:\\X', '03/2024', 0)"));
        open();
        chooseMonth(QStringLiteral("03/2024"));
        confirmSubFolder(1);
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")), 1);
        QCOMPARE(s->Gestora->text(), QStringLiteral("5"));
        QCOMPARE(gridProcesses(), (QStringList{"P0000001", "P0000002"}));
    }

    // Only files named after the process with a numbered suffix are listed, so "copia
    // P0000001.jpg" is left out. The gaps in numbering are kept as they are.
    void pageListAndTheDeleteKey() {
        workstation();
        importPayments();
        open();
        const QString folder = folderOf(QStringLiteral("5"), QStringLiteral("P0000001"));
        CaptureWorkstation::writeJpeg(folder + QStringLiteral("\\P0000001_0001.jpg"));
        CaptureWorkstation::writeJpeg(folder + QStringLiteral("\\P0000001_0004.jpg"));
        CaptureWorkstation::writeJpeg(folder + QStringLiteral("\\copia P0000001.jpg"));
        reachGrid();
        QCOMPARE(listed(), (QStringList{"P0000001_0001.jpg", "P0000001_0004.jpg"}));
        // Row 1 of the two listed pages is the last one, which the preview shows.
        QCOMPARE(s->selectedPage(), 1);
        QCOMPARE(s->lbqua->text(), QStringLiteral("2"));
        QVERIFY(s->btnExcluir2->isEnabled());
        QCOMPARE(s->documento->pagePath(), folder + QStringLiteral("\\P0000001_0004.jpg"));
        QCOMPARE(s->PanelImagem->title(),
                 QStringLiteral("Arquivo ") + folder + QStringLiteral("\\P0000001_0004.jpg"));

        // Delete: no question, the preview stays.
        QTest::keyClick(s->m1, Qt::Key_Delete);
        QCOMPARE(log(), QStringList());
        QCOMPARE(listed(), QStringList{"P0000001_0001.jpg"});
        QVERIFY(!CaptureWorkstation::exists(folder + QStringLiteral("\\P0000001_0004.jpg")));
        // The preview still points at the deleted page's path.
        QCOMPARE(s->documento->pagePath(), folder + QStringLiteral("\\P0000001_0004.jpg"));

        // The other process has an empty folder.
        QTest::keyClick(s->dbGridProcessos, Qt::Key_Down);
        QCOMPARE(listed().size(), 0);
        QCOMPARE(s->lbqua->text(), QStringLiteral("0"));
        QVERIFY(!s->btnExcluir2->isEnabled());
        QVERIFY(!s->documento->hasPicture());
    }

    // The first question is declined and keeps both pages. The second is accepted and removes
    // every page of the process, while its ACERVO row stays.
    void deletingPagesAsksAndKeepsTheRows() {
        workstation();
        importPayments();
        open();
        const QString folder = folderOf(QStringLiteral("5"), QStringLiteral("P0000001"));
        CaptureWorkstation::writeJpeg(folder + QStringLiteral("\\P0000001_0001.jpg"));
        CaptureWorkstation::writeJpeg(folder + QStringLiteral("\\P0000001_0002.jpg"));
        reachGrid();
        dialogs->dialogs.confirmAnswers = {false, true};
        s->btnExcluir2->click();
        QCOMPARE(listed().size(), 2);
        s->btnExcluir2->click();
        QCOMPARE(log(), QStringList(2, "confirm: Tem Certeza que Deseja Excluir esse Documento ?"));
        QCOMPARE(listed().size(), 0);
        QCOMPARE(s->lbqua->text(), QStringLiteral("0"));
        QVERIFY(pages::pageEntries(folder).isEmpty());
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM ACERVO WHERE PROCESSO = 'P0000001'")), 1);
    }

    void processCodeLeadingOutOfTheRootIsRefused() {
        workstation();
        w->addProcess(QStringLiteral("..\\..\\..\\FORA"), 5, 1, QStringLiteral("03/2024"),
                      QStringLiteral("INVASOR"));
        open();
        chooseMonth(QStringLiteral("03/2024"));
        confirmSubFolder(1);
        chooseUnit(QStringLiteral("5"));
        enter(s->Processo);
        QCOMPARE(log().size(), 1);
        QVERIFY2(log().first().startsWith(QStringLiteral("message: Código de processo inválido")),
                 qPrintable(log().first()));
        QCOMPARE(s->caminhoE->text(), QString());
        QCOMPARE(listed().size(), 0);
        QVERIFY(!QFileInfo::exists(w->ws.driveC() + QStringLiteral("/ZELGED/FORA")));
        QVERIFY(!QFileInfo::exists(w->ws.driveC() + QStringLiteral("/ZELGED/P231/FORA")));
        QVERIFY(!platform::dirExists(w->root() + QStringLiteral("\\03\\5")));
    }

    // The same refusal applies to a code typed for a new document: the save stops, focus returns
    // to the code field, and no PASTA row is added.
    void newCodeLeadingOutOfTheRootIsRefused() {
        workstation();
        importPayments();
        open();
        reachGrid();
        s->btIncluir->click();
        s->db_CREDOR->setText(QStringLiteral("X"));
        s->db_TITULO->setText(QStringLiteral("../X"));
        s->btnGravar->click();
        QCOMPARE(log().size(), 1);
        QVERIFY2(log().first().startsWith(QStringLiteral("message: Código de processo inválido")),
                 qPrintable(log().first()));
        QCOMPARE(focused(), s->db_TITULO);
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM PASTA")), 3);
    }

    // Saving a new document under a code that already exists shows a message and keeps the form
    // open on the code field. Cancel then returns to the grid without adding a row.
    void duplicateNewCodeKeepsTheDocumentOpen() {
        workstation();
        importPayments();
        open();
        reachGrid();
        s->btIncluir->click();
        s->db_CREDOR->setText(QStringLiteral("X"));
        s->db_TITULO->setText(QStringLiteral("P0000003"));
        s->btnGravar->click();
        QCOMPARE(log(), QStringList{"message: Processo já existente!"});
        QCOMPARE(focused(), s->db_TITULO);
        QVERIFY(own(s->PanelReferencias));
        s->btnCancelar->click();
        QCOMPARE(focused(), s->dbGridProcessos);
        QCOMPARE(w->count(QStringLiteral("SELECT COUNT(*) FROM PASTA")), 3);
    }
};

// Generates main() with a QApplication for the test class. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestCadAce)
#include "tst_cadace.moc"
