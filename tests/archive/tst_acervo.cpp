/*
 * Each test gets a fresh fixture from init with four documents, opens the screen and drives its
 * widgets by keys, mouse clicks or emitted signals. It then reads the grid titles, the page folder
 * and page list, the preview and the dialog log. QTRY_COMPARE polls wherever the grid is rebuilt
 * after typing. An empty dialog log shows that no message box came up. cleanup destroys the
 * fixture, so no screen or dialog scope outlives a test.
 */
#include "acervofixture.h"
#include "data/dados.h"
#include "pageview/ampliarimg.h"
#include "pageview/pagepreview.h"
#include "typing.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

// The archive query screen: the filters typed as an operator types them, the rows a real database gives
// for them, the page folder and page list of the current row, sorting and clearing.
class TestAcervo : public QObject {
    Q_OBJECT

    std::unique_ptr<AcervoFixture> f;

    // Valid only after f->open() has built the screen.
    TF_Acervo& s() { return *f->screen; }

    // Document 1 fills every filterable column, and its history holds the Con, Che and His.Emp
    // parts that the account, cheque and history filters search. Document 2 carries the commitment
    // 00012 and a quote in its creditor. Document 3 is the only row in unit 5, month 03 and
    // sub-folder 2.
    void documents() {
        f->add({1,
                3,
                1,
                "P0000123",
                "05/2024",
                "ACME LTDA",
                1234.50,
                {},
                "PAGAMENTO Con 0000123456 Che 123.456 His.Emp: ENERGIA E LUZ",
                "02.01.10",
                "339039"});
        // Positional fields: creditor "D'ARC SERVICOS", value 200, commitment "00012", history
        // text.
        f->add(
            {2, 3, 1, "P0000124", "05/2024", "D'ARC SERVICOS", 200.0, "00012", "PAGAMENTO Con 0000999999"});
        f->add({3, 5, 2, "R0000001", "03/2024", "PREFEITURA", 50.0, {}, "RECEITA"});
        // No creditor: never listed, whatever the filters.
        f->add({4, 5, 3, "L0000001", "03/2024", {}, 10.0});
    }

    // Sorts a copy, for checks where the test does not fix the grid order.
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }

