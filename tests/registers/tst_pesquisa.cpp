/*
 * Tests the search dialog TF_Pesquisa, the query text from PesquisaSQL and the AbrirPesquisa entry
 * points against a real database that TestWorkstation creates and TDados' SQLConexao opens.
 * initTestCase builds the database and opens the connection once. init empties GESTORA and reloads
 * six rows before each test, so every test starts with keys 0, 1, 7, 12 and 30, where 12 is stored
 * twice. Tests that go through AbrirPesquisa open the dialog modally, so they queue their key
 * presses with whenShown before the call, and those presses run inside the dialog's event loop.
 * ScriptedDialogsScope records the messages the code would show as a log, and each test checks
 * that log is empty or holds the expected error.
 */
#include "data/dados.h"
#include "data/location.h"
#include "registers/pesquisa.h"
#include "scripteddialogs.h"
#include "testworkstation.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

// The search dialog on a real document database, through the data module's document connection.
class TestPesquisa : public QObject {
    Q_OBJECT

    TestWorkstation ws;
    // Built in initTestCase only after the workstation has created the base and the document, so
    // it is held by pointer rather than as a plain member.
    std::unique_ptr<TDados> dados;

    // Each statement commits on its own, so the dialog's queries see it at once.
    void exec(const QString& sql, const QVariantList& p = {}) { dados->SQLConexao.execute(sql, p); }
    // The year defaults to 2024. The same id can be stored again with another year, which init
    // uses to check that the list shows the unit once.
    void addUnit(int id, const QString& name, const QString& year = QStringLiteral("2024")) {
        exec(QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (?, ?, ?)"),
             {id, name, year});
    }

    // Table, key column and description column, in the order PesquisaSQL places them in the
    // expected query (FROM GESTORA, first column ID_GES, filter on DESCRICAO).
    static PesquisaParams gestora() {
        return {QStringLiteral("GESTORA"), QStringLiteral("ID_GES"), QStringLiteral("DESCRICAO")};
    }
    // The keys the grid lists, top to bottom (every packet read).
    static QList<int> listed(TF_Pesquisa& dialog) {
        // The model can load rows in packets (rowsArriveInPackets sees 100 of 250 at first), so it
        // is fetched until canFetchMore is false before the keys are compared.
        QAbstractItemModel* model = dialog.grid()->model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        QList<int> keys;
        for (int row = 0; row < model->rowCount(); ++row)
            keys << model->index(row, 0).data().toInt();
        return keys;
    }
    // Runs `steps` on the search dialog once it is shown modally (the dialog is closed if they leave it open,
    // so a failing run does not hang).
    static void whenShown(std::function<void(TF_Pesquisa&)> steps) {
        // A zero-delay timer fires only once the event loop runs, which is inside the modal loop
        // that AbrirPesquisa starts. whenShown must therefore be called before AbrirPesquisa, or
        // the steps never reach the dialog.
        QTimer::singleShot(0, [steps] {
            auto* dialog = qobject_cast<TF_Pesquisa*>(QApplication::activeModalWidget());
            // If the active modal widget is not a search dialog, the steps are skipped rather than
            // run on something else.
            if (!dialog) return;
            steps(*dialog);
            // Rejecting ends the modal loop, so AbrirPesquisa returns even when the steps neither
            // picked a row nor closed the dialog.
            if (dialog->isVisible()) dialog->reject();
        });
    }

private slots:
    // The order matters: the workstation files exist before the data module is built, and
    // EntityRead runs before the connection opens.
    void initTestCase() {
        ws.createBase();
        ws.createDocument();
        dados = std::make_unique<TDados>();
        data::EntityRead(*dados);
        dados->SQLConexao.open();
    }

    void init() {
        // Rows that earlier tests added (40, 41, 42, or the 250 packet rows) are removed here, so
        // the expected key lists hold in any test order.
        exec(QStringLiteral("DELETE FROM GESTORA"));
        addUnit(12, QStringLiteral("SECRETARIA DE SAUDE"));
        // Same key and description as the row above. The expected lists show 12 once, because the
        // query selects distinct key and description pairs.
        addUnit(12, QStringLiteral("SECRETARIA DE SAUDE"), QStringLiteral("2023")); // same unit, earlier year
        addUnit(1, QStringLiteral("GABINETE DO PREFEITO"));
        addUnit(7, QStringLiteral("Fundo Municipal de Saude"));
        addUnit(30, QStringLiteral("SECRETARIA DE EDUCACAO"));
        // Key 0 matches "SAUDE" and "SEM CODIGO"; noPick relies on Enter on this row picking
        // nothing.
        addUnit(0, QStringLiteral("UNIDADE SEM CODIGO SAUDE"));
    }

