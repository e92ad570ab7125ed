/*
 * Tests the managing units (TF_Gestora), creditors (TF_Credor) and sub-folders (TF_SubPasta)
 * registers on a real database supplied by RegisterFixture f, which also provides exec, select and
 * scalar helpers. Screens are opened through open<>() and driven with clicks and keys.
 * ScriptedDialogsScope logs every message, confirm and input prompt, and feeds them the scripted
 * answers in confirmAnswers and inputAnswers. init empties DETALHES, ACERVO, PASTA and then
 * GESTORA, and trims CREDOR and SUBPASTA back to their base rows, so each test sets up only the
 * rows it needs. A second fb::Connection stands for another workstation committing while a screen
 * is open.
 */
#include "registerfixture.h"
#include "registers/datasetmodel.h"
#include "registers/tfcredor.h"
#include "registers/tfgestora.h"
#include "registers/tfsubpasta.h"
#include "registers/unitmove.h"
#include "shell/maskinput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// The managing units, creditors and sub-folders registers on a real document database, driven as the user
// drives them (buttons, keys), with a second attachment standing for another workstation.
class TestRegisters : public QObject {
    Q_OBJECT

    RegisterFixture f;

    // Each screen gets the fixture's data module and no parent, and is shown so that focus and key
    // events reach it. The test owns it, so it is destroyed when the test ends.
    template <typename Screen> std::unique_ptr<Screen> open() {
        auto screen = std::make_unique<Screen>(*f.dados, nullptr);
        screen->show();
        return screen;
    }
    static void selectRow(TF_padrao& form, int row) {
        // Buttons such as Excluir and Alterar act on this current row; column 0 is enough to set
        // it.
        form.DBGrid1->setCurrentIndex(form.model().index(row, 0));
    }
    static void typeDescription(SimpleRegister& form, const QString& text) {
        // Clearing first makes the typed text replace what the screen proposed, and typing key by
        // key lets the field's own handling run, such as the upper-casing checked in
        // codeIsTakenAfreshAtSave.
        form.db_descricao->clear();
        QTest::keyClicks(form.db_descricao, text);
    }
    static void pressEnter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }

    void addUnit(int id, const QString& name) {
        f.exec(QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (?, ?, '2024')"),
               {id, name});
    }
    // Unit 3 with two processes, their documents and a cheque; unit 7 holds one process of its own.
    void unitsWithProcesses() {
        addUnit(3, QStringLiteral("SECRETARIA DE SAUDE"));
        addUnit(7, QStringLiteral("FUNDO DE SAUDE"));
        // Units 3 (P0000001, P0000002) and 7 (P0000009) each get, per process, a PASTA row, an
        // ACERVO document and a DETALHES cheque with ID_CHE 1. movingAUnit moves all of these
        // rows.
        for (const auto& [process, unit] : QList<QPair<QString, int>>{{QStringLiteral("P0000001"), 3},
                                                                      {QStringLiteral("P0000002"), 3},
                                                                      {QStringLiteral("P0000009"), 7}}) {
            f.exec(QStringLiteral(
                       "INSERT INTO PASTA (PROCESSO, ID_GES, ID_SUB, REFMES) VALUES (?, ?, 1, '03/2024')"),
                   {process, unit});
            // ID_ACE is computed inside the statement as MAX + 1, so on an empty ACERVO the three
            // rounds take 1, 2 and 3.
            f.exec(
                QStringLiteral("INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, "
                               "PROCESSO, DATINC, DATDOC, DESCRICAO, CAMINHO, REFMES, ID_SUBPAS) VALUES "
                               "((SELECT COALESCE(MAX(ID_ACE), 0) + 1 FROM ACERVO), ?, 1, 1, 0, 1, ?, ?, "
                               "CURRENT_DATE, CURRENT_DATE, 'DOC', 'C:\\', '03/2024', 1)"),
                {unit, process, process});
            f.exec(QStringLiteral(
                       "INSERT INTO DETALHES (ID_CHE, ID_GES, PROCESSO, CHEQUE) VALUES (1, ?, ?, '000123')"),
                   {unit, process});
        }
    }
    // Ordered by PROCESSO and then unit, so the seeded data reads 3, 3, 7 (P0000001, P0000002,
    // P0000009) in every table.
    QList<int> unitsOf(const QString& table) {
        QList<int> units;
        for (const QVariantList& row :
             f.select(QStringLiteral("SELECT ID_GES FROM %1 ORDER BY PROCESSO, ID_GES").arg(table)))
            units << row.first().toInt();
        return units;
    }
    // Tests expect a null value here until a move records the destination unit.
    QVariant atual(int unit) {
        return f.scalar(QStringLiteral("SELECT ATUAL FROM GESTORA WHERE ID_GES = ?"), {unit});
    }