private slots:
    void init() {
        f = std::make_unique<AcervoFixture>();
        documents();
    }
    void cleanup() { f.reset(); }

    // With no filter chosen, the query still filters on CREDOR CONTAINING the empty string. Every
    // row with a creditor matches, and document 4, with a NULL CREDOR, does not.
    void opensOnEveryDocumentWithACreditor() {
        f->open();
        QCOMPARE(s().lbTitulo->text(), QStringLiteral("Acervo de Documentos"));
        QCOMPARE(s().size(), QSize(1181, 688));
        QCOMPARE(s().SubPasta->currentText(), QStringLiteral("TODAS"));
        QCOMPARE(s().idGestora->currentText(), QStringLiteral("GOVERNO"));
        QCOMPARE(s().mes->currentText(), QStringLiteral("   "));
        QCOMPARE(s().db_valor->text(), QStringLiteral("0,00"));
        QCOMPARE(s().results().commandText(),
                 QStringLiteral("SELECT * FROM ACERVO WHERE CAST(CREDOR AS VARCHAR(100) CHARACTER SET WIN1252) "
                                "COLLATE WIN_PTBR CONTAINING _WIN1252 ''"));
        QCOMPARE(sorted(f->titles()), (QStringList{"P0000123", "P0000124", "R0000001"}));
        QCOMPARE(f->log(), QStringList());
    }

    // Each filter typed into its field; the grid follows the typing.
    void filters_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("creditor with a quote") << "db_idCre"
                                               << "D'ARC" << QStringList{"P0000124"};
        QTest::newRow("creditor typed in lower case") << "db_idCre"
                                                      << "acme" << QStringList{"P0000123"};
        QTest::newRow("month") << "mes"
                               << "05" << QStringList{"P0000123", "P0000124"};
        QTest::newRow("unit") << "idGestora"
                              << "SECRETARIA DE EDUCACAO" << QStringList{"R0000001"};
        QTest::newRow("sub-folder") << "SubPasta"
                                    << "RECEITAS" << QStringList{"R0000001"};
        QTest::newRow("commitment") << "db_empenho"
                                    << "00012" << QStringList{"P0000124"};
        QTest::newRow("process") << "db_processo"
                                 << "R00" << QStringList{"R0000001"};
        QTest::newRow("value") << "db_valor"
                               << "1234,5" << QStringList{"P0000123"};
        QTest::newRow("budget line") << "dotacao"
                                     << "02.01" << QStringList{"P0000123"};
        QTest::newRow("element") << "elemento"
                                 << "3390" << QStringList{"P0000123"};
        QTest::newRow("bank account") << "conta"
                                      << "123456" << QStringList{"P0000123"};
        QTest::newRow("cheque") << "cheque"
                                << "123456" << QStringList{"P0000123"};
        QTest::newRow("history part") << "parte"
                                      << "luz" << QStringList{"P0000123"};
        QTest::newRow("nothing matches") << "db_idCre"
                                         << "NINGUEM" << QStringList();
    }
    void filters() {
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QStringList, titles);
        f->open();
        QWidget* widget = s().findChild<QWidget*>(field);
        QVERIFY(widget);
        // setCurrentIndex does not raise activated, which Qt emits only on a user's choice, so the
        // signal is emitted by hand to run the same handler.
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            const int index = box->findText(input);
            QVERIFY(index >= 0);
            box->setCurrentIndex(index);
            emit box->activated(index);
        } else {
            // Every field that is not a combo box is taken to be a line edit.
            auto* edit = static_cast<QLineEdit*>(widget);
            edit->setFocus();
            // selectAll makes the typed text replace any initial content, such as "0,00" in the
            // value field.
            edit->selectAll();
            QTest::keyClicks(edit, input);
        }
        QTRY_COMPARE(sorted(f->titles()), titles);
        // With no row left, the folder and page list must also be empty rather than keep the
        // previous row's.
        if (titles.isEmpty()) {
            QCOMPARE(s().pageEntries(), QStringList());
            QCOMPARE(s().caminho(), QString());
        }
        QCOMPARE(f->log(), QStringList());
    }

    // The import stores "ELéTRICA" (ASCII letters upper-cased), the screens "ELÉTRICA": a clerk finds both
    // whatever case and accents are typed.
    void accentInsensitiveFilters_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("titles");
        const QStringList both{"P0000125", "P0000126"};
        QTest::newRow("creditor: elétrica") << "db_idCre" << "elétrica" << both;
        QTest::newRow("creditor: ELETRICA") << "db_idCre" << "ELETRICA" << both;
        QTest::newRow("creditor: Elétrica") << "db_idCre" << "Elétrica" << both;
        QTest::newRow("creditor: araçati") << "db_idCre" << "araçati" << QStringList{"P0000125"};
        QTest::newRow("creditor: ARACATI") << "db_idCre" << "ARACATI" << QStringList{"P0000125"};
        // "eletrico" finds nothing: folding case and accents does not loosen the letters
        // themselves.
        QTest::newRow("creditor: eletrico") << "db_idCre" << "eletrico" << QStringList();
        QTest::newRow("history: educacao") << "parte" << "educacao" << both;
        QTest::newRow("history: EDUCAÇÃO") << "parte" << "EDUCAÇÃO" << both;
        QTest::newRow("history: educaçao") << "parte" << "educaçao" << both;
    }
    void accentInsensitiveFilters() {
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QStringList, titles);
        // Row 5 mixes upper-cased ASCII with lower-case accented letters; row 6 stores upper-case
        // accented letters.
        f->add({5, 3, 1, "P0000125", "05/2024", "ELéTRICA ARAçATI LTDA", 10.0, {}, "SECRETARIA DE EDUCAçãO"});
        f->add({6, 3, 1, "P0000126", "05/2024", "CONSTRUTORA ELÉTRICA", 10.0, {}, "EDUCAÇÃO INFANTIL"});
        f->open();
        auto* edit = s().findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        typeText(edit, input);
        QTRY_COMPARE(sorted(f->titles()), titles);
        QCOMPARE(f->log(), QStringList());
        // The stored bytes are left as they were.
        const auto rows = f->w->select(QStringLiteral("SELECT CREDOR FROM ACERVO WHERE ID_ACE = 5"));
        QCOMPARE(rows.first().first().toString(), QStringLiteral("ELéTRICA ARAçATI LTDA"));
    }

    void monthAndAccountKeys() {
        f->open();
        // The month takes no typing and no Delete; the arrows move it.
        s().mes->setFocus();
        QTest::keyClicks(s().mes, "7");
        QTest::keyClick(s().mes, Qt::Key_Delete);
        QCOMPARE(s().mes->currentText(), QStringLiteral("   "));
        QTest::keyClick(s().mes, Qt::Key_Down);
        QCOMPARE(s().mes->currentText(), QStringLiteral("01"));
        // The account takes digits and X only, at most 10 of them.
        s().conta->setFocus();
        // Letters other than x, dots and dashes are dropped, and x becomes X: "12a.3-x" gives
        // "123X".
        QTest::keyClicks(s().conta, "12a.3-x");
        QCOMPARE(s().conta->text(), QStringLiteral("123X"));
        // Only six of the ten typed digits fit before the 10-character limit: "123X" plus
        // "456789".
        QTest::keyClicks(s().conta, "4567890123");
        QCOMPARE(s().conta->text(), QStringLiteral("123X456789"));
        QTest::keyClick(s().conta, Qt::Key_Backspace);
        QCOMPARE(s().conta->text(), QStringLiteral("123X45678"));
        // Enter moves on and runs the query once more.
        QTest::keyClick(s().conta, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s().cheque);
        // The 9-character account is left-padded with one zero to ten: "123X45678" gives "Con
        // 0123X45678".
        QVERIFY(s().results().commandText().contains(QStringLiteral("'Con 0123X45678'")));
    }

    void pageListOfTheCurrentRow() {
        const QString folder = AcervoFixture::folder("05/2024", 3, "P0000123");
        // Three files of mixed case and one text file; only the two image files are expected in
        // the list.
        AcervoFixture::page(folder, "P0000123_0004.jpg");
        AcervoFixture::page(folder, "p0000123_0001.JPG");
        AcervoFixture::page(folder, "leia-me.txt");
        f->open();
        QTest::keyClicks(s().db_idCre, "ACME");
        QTRY_COMPARE(f->titles(), QStringList{"P0000123"});
        QCOMPARE(s().caminho(), QStringLiteral("C:\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1"));
        // The order is not a plain case-sensitive one, in which "P..." would sort before "p...".
        // The first entry is previewed as soon as the row is current.
        QCOMPARE(s().pageEntries(), (QStringList{"p0000123_0001.JPG", "P0000123_0004.jpg"}));
        QCOMPARE(s().documento->pagePath(), folder + QStringLiteral("\\p0000123_0001.JPG"));
        QVERIFY(s().historico->toPlainText().contains(QStringLiteral("ENERGIA E LUZ")));
        s().selectPage(1);
        QCOMPARE(s().documento->pagePath(), folder + QStringLiteral("\\P0000123_0004.jpg"));

        // A click on the preview enlarges the selected page until Esc.
        QString enlarged;
        // The enlarged view is modal, so mouseClick blocks until it closes. This timer runs inside
        // the modal loop, records the page it shows and presses Esc. If no modal widget is up,
        // enlarged stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&enlarged] {
            auto* view = qobject_cast<TF_AmpliarImg*>(QApplication::activeModalWidget());
            if (!view) return;
            enlarged = view->pagePath();
            QTest::keyClick(view, Qt::Key_Escape);
        });
        QTest::mouseClick(s().documento, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(enlarged, folder + QStringLiteral("\\P0000123_0004.jpg"));

        // A document without a folder: no pages, an empty preview.
        s().db_idCre->clear();
        // No page files were written for P0000124, so its folder does not exist.
        QTest::keyClicks(s().db_idCre, "D'ARC");
        QTRY_COMPARE(f->titles(), QStringList{"P0000124"});
        QCOMPARE(s().pageEntries(), QStringList());
        QVERIFY(!s().documento->hasPicture());
    }

    void serverPrefixReadsThroughTheShare() {
        f->open();
        // The prefix is set after open and takes effect at the next row selection. Its trailing
        // colon is dropped, and the host replaces the C: drive as a UNC share.
        Dados->session.lbip = QStringLiteral("192.168.0.10:");
        QTest::keyClicks(s().db_idCre, "ACME");
        QTRY_COMPARE(s().caminho(),
                     QStringLiteral("\\\\192.168.0.10\\ZELGED\\P231\\2024\\05\\3\\P0000123\\1"));
    }

    void gridRowsLeadThePageList() {
        AcervoFixture::page(AcervoFixture::folder("03/2024", 5, "R0000001"), "R0000001_0001.jpg");
        f->open();
        // The row is looked up by title because the initial grid order is not fixed.
        const int row = f->titles().indexOf(QStringLiteral("R0000001"));
        QTest::mouseClick(s().b2->viewport(), Qt::LeftButton, {},
                          s().b2->visualRect(s().results().index(row, 1)).center());
        QCOMPARE(s().caminho(), QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5\\R0000001\\1"));
        QCOMPARE(s().pageEntries(), QStringList{"R0000001_0001.jpg"});
        QCOMPARE(s().historico->toPlainText(), QStringLiteral("RECEITA"));
    }

    void titleClickSortsOnTheClient() {
        f->open();
        s().b2->setFocus();
        QTest::mouseClick(
            s().b2->horizontalHeader()->viewport(), Qt::LeftButton, {},
            QPoint(s().b2->horizontalHeader()->sectionViewportPosition(AcervoModel::Valor) + 5, 5));
        // Ascending by value: 50 (R0000001), 200 (P0000124), 1234.50 (P0000123).
        QCOMPARE(f->titles(), (QStringList{"R0000001", "P0000124", "P0000123"}));
        const QBrush marked =
            s().results().index(0, AcervoModel::Valor).data(Qt::BackgroundRole).value<QBrush>();
        const QBrush other =
            s().results().index(0, AcervoModel::Credor).data(Qt::BackgroundRole).value<QBrush>();
        // The sorted column is painted in ToolTipBase; the others keep Window.
        QCOMPARE(marked.color(), QApplication::palette().color(QPalette::ToolTipBase));
        QCOMPARE(other.color(), QApplication::palette().color(QPalette::Window));
        // TP has no stored field: nothing changes.
        s().b2TitleClick(AcervoModel::Tp);
        QCOMPARE(f->titles(), (QStringList{"R0000001", "P0000124", "P0000123"}));
        // The order stays while the filters change.
        QTest::keyClicks(s().db_processo, "P");
        // The filter on process "P" drops R0000001, and the remaining rows keep the value order.
        QTRY_COMPARE(f->titles(), (QStringList{"P0000124", "P0000123"}));
    }

    void clearingKeepsSubFolderMonthAndHistory() {
        f->open();
        // Index 0 is the blank month and index 1 is "01", so index 5 is "05".
        s().mes->setCurrentIndex(5);
        QTest::keyClicks(s().db_idCre, "ACME");
        QTest::keyClicks(s().parte, "PAG");
        QTest::keyClicks(s().db_empenho, "1");
        QTest::keyClicks(s().cheque, "123456");
        QTest::keyClicks(s().db_valor, "1");
        s().idGestora->setCurrentIndex(s().idGestora->findText("SECRETARIA DE SAUDE"));
        QTest::mouseClick(s().SpeedButton2, Qt::LeftButton);
        QCOMPARE(s().db_idCre->text(), QString());
        QCOMPARE(s().db_empenho->text(), QString());
        QCOMPARE(s().cheque->displayText(), QStringLiteral("   .   "));
        QCOMPARE(s().db_valor->text(), QStringLiteral("0,00"));
        QCOMPARE(s().idGestora->currentText(), QStringLiteral("GOVERNO"));
        QCOMPARE(s().mes->currentText(), QStringLiteral("05"));
        QCOMPARE(s().parte->text(), QStringLiteral("PAG"));
        // The rows still filtered by month 05 and history "PAG" are the two payments of May, both
        // with PAGAMENTO in their history.
        QCOMPARE(sorted(f->titles()), (QStringList{"P0000123", "P0000124"}));
        QCOMPARE(QApplication::focusWidget(), s().db_idCre);
    }

    void refusedQueryKeepsTheRows() {
        f->open();
        const QStringList before = f->titles();
        // Every value goes in quoted, so a refusal comes from the database itself: here another
        // workstation renamed the column the query filters.
        f->w->exec(QStringLiteral("ALTER TABLE ACERVO ALTER COLUMN CREDOR TO CREDOR_ANTIGO"));
        QTest::keyClicks(s().db_idCre, "A");
        // The query runs after typing, so the test waits for the single error box. Its text names
        // the missing column, and the grid keeps the rows of the last good query.
        QTRY_COMPARE(f->log().size(), 1);
        QVERIFY2(f->log().first().contains(QStringLiteral("CREDOR")), qPrintable(f->log().first()));
        QCOMPARE(f->titles(), before);
    }
};

QTEST_MAIN(TestAcervo)
#include "tst_acervo.moc"
