/*
 * Drives the report engine's preview, setup and progress windows offscreen through Qt Test,
 * checking both what the user sees and what the windows hand back to the engine. Each test starts
 * in init, which builds a fresh temporary drive, points CUPS_SERVER at a path inside it, installs
 * the scripted dialogs and creates an engine bound to the shared window set. makeReport fills the
 * engine with known text, so page counts, find hits and cell positions can be predicted.
 * shownPreview opens a preview at a fixed size, so the zoom arithmetic can be repeated in the
 * checks. Message, input, file and confirm prompts go to the scripted dialogs, whose answer queues
 * the tests fill and whose log they compare.
 */
#include "reports/engine/reltexto.h"
#include "reports/screens/reportwindows.h"
#include "reports/screens/tdfmprevi.h"
#include "reports/screens/tdfmprogr.h"
#include "reports/screens/tdfmsetup.h"
#include "reports/screens/tfinddialog.h"
#include "scripteddialogs.h"
#include "tempdrive.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace reports;

// The engine's windows offscreen: the preview (buttons, status, zoom, keys, wheel, drag, go to page,
// find, save, load), the setup dialog and the progress window.
class TestReportScreens : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void previewOfOnePage();
    void toolbarHints();
    void buttonStates();
    void zoomLimits_data();
    void zoomLimits();
    void zoomMenu();
    void upDownCrossPages();
    void keys();
    void wheelAndDrag();
    void goToPage_data();
    void goToPage();
    void find();
    void saveAsText();
    void saveAsPdf();
    void loadReplacesTheReport();
    void setupFromThePreview();
    void setupPageField_data();
    void setupPageField();
    void setupShowsAndTakesOver();
    void setupCancelTakesNothing();
    void setupWithoutReport();
    void progressWindow();
    void progressCancel_data();
    void progressCancel();

private:
    // A report of `pages` pages, each with "Página N" on line 1 and "fim" on the last line.
    void makeReport(int pages);
    // Returns null when the window is never exposed, so every caller QVERIFYs the pointer before
    // touching widgets whose geometry depends on being shown.
    std::unique_ptr<TDFMPrevi> shownPreview();

    std::unique_ptr<TempDrive> drive;
    std::unique_ptr<TRelTexto> engine;
    // Scripted answers and a log of every prompt raised while this scope is alive.
    std::unique_ptr<ScriptedDialogsScope> dialogs;
};

void TestReportScreens::init() {
    // The old drive is destroyed before the new one is built, so the two never exist at the same
    // time.
    drive.reset();
    drive = std::make_unique<TempDrive>();
    qputenv("CUPS_SERVER", QFile::encodeName(drive->native(QStringLiteral("sem-cups.sock"))));
    dialogs = std::make_unique<ScriptedDialogsScope>();
    engine = std::make_unique<TRelTexto>();
    // A fixed port name, so no default printer is looked up.
    engine->PortaComunicacao = QStringLiteral("LPT1");
    engine->TitulodoRelatorio = QStringLiteral("Relatório de Clientes com Quebra");
    // Binds the engine to the real window set, so its preview, setup and progress calls open the
    // widgets under test.
    engine->setUi(&ReportWindows::instance());
}

void TestReportScreens::cleanup() {
    // The engine goes first, while the scripted dialogs are still installed.
    engine.reset();
    dialogs.reset();
}

void TestReportScreens::makeReport(int pages) {
    QVERIFY(engine->Abrir());
    for (int page = 1; page <= pages; ++page) {
        // Abrir already opens page 1, so a new page is started only from the second page on;
        // makeReport(3) calls NovaPagina twice.
        if (page > 1) engine->NovaPagina();
        engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("Página %1").arg(page));
        engine->ImpF(30, 10, Qt::black, Negrito, QStringLiteral("Ação número %1").arg(page));
        engine->ImpF(66, 1, Qt::black, 0, QStringLiteral("fim"));
    }
}