private slots:
    void initTestCase() { f.setUp(); }

    void init() {
        for (const char* table : {"DETALHES", "ACERVO", "PASTA", "GESTORA"})
            f.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Creditor 1 and sub-folders 0, 1, 2, 3 and 9 are kept because the seeded ACERVO rows
        // refer to ID_CRE 1 and ID_SUBPAS 1, and subFolderCodes counts on that base set.
        f.exec(QStringLiteral("DELETE FROM CREDOR WHERE ID_CRE > 1"));
        f.exec(QStringLiteral("DELETE FROM SUBPASTA WHERE ID_SUBPAS NOT IN (0, 1, 2, 3, 9)"));
    }

    // ---- codes ----

    void codeIsTakenAfreshAtSave() {
        // With 41 the highest code, Incluir proposes 42.
        f.exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (41, 'JOSE DA SILVA')"));
        ScriptedDialogsScope dialogs;
        auto s = open<TF_Credor>();
        s->btnIncluir->click();
        QCOMPARE(s->db_codigo->text(), QStringLiteral("42"));
        // The proposed code is shown read-only.
        QVERIFY(!s->db_codigo->isEnabled());
        // Another workstation saves 42 meanwhile.
        fb::Connection other;
        other.params = fb::standardParams(f.db);
        other.open();
        other.execute(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (42, 'OUTRA ESTACAO')"));
        typeDescription(*s, QStringLiteral("maria souza"));
        QCOMPARE(s->db_descricao->text(), QStringLiteral("MARIA SOUZA"));
        s->btnGravar->click();
        QVERIFY(dialogs->log.isEmpty());
        QCOMPARE(f.scalar(QStringLiteral("SELECT DESCRICAO FROM CREDOR WHERE ID_CRE = 43")).toString(),
                 QStringLiteral("MARIA SOUZA"));
        QCOMPARE(f.scalar(QStringLiteral("SELECT DESCRICAO FROM CREDOR WHERE ID_CRE = 42")).toString(),
                 QStringLiteral("OUTRA ESTACAO"));
        // After a successful save the screen goes back to its list.
        QVERIFY(s->listInFront());
    }

    void subFolderCodes() {
        ScriptedDialogsScope dialogs;
        // On an empty table the first code is 1.
        f.exec(QStringLiteral("DELETE FROM SUBPASTA"));
        {
            auto s = open<TF_SubPasta>();
            s->btnIncluir->click();
            QCOMPARE(s->db_codigo->text(), QStringLiteral("1"));
            typeDescription(*s, QStringLiteral("CONTRATOS"));
            s->btnGravar->click();
            QCOMPARE(
                f.scalar(QStringLiteral("SELECT DESCRICAO FROM SUBPASTA WHERE ID_SUBPAS = 1")).toString(),
                QStringLiteral("CONTRATOS"));
        }
        f.exec(QStringLiteral("DELETE FROM SUBPASTA"));
        // The base set ends at 9 with gaps from 4 to 8. The next code is 10, so gaps are not
        // reused.
        for (const auto& [id, name] : QList<QPair<int, QString>>{{0, QStringLiteral("TODAS")},
                                                                 {1, QStringLiteral("PAGAMENTOS")},
                                                                 {2, QStringLiteral("RECEITAS")},
                                                                 {3, QStringLiteral("LICITAÇÕES")},
                                                                 {9, QStringLiteral("OUTROS")}})
            f.exec(QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (?, ?)"), {id, name});
        auto s = open<TF_SubPasta>();
        s->btnIncluir->click();
        QCOMPARE(s->db_codigo->text(), QStringLiteral("10"));
        typeDescription(*s, QStringLiteral("CONTRATOS"));
        s->btnGravar->click();
        QCOMPARE(f.scalar(QStringLiteral("SELECT DESCRICAO FROM SUBPASTA WHERE ID_SUBPAS = 10")).toString(),
                 QStringLiteral("CONTRATOS"));
        // Changing a description keeps the code.
        selectRow(*s, 2);
        s->btnAlterar->click();
        QCOMPARE(s->db_codigo->text(), QStringLiteral("2"));
        QVERIFY(s->db_descricao->isEnabled());
        typeDescription(*s, QStringLiteral("RECEITAS ORCAMENTARIAS"));
        s->btnGravar->click();
        QCOMPARE(f.scalar(QStringLiteral("SELECT DESCRICAO FROM SUBPASTA WHERE ID_SUBPAS = 2")).toString(),
                 QStringLiteral("RECEITAS ORCAMENTARIAS"));
        // Five base rows plus 10; the edit of code 2 added no row.
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM SUBPASTA")).toInt(), 6);
        QVERIFY(dialogs->log.isEmpty());
        // init keeps sub-folder 2 but does not reset its text, so the original description is
        // restored for later tests.
        f.exec(QStringLiteral("UPDATE SUBPASTA SET DESCRICAO = 'RECEITAS' WHERE ID_SUBPAS = 2"));
    }

    // ---- descriptions ----

    void shortDescriptionsAreRefused_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        // For every screen: "AB" is refused, "  AB  " is refused as well (blanks do not count
        // toward the length), and "ABC", three characters, is saved.
        for (const char* screen : {"GESTORA", "CREDOR", "SUBPASTA"}) {
            QTest::addRow("%s AB", screen) << screen << "AB" << false;
            QTest::addRow("%s blanks around AB", screen) << screen << "  AB  " << false;
            QTest::addRow("%s ABC", screen) << screen << "ABC" << true;
        }
    }
    void shortDescriptionsAreRefused() {
        QFETCH(QString, screen);
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        ScriptedDialogsScope dialogs;
        std::unique_ptr<SimpleRegister> s;
        if (screen == QLatin1String("GESTORA")) s = open<TF_Gestora>();
        if (screen == QLatin1String("CREDOR")) s = open<TF_Credor>();
        if (screen == QLatin1String("SUBPASTA")) s = open<TF_SubPasta>();
        const int before = f.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + screen).toInt();
        s->btnIncluir->click();
        typeDescription(*s, typed);
        s->btnGravar->click();
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + screen).toInt(),
                 before + (saved ? 1 : 0));
        QCOMPARE(s->listInFront(), saved);
        QCOMPARE(dialogs->log, saved ? QStringList{} : QStringList{"message: :: Descrição inválida! ::"});
        // A refused save leaves the screen in edit mode with Gravar still enabled, so the user can
        // correct the text.
        if (!saved) QVERIFY(s->btnGravar->isEnabled());
    }

    void enterInTheDescription_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("saves");
        QTest::newRow("GESTORA") << "GESTORA" << true;
        QTest::newRow("CREDOR") << "CREDOR" << true;
        // Enter saves on units and creditors; on sub-folders it only moves focus to Cancelar.
        QTest::newRow("SUBPASTA") << "SUBPASTA" << false;
    }
    void enterInTheDescription() {
        QFETCH(QString, screen);
        QFETCH(bool, saves);
        ScriptedDialogsScope dialogs;
        std::unique_ptr<SimpleRegister> s;
        if (screen == QLatin1String("GESTORA")) s = open<TF_Gestora>();
        if (screen == QLatin1String("CREDOR")) s = open<TF_Credor>();
        if (screen == QLatin1String("SUBPASTA")) s = open<TF_SubPasta>();
        // The window must be exposed and active for focus to land in the description; QTRY waits
        // until it does.
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        s->activateWindow();
        s->btnIncluir->click();
        QTRY_VERIFY(s->db_descricao->hasFocus());
        const int before = f.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + screen).toInt();
        // Enter on an empty description shows the message and keeps focus in the field, so nothing
        // is saved yet.
        pressEnter(s->db_descricao); // empty
        QCOMPARE(dialogs->log, QStringList{"message: A DESCRIÇÃO deve ser preenchida!"});
        QVERIFY(s->db_descricao->hasFocus());
        dialogs->log.clear();
        QTest::keyClicks(s->db_descricao, QStringLiteral("NOVA DESCRICAO"));
        pressEnter(s->db_descricao);
        QVERIFY(dialogs->log.isEmpty());
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + screen).toInt(),
                 before + (saves ? 1 : 0));
        QCOMPARE(s->listInFront(), saves);
        if (!saves) {
            QVERIFY(!s->db_descricao->hasFocus());
            QVERIFY(s->btnCancelar->hasFocus());
        }
    }

    // ---- managing units ----

    void unitIncludedHereBelongsToTheOpenYear() {
        addUnit(4, QStringLiteral("GABINETE"));
        ScriptedDialogsScope dialogs;
        auto s = open<TF_Gestora>();
        QCOMPARE(s->windowTitle(),
                 QStringLiteral("Sistema de Gestão Eletrônica de Documentos - GED :: Cadastro de GESTORAS "));
        s->btnIncluir->click();
        // Unit 4 exists, so the next code is 5.
        QCOMPARE(s->db_codigo->text(), QStringLiteral("5"));
        QCOMPARE(s->lbCodigo->text(), QStringLiteral("Gestora"));
        QCOMPARE(s->db_descricao->toolTip(), QStringLiteral("Informe a Descrição da Topografia"));
        typeDescription(*s, QStringLiteral("SECRETARIA DE OBRAS"));
        s->btnGravar->click();
        QVERIFY(dialogs->log.isEmpty());
        const auto rows =
            f.select(QStringLiteral("SELECT DESCRICAO, EXERCICIO FROM GESTORA WHERE ID_GES = 5"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toString(), QStringLiteral("SECRETARIA DE OBRAS"));
        // Trimmed because the stored year may come back padded; the unit gets 2024 without the
        // user typing it.
        QCOMPARE(rows.first().at(1).toString().trimmed(), QStringLiteral("2024"));
    }

    void unitWithProcessesIsNotDeleted() {
        unitsWithProcesses();
        addUnit(8, QStringLiteral("SEM PROCESSOS"));
        ScriptedDialogsScope dialogs;
        dialogs->confirmAnswers = {true};
        auto s = open<TF_Gestora>();
        // The list runs 3, 7, 8, so row 0 is unit 3 and row 2 is unit 8.
        selectRow(*s, 0); // 3
        s->btnExcluir->click();
        // Unit 3 is refused before any confirm is asked, so the single scripted answer is left for
        // unit 8.
        QCOMPARE(dialogs->log, QStringList{"message: Existem Documentos com esta Gestora!"});
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM GESTORA WHERE ID_GES = 3")).toInt(), 1);
        dialogs->log.clear();
        selectRow(*s, 2); // 8
        s->btnExcluir->click();
        QCOMPARE(dialogs->log, QStringList{"confirm: Confirma Exclusão?"});
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM GESTORA WHERE ID_GES = 8")).toInt(), 0);
    }

    void unitMovePassword() {
        // The password is the entity code without its first letter: P231 gives 231, F001 gives
        // 001.
        QCOMPARE(registers::UnitMovePassword(QStringLiteral("P231")), QStringLiteral("231"));
        QCOMPARE(registers::UnitMovePassword(QStringLiteral("F001")), QStringLiteral("001"));
    }

    // F7 in the list: destination, then the masked password built from the entity code (P231: 231).
    void movingAUnit_data() {
        // Each "<cancel>" becomes nullopt in inputAnswers, which stands for a cancelled prompt.
        QTest::addColumn<QStringList>("answers"); // "<cancel>" cancels that prompt
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("right password")
            << QStringList{"7", "231"} << true
            << QStringList{"input: Digite Código Destino:", "input: Digite a Senha:"};
        QTest::newRow("blanks around the code")
            << QStringList{" 7 ", "231"} << true
            << QStringList{"input: Digite Código Destino:", "input: Digite a Senha:"};
        QTest::newRow("wrong password")
            << QStringList{"7", "123"} << false
            << QStringList{"input: Digite Código Destino:", "input: Digite a Senha:"};
        QTest::newRow("password cancelled")
            << QStringList{"7", "<cancel>"} << false
            << QStringList{"input: Digite Código Destino:", "input: Digite a Senha:"};
        // A blank destination, like a cancelled one, stops before the password is asked.
        QTest::newRow("no destination")
            << QStringList{"  "} << false << QStringList{"input: Digite Código Destino:"};
        QTest::newRow("destination cancelled")
            << QStringList{"<cancel>"} << false << QStringList{"input: Digite Código Destino:"};
        // The destination is parsed only after the password prompt, so the error comes third.
        QTest::newRow("not a number")
            << QStringList{"7A", "231"} << false
            << QStringList{"input: Digite Código Destino:", "input: Digite a Senha:",
                           "error: '7A' não é um número inteiro válido."};
    }
    void movingAUnit() {
        QFETCH(QStringList, answers);
        QFETCH(bool, moved);
        QFETCH(QStringList, log);
        unitsWithProcesses();
        ScriptedDialogsScope dialogs;
        for (const QString& answer : answers)
            dialogs->inputAnswers << (answer == QLatin1String("<cancel>") ? std::nullopt
                                                                          : std::optional<QString>(answer));
        auto s = open<TF_Gestora>();
        bool masked = false;
        // Records whether MaskInputEvent reached the screen. Returning false lets every event
        // through unchanged.
        struct MaskSeen : QObject {
            bool& seen;
            explicit MaskSeen(bool& s) : seen(s) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == MaskInputEvent) seen = true;
                return false;
            }
        } watcher(masked);
        s->installEventFilter(&watcher);
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        selectRow(*s, 0); // 3
        s->DBGrid1->setFocus();
        // F7 works on the grid; moveOnlyFromTheList shows it does nothing in the search field.
        QTest::keyClick(s->DBGrid1, Qt::Key_F7);
        QCOMPARE(dialogs->log, log);
        // On a move, every PASTA, ACERVO and DETALHES row of unit 3 goes to 7, so each table reads
        // 7, 7, 7; otherwise each keeps 3, 3, 7.
        const QList<int> before{3, 3, 7};
        const QList<int> after{7, 7, 7};
        for (const char* table : {"PASTA", "ACERVO", "DETALHES"})
            QCOMPARE(unitsOf(QLatin1String(table)), moved ? after : before);
        // The move records the destination in unit 3's ATUAL. Unit 7's ATUAL stays null in every
        // case.
        QCOMPARE(atual(3), moved ? QVariant(7) : QVariant());
        QVERIFY(atual(7).isNull());
        if (answers.size() > 1) {
            // The password prompt counts as reached when answers has two entries. Its caption
            // comes second, and its masking is confirmed by the event, which QTRY waits for.
            QCOMPARE(dialogs->inputCaptions, (QStringList{"Autenticação", "Senha"}));
            QTRY_VERIFY(masked);
        }
        if (moved) {
            // The unit keeps its own code; the list shows where its processes went, on the same row.
            QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM GESTORA WHERE ID_GES = 3")).toInt(), 1);
            // The data set stays on unit 3 after the move.
            QCOMPARE(f.dados->cdsGestora.asInteger(QStringLiteral("ID_GES")), 3);
            // ATUAL is the model's last column, and row 0 shows 7 there.
            const int atualColumn = int(s->model().columnCount()) - 1;
            QCOMPARE(s->model().fieldName(atualColumn), QStringLiteral("ATUAL"));
            QCOMPARE(s->model().index(0, atualColumn).data().toInt(), 7);
        }
    }

    // A failure half-way (unit 7 already holds the same cheque of that process) leaves everything as it was.
    void aFailedMoveChangesNothing() {
        unitsWithProcesses();
        // Moving unit 3's P0000002 cheque (ID_CHE 1) to unit 7 would collide with this row, so the
        // move fails part-way through.
        f.exec(QStringLiteral(
            "INSERT INTO DETALHES (ID_CHE, ID_GES, PROCESSO, CHEQUE) VALUES (1, 7, 'P0000002', '9')"));
        ScriptedDialogsScope dialogs;
        dialogs->inputAnswers = {QStringLiteral("7"), QStringLiteral("231")};
        auto s = open<TF_Gestora>();
        selectRow(*s, 0);
        s->DBGrid1->setFocus();
        QTest::keyClick(s->DBGrid1, Qt::Key_F7);
        // Two prompts plus the key violation error.
        QCOMPARE(dialogs->log.size(), 3);
        QVERIFY2(dialogs->log.last().startsWith(QStringLiteral("error: ")) &&
                     dialogs->log.last().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")),
                 qPrintable(dialogs->log.last()));
        QCOMPARE(unitsOf(QStringLiteral("PASTA")), (QList<int>{3, 3, 7}));
        QCOMPARE(unitsOf(QStringLiteral("ACERVO")), (QList<int>{3, 3, 7}));
        // All tables keep their old units, including the extra row, and ATUAL stays null, so none
        // of the steps before the failure survive.
        QCOMPARE(unitsOf(QStringLiteral("DETALHES")), (QList<int>{3, 3, 7, 7}));
        QVERIFY(atual(3).isNull());
        QVERIFY(s->isVisible());
        // The screen goes on working.
        s->btnIncluir->click();
        // The next code after units 3 and 7 is 8, so the screen still works after the failed move.
        QCOMPARE(s->db_codigo->text(), QStringLiteral("8"));
        s->btnCancelar->click();
    }

    void moveOnlyFromTheList() {
        unitsWithProcesses();
        ScriptedDialogsScope dialogs;
        auto s = open<TF_Gestora>();
        // F7 in the search field raises no prompt.
        QTest::keyClick(s->edtLocalizar, Qt::Key_F7);
        QVERIFY(dialogs->log.isEmpty());
    }

    // ---- creditors ----

    void creditorInUseStaysInTheList() {
        f.exec(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (2, 'FORNECEDOR')"));
        // This document uses creditor 2 (ID_CRE 2), which makes that creditor in use.
        f.exec(QStringLiteral(
            "INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, PROCESSO, "
            "DATINC, DATDOC, DESCRICAO, CAMINHO, ID_SUBPAS) VALUES (1, 3, 1, 1, 0, 2, 'T', 'P1', "
            "CURRENT_DATE, CURRENT_DATE, 'D', 'C:\\', 1)"));
        ScriptedDialogsScope dialogs;
        dialogs->confirmAnswers = {true};
        auto s = open<TF_Credor>();
        selectRow(*s, 1); // 2
        s->btnExcluir->click();
        // Here the confirm comes first and the refusal follows, unlike units, where the document
        // check runs before any confirm.
        QCOMPARE(dialogs->log,
                 (QStringList{"confirm: Confirma Exclusão?",
                              "message: Exclusão não permitida, Item utilizado em outra tabela !"}));
        // The list still shows both creditors after the refused delete.
        QCOMPARE(RegisterFixture::gridColumn(s->DBGrid1, 0), (QStringList{"1", "2"}));
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM CREDOR WHERE ID_CRE = 2")).toInt(), 1);
    }
};

// QTEST_MAIN creates the QApplication that the screens and key events need.
QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
