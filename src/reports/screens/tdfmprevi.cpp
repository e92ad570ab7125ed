/*
 * Builds the report preview dialog and the widget that paints one page of it. TDFMPrevi holds a
 * toolbar, a scroll area with a PreviewPage inside, and four status panels. Every way of moving
 * between pages (buttons, keys, wheel, search) ends in showPage, and every zoom change ends in
 * setZoom, which turns a percentage or a fit mode into a percentage through worked and hands it to
 * the page. PreviewPage keeps only the page number, the zoom and the search mark, and asks the
 * engine for sizes and content each time it paints. An application-wide event filter sends this
 * window's keystrokes to previewKey, and the destructor removes that filter.
 */
#include "reports/screens/tdfmprevi.h"

#include "platform/printing/cupsprinters.h"
#include "platform/winpath.h"
#include "reports/screens/tdfmsetup.h"
#include "reports/screens/tfinddialog.h"
#include "shell/dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace reports {

namespace {

// These bounds cap every percentage that worked produces, so repeated +/- steps stop at 20 and
// 400.
constexpr int MinimumZoom = 20;
constexpr int MaximumZoom = 400;
// This is the pixel margin at the page widget's top-left corner; setZoom adds it to the fixed
// size, and paintEvent and cellRect both shift by it.
constexpr int PageOffset = 10;

// The order of the filters matters: save turns the index of the chosen filter, clamped to 0..3,
// directly into a SaveType.
const QString SaveFilter =
    QStringLiteral("Relatório RelTexto (*.RTX *.rtx);;Arquivo para Impressão (*.PRN *.prn);;"
                   "Arquivo Texto (*.TXT *.txt);;Arquivo PDF (*.PDF *.pdf)");
const QString LoadFilter = QStringLiteral("Relatório RelTexto (*.RTX *.rtx)");

// Gathers the engine's preview options into the PaperLook that drawPreviewPage takes. It is
// rebuilt on every paint, so a changed option shows at the next repaint.
PaperLook lookOf(const TRelTexto& engine) {
    const PreviewOptions& o = engine.OpcoesPreview;
    return {o.Remalina, o.PaginaZebrada, o.CorPapelPreview, o.CorLetraPreview};
}

} // namespace

// ---- the page -------------------------------------------------------------------------------------

PreviewPage::PreviewPage(TRelTexto& engine, QWidget* parent) : QWidget(parent), m_engine(engine) {
    setObjectName(QStringLiteral("imgPagina"));
    // Gives the widget its first fixed size from the engine's page size at 100%.
    setZoom(100);
}

QSize PreviewPage::pictureSize() const {
    return previewPageSize(m_engine.TamanhoQteColunas, m_engine.TamanhoQteLinhas,
                           m_engine.OpcoesPreview.Remalina);
}

// The fixed size is the page picture scaled by the percentage, with integer truncation, plus
// PageOffset. For example, a 600×800 picture at 150% gives 910×1210.
void PreviewPage::setZoom(int percent) {
    m_zoom = percent;
    const QSize picture = pictureSize();
    setFixedSize(picture.width() * m_zoom / 100 + PageOffset, picture.height() * m_zoom / 100 + PageOffset);
    update();
}

// Repeats paintEvent's transform: lines and columns count from 1, so the text origin is moved by
// (column-1) cell widths and (line-1) cell heights, scaled, then shifted by PageOffset.
// toAlignedRect rounds outward to whole pixels.
QRect PreviewPage::cellRect(int line, int column, int width) const {
    const QPointF origin = previewTextOrigin(m_engine.OpcoesPreview.Remalina);
    const double scale = m_zoom / 100.0;
    return QRectF(PageOffset + (origin.x() + (column - 1) * CellWidth) * scale,
                  PageOffset + (origin.y() + (line - 1) * CellHeight) * scale, width * CellWidth * scale,
                  CellHeight * scale)
        .toAlignedRect();
}

void PreviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Translating before scaling keeps the margin at 10 pixels at any zoom, which is what cellRect
    // and setZoom assume.
    painter.translate(PageOffset, PageOffset);
    painter.scale(m_zoom / 100.0, m_zoom / 100.0);
    drawPreviewPage(painter, m_engine.pageSource(), m_page, lookOf(m_engine), m_mark);
}

