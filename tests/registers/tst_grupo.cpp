/*
 * Drives the groups register TF_Grupo on the fixture's document database through its buttons, keys
 * and labels, then checks the widgets and the GRUPO and SUBGRUPO rows. init rewrites both tables
 * before every test. Each test opens a new screen under a ScriptedDialogsScope, which takes
 * confirmation answers from confirmAnswers and records each message in log. Subgroups entered
 * while a group is being included or changed wait in the data module's cdsSubGrupo. They are
 * written only when the group itself is saved with btnGravar, under the group's final code, and
 * cancelling the group drops them.
 */
#include "registerfixture.h"
#include "registers/datasetmodel.h"
#include "registers/tfgrupo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// The groups register with its subgroups on a real document database, driven through its buttons and keys.
class TestGrupo : public QObject {
    Q_OBJECT

    RegisterFixture f;

    // Shows the screen and waits until it is exposed, so later focus checks can pass. If exposure
    // times out, the screen is returned without being activated.
    std::unique_ptr<TF_Grupo> open() {
        auto s = std::make_unique<TF_Grupo>(*f.dados, nullptr);
        s->show();
        if (!QTest::qWaitForWindowExposed(s.get())) return s;
        s->activateWindow();
        return s;
    }
    // Moves the list grid's current index; Alterar, Excluir and the label click then act on that
    // row.
    static void selectRow(TF_Grupo& s, int row) { s.DBGrid1->setCurrentIndex(s.model().index(row, 0)); }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Clears the box first, because keyClicks adds to the text already there, and a new group
    // starts with a proposed description.
    static void retype(QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Incluir, Alterar, Excluir, Cancelar, Gravar, Finalizar of the subgroup tab.
    static QList<bool> subButtons(const TF_Grupo& s) {
        return {s.btnSubIncluir->isEnabled(),  s.btnSubAlterar->isEnabled(), s.btnSubExcluir->isEnabled(),
                s.btnSubCancelar->isEnabled(), s.btnSubGravar->isEnabled(),  s.btnSubFinalizar->isEnabled()};
    }
    static QList<bool> groupButtons(const TF_Grupo& s) {
        return {s.btnGravar->isEnabled(), s.btnCancelar->isEnabled()};
    }
    // Reads straight from the database, past the screen's caches, as 'code description' strings in
    // code order.
    QStringList subgroupsOf(int group) {
        QStringList rows;
        for (const QVariantList& r : f.select(
                 QStringLiteral("SELECT ID_SUB, DESCRICAO FROM SUBGRUPO WHERE ID_GRU = ? ORDER BY ID_SUB"),
                 {group}))
            rows << r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString();
        return rows;
    }

private slots:
    void initTestCase() { f.setUp(); }

    // Groups 1 to 4; group 1 has subgroups 1, 2 and 3, group 2 subgroup 7.
    void init() {
        f.exec(QStringLiteral("DELETE FROM SUBGRUPO"));
        f.exec(QStringLiteral("DELETE FROM GRUPO"));
        for (int g = 1; g <= 4; ++g)
            f.exec(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (?, ?)"),
                   {g, QStringLiteral("GRUPO %1").arg(g)});
        // Subgroup 7 under group 2 is the largest subgroup code of all, which the numbering in
        // newGroupWithSubgroups depends on.
        for (const auto& [g, sub] : QList<QPair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 7}})
            f.exec(QStringLiteral("INSERT INTO SUBGRUPO (ID_GRU, ID_SUB, DESCRICAO) VALUES (?, ?, ?)"),
                   {g, sub, QStringLiteral("SUB %1").arg(sub)});
    }

    void opensSortedByDescription() {
        ScriptedDialogsScope dialogs;
        auto s = open();
        QCOMPARE(s->lbTitulo->text(), QStringLiteral("GRUPOS "));
        QCOMPARE(s->sortField(), QStringLiteral("DESCRICAO"));
        QCOMPARE(s->model().columnCount(), 2);
        // Until a group is being edited, the subgroup page and all six subgroup buttons are
        // disabled.
        QVERIFY(!s->PageControl1->isEnabled());
        QCOMPARE(subButtons(*s), (QList<bool>{false, false, false, false, false, false}));
        // The existence check matches both the group and the subgroup code, so a code is only
        // taken within its own group.
        QCOMPARE(TF_Grupo::ExistenceQuery,
                 QStringLiteral("SELECT id_gru as cod1,id_sub as cod2 FROM SUBGRUPO where id_gru=:id_gru and "
                                "id_sub=:id_sub order by ID_GRU"));
        QVERIFY(dialogs->log.isEmpty());
    }

    void newGroupWithSubgroups() {
        ScriptedDialogsScope dialogs;
        auto s = open();
        s->btnIncluir->click();
        // Including proposes code 5, the largest of groups 1 to 4 plus one.
        QCOMPARE(s->db_idGru->text(), QStringLiteral("5"));
        QCOMPARE(s->db_descricao->text(), QStringLiteral("GRUPO 5"));
        QTRY_VERIFY(s->db_descricao->hasFocus());
        retype(s->db_descricao, QStringLiteral("contratos"));
        // Enter on the description opens the subgroup page. Its panel and grid stay locked until a
        // subgroup action starts.
        enter(s->db_descricao);
        QVERIFY(s->PageControl1->isEnabled());
        QCOMPARE(s->PageControl1->currentWidget(), s->tsSubGrupos);
        QVERIFY(!s->pnlSubGrupo->isEnabled());
        QVERIFY(!s->gridSub->isEnabled());
        QCOMPARE(subButtons(*s), (QList<bool>{true, false, false, false, false, true}));

        // A subgroup is numbered after the largest of all groups, though this group has none.
        s->btnSubIncluir->click();
        // 8 is 7, the largest code in SUBGRUPO, plus one.
        QCOMPARE(s->db_idSub->text(), QStringLiteral("8"));
        // The code is accepted first; the description box opens only after Enter on the code.
        QVERIFY(s->db_idSub->isEnabled() && !s->db_subDescricao->isEnabled());
        QCOMPARE(subButtons(*s), (QList<bool>{false, false, false, true, true, false}));
        QCOMPARE(groupButtons(*s), (QList<bool>{false, false}));
        enter(s->db_idSub);
        QVERIFY(!s->db_idSub->isEnabled() && s->db_subDescricao->isEnabled());
        enter(s->db_subDescricao); // empty
        // The empty description is refused with a message and the subgroup stays in edit.
        QCOMPARE(dialogs->log, QStringList{"message: A DESCRIÇÃO deve ser preenchida!"});
        dialogs->log.clear();
        QTest::keyClicks(s->db_subDescricao, QStringLiteral("aditivos"));
        enter(s->db_subDescricao);
        // Accepting the description stores the subgroup in the cache, and the grid shows it
        // upper-cased.
        QCOMPARE(subButtons(*s), (QList<bool>{true, true, true, true, false, true}));
        QCOMPARE(RegisterFixture::gridColumn(s->gridSub, 1), QStringList{"ADITIVOS"});

        // A second one before the group is saved takes the next number, not the same again.
        s->btnSubIncluir->click();
        // 9 counts the unsaved 8 in the cache, not only the database maximum.
        QCOMPARE(s->db_idSub->text(), QStringLiteral("9"));
        enter(s->db_idSub);
        QTest::keyClicks(s->db_subDescricao, QStringLiteral("RESCISOES"));
        s->btnSubGravar->click();
        QVERIFY(subgroupsOf(5).isEmpty()); // nothing written before the group is saved

        // Finalizar leaves the subgroup page and gives Gravar and Cancelar of the group back.
        s->btnSubFinalizar->click();
        QCOMPARE(groupButtons(*s), (QList<bool>{true, true}));
        QCOMPARE(subButtons(*s), (QList<bool>{true, true, true, false, false, true}));
        // Another workstation takes code 5 meanwhile: the group and its subgroups go to 6.
        f.exec(QStringLiteral("INSERT INTO GRUPO (ID_GRU, DESCRICAO) VALUES (5, 'OUTRA ESTACAO')"));
        // The group is written under 6, the next free code when it is saved, and both subgroups
        // follow it to 6; no subgroup is left under 5.
        s->btnGravar->click();
        QVERIFY(s->listInFront());
        QVERIFY(!s->PageControl1->isEnabled());
        QCOMPARE(f.scalar(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE ID_GRU = 6")).toString(),
                 QStringLiteral("CONTRATOS"));
        QCOMPARE(subgroupsOf(6), (QStringList{"8 ADITIVOS", "9 RESCISOES"}));
        QVERIFY(subgroupsOf(5).isEmpty());
        // Renumbering the group raises no message.
        QVERIFY2(dialogs->log.isEmpty(), qPrintable(dialogs->log.join('\n')));
    }

    void twoLetterGroupWritesNothing() {
        ScriptedDialogsScope dialogs;
        auto s = open();
        s->btnIncluir->click();
        retype(s->db_descricao, QStringLiteral("XYZ"));
        enter(s->db_descricao);
        s->btnSubIncluir->click();
        enter(s->db_idSub);
        QTest::keyClicks(s->db_subDescricao, QStringLiteral("SUBGRUPO"));
        s->btnSubGravar->click();
        s->btnSubFinalizar->click();
        // The description is cut to two letters after the subgroup was entered; saving checks it
        // again.
        retype(s->db_descricao, QStringLiteral("AB"));
        s->btnGravar->click();
        // Saving is refused with a message, the data panel stays in front and neither the group
        // nor its pending subgroup reaches the database: the counts stay 4 and 4.
        QVERIFY(dialogs->log.contains(QStringLiteral("message: :: Descrição inválida! ::")));
        QVERIFY(!s->listInFront());
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM GRUPO")).toInt(), 4);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM SUBGRUPO")).toInt(), 4);
        // Cancelling drops the subgroup too.
        s->btnCancelar->click();
        QVERIFY(s->listInFront());
        // Cancel also empties the pending changes of cdsSubGrupo.
        QCOMPARE(f.dados->cdsSubGrupo.changeCount(), 0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM SUBGRUPO")).toInt(), 4);
    }

    void existingSubgroupCode_data() {
        // Code 3 exists under group 1 and is refused. Code 7 exists only under group 2 and is
        // accepted, because the check matches the group too.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("exists");
        QTest::newRow("of this group") << "3" << true;
        QTest::newRow("of another group only") << "7" << false;
        QTest::newRow("free") << "20" << false;
    }
    void existingSubgroupCode() {
        QFETCH(QString, code);
        QFETCH(bool, exists);
        ScriptedDialogsScope dialogs;
        auto s = open();
        selectRow(*s, 0); // GRUPO 1
        // Enters change mode through the handler itself rather than a button click.
        s->btnAlterarClick();
        enter(s->db_descricao);
        QCOMPARE(subButtons(*s), (QList<bool>{true, true, true, false, false, true})); // it has subgroups
        s->btnSubIncluir->click();
        retype(s->db_idSub, code);
        enter(s->db_idSub);
        if (exists) {
            QCOMPARE(dialogs->log, QStringList{"message: :: Sub-Grupo já existente! ::"});
            // After the message the code box stays open and gets focus back for another code.
            QVERIFY(s->db_idSub->isEnabled());
            QTRY_VERIFY(s->db_idSub->hasFocus());
        } else {
            QVERIFY(dialogs->log.isEmpty());
            QVERIFY(s->db_subDescricao->isEnabled());
        }
        // Cancelling the subgroup returns to the same button state as before Incluir.
        s->btnSubCancelar->click();
        QCOMPARE(subButtons(*s), (QList<bool>{true, true, true, false, false, true}));
    }

    void changeAndDeleteSubgroups() {
        ScriptedDialogsScope dialogs;
        // The one scripted answer says Yes to the delete question.
        dialogs->confirmAnswers = {true};
        auto s = open();
        selectRow(*s, 0); // GRUPO 1
        s->btnAlterar->click();
        enter(s->db_descricao);
        QCOMPARE(RegisterFixture::gridColumn(s->gridSub, 0), (QStringList{"1", "2", "3"}));
        // Up and Down move through the subgroups while the panel is locked.
        QTest::keyClick(s->PageControl1, Qt::Key_Down);
        QTest::keyClick(s->PageControl1, Qt::Key_Down);
        QTest::keyClick(s->PageControl1, Qt::Key_Down); // stays on the last
        QCOMPARE(f.dados->cdsSubGrupo.asInteger(QStringLiteral("ID_SUB")), 3);
        QTest::keyClick(s->PageControl1, Qt::Key_Up);
        QCOMPARE(f.dados->cdsSubGrupo.asInteger(QStringLiteral("ID_SUB")), 2);
        // The cdsSubGrupo cursor and the grid's current row move together.
        QCOMPARE(s->gridSub->currentIndex().row(), 1);
        s->btnSubAlterar->click();
        QVERIFY(!s->db_idSub->isEnabled() && s->db_subDescricao->isEnabled());
        QCOMPARE(s->db_subDescricao->text(), QStringLiteral("SUB 2"));
        retype(s->db_subDescricao, QStringLiteral("SUB DOIS"));
        s->btnSubGravar->click();
        // Deleting subgroup 1 asks once, with No as the default button.
        s->gridSub->setCurrentIndex(s->subModel().index(0, 0));
        s->btnSubExcluir->click();
        QCOMPARE(dialogs->log, QStringList{"confirm: Confirma Exclusão?"});
        QVERIFY(dialogs->lastDefaultNo);
        s->btnSubFinalizar->click();
        // Only the group's save writes the edit and the delete: 1 gone, 2 renamed, 3 untouched.
        s->btnGravar->click();
        QCOMPARE(subgroupsOf(1), (QStringList{"2 SUB DOIS", "3 SUB 3"}));
    }

    void deletingAGroupTakesItsSubgroups() {
        // Deleting group 1 asks once and removes its subgroups with it. Group 2's subgroup stays,
        // and the list reloads without group 1.
        ScriptedDialogsScope dialogs;
        dialogs->confirmAnswers = {true};
        auto s = open();
        selectRow(*s, 0); // GRUPO 1
        s->btnExcluir->click();
        QCOMPARE(dialogs->log, QStringList{"confirm: Confirma Exclusão?"});
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE ID_GRU = 1")).toInt(), 0);
        QVERIFY(subgroupsOf(1).isEmpty());
        QCOMPARE(subgroupsOf(2), QStringList{"7 SUB 7"});
        QCOMPARE(RegisterFixture::gridColumn(s->DBGrid1, 0), (QStringList{"2", "3", "4"}));
    }

    void leavingAShortDescription() {
        ScriptedDialogsScope dialogs;
        auto s = open();
        s->btnIncluir->click();
        QTRY_VERIFY(s->db_descricao->hasFocus());
        retype(s->db_descricao, QStringLiteral("AB"));
        // Tabbing out of a two-letter description shows a message and sends focus back. QTRY waits
        // until both show up through the event loop.
        QTest::keyClick(s->db_descricao, Qt::Key_Tab);
        QTRY_COMPARE(dialogs->log, QStringList{"message: Descrição Inválida!"});
        QTRY_VERIFY(s->db_descricao->hasFocus());
        s->btnCancelar->click();
        // Pending events are processed after Cancel to show that leaving the box by cancelling
        // does not bring the message a second time.
        QCoreApplication::processEvents();
        QCOMPARE(dialogs->log.size(), 1);
    }

    void labelClickChangesTheGroup() {
        // Clicking the code label opens the selected row (row 1, group 2) in change mode.
        ScriptedDialogsScope dialogs;
        auto s = open();
        selectRow(*s, 1);
        QTest::mouseClick(s->lbCodigo, Qt::LeftButton);
        QVERIFY(!s->listInFront());
        QCOMPARE(s->lbTop->text(), QStringLiteral("\n A L T E R A Ç Ã O "));
        QCOMPARE(s->db_idGru->text(), QStringLiteral("2"));
        s->btnCancelar->click();
    }
};

// A full application is needed, because the screen is shown and takes focus.
QTEST_MAIN(TestGrupo)
#include "tst_grupo.moc"