std::unique_ptr<TDFMPrevi> TestReportScreens::shownPreview() {
    auto preview = std::make_unique<TDFMPrevi>(*engine);
    // A normal window state and a fixed 900 by 600 size keep the scroll area's width, and so the
    // fit-width zoom, the same on every run.
    preview->setWindowState(Qt::WindowNoState);
    preview->resize(900, 600);
    preview->show();
    // Widget sizes and scroll bar ranges are only settled once the window is exposed.
    if (!QTest::qWaitForWindowExposed(preview.get())) return nullptr;
    return preview;
}

void TestReportScreens::previewOfOnePage() {
    makeReport(1);
    auto preview = shownPreview();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Visualiza"));
    QCOMPARE(preview->minimumSize(), QSize(540, 240));
    QCOMPARE(preview->currentPage(), 1);
    QCOMPARE(preview->pageCount(), 1);
    // With one page, every navigation button, including go to page, is disabled.
    for (QToolButton* b :
         {preview->btPrimeira, preview->btAnterior, preview->btProxima, preview->btUltima, preview->btIrPara})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    const QStringList panels = preview->panelTexts();
    QCOMPARE(panels.at(0), QStringLiteral("Página: 1 de 1"));
    QCOMPARE(panels.at(1), QStringLiteral("%1%").arg(preview->zoom(), 2, 10, QLatin1Char('0')));
    // The status panels hold page, zoom, a printer label and the model name; the default model
    // shows as "Epson".
    QCOMPARE(panels.at(2), QStringLiteral(" Impressora: "));
    QCOMPARE(panels.at(3), QStringLiteral("Epson"));
    // Fit width: (scroll area width x 100 - 3000) / page picture width.
    QCOMPARE(preview->zoom(), qBound(20, (preview->scrollArea->width() * 100 - 3000) / 838, 400));
    // The page widget is the 838 by 1056 page picture scaled by the zoom plus 10 on each axis; at
    // 101% that is 846 + 10 by 1066 + 10.
    QCOMPARE(preview->page->size(),
             QSize(838 * preview->zoom() / 100 + 10, 1056 * preview->zoom() / 100 + 10));
}

void TestReportScreens::toolbarHints() {
    makeReport(2);
    // Never shown: tooltips, texts and enabled states are set when the window is built.
    TDFMPrevi preview(*engine);
    const QList<std::pair<QToolButton*, const char*>> hints{{preview.btLargura, "Ajustar na Largura"},
                                                            {preview.btInteira, "Ver página inteira"},
                                                            {preview.btPrimeira, "Primeira página"},
                                                            {preview.btAnterior, "Página anterior"},
                                                            {preview.btProxima, "Próxima página"},
                                                            {preview.btUltima, "Última página"},
                                                            {preview.btIrPara, "Acesso direto à Página "},
                                                            {preview.btSetup, "Configuração da Impressora"},
                                                            {preview.btImprimir, "Imprimir"},
                                                            {preview.btGravar, "Salvar relatório"},
                                                            {preview.btLer, "Ler relatório gravado"},
                                                            {preview.btProcurar, "Procura palavra"},
                                                            {preview.btZoomMais, "Aumenta zoom"},
                                                            {preview.btZoomMenos, "Diminui zoom"},
                                                            {preview.btFechar, "Fechar"}};
    for (const auto& [button, hint] : hints)
        QCOMPARE(button->toolTip(), QString::fromUtf8(hint));
    QCOMPARE(preview.btImprimir->text(), QStringLiteral("&Imprimir"));
    QCOMPARE(preview.btFechar->text(), QStringLiteral("&Fechar"));
    // Two pages, opened on page 1: going back is off, going forward and go to page are on.
    QVERIFY(!preview.btPrimeira->isEnabled());
    QVERIFY(preview.btProxima->isEnabled());
    QVERIFY(preview.btIrPara->isEnabled());
}