// ---- the window -----------------------------------------------------------------------------------

TDFMPrevi::TDFMPrevi(TRelTexto& engine, QWidget* parent) : QDialog(parent), m_engine(engine) {
    setObjectName(QStringLiteral("DFMPrevi"));
    setWindowTitle(engine.OpcoesPreview.CaptionPreview);
    setMinimumSize(540, 240);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    QPalette palette = this->palette();
    // The engine's form colours replace the inherited palette entries only when they are valid
    // colours.
    if (engine.CorForm.isValid()) palette.setColor(QPalette::Window, engine.CorForm);
    if (engine.CorFonte.isValid()) palette.setColor(QPalette::WindowText, engine.CorFonte);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlBotoes"));
    buildToolbar(bar);
    column->addWidget(bar);

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("sbPagina"));
    scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollArea->setBackgroundRole(QPalette::Window);
    page = new PreviewPage(engine, scrollArea);
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    scrollArea->setWidget(page);
    column->addWidget(scrollArea, 1);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stbPrevi"));
    statusBar->setSizeGripEnabled(false);
    // The panels are created in the order updateStatus fills them: page, zoom, printer, model.
    // Only the third is wider and takes the extra width.
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(statusBar);
        panel->setObjectName(QStringLiteral("pnlStatus%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(i == 2 ? 260 : 110);
        statusBar->addWidget(panel, i == 2 ? 1 : 0);
        m_panels << panel;
    }
    column->addWidget(statusBar);

    buildZoomMenu();
    // A right-click on the page opens the zoom menu at the cursor.
    connect(page, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menuZoom->popup(page->mapToGlobal(at)); });

    // Three filters: on the page for dragging, on the viewport for the wheel, and on the whole
    // application so that shortcuts work whichever child has focus. The application filter is
    // removed in the destructor.
    page->installEventFilter(this);
    scrollArea->viewport()->installEventFilter(this);
    // Without the matching removal in the destructor, the application would keep sending every
    // event through a destroyed dialog.
    qApp->installEventFilter(this);

    findDialog = new TFindDialog(this);
    connect(
        findDialog, &TFindDialog::findRequested, this,
        [this](const QString& text, bool forward, bool matchCase) { findNext(text, forward, matchCase); });

    // The page count must be read before showPage(1), because showPage rejects numbers above
    // m_pageCount. The fit modes worked out here use the size before showing, and showEvent works
    // them out again.
    m_pageCount = engine.pageCount();
    m_zoomMode = engine.OpcoesPreview.PreviewZoom;
    setWindowState(Qt::WindowMaximized);
    showPage(1);
    setZoom(m_zoomMode);
    refreshPrinter();
}

TDFMPrevi::~TDFMPrevi() {
    qApp->removeEventFilter(this);
}

