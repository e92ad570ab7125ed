/*
 * Checks the standard register form TF_padrao and the statement helpers of registers on the
 * fixture's document database, using CREDOR and SUBPASTA. Screen builds a form as a register does:
 * it sets the table name, the list statement and one of the data module's caches, then binds a
 * read-only code box and a description box on pnlDados to their fields. Tests drive the form
 * through its buttons, header and search box under a ScriptedDialogsScope. They compare the grid,
 * the button states, the status panels, the dialog log and rows read back through the fixture.
 * init rewrites CREDOR and empties PASTA and ACERVO, while SUBPASTA keeps the rows the database
 * has.
 */
#include "registerfixture.h"
#include "registers/datasetmodel.h"
#include "registers/registerqueries.h"
#include "registers/tfpadrao.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// The standard register form on a real document database, as the registers use it: a table name, the data
// module's cache of it and, for the data panel, boxes bound to its fields.
class TestPadrao : public QObject {
    Q_OBJECT

    RegisterFixture f;

    // The template over one of the data module's caches, shown as the main window shows a register.
    struct Screen {
        TF_padrao form;
        QLineEdit* code = nullptr;
        QLineEdit* description = nullptr;

        // The tooltip set on description is the hint that focusColoursAndHint expects in the first
        // status panel.
        Screen(const QString& table, data::ClientDataSet& cds, const QString& key) {
            form.setTableName(table);
            form.SetListQuery(QStringLiteral("SELECT * FROM ") + table);
            form.SetListCache(cds);
            code = new QLineEdit(form.pnlDados);
            code->setReadOnly(true);
            description = new QLineEdit(form.pnlDados);
            description->setToolTip(QStringLiteral("Informe a Descrição"));
            code->setGeometry(10, 10, 80, 22);
            description->setGeometry(10, 40, 400, 22);
            form.bindField(code, key);
            form.bindField(description, QStringLiteral("DESCRICAO"));
            form.show();
        }
        // Reads every packet, so the comparison sees all rows and not only the first fetched.
        QStringList column(int c) const { return RegisterFixture::gridColumn(form.DBGrid1, c); }
        void selectRow(int row) { form.DBGrid1->setCurrentIndex(form.model().index(row, 0)); }
    };

    // Both screens use the data module's own caches, so f.dados sees what the form does to them.
    std::unique_ptr<Screen> credores() {
        return std::make_unique<Screen>(QStringLiteral("CREDOR"), f.dados->cdsCredor,
                                        QStringLiteral("ID_CRE"));
    }
    std::unique_ptr<Screen> subpastas() {
        return std::make_unique<Screen>(QStringLiteral("SUBPASTA"), f.dados->cdsSubPasta,
                                        QStringLiteral("ID_SUBPAS"));
    }

    void addCreditor(int id, const QString& name) {
        f.exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (?, ?)"), {id, name});
    }

private slots:
    void initTestCase() { f.setUp(); }

    void init() {
        f.exec(QStringLiteral("DELETE FROM PASTA"));
        f.exec(QStringLiteral("DELETE FROM ACERVO"));
        f.exec(QStringLiteral("DELETE FROM CREDOR"));
        // The keys are out of name order (12 before 3), so key order and description order can be
        // told apart. Two names with a quote serve the search tests.
        for (const auto& [id, name] : QList<QPair<int, QString>>{{1, QStringLiteral("GERAL")},
                                                                 {12, QStringLiteral("JOSE DA SILVA")},
                                                                 {3, QStringLiteral("MARIA JOANA")},
                                                                 {14, QStringLiteral("JOAO PEREIRA")},
                                                                 {5, QStringLiteral("JOANA D'ARC")},
                                                                 {6, QStringLiteral("D'AVILA LTDA")}})
            addCreditor(id, name);
    }

    // ---- statements and titles ----