void TestReportScreens::buttonStates() {
    makeReport(1);
    // Inativo disables the button but keeps it on the toolbar; Invisivel hides it.
    engine->OpcoesPreview.BotaoImprimir = ButtonState::Inativo;
    engine->OpcoesPreview.BotaoGravar = ButtonState::Invisivel;
    auto preview = shownPreview();
    QVERIFY(preview);
    QVERIFY(!preview->btImprimir->isEnabled());
    QVERIFY(preview->btImprimir->isVisible());
    QVERIFY(!preview->btGravar->isVisible());
    QVERIFY(preview->btLer->isEnabled());
    // The keys follow the buttons: Ctrl+G does not save.
    QTest::keyClick(preview->scrollArea, Qt::Key_G, Qt::ControlModifier);
    // Ctrl+P is sent to the disabled print button as well.
    QTest::keyClick(preview->scrollArea, Qt::Key_P, Qt::ControlModifier);
    // Neither key raised any scripted prompt, so the save dialog was never opened.
    QVERIFY((*dialogs)->log.isEmpty());
}

void TestReportScreens::zoomLimits_data() {
    // Zoom steps by 10 and is clamped to 20..400: 25 out gives 15, clamped to 20; 395 in gives
    // 405, clamped to 400.
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("in");
    QTest::addColumn<int>("result");
    QTest::newRow("out at 25") << 25 << false << 20;
    QTest::newRow("in at 395") << 395 << true << 400;
    QTest::newRow("in at 100") << 100 << true << 110;
    QTest::newRow("out at 20") << 20 << false << 20;
}