void TDFMPrevi::buildToolbar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    QStyle* style = this->style();
    // Makes one tool button. With empty text it shows the style's standard icon for glyph;
    // otherwise it shows the text only and glyph is not used. Clicking runs action.
    const auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap glyph,
                            const QString& text, std::function<void()> action) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (text.isEmpty()) {
            b->setIcon(style->standardIcon(glyph));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            b->setText(text);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        connect(b, &QToolButton::clicked, this, std::move(action));
        row->addWidget(b);
        return b;
    };
    const auto none = QStyle::SP_CustomBase;
    btLargura = button("btLargura", QStringLiteral("Ajustar na Largura"), none, QStringLiteral("↔"),
                       [this] { setZoom(ZoomFitWidth); });
    btInteira = button("btInteira", QStringLiteral("Ver página inteira"), QStyle::SP_TitleBarMaxButton, {},
                       [this] { setZoom(ZoomWholePage); });
    btPrimeira = button("btPrimeira", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward, {},
                        [this] { showPage(1); });
    // At the first or last page these pass 0 or the count plus one, and showPage ignores such
    // numbers.
    btAnterior = button("btAnterior", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward, {},
                        [this] { showPage(m_page - 1); });
    btProxima = button("btProxima", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward, {},
                       [this] { showPage(m_page + 1); });
    btUltima = button("btUltima", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward, {},
                      [this] { showPage(m_pageCount); });
    btIrPara = button("btIrPara", QStringLiteral("Acesso direto à Página "), none, QStringLiteral("Ir"),
                      [this] { goToPage(); });
    btSetup = button("btSetup", QStringLiteral("Configuração da Impressora"),
                     QStyle::SP_FileDialogDetailedView, {}, [this] { setup(); });
    btImprimir = button("btImprimir", QStringLiteral("Imprimir"), none, QStringLiteral("&Imprimir"),
                        [this] { print(); });
    btGravar = button("btGravar", QStringLiteral("Salvar relatório"), QStyle::SP_DialogSaveButton, {},
                      [this] { save(); });
    btLer = button("btLer", QStringLiteral("Ler relatório gravado"), QStyle::SP_DialogOpenButton, {},
                   [this] { load(); });
    btProcurar = button("btProcurar", QStringLiteral("Procura palavra"), QStyle::SP_FileDialogContentsView,
                        {}, [this] { openFind(); });
    // Steps from the current worked percentage, so a fit mode becomes a fixed percentage; setZoom
    // clamps the result to 20..400.
    btZoomMais = button("btZoomMais", QStringLiteral("Aumenta zoom"), none, QStringLiteral("+"),
                        [this] { setZoom(m_zoom + 10); });
    btZoomMenos = button("btZoomMenos", QStringLiteral("Diminui zoom"), none, QStringLiteral("−"),
                         [this] { setZoom(m_zoom - 10); });
    btFechar =
        button("btFechar", QStringLiteral("Fechar"), none, QStringLiteral("&Fechar"), [this] { accept(); });
    row->addStretch(1);

    // Only these five buttons follow the engine's options. The navigation buttons are switched by
    // updateButtons, and the others stay as built.
    const PreviewOptions& o = m_engine.OpcoesPreview;
    applyButtonState(btSetup, o.BotaoSetup);
    applyButtonState(btImprimir, o.BotaoImprimir);
    applyButtonState(btGravar, o.BotaoGravar);
    applyButtonState(btLer, o.BotaoLer);
    applyButtonState(btProcurar, o.BotaoProcurar);
}

// The exclusive action group lets only one entry be checked at a time, and 100% starts checked.
// Each action's lambda captures its zoom value and passes it to setZoom.
void TDFMPrevi::buildZoomMenu() {
    menuZoom = new QMenu(this);
    menuZoom->setObjectName(QStringLiteral("menuZoom"));
    auto* group = new QActionGroup(menuZoom);
    group->setExclusive(true);
    const auto add = [&](const QString& text, int zoom) {
        QAction* action = menuZoom->addAction(text);
        action->setCheckable(true);
        action->setData(zoom);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, zoom] { setZoom(zoom); });
        return action;
    };
    for (const int percent : {25, 50, 75, 100, 150, 200})
        add(QStringLiteral("%1%").arg(percent), percent)->setChecked(percent == 100);
    menuZoom->addSeparator();
    add(QStringLiteral("Página Inteira"), ZoomWholePage);
    add(QStringLiteral("Ajusta na Largura"), ZoomFitWidth);
}

// Stores the option in the "optionState" property. The button is enabled only for Ativo and hidden
// only for Invisivel, so any other state leaves it visible but disabled.
void TDFMPrevi::applyButtonState(QToolButton* button, ButtonState state) {
    button->setProperty("optionState", int(state));
    button->setEnabled(state == ButtonState::Ativo);
    button->setHidden(state == ButtonState::Invisivel);
}

// Both checks are needed because a hidden button can still be enabled. Keyboard shortcuts go
// through this test, so they obey the engine's options just as the buttons do.
bool TDFMPrevi::buttonUsable(QToolButton* button) const {
    return !button->isHidden() && button->isEnabled();
}

QStringList TDFMPrevi::panelTexts() const {
    QStringList texts;
    for (const QLabel* panel : m_panels)
        texts << panel->text();
    return texts;
}