    void pluralTitles_data() {
        // PluralTitle trims the name, adds S or ES and keeps a trailing blank, which the titles
        // and panels below carry.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("plural");
        QTest::newRow("GRUPO") << "GRUPO"
                               << "GRUPOS ";
        QTest::newRow("GESTORA") << "GESTORA"
                                 << "GESTORAS ";
        QTest::newRow("CREDOR") << "CREDOR"
                                << "CREDORES ";
        QTest::newRow("SUBPASTA") << "SUBPASTA"
                                  << "SUBPASTAS ";
        QTest::newRow("blanks around") << " CREDOR "
                                       << "CREDORES ";
    }
    void pluralTitles() {
        QFETCH(QString, table);
        QFETCH(QString, plural);
        QCOMPARE(registers::PluralTitle(table), plural);
    }

    void statements_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("nextCode");
        // The list is ordered by id_ and a suffix for the table, and the next-code statement asks
        // for the MAX of the upper-case key.
        QTest::newRow("GESTORA") << "GESTORA"
                                 << "SELECT * FROM GESTORA order by id_GES"
                                 << "SELECT MAX(ID_GES) AS COD FROM GESTORA";
        QTest::newRow("SUBPASTA") << "SUBPASTA"
                                  << "SELECT * FROM SUBPASTA order by id_SUBPAS"
                                  << "SELECT MAX(ID_SUBPAS) AS COD FROM SUBPASTA";
        QTest::newRow("CREDOR") << "CREDOR"
                                << "SELECT * FROM CREDOR order by id_CRE"
                                << "SELECT MAX(ID_CRE) AS COD FROM CREDOR";
    }
    void statements() {
        QFETCH(QString, table);
        QFETCH(QString, list);
        QFETCH(QString, nextCode);
        QCOMPARE(registers::ListQuery(QStringLiteral("SELECT * FROM ") + table, table), list);
        QCOMPARE(registers::NextCodeQuery(table, table), nextCode);
        // With two names the key comes from the first one: SUBGRUPO gives ID_SUB even with GRUPO
        // given second.
        QCOMPARE(registers::NextCodeQuery(QStringLiteral("SUBGRUPO"), QStringLiteral("GRUPO")),
                 QStringLiteral("SELECT MAX(ID_SUB) AS COD FROM SUBGRUPO"));
        // A field name that is more than a plain name is refused with invalid_argument and never
        // put into a statement.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 registers::SearchQuery(table, QStringLiteral("DESCRICAO; DROP TABLE X")));
    }

    // ---- showing ----

    void showsTheTableSortedByDescription() {
        ScriptedDialogsScope dialogs;
        auto s = credores();
        // The window title and the first status panel are built from PluralTitle, trailing blank
        // included.
        QCOMPARE(s->form.windowTitle(),
                 QStringLiteral("Sistema de Gestão Eletrônica de Documentos - GED :: Cadastro de CREDORES "));
        QCOMPARE(s->form.lbTitulo->text(), QStringLiteral("CREDORES "));
        QCOMPARE(s->form.lbCadastro->text(), QStringLiteral("Cadastro de "));
        QCOMPARE(s->form.size(), QSize(741, 462));
        QCOMPARE(s->form.panelText(0), QStringLiteral("Cadastro de CREDORES "));
        QCOMPARE(s->form.panelText(1), QStringLiteral("GED"));
        QVERIFY(s->form.listInFront());
        // Rows come in key order from the list statement, although the sort column shown is the
        // description.
        QCOMPARE(s->column(0), (QStringList{"1", "3", "5", "6", "12", "14"})); // key order
        QCOMPARE(s->form.sortColumn(), 1);
        QCOMPARE(s->form.sortField(), QStringLiteral("DESCRICAO"));
        const QPalette p = s->form.palette();
        // The sort column is painted in the tooltip base colour, the other columns in the normal
        // base colour.
        QCOMPARE(s->form.model().columnBackground(1), p.color(QPalette::ToolTipBase));
        QCOMPARE(s->form.model().columnBackground(0), p.color(QPalette::Base));
        // With rows listed Alterar and Excluir are on; Gravar and Cancelar wait for the data
        // panel.
        QVERIFY(s->form.btnAlterar->isEnabled() && s->form.btnExcluir->isEnabled());
        QVERIFY(!s->form.btnGravar->isEnabled() && !s->form.btnCancelar->isEnabled());
        QVERIFY(dialogs->log.isEmpty());
    }

    void emptyTableDisablesTheRowButtons() {
        // An empty table leaves only Incluir on among these buttons.
        f.exec(QStringLiteral("DELETE FROM CREDOR"));
        ScriptedDialogsScope dialogs;
        auto s = credores();
        QVERIFY(s->column(0).isEmpty());
        QVERIFY(!s->form.btnAlterar->isEnabled());
        QVERIFY(!s->form.btnExcluir->isEnabled());
        QVERIFY(!s->form.btnGravar->isEnabled());
        QVERIFY(!s->form.btnCancelar->isEnabled());
        QVERIFY(s->form.btnIncluir->isEnabled());
        QVERIFY(dialogs->log.isEmpty());
    }

    void buttonsAndAccelerators_data() {
        // Each accelerator is Alt with the letter marked by & in the caption, and every button is
        // 70 by 70.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("accelerator");
        QTest::newRow("Incluir") << "btnIncluir"
                                 << "&Incluir" << QKeySequence(Qt::ALT | Qt::Key_I);
        QTest::newRow("Alterar") << "btnAlterar"
                                 << "&Alterar" << QKeySequence(Qt::ALT | Qt::Key_A);
        QTest::newRow("Excluir") << "btnExcluir"
                                 << "E&xcluir" << QKeySequence(Qt::ALT | Qt::Key_X);
        QTest::newRow("Visualizar") << "btnVisualizar"
                                    << "&Visualizar" << QKeySequence(Qt::ALT | Qt::Key_V);
        QTest::newRow("Imprimir") << "btnImprimir"
                                  << "Im&primir" << QKeySequence(Qt::ALT | Qt::Key_P);
        QTest::newRow("Sair") << "btnSair"
                              << "&Sair" << QKeySequence(Qt::ALT | Qt::Key_S);
    }
    void buttonsAndAccelerators() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, accelerator);
        // A bare form is enough: the buttons exist before any table is set.
        TF_padrao form;
        auto* button = form.findChild<QToolButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->shortcut(), accelerator);
        QCOMPARE(button->size(), QSize(70, 70));
    }

    // ---- search ----

    void everyKeystrokeAsksForASortColumnFirst() {
        ScriptedDialogsScope dialogs;
        // A SUBPASTA screen starts with no sort column, so each of the two letters brings the
        // message once and nothing is filtered. The box still upper-cases the text.
        auto s = subpastas();
        const QStringList before = s->column(1);
        QTest::keyClicks(s->form.edtLocalizar, QStringLiteral("pa"));
        QCOMPARE(s->form.edtLocalizar->text(), QStringLiteral("PA"));
        QCOMPARE(dialogs->log, (QStringList{"message: Primeiro ordene um campo da coluna",
                                            "message: Primeiro ordene um campo da coluna"}));
        QCOMPARE(dialogs->lastCaption, QStringLiteral("Clique em um Título"));
        QCOMPARE(s->column(1), before);
    }

    void prefixSearchOnTheSortColumn_data() {
        QTest::addColumn<int>("column"); // -1: the column the screen starts with
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // The box upper-cases what is typed, and the search lists names that start with the text.
        QTest::newRow("JO") << -1 << "jo" << QStringList{"JOANA D'ARC", "JOAO PEREIRA", "JOSE DA SILVA"};
        QTest::newRow("JOA") << -1 << "JOA" << QStringList{"JOANA D'ARC", "JOAO PEREIRA"};
        // Quotes are matched as text: D'AV finds its row, and the quoted phrase matches nothing
        // and changes no row.
        QTest::newRow("a quote") << -1 << "D'AV" << QStringList{"D'AVILA LTDA"};
        QTest::newRow("text that would change the statement") << -1 << "X' OR '1'='1" << QStringList{};
        // Text longer than the column finds nothing and raises no message.
        QTest::newRow("longer than the column") << -1 << QString(150, QLatin1Char('J')) << QStringList{};
        // On the code column the prefix is matched against the digits: codes 1, 12 and 14, listed
        // in key order.
        QTest::newRow("code column") << 0 << "1" << QStringList{"GERAL", "JOSE DA SILVA", "JOAO PEREIRA"};
    }
    void prefixSearchOnTheSortColumn() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        ScriptedDialogsScope dialogs;
        auto s = credores();
        // Emits the header's signal directly, as a title click would.
        if (column >= 0) s->form.DBGrid1->horizontalHeader()->sectionClicked(column);
        QTest::keyClicks(s->form.edtLocalizar, typed);
        QCOMPARE(s->column(1), listed);
        QVERIFY2(dialogs->log.isEmpty(), qPrintable(dialogs->log.join('\n')));
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM CREDOR")).toInt(), 6);
    }

    void titleClickPaintsTheSortColumn() {
        ScriptedDialogsScope dialogs;
        auto s = subpastas();
        QCOMPARE(s->form.sortColumn(), -1);
        // Clicking a title makes that column the sort column and paints it; the search then works
        // on it.
        s->form.DBGrid1->horizontalHeader()->sectionClicked(1);
        QCOMPARE(s->form.sortColumn(), 1);
        QCOMPARE(s->form.sortField(), QStringLiteral("DESCRICAO"));
        const QPalette p = s->form.palette();
        QCOMPARE(s->form.model().columnBackground(1), p.color(QPalette::ToolTipBase));
        QCOMPARE(s->form.model().columnBackground(0), p.color(QPalette::Base));
        QTest::keyClicks(s->form.edtLocalizar, QStringLiteral("RE"));
        QCOMPARE(s->column(1), QStringList{"RECEITAS"});
        QVERIFY(dialogs->log.isEmpty());
    }

    // ---- delete ----

    void subFolderInUseIsNotDeleted() {
        // A folder row using subfolder 2 makes its delete refused with a message, without any
        // confirmation; the row stays in table and grid.
        f.exec(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, ID_SUB) VALUES ('P0000001', 1, 2)"));
        ScriptedDialogsScope dialogs;
        auto s = subpastas();
        s->selectRow(2); // 0, 1, 2
        QCOMPARE(f.dados->cdsSubPasta.asInteger(QStringLiteral("ID_SUBPAS")), 2);
        s->form.btnExcluir->click();
        QCOMPARE(dialogs->log, QStringList{"message: Exclusão não Permitida!"});
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM SUBPASTA WHERE ID_SUBPAS = 2")).toInt(), 1);
        // SUBPASTA holds 0, 1, 2, 3 and 9 as the database has them.
        QCOMPARE(s->column(0), (QStringList{"0", "1", "2", "3", "9"}));
    }

    void deleteAsksWithNoAsDefault_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void deleteAsksWithNoAsDefault() {
        QFETCH(bool, yes);
        ScriptedDialogsScope dialogs;
        dialogs->confirmAnswers = {yes};
        auto s = subpastas();
        s->selectRow(4); // 9 OUTROS, used by no process
        s->form.btnExcluir->click();
        QCOMPARE(dialogs->log, QStringList{"confirm: Confirma Exclusão?"});
        QCOMPARE(dialogs->lastCaption, QStringLiteral("Confirmação"));
        // The question comes with No as the default button, whatever the answer.
        QVERIFY(dialogs->lastDefaultNo);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM SUBPASTA WHERE ID_SUBPAS = 9")).toInt(),
                 yes ? 0 : 1);
        // After Yes the row is gone from grid and table. It is put back so that later tests see
        // SUBPASTA as before.
        QCOMPARE(s->column(0).contains(QStringLiteral("9")), !yes);
        QCOMPARE(s->form.panelText(1), QStringLiteral("GED"));
        if (yes) f.exec(QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (9, 'OUTROS')"));
    }

    void deletingTheLastRowDisablesTheRowButtons() {
        // Deleting the only row left, code 6, empties the grid and turns the row buttons off.
        f.exec(QStringLiteral("DELETE FROM CREDOR WHERE ID_CRE <> 6"));
        ScriptedDialogsScope dialogs;
        auto s = credores();
        s->form.btnExcluir->click();
        QVERIFY(s->column(0).isEmpty());
        QVERIFY(!s->form.btnAlterar->isEnabled());
        QVERIFY(!s->form.btnExcluir->isEnabled());
    }

    // ---- the data panel ----

    void includeThenCancelWritesNothing() {
        ScriptedDialogsScope dialogs;
        auto s = credores();
        s->form.btnIncluir->click();
        QVERIFY(!s->form.listInFront());
        // Incluir hides and disables the button panel, hides the search panel and names the mode
        // in the top label.
        QVERIFY(s->form.pnlBotoes->isHidden() && !s->form.pnlBotoes->isEnabled());
        QVERIFY(s->form.pnlLocalizar->isHidden());
        QCOMPARE(s->form.lbTop->text(), QStringLiteral("\n I N C L U S Ã O "));
        QVERIFY(s->form.btnGravar->isEnabled() && s->form.btnCancelar->isEnabled());
        QVERIFY(s->description->text().isEmpty());
        s->description->setText(QStringLiteral("NAO GRAVADO"));
        // Cancel restores the list, panels, label and buttons and writes nothing: the six rows
        // remain.
        s->form.btnCancelar->click();
        QVERIFY(s->form.listInFront());
        QVERIFY(s->form.pnlBotoes->isVisible() && s->form.pnlLocalizar->isVisible());
        QVERIFY(s->form.lbTop->text().isEmpty());
        QVERIFY(!s->form.btnGravar->isEnabled() && !s->form.btnCancelar->isEnabled());
        QCOMPARE(s->form.panelText(1), QStringLiteral("GED"));
        QCOMPARE(s->column(0).size(), 6);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM CREDOR")).toInt(), 6);
        QVERIFY(dialogs->log.isEmpty());
    }

    void changeAndViewShowTheRow() {
        ScriptedDialogsScope dialogs;
        auto s = credores();
        s->selectRow(3); // 6 D'AVILA LTDA
        s->form.btnVisualizar->click();
        QCOMPARE(s->form.lbTop->text(), QStringLiteral("\n V I S U A L I Z A Ç Ã O "));
        // View opens the data panel with only Cancelar on, so nothing can be saved from it.
        QVERIFY(!s->form.btnGravar->isEnabled() && s->form.btnCancelar->isEnabled());
        QCOMPARE(s->code->text(), QStringLiteral("6"));
        QCOMPARE(s->description->text(), QStringLiteral("D'AVILA LTDA"));
        s->form.btnCancelar->click();
        QCOMPARE(s->form.DBGrid1->currentIndex().row(), 0); // cancel goes to the first row
        s->selectRow(3);
        // The same row opened with Alterar can be saved.
        s->form.btnAlterar->click();
        QCOMPARE(s->form.lbTop->text(), QStringLiteral("\n A L T E R A Ç Ã O "));
        s->description->setText(QStringLiteral("D'AVILA E FILHOS LTDA"));
        // Gravar writes the bound description and brings the list back, with the status panel
        // showing the screen's title again.
        s->form.btnGravar->click();
        QVERIFY(s->form.listInFront());
        QCOMPARE(f.scalar(QStringLiteral("SELECT DESCRICAO FROM CREDOR WHERE ID_CRE = 6")).toString(),
                 QStringLiteral("D'AVILA E FILHOS LTDA"));
        QCOMPARE(s->form.panelText(0), QStringLiteral("Cadastro de CREDORES "));
        QVERIFY(dialogs->log.isEmpty());
    }

    void focusColoursAndHint() {
        ScriptedDialogsScope dialogs;
        auto s = credores();
        // Focus needs an exposed and active window.
        QVERIFY(QTest::qWaitForWindowExposed(&s->form));
        s->form.activateWindow();
        s->form.btnAlterar->click();
        s->description->setFocus();
        QTRY_VERIFY(s->description->hasFocus());
        // A focused box gets a fixed highlight base colour and the status panel shows its tooltip.
        QCOMPARE(s->description->palette().color(QPalette::Base), QColor(199, 210, 220));
        QCOMPARE(s->form.panelText(0), QStringLiteral("Informe a Descrição"));
        s->form.btnGravar->setFocus();
        QTRY_VERIFY(!s->description->hasFocus());
        // On leaving the box, the form's own base colour comes back.
        QCOMPARE(s->description->palette().color(QPalette::Base), s->form.palette().color(QPalette::Base));
        s->form.btnCancelar->click();
    }

    // A table without the data module's reconcile handler: the refused save is not passed over in silence.
    void refusedSaveShowsTheServersText() {
        ScriptedDialogsScope dialogs;
        auto s = subpastas();
        s->form.btnIncluir->click();
        // The key is set through the form, because the code box is read-only.
        s->form.setFieldValue(QStringLiteral("ID_SUBPAS"), 2); // taken
        s->description->setText(QStringLiteral("REPETIDA"));
        s->form.btnGravar->click();
        // One error dialog carries the database's text, and row 2 keeps its old description.
        QCOMPARE(dialogs->log.size(), 1);
        QVERIFY2(dialogs->log.first().startsWith(QStringLiteral("error: ")) &&
                     dialogs->log.first().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")),
                 qPrintable(dialogs->log.first()));
        QCOMPARE(f.scalar(QStringLiteral("SELECT DESCRICAO FROM SUBPASTA WHERE ID_SUBPAS = 2")).toString(),
                 QStringLiteral("RECEITAS"));
    }

    void nextCodes() {
        ScriptedDialogsScope dialogs;
        auto s = credores();
        // QueryNextCode returns the current maximum (14), not the next code; CodeAfter adds one
        // and turns null into 1.
        QCOMPARE(s->form.QueryNextCode().toInt(), 14);
        f.exec(QStringLiteral("DELETE FROM SUBGRUPO"));
        // On an empty table the maximum is null.
        QVERIFY(s->form.QueryNextCodeFor(QStringLiteral("SUBGRUPO")).isNull());
        QCOMPARE(registers::CodeAfter(QVariant()), 1);
        QCOMPARE(registers::CodeAfter(41), 42);
        f.exec(QStringLiteral("DELETE FROM CREDOR"));
        QVERIFY(s->form.QueryNextCode().isNull());
    }

    void escClosesAndClosesTheCache() {
        // Escape in the search box closes the form and also closes the cache it was given.
        ScriptedDialogsScope dialogs;
        auto s = credores();
        QVERIFY(QTest::qWaitForWindowExposed(&s->form));
        QVERIFY(f.dados->cdsCredor.active());
        QTest::keyClick(s->form.edtLocalizar, Qt::Key_Escape);
        QVERIFY(!s->form.isVisible());
        QVERIFY(!f.dados->cdsCredor.active());
        QVERIFY(dialogs->log.isEmpty());
    }
};

// A full application is needed, because the form is shown and takes focus.
QTEST_MAIN(TestPadrao)
#include "tst_padrao.moc"