void TestReportScreens::zoomLimits() {
    QFETCH(int, start);
    QFETCH(bool, in);
    QFETCH(int, result);
    makeReport(1);
    auto preview = shownPreview();
    QVERIFY(preview);
    preview->setZoom(start);
    QCOMPARE(preview->zoom(), start);
    (in ? preview->btZoomMais : preview->btZoomMenos)->click();
    QCOMPARE(preview->zoom(), result);
    // The zoom panel follows each change; no padding shows because every result here has at least
    // two digits.
    QCOMPARE(preview->panelTexts().at(1), QStringLiteral("%1%").arg(result));
    // The keypad's + and - do the same.
    QTest::keyClick(preview->scrollArea, in ? Qt::Key_Minus : Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(preview->zoom(), qBound(20, in ? result - 10 : result + 10, 400));
}

void TestReportScreens::zoomMenu() {
    makeReport(1);
    auto preview = shownPreview();
    QVERIFY(preview);
    QStringList texts;
    QString checked;
    for (QAction* action : preview->menuZoom->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Only the checked action's text is kept; with none checked it stays empty and the
        // comparison below fails.
        if (action->isChecked()) checked = action->text();
    }
    QCOMPARE(texts, (QStringList{"25%", "50%", "75%", "100%", "150%", "200%", "-", "Página Inteira",
                                 "Ajusta na Largura"}));
    QCOMPARE(checked, QStringLiteral("100%"));
    // Index 4 is "150%"; index 6 is the separator, so index 7 is "Página Inteira".
    preview->menuZoom->actions().at(4)->trigger();
    QCOMPARE(preview->zoom(), 150);
    preview->menuZoom->actions().at(7)->trigger();
    // Whole page uses a 1000 margin on both axes and takes the smaller fit; a scroll area 880 by
    // 560 gives min(103, 52) = 52.
    const int whole = qMin((preview->scrollArea->width() * 100 - 1000) / 838,
                           (preview->scrollArea->height() * 100 - 1000) / 1056);
    QCOMPARE(preview->zoom(), qBound(20, whole, 400));
    preview->btLargura->click();
    // The width button goes back to the 3000-margin width-only fit used when the preview opens.
    QCOMPARE(preview->zoom(), qBound(20, (preview->scrollArea->width() * 100 - 3000) / 838, 400));
}

void TestReportScreens::upDownCrossPages() {
    makeReport(3);
    auto preview = shownPreview();
    QVERIFY(preview);
    // At 100% the 1056-high page is taller than the 600-high window, so the vertical bar has a
    // range to test.
    preview->setZoom(100);
    QScrollBar* bar = preview->scrollArea->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Down at the bottom of page 2 of 3 shows page 3 from its top.
    preview->showPage(2);
    bar->setValue(bar->maximum());
    QTest::keyClick(preview->scrollArea, Qt::Key_Down);
    QCOMPARE(preview->currentPage(), 3);
    QCOMPARE(bar->value(), 0);
    // Down within the page scrolls by a twentieth of the zoomed page.
    QTest::keyClick(preview->scrollArea, Qt::Key_Down);
    // 1056 / 20 = 52 in integer division, one step at 100%.
    QCOMPARE(bar->value(), 1056 / 20);
    // Up at the top of page 2 shows page 1 from its bottom.
    preview->showPage(2);
    bar->setValue(0);
    QTest::keyClick(preview->scrollArea, Qt::Key_Up);
    QCOMPARE(preview->currentPage(), 1);
    // Up from the top of a page lands at the bottom of the previous page, mirroring Down.
    QCOMPARE(bar->value(), bar->maximum());
    // Down at the bottom of the last page does nothing.
    preview->showPage(3);
    bar->setValue(bar->maximum());
    QTest::keyClick(preview->scrollArea, Qt::Key_Down);
    QCOMPARE(preview->currentPage(), 3);
    QCOMPARE(bar->value(), bar->maximum());
}

void TestReportScreens::keys() {
    makeReport(4);
    auto preview = shownPreview();
    QVERIFY(preview);
    QWidget* focus = preview->scrollArea;
    QTest::keyClick(focus, Qt::Key_End);
    QCOMPARE(preview->currentPage(), 4);
    QVERIFY(!preview->btProxima->isEnabled() && !preview->btUltima->isEnabled());
    QVERIFY(preview->btPrimeira->isEnabled() && preview->btAnterior->isEnabled());
    QTest::keyClick(focus, Qt::Key_PageUp);
    QCOMPARE(preview->currentPage(), 3);
    QTest::keyClick(focus, Qt::Key_Home);
    QCOMPARE(preview->currentPage(), 1);
    // PageUp on the first page stays put rather than wrapping.
    QTest::keyClick(focus, Qt::Key_PageUp);
    QCOMPARE(preview->currentPage(), 1);
    QTest::keyClick(focus, Qt::Key_PageDown);
    QCOMPARE(preview->currentPage(), 2);
    QCOMPARE(preview->panelTexts().at(0), QStringLiteral("Página: 2 de 4"));
    // At 300% the page is wider than the window, so the horizontal bar has a range.
    preview->setZoom(300);
    QScrollBar* horizontal = preview->scrollArea->horizontalScrollBar();
    QTest::keyClick(focus, Qt::Key_Right);
    // Right and Left scroll by 20 pixels.
    QCOMPARE(horizontal->value(), 20);
    QTest::keyClick(focus, Qt::Key_Left);
    QCOMPARE(horizontal->value(), 0);
    QTest::keyClick(focus, Qt::Key_Escape);
    // Escape closes the preview as accepted, not rejected.
    QVERIFY(!preview->isVisible());
    QCOMPARE(preview->result(), int(QDialog::Accepted));
}

void TestReportScreens::wheelAndDrag() {
    makeReport(2);
    auto preview = shownPreview();
    QVERIFY(preview);
    // At 200% a wheel step is 1056 * 2 / 20 = 105 pixels.
    preview->setZoom(200);
    QScrollBar* vertical = preview->scrollArea->verticalScrollBar();
    QScrollBar* horizontal = preview->scrollArea->horizontalScrollBar();
    QWidget* viewport = preview->scrollArea->viewport();
    const QPointF at(50, 50);
    // A notch with a negative angle delta scrolls down; the opposite notch below brings the bar
    // back to 0.
    QWheelEvent towards(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &towards);
    QCOMPARE(vertical->value(), 1056 * 2 / 20);
    QWheelEvent away(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &away);
    QCOMPARE(vertical->value(), 0);
    // Dragging with the grabbing hand: the page follows the mouse.
    vertical->setValue(300);
    horizontal->setValue(200);
    QWidget* page = preview->page;
    // The press point is taken in viewport coordinates and mapped into the page widget, which
    // moves as the bars scroll.
    const QPoint press = page->mapFromGlobal(viewport->mapToGlobal(QPoint(300, 300)));
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, press);
    // Pressing the left button shows the closed hand until release.
    QCOMPARE(page->cursor().shape(), Qt::ClosedHandCursor);
    // Moving left 40 and up 70 scrolls the bars the other way: horizontal 200 + 40 = 240, vertical
    // 300 + 70 = 370.
    QMouseEvent move(QEvent::MouseMove, press + QPoint(-40, -70), page->mapToGlobal(press + QPoint(-40, -70)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QCOMPARE(vertical->value(), 370);
    QCOMPARE(horizontal->value(), 240);
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, press + QPoint(-40, -70));
    QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
}

void TestReportScreens::goToPage_data() {
    // An empty optional stands for a cancelled input prompt.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("log");
    const QString asked = QStringLiteral("input: Qual página deseja ver ?");
    QTest::newRow("3 of 5") << std::optional<QString>(QStringLiteral("3")) << 3 << QStringList{asked};
    // Out-of-range numbers (7 of 5, and 0) leave the preview on page 2 without a message; only a
    // non-number raises "Página inválida".
    QTest::newRow("7 of 5") << std::optional<QString>(QStringLiteral("7")) << 2 << QStringList{asked};
    QTest::newRow("0") << std::optional<QString>(QStringLiteral("0")) << 2 << QStringList{asked};
    QTest::newRow("abc") << std::optional<QString>(QStringLiteral("abc")) << 2
                         << QStringList{asked, QStringLiteral("message: Página inválida...")};
    QTest::newRow("cancelled") << std::optional<QString>() << 2 << QStringList{asked};
}

void TestReportScreens::goToPage() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(int, page);
    QFETCH(QStringList, log);
    makeReport(5);
    auto preview = shownPreview();
    QVERIFY(preview);
    preview->showPage(2);
    (*dialogs)->inputAnswers = {answer};
    QTest::keyClick(preview->scrollArea, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(preview->currentPage(), page);
    QCOMPARE((*dialogs)->log, log);
}

void TestReportScreens::find() {
    makeReport(3);
    auto preview = shownPreview();
    QVERIFY(preview);
    QTest::keyClick(preview->scrollArea, Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F opens the preview's own find dialog, which searches downward by default with the
    // whole-word box disabled.
    TFindDialog* find = preview->findDialog;
    QVERIFY(find->isVisible());
    QVERIFY(find->rbAbaixo->isChecked());
    QVERIFY(!find->ckPalavra->isEnabled());
    // Accents and case ignored: "acao numero 2" finds "Ação número 2" on page 2.
    find->edTexto->setText(QStringLiteral("acao NUMERO 2"));
    find->btProxima->click();
    QCOMPARE(preview->currentPage(), 2);
    // F3 goes on from the hit: nothing further.
    QTest::keyClick(preview->scrollArea, Qt::Key_F3);
    QCOMPARE((*dialogs)->log,
             QStringList{QStringLiteral("message: Não é possível encontrar \"acao NUMERO 2\"")});
    // Match case: "página" is not "Página".
    (*dialogs)->log.clear();
    // With match case on, "página" misses every "Página" line.
    find->ckMaiusculas->setChecked(true);
    find->edTexto->setText(QStringLiteral("página"));
    // Ctrl+F again starts the search from the beginning.
    QTest::keyClick(preview->scrollArea, Qt::Key_F, Qt::ControlModifier); // from the beginning again
    find->btProxima->click();
    QCOMPARE((*dialogs)->log, QStringList{QStringLiteral("message: Não é possível encontrar \"página\"")});
    // Backward from the beginning: the last page's line first.
    (*dialogs)->log.clear();
    find->ckMaiusculas->setChecked(false);
    // Searching upward from the beginning wraps to the last page first, then F3 steps back to page
    // 2.
    find->rbAcima->setChecked(true);
    find->edTexto->setText(QStringLiteral("fim"));
    QTest::keyClick(preview->scrollArea, Qt::Key_F, Qt::ControlModifier);
    find->btProxima->click();
    QCOMPARE(preview->currentPage(), 3);
    QTest::keyClick(preview->scrollArea, Qt::Key_F3);
    QCOMPARE(preview->currentPage(), 2);
    QVERIFY((*dialogs)->log.isEmpty());
    // The hit is marked on yellow.
    const QImage shot = preview->page->grab().toImage();
    const QRect cell = preview->page->cellRect(66, 1, 3);
    QCOMPARE(shot.pixelColor(cell.left() + 1, cell.top() + 1), QColor(Qt::yellow));
}

void TestReportScreens::saveAsText() {
    makeReport(2);
    auto preview = shownPreview();
    QVERIFY(preview);
    (*dialogs)->fileAnswers = {drive->native(QStringLiteral("relatorio.RTX"))};
    (*dialogs)->filterAnswers = {2};
    QTest::keyClick(preview->scrollArea, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE((*dialogs)->log, QStringList{QStringLiteral("saveFile: Salvar relatório como...")});
    QVERIFY(QFile::exists(drive->native(QStringLiteral("relatorio.TXT"))));
    QVERIFY(!QFile::exists(drive->native(QStringLiteral("relatorio.RTX"))));
}

void TestReportScreens::saveAsPdf() {
    makeReport(2);
    auto preview = shownPreview();
    QVERIFY(preview);
    (*dialogs)->fileAnswers = {drive->native(QStringLiteral("relatorio"))};
    (*dialogs)->filterAnswers = {3};
    preview->btGravar->click();
    QFile pdf(drive->native(QStringLiteral("relatorio.PDF")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF-"));
}

void TestReportScreens::loadReplacesTheReport() {
    {
        TRelTexto other;
        other.PortaComunicacao = QStringLiteral("LPT1");
        other.setUi(&ReportWindows::instance());
        QVERIFY(other.Abrir());
        // Abrir gives page 1 and six NovaPagina calls give pages 2 to 7, so the text lands on page
        // 7.
        for (int page = 2; page <= 7; ++page)
            other.NovaPagina();
        other.ImpF(1, 1, Qt::black, 0, QStringLiteral("sétima"));
        QVERIFY(other.Salvar(drive->native(QStringLiteral("sete.RTX")), SaveType::Rtx));
    }
    makeReport(2);
    auto preview = shownPreview();
    QVERIFY(preview);
    preview->showPage(2);
    // The default extension is added to a name typed without one.
    (*dialogs)->fileAnswers = {drive->native(QStringLiteral("sete"))};
    // Ctrl+L opens the report chooser; the loaded file replaces the engine's own pages, and the
    // preview starts again on page 1 of 7.
    QTest::keyClick(preview->scrollArea, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE((*dialogs)->log, QStringList{QStringLiteral("openFile: Selecionar relatório...")});
    QCOMPARE(preview->pageCount(), 7);
    QCOMPARE(preview->currentPage(), 1);
    QCOMPARE(preview->panelTexts().at(0), QStringLiteral("Página: 1 de 7"));
    QCOMPARE(engine->pageCount(), 7);
}

void TestReportScreens::setupFromThePreview() {
    makeReport(3);
    auto preview = shownPreview();
    QVERIFY(preview);
    preview->showPage(2);
    bool seen = false;
    // The zero timer runs inside the modal loop that Ctrl+S enters, after the setup dialog is
    // active; seen proves it ran, because a failing QVERIFY inside only leaves the lambda.
    QTimer::singleShot(0, this, [&] {
        auto* setup = qobject_cast<TDFMsetup*>(QApplication::activeModalWidget());
        QVERIFY(setup);
        seen = true;
        QCOMPARE(setup->windowTitle(), QStringLiteral("RelTexto Setup"));
        // Previewing is disabled while the preview is already open.
        QVERIFY(!setup->ckVisualizar->isEnabled()); // the preview is open
        // "Current page" stores the preview's page number, here "2", as the selection.
        setup->rbAtual->setChecked(true);
        setup->cbModelo->setCurrentIndex(2); // HP
        setup->btOk->click();
    });
    QTest::keyClick(preview->scrollArea, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(seen);
    QCOMPARE(engine->setup.selection, QStringLiteral("2"));
    QCOMPARE(engine->Impressora, Model::HP);
    // Picking HP also switches the control codes, so the initialise sequence changes with the
    // model.
    QCOMPARE(engine->codes().initialise, QByteArray("\x1b"
                                                    "E"));
    QCOMPARE(preview->panelTexts().at(3), QStringLiteral("HP"));
}

void TestReportScreens::setupPageField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Dots and semicolons become commas; letters and spaces are refused; Backspace removes the
    // last digit typed.
    QTest::newRow("dot and semicolon") << "1.3;5-7"
                                       << "1,3,5-7";
    QTest::newRow("letters refused") << "1a b-2x"
                                     << "1-2";
    QTest::newRow("backspace") << "12\b3"
                               << "13";
}

void TestReportScreens::setupPageField() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    makeReport(1);
    TDFMsetup setup(*engine, 1, false);
    setup.show();
    QVERIFY(!setup.edPaginas->isEnabled());
    setup.rbPaginas->click();
    QVERIFY(setup.edPaginas->isEnabled());
    // Characters are typed one at a time so the field's filter sees each key; '\b' is sent as a
    // Backspace key.
    for (const QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(setup.edPaginas, Qt::Key_Backspace);
        else
            QTest::keyClicks(setup.edPaginas, QString(c));
    }
    QCOMPARE(setup.edPaginas->text(), shown);
    setup.rbTodas->click();
    // Choosing all pages disables the field but keeps its text.
    QVERIFY(!setup.edPaginas->isEnabled());
    // A click on the field chooses "Páginas" again.
    QTest::mouseClick(setup.edPaginas, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(setup.rbPaginas->isChecked());
    QVERIFY(setup.edPaginas->isEnabled());
}

void TestReportScreens::setupShowsAndTakesOver() {
    makeReport(4);
    // Engine settings are loaded into the dialog when it is built: selection, copies, collation,
    // order, odd/even and model.
    engine->setup.selection = QStringLiteral("2-3");
    engine->setup.copies = 4;
    engine->setup.collate = false;
    engine->setup.reverse = true;
    engine->setup.oddEven = OddEven::Pares;
    engine->Impressora = Model::Rima;
    TDFMsetup setup(*engine, 3, false);
    QCOMPARE(setup.cbModelo->count(), 6);
    QCOMPARE(setup.cbModelo->itemText(0), QStringLiteral("Epson - Matriciais e compatíveis"));
    QCOMPARE(setup.cbModelo->itemText(4), QStringLiteral("Modelo Personalizado - (Epson)"));
    QCOMPARE(setup.cbModelo->itemText(5), QStringLiteral("Bobina / Cupom"));
    // Rima is listed at index 1, HP at 2 and "Bobina / Cupom" at 5.
    QCOMPARE(setup.cbModelo->currentIndex(), 1);
    QVERIFY(setup.rbPaginas->isChecked());
    QCOMPARE(setup.edPaginas->text(), QStringLiteral("2-3"));
    QCOMPARE(setup.edCopias->value(), 4);
    QCOMPARE(setup.edCopias->minimum(), 1);
    QCOMPARE(setup.edCopias->maximum(), 50);
    QVERIFY(!setup.ckAgrupar->isChecked());
    QVERIFY(setup.ckInversa->isChecked());
    QCOMPARE(setup.cbImprimir->currentText(), QStringLiteral("Páginas pares"));
    QVERIFY(setup.ckVisualizar->isEnabled());
    QVERIFY(setup.btOk->isDefault());

    // The dialog is never shown; clicking OK still copies every control back into the engine.
    setup.rbTodas->setChecked(true);
    setup.edCopias->setValue(2);
    setup.ckAgrupar->setChecked(true);
    setup.ckInversa->setChecked(false);
    // Index 1 of the odd/even box stores OddEven::Impares.
    setup.cbImprimir->setCurrentIndex(1);
    setup.cbModelo->setCurrentIndex(5);
    setup.ckVisualizar->setChecked(false);
    setup.btOk->click();
    QCOMPARE(setup.result(), int(QDialog::Accepted));
    // "All pages" is stored as an empty selection.
    QVERIFY(engine->setup.selection.isEmpty());
    QCOMPARE(engine->setup.copies, 2);
    QVERIFY(engine->setup.collate);
    QVERIFY(!engine->setup.reverse);
    QCOMPARE(engine->setup.oddEven, OddEven::Impares);
    QCOMPARE(engine->Impressora, Model::Bobina);
    // Unchecking "Visualizar" turns off the engine's preview option.
    QVERIFY(!engine->OpcoesPreview.Preview);
}

void TestReportScreens::setupCancelTakesNothing() {
    makeReport(1);
    TDFMsetup setup(*engine, 1, false);
    setup.show();
    setup.edCopias->setValue(9);
    setup.cbModelo->setCurrentIndex(3);
    // Esc and the close box do not close it.
    QTest::keyClick(&setup, Qt::Key_Escape);
    QVERIFY(setup.isVisible());
    setup.close();
    QVERIFY(setup.isVisible());
    setup.btCancelar->click();
    QVERIFY(!setup.isVisible());
    // Nothing typed before Cancelar reaches the engine: copies stay at 1 and the model stays
    // Epson.
    QCOMPARE(engine->setup.copies, 1);
    QCOMPARE(engine->Impressora, Model::Epson);
}

void TestReportScreens::setupWithoutReport() {
    // No makeReport, so the engine was never opened: openSetup refuses and reports error #05.
    QVERIFY(!openSetup(*engine, 1, false, nullptr));
    QCOMPARE((*dialogs)->log,
             QStringList{QStringLiteral("message: Erro #05 - (SETUP) Relatório não foi aberto...")});
}

void TestReportScreens::progressWindow() {
    // Arguments are the window title, the label text and the bar's maximum.
    TDFMProgr progress(QStringLiteral("Gravando..."), QStringLiteral("C:\\relatorio.RTX"), 3);
    QCOMPARE(progress.windowTitle(), QStringLiteral("Gravando..."));
    QCOMPARE(progress.size(), QSize(280, 97));
    QCOMPARE(progress.lbTitulo->text(), QStringLiteral("C:\\relatorio.RTX"));
    QCOMPARE(progress.btCancelar->text(), QStringLiteral("&Cancelar"));
    // No close box, so the only way out during work is the Cancelar button.
    QVERIFY(!progress.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(progress.windowModality(), Qt::ApplicationModal);
    // Each step() returns true here and advances the bar by one.
    QVERIFY(progress.step());
    QVERIFY(progress.step());
    QCOMPARE(progress.Progresso->value(), 2);
    QCOMPARE(progress.Progresso->maximum(), 3);
}

void TestReportScreens::progressCancel_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes stops") << true;
    QTest::newRow("no goes on") << false;
}

void TestReportScreens::progressCancel() {
    QFETCH(bool, yes);
    makeReport(5);
    // Without the print manager the report is written straight to the port, here a file under the
    // temporary drive.
    engine->UsaGerenciadorImpr = false;
    engine->PortaComunicacao = QStringLiteral("C:\\porta.prn");
    int cancels = 0;
    // Counts calls to the engine's cancel callback, which runs once when the user confirms
    // cancelling.
    engine->OnCancel = [&](TRelTexto&) { ++cancels; };
    (*dialogs)->confirmAnswers = {yes};
    // "&Cancelar" pressed as soon as the window shows.
    QTimer::singleShot(0, this, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<TDFMProgr*>(w); progress && progress->isVisible())
                progress->btCancelar->click();
    });
    const bool printed = engine->Imprimir();
    QCOMPARE((*dialogs)->log, QStringList{QStringLiteral("confirm: Deseja realmente Cancelar ?")});
    // A confirmed cancel makes Imprimir return false and leaves no port file; a refused one lets
    // printing finish and write the file.
    QCOMPARE(printed, !yes);
    QCOMPARE(cancels, yes ? 1 : 0);
    QCOMPARE(QFile::exists(drive->native(QStringLiteral("porta.prn"))), !yes);
}

QTEST_MAIN(TestReportScreens)
#include "tst_reportscreens.moc"