// An empty printer name on the engine means the default CUPS queue is shown. If there is no queue
// either, the panel shows only its label.
void TDFMPrevi::refreshPrinter() {
    m_printerShown = m_engine.printerName;
    if (m_printerShown.isEmpty()) {
        const auto queue = printing::defaultPrinterQueue();
        if (queue) m_printerShown = queue->name;
    }
    updateStatus();
}

void TDFMPrevi::updateStatus() {
    m_panels[0]->setText(QStringLiteral("Página: %1 de %2").arg(m_page).arg(m_pageCount));
    m_panels[1]->setText(QStringLiteral("%1%").arg(m_zoom, 2, 10, QLatin1Char('0')));
    m_panels[2]->setText(QStringLiteral(" Impressora: ") + m_printerShown);
    m_panels[3]->setText(modelStatusName(m_engine.Impressora));
}

// With a single page all four navigation buttons and "Ir" are disabled. goToPage checks btIrPara,
// so Ctrl+N does nothing then either.
void TDFMPrevi::updateButtons() {
    btPrimeira->setEnabled(m_page > 1);
    btAnterior->setEnabled(m_page > 1);
    btProxima->setEnabled(m_page < m_pageCount);
    btUltima->setEnabled(m_page < m_pageCount);
    btIrPara->setEnabled(m_pageCount > 1);
}

void TDFMPrevi::showPage(int number) {
    // An out-of-range number leaves everything unchanged, so callers may pass m_page±1 at the
    // ends. Only the page panel is rewritten, not the other three.
    if (number < 1 || number > m_pageCount) return;
    m_page = number;
    page->setPage(number);
    m_panels[0]->setText(QStringLiteral("Página: %1 de %2").arg(m_page).arg(m_pageCount));
    updateButtons();
}

// Fit width computes (scroll area width × 100 − 3000) / picture width, leaving 30 pixels of slack.
// For example, width 930 with a 600-wide picture gives (93000 − 3000) / 600 = 150. Whole page
// takes the smaller of the width and height fits, each with 10 pixels of slack. Any result is
// clamped to 20..400.
int TDFMPrevi::worked(int zoom) const {
    const QSize picture = page->pictureSize();
    int percent = zoom;
    if (zoom == ZoomFitWidth) {
        percent = (scrollArea->width() * 100 - 3000) / picture.width();
    } else if (zoom == ZoomWholePage) {
        percent = qMin((scrollArea->width() * 100 - 1000) / picture.width(),
                       (scrollArea->height() * 100 - 1000) / picture.height());
    }
    return qBound(MinimumZoom, percent, MaximumZoom);
}

void TDFMPrevi::setZoom(int zoom) {
    // A negative request is kept unchanged as the mode so resizeEvent can work it out again, while
    // a percentage is stored clamped.
    m_zoomMode = zoom < 0 ? zoom : qBound(MinimumZoom, zoom, MaximumZoom);
    m_zoom = worked(zoom);
    page->setZoom(m_zoom);
    updateStatus();
}

void TDFMPrevi::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_shown limits this to the first show, when the dialog has its maximized size.
    if (!m_shown) {
        m_shown = true;
        setZoom(m_zoomMode); // the fit modes need the window's real size
    }
}

void TDFMPrevi::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only negative modes follow the window size, so a fixed percentage stays put on resize. Just
    // the zoom panel is refreshed.
    if (m_zoomMode < 0) {
        m_zoom = worked(m_zoomMode);
        page->setZoom(m_zoom);
        m_panels[1]->setText(QStringLiteral("%1%").arg(m_zoom, 2, 10, QLatin1Char('0')));
    }
}

void TDFMPrevi::scrollStep(int direction) {
    QScrollBar* bar = scrollArea->verticalScrollBar();
    // The step is 1/20 of the zoomed page height and at least 1 pixel. For example, an 800-pixel
    // page at 100% scrolls 40 pixels per step.
    const int step = qMax(1, page->pictureSize().height() * m_zoom / 100 / 20);
    const int before = bar->value();
    bar->setValue(before + direction * step);
    // If the bar did not move, it was already at its end. The next or previous page is then shown
    // with the bar at the opposite end, so reading continues across pages; at the first or last
    // page nothing happens.
    if (bar->value() != before) return;
    if (direction > 0 && m_page < m_pageCount) {
        showPage(m_page + 1);
        bar->setValue(bar->minimum());
    } else if (direction < 0 && m_page > 1) {
        showPage(m_page - 1);
        bar->setValue(bar->maximum());
    }
}