    void queryText() {
        // The second argument, 100, becomes the VARCHAR length of the cast. The filter uses
        // containing under the WIN_PTBR collation, and the rows come back ordered by the key.
        QCOMPARE(PesquisaSQL(gestora(), 100),
                 QStringLiteral("SELECT distinct ID_GES,descricao FROM GESTORA WHERE CAST(DESCRICAO AS VARCHAR(100) "
                                "CHARACTER SET WIN1252) COLLATE WIN_PTBR containing :descricao ORDER BY ID_GES"));
        // A table name carrying a second statement is refused with invalid_argument, and so is an
        // empty key column.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 PesquisaSQL({QStringLiteral("GESTORA; DELETE FROM GESTORA"),
                                              QStringLiteral("ID_GES"), QStringLiteral("DESCRICAO")}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PesquisaSQL({QStringLiteral("GESTORA"), QString(),
                                                                     QStringLiteral("DESCRICAO")}));
    }

    void opensWithEveryUnitInKeyOrder() {
        TF_Pesquisa dialog(dados->SQLConexao, gestora());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Keys come back ascending, with 12 only once even though it is stored for 2024 and 2023.
        QCOMPARE(listed(dialog), (QList<int>{0, 1, 7, 12, 30}));
        QCOMPARE(dialog.grid()->model()->index(3, 1).data().toString(),
                 QStringLiteral("SECRETARIA DE SAUDE"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa: "));
        // Window, grid and edit sizes are pinned exactly, so any layout change shows up here.
        QCOMPARE(dialog.size(), QSize(718, 276));
        QCOMPARE(dialog.grid()->size(), QSize(711, 211));
        QCOMPARE(dialog.edtChave()->width(), 608);
        QVERIFY(dialog.edtChave()->text().isEmpty());
        QVERIFY(dialog.edtChave()->hasFocus());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lbStatus"))->text(),
                 QStringLiteral("Informe a Chave para Pesquisa"));
        QCOMPARE(dialog.btnExecutar()->toolTip(), QStringLiteral("Executar consulta."));
        QCOMPARE(dialog.btnFechar()->toolTip(), QStringLiteral("Fechar janela."));
        QVERIFY(dialog.btnExecutar()->text().isEmpty() && !dialog.btnExecutar()->icon().isNull());
        QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        // codigo stays 0 while nothing has been picked.
        QCOMPARE(dialog.codigo(), 0);
    }

    void typingFilters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("keys");
        // Key 7 is stored in mixed case ("Fundo Municipal de Saude") and still matches, and key 0
        // matches through "SEM CODIGO SAUDE".
        QTest::newRow("part of a word, any case in the table") << "SAUDE"
                                                               << "SAUDE" << QList<int>{0, 7, 12};
        QTest::newRow("typed in lower case") << "saude"
                                             << "SAUDE" << QList<int>{0, 7, 12};
        // The edit keeps the blanks as typed, yet only key 1 is found, so the blanks must be
        // trimmed before the filter is applied.
        QTest::newRow("blanks around are ignored") << " PREFEITO  "
                                                   << " PREFEITO  " << QList<int>{1};
        // "CRETAR" sits inside "SECRETARIA", so units 12 and 30 match and no other unit does.
        QTest::newRow("inside a word") << "CRETAR"
                                       << "CRETAR" << QList<int>{12, 30};
        QTest::newRow("nothing matches") << "HOSPITAL"
                                         << "HOSPITAL" << QList<int>{};
        // The edit accepts only 100 characters, the same length as the cast, so the 101st 'A' is
        // dropped, and no name contains 100 A's.
        QTest::newRow("longer than the column") << QString(101, 'A') << QString(100, 'A') << QList<int>{};
        // The quote reaches the query as text without raising an error, which the empty log at the
        // end of typingFilters confirms.
        QTest::newRow("quote in the text") << "D'AGUA"
                                           << "D'AGUA" << QList<int>{};
    }
    void typingFilters() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QList<int>, keys);
        ScriptedDialogsScope dialogs;
        TF_Pesquisa dialog(dados->SQLConexao, gestora());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Keys are typed one by one and the list follows them without Enter; the list is compared
        // right after typing.
        QTest::keyClicks(dialog.edtChave(), typed);
        QCOMPARE(dialog.edtChave()->text(), shown);
        QCOMPARE(listed(dialog), keys);
        // Clearing the text brings back the full five-key list.
        dialog.edtChave()->clear(); // deleting the text lists every unit again
        QCOMPARE(listed(dialog), (QList<int>{0, 1, 7, 12, 30}));
        QVERIFY(dialogs->log.isEmpty());
    }

    // Units named by the import ("EDUCAçãO": ASCII letters upper-cased) and by a screen ("ELÉTRICA") are
    // found whatever case and accents are typed.
    void accentInsensitiveSearch_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        // Unit 41 mixes upper-case ASCII with lower-case accented letters, and unit 30 has no
        // accents. Both are expected for every spelling, relying on the WIN_PTBR collation
        // ignoring case and accents.
        QTest::newRow("educação") << "educação" << QList<int>{30, 41};
        QTest::newRow("EDUCACAO") << "EDUCACAO" << QList<int>{30, 41};
        QTest::newRow("Educaçao") << "Educaçao" << QList<int>{30, 41};
        QTest::newRow("eletrica") << "eletrica" << QList<int>{42};
        QTest::newRow("ELÉTRICA") << "ELÉTRICA" << QList<int>{42};
        // "ELETRICO" is not contained in "ELÉTRICA", so nothing is found even with accents
        // ignored.
        QTest::newRow("eletrico") << "eletrico" << QList<int>{};
    }
    void accentInsensitiveSearch() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        addUnit(41, QStringLiteral("SECRETARIA DE EDUCAçãO ESPECIAL"));
        addUnit(42, QStringLiteral("FUNDO DE ENERGIA ELÉTRICA"));
        ScriptedDialogsScope dialogs;
        TF_Pesquisa dialog(dados->SQLConexao, gestora());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.edtChave(), typed);
        QCOMPARE(listed(dialog), keys);
        QVERIFY(dialogs->log.isEmpty());
    }

    void buttonRunsTheSearchAndMovesToTheGrid() {
        TF_Pesquisa dialog(dados->SQLConexao, gestora());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.edtChave(), QStringLiteral("EDUCACAO"));
        // This row is committed after the typing, and the list still shows only 30, because the
        // typed filter is not queried again until the button is clicked.
        exec(QStringLiteral(
            "INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (40, 'CRECHE EDUCACAO', '2024')"));
        QCOMPARE(listed(dialog), QList<int>{30});
        QTest::mouseClick(dialog.btnExecutar(), Qt::LeftButton);
        QCOMPARE(listed(dialog), (QList<int>{30, 40}));
        // Clicking the button also moves focus to the grid, ready for a pick.
        QVERIFY(dialog.grid()->hasFocus());
    }

    void enterMovesFromTheSearchBoxToTheGrid() {
        TF_Pesquisa dialog(dados->SQLConexao, gestora());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.edtChave(), QStringLiteral("GABINETE"));
        // Enter in the search box only moves focus to the grid; the dialog stays open and nothing
        // is picked.
        QTest::keyClick(dialog.edtChave(), Qt::Key_Return);
        QVERIFY(dialog.grid()->hasFocus());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.codigo(), 0);
    }

    // The capture screen's road: search, pick with Enter, the code lands in the unit field.
    void pickingWritesTheCode() {
        ScriptedDialogsScope dialogs;
        QLineEdit gestoraField;
        gestoraField.setText(QStringLiteral("5"));
        // Queued before AbrirPesquisa, which opens the dialog modally and blocks until it closes.
        whenShown([](TF_Pesquisa& dialog) {
            QTest::keyClicks(dialog.edtChave(), QStringLiteral("saude"));
            QTest::keyClick(dialog.edtChave(), Qt::Key_Return);
            QTest::keyClick(dialog.grid(), Qt::Key_Down);
            // After "saude" the rows are 0, 7, 12. Starting on row 0, two Downs reach key 12,
            // which Enter then picks.
            QTest::keyClick(dialog.grid(), Qt::Key_Down); // 0, 7, 12
            QTest::keyClick(dialog.grid(), Qt::Key_Return);
        });
        // The field overload writes the picked key into the field, returns true, and leaves the
        // table, key and description columns in PesquisaAtual.
        QVERIFY(AbrirPesquisa(&gestoraField, QStringLiteral("GESTORA"), QStringLiteral("ID_GES"),
                              QStringLiteral("DESCRICAO")));
        QCOMPARE(gestoraField.text(), QStringLiteral("12"));
        QCOMPARE(PesquisaAtual.tabela, QStringLiteral("GESTORA"));
        QCOMPARE(PesquisaAtual.chave, QStringLiteral("ID_GES"));
        QCOMPARE(PesquisaAtual.campo, QStringLiteral("DESCRICAO"));
        QVERIFY(dialogs->log.isEmpty());
    }

    // Ways out without a pick leave the field as it was.
    void noPick_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // Qt::Key_unknown: no key, the close button instead
        // An empty search with Key_unknown exercises the close button instead of a key.
        QTest::newRow("Fechar janela.") << "" << int(Qt::Key_unknown);
        QTest::newRow("Esc") << "SAUDE" << int(Qt::Key_Escape);
        QTest::newRow("Enter in an empty grid") << "HOSPITAL" << int(Qt::Key_Return);
        QTest::newRow("Enter on unit 0") << "SEM CODIGO" << int(Qt::Key_Return);
        // With no filter, row 0 is key 0 as well, so Enter there counts as no pick, just as it
        // does after "SEM CODIGO".
        QTest::newRow("Enter on unit 0 among others") << "" << int(Qt::Key_Enter);
    }
    void noPick() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        ScriptedDialogsScope dialogs;
        QLineEdit gestoraField;
        gestoraField.setText(QStringLiteral("5"));
        bool closed = false;
        whenShown([&](TF_Pesquisa& dialog) {
            QTest::keyClicks(dialog.edtChave(), typed);
            // Return first moves focus to the grid, where the key under test is then pressed.
            QTest::keyClick(dialog.edtChave(), Qt::Key_Return);
            if (key == Qt::Key_unknown)
                QTest::mouseClick(dialog.btnFechar(), Qt::LeftButton);
            else
                QTest::keyClick(dialog.grid(), Qt::Key(key));
            // Read before whenShown's own reject runs, so closed is true only if the key or the
            // button itself closed the dialog.
            closed = !dialog.isVisible();
        });
        QVERIFY(!AbrirPesquisa(&gestoraField, QStringLiteral("GESTORA"), QStringLiteral("ID_GES"),
                               QStringLiteral("DESCRICAO")));
        QVERIFY(closed);
        QCOMPARE(gestoraField.text(), QStringLiteral("5"));
        QVERIFY(dialogs->log.isEmpty());
    }

    void rowsArriveInPackets() {
        exec(QStringLiteral("DELETE FROM GESTORA"));
        // 250 rows is more than the 100 the grid shows at first, so at least two more packets must
        // be read.
        for (int i = 1; i <= 250; ++i)
            addUnit(i, QStringLiteral("UNIDADE %1").arg(i));
        ScriptedDialogsScope dialogs;
        int code = -1;
        whenShown([&](TF_Pesquisa& dialog) {
            QAbstractItemModel* model = dialog.grid()->model();
            QCOMPARE(model->rowCount(), 100);
            dialog.grid()->setFocus();
            // Each Ctrl+End goes to the last row loaded so far and triggers the next packet. Up to
            // ten tries are allowed; the loop ends once row 249, key 250, is current.
            for (int i = 0; i < 10 && dialog.grid()->currentIndex().row() < 249;
                 ++i) { // the grid reads on as it scrolls down
                QTest::keyClick(dialog.grid(), Qt::Key_End, Qt::ControlModifier);
                QCoreApplication::processEvents();
            }
            QCOMPARE(model->rowCount(), 250);
            QCOMPARE(dialog.grid()->currentIndex().row(), 249);
            QTest::keyClick(dialog.grid(), Qt::Key_Return);
        });
        // The overload without a field returns the picked key itself.
        code =
            AbrirPesquisa(QStringLiteral("GESTORA"), QStringLiteral("ID_GES"), QStringLiteral("DESCRICAO"));
        QCOMPARE(code, 250);
        QVERIFY(dialogs->log.isEmpty());
    }

    void databaseErrorIsShownAndPicksNothing() {
        ScriptedDialogsScope dialogs;
        QLineEdit field;
        field.setText(QStringLiteral("5"));
        // A missing table makes the query fail. The error text, which names the table, is logged
        // once, the call returns false, and the field keeps "5".
        QVERIFY(!AbrirPesquisa(&field, QStringLiteral("NAOEXISTE"), QStringLiteral("ID_GES"),
                               QStringLiteral("DESCRICAO")));
        QCOMPARE(field.text(), QStringLiteral("5"));
        QCOMPARE(dialogs->log.size(), 1);
        QVERIFY(dialogs->log.first().startsWith(QStringLiteral("error: ")));
        QVERIFY2(dialogs->log.first().contains(QStringLiteral("NAOEXISTE")),
                 qPrintable(dialogs->log.first()));
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the modal loop need.
QTEST_MAIN(TestPesquisa)
#include "tst_pesquisa.moc"