void TDFMPrevi::goToPage() {
    // This guard is needed because Ctrl+N reaches this method without going through the button.
    if (!btIrPara->isEnabled()) return;
    QString answer;
    if (!Dialogs::instance().input(QStringLiteral("Acesso rápido"),
                                   QStringLiteral("Qual página deseja ver ?"), answer))
        return;
    bool number = false;
    // Surrounding blanks are trimmed, so " 3 " is accepted. Empty or non-numeric input fails toInt
    // and shows the message.
    const int wanted = answer.trimmed().toInt(&number);
    if (!number) {
        Dialogs::instance().message(QStringLiteral("Página inválida..."));
        return;
    }
    showPage(wanted); // a number outside the report leaves the page shown
}

void TDFMPrevi::openFind() {
    if (!buttonUsable(btProcurar)) return;
    m_lastHit = -1; // each find dialog starts from the beginning
    findDialog->show();
    findDialog->raise();
    findDialog->edTexto->setFocus();
}

// Remembers the query for F3 and passes m_lastHit as the search start. The mark gets the hit's
// entry, offset and length for painting. The cell width is at least 1, so an empty hit still has a
// rectangle. The 50-pixel margins keep the hit away from the viewport edge.
bool TDFMPrevi::findNext(const QString& text, bool forward, bool matchCase) {
    m_findText = text;
    m_findForward = forward;
    m_findMatchCase = matchCase;
    const TRelTexto::Hit hit = m_engine.find(text, m_lastHit, forward, matchCase);
    if (!hit.found()) {
        Dialogs::instance().message(QStringLiteral("Não é possível encontrar \"") + text + QLatin1Char('"'));
        return false;
    }
    // Moving m_lastHit to this hit lets the next call continue past it instead of finding it
    // again.
    m_lastHit = hit.entryIndex;
    showPage(hit.page);
    page->setMark({hit.entryIndex, hit.offset, hit.length});
    const QRect cell = page->cellRect(hit.line, hit.column + hit.offset, qMax(1, hit.length));
    scrollArea->ensureVisible(cell.center().x(), cell.center().y(), cell.width() / 2 + 50,
                              cell.height() / 2 + 50);
    return true;
}

void TDFMPrevi::findAgain() {
    if (!buttonUsable(btProcurar)) return;
    // F3 with no earlier search opens the find dialog instead.
    if (m_findText.isEmpty()) {
        openFind();
        return;
    }
    findNext(m_findText, m_findForward, m_findMatchCase);
}

void TDFMPrevi::print() {
    if (!buttonUsable(btImprimir)) return;
    // The printer name is read from the engine again after printing so the status panel matches
    // it.
    m_engine.Imprimir();
    refreshPrinter();
}

void TDFMPrevi::save() {
    if (!buttonUsable(btGravar)) return;
    // type receives the index of the chosen filter, clamped to the four SaveFilter entries.
    int type = 0;
    const QString proposed =
        platform::nativePath(QStringLiteral("C:\\")) + QLatin1Char('/') + m_engine.TitulodoRelatorio;
    const QString chosen = Dialogs::instance().saveFileAs(QStringLiteral("Salvar relatório como..."),
                                                          proposed, SaveFilter, type);
    // An empty name means the dialog was cancelled, so nothing is saved.
    if (chosen.isEmpty()) return;
    m_engine.Salvar(chosen, SaveType(qBound(0, type, 3)));
}

void TDFMPrevi::load() {
    if (!buttonUsable(btLer)) return;
    QString chosen = Dialogs::instance().openFile(QStringLiteral("Selecionar relatório..."),
                                                  platform::nativePath(QStringLiteral("C:\\")), LoadFilter);
    if (chosen.isEmpty()) return;
    // Only the part after the last slash is searched, so a dot in a folder name does not count.
    // For example, "/x/a.b/rel" gets ".RTX" appended while "/x/rel.rtx" is left as is. With no
    // slash, the search starts at 0.
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    if (chosen.indexOf(QLatin1Char('.'), slash + 1) < 0) chosen += QStringLiteral(".RTX");
    // The view is reset only when Carregar reports success.
    if (m_engine.Carregar(chosen)) newReport();
}

// Old hit indices and the old mark belong to the previous report, so they are cleared. The zoom is
// worked out again for the new page size before page 1 is shown.
void TDFMPrevi::newReport() {
    m_pageCount = m_engine.pageCount();
    m_lastHit = -1;
    page->setMark({});
    setZoom(m_zoomMode);
    showPage(1);
}

void TDFMPrevi::setup() {
    if (!buttonUsable(btSetup)) return;
    openSetup(m_engine, m_page, true, this);
    // The printer name is read again afterwards so the status panel follows any printer the setup
    // chose.
    refreshPrinter();
}

bool TDFMPrevi::previewKey(QKeyEvent* event) {
    // Control shortcuts are checked first, and any other Control combination returns false so it
    // passes on. Without Control, left and right scroll 20 pixels horizontally.
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (control) {
        switch (event->key()) {
        case Qt::Key_S:
            setup();
            return true;
        case Qt::Key_P:
            print();
            return true;
        case Qt::Key_G:
            save();
            return true;
        case Qt::Key_L:
            load();
            return true;
        case Qt::Key_N:
            goToPage();
            return true;
        case Qt::Key_F:
            openFind();
            return true;
        default:
            return false;
        }
    }
    QScrollBar* horizontal = scrollArea->horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - 20);
        return true;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + 20);
        return true;
    case Qt::Key_Up:
        scrollStep(-1);
        return true;
    case Qt::Key_Down:
        scrollStep(1);
        return true;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return true;
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return true;
    case Qt::Key_Home:
        showPage(1);
        return true;
    case Qt::Key_End:
        showPage(m_pageCount);
        return true;
    case Qt::Key_Plus:
        // Only keypad +/- change the zoom; the main keyboard's +/- go on to the focused widget.
        if (!keypad) return false;
        setZoom(m_zoom + 10);
        return true;
    case Qt::Key_Minus:
        if (!keypad) return false;
        setZoom(m_zoom - 10);
        return true;
    case Qt::Key_F3:
        findAgain();
        return true;
    case Qt::Key_Escape:
        accept();
        return true;
    default:
        return false;
    }
}

bool TDFMPrevi::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A key counts only when the target's top-level window is this dialog, so the find dialog,
        // which is a window of its own, keeps its keys. A true result from previewKey stops the
        // key before the focused widget sees it.
        if (widget && widget->window() == this) return previewKey(static_cast<QKeyEvent*>(event));
        break;
    }
    case QEvent::Wheel:
        // A wheel event over the viewport is always consumed, so the scroll area's own wheel
        // scrolling never runs. Each event is one scrollStep, with an upward turn mapped to -1.
        if (watched == scrollArea->viewport()) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (delta != 0) scrollStep(delta > 0 ? -1 : 1);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // A press starts a drag by recording the global cursor position and both scroll values.
        // Each move is measured from these values rather than from the last move, and global
        // coordinates stay valid while the page moves under the cursor.
        if (watched == page) {
            m_dragging = true;
            m_pressPoint = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_pressScroll = {scrollArea->horizontalScrollBar()->value(),
                             scrollArea->verticalScrollBar()->value()};
            page->setCursor(Qt::ClosedHandCursor);
        }
        break;
    case QEvent::MouseMove:
        if (watched == page && m_dragging) {
            const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_pressPoint;
            // Subtracting the movement scrolls against the drag, so the page follows the hand.
            scrollArea->horizontalScrollBar()->setValue(m_pressScroll.x() - moved.x());
            scrollArea->verticalScrollBar()->setValue(m_pressScroll.y() - moved.y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == page && m_dragging) {
            m_dragging = false;
            page->unsetCursor();
        }
        break;
    default:
        break;
    }
    // Every event not consumed above goes on to QDialog's filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace reports
