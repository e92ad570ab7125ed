/*
 * Builds the main window in code: a picture toolbar of six screen buttons with the year box at its
 * right end, a bar with the user and entity labels, a background picture, a menu bar and a
 * four-panel status bar. Buttons and menu items both go through openScreen, which looks the key up
 * among the factories the program registered and runs that screen modally. The program plugs in
 * behaviour through the reconnect, show, close and year-chosen callbacks, each run under an error
 * guard. An application-wide event filter previews keys and re-places the year box and status
 * panels when their bars resize, while a one-second timer refreshes the panel texts.
 */
#include "shell/mainwindow.h"

#include "platform/process.h"
#include "platform/winpath.h"
#include "shell/dialogs.h"
#include "text/helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <exception>

namespace {

// Equal to ButtonSize's height, so the toolbar holds exactly one row of buttons.
constexpr int ToolbarHeight = 98;
constexpr int SecondBarHeight = 22;
constexpr QSize ButtonSize(99, 98);
// The right-hand toolbar column holding the year caption and box; placeYearBox keeps it against
// the toolbar's right edge.
constexpr int YearColumnWidth = 100;
// Initial status-panel widths, used only until the status bar's first resize replaces them with
// quarters of its width.
const QList<int> DesignedPanelWidths{100, 100, 50, 50};

// A picture stretched over the whole widget (the toolbar's background).
class StretchedPicture : public QWidget {
public:
    StretchedPicture(const QString& resource, QWidget* parent) : QWidget(parent), m_picture(resource) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Scales the picture to the widget's whole rectangle without keeping its aspect ratio.
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

// One toolbar button: object name, the two text lines shown under the icon, the icon's resource
// path and the screen key handed to openScreen.
struct ToolbarEntry {
    const char* name;
    const char* line1;
    const char* line2;
    const char* glyph;
    const char* screen;
};

// Buttons are placed left to right in this order, each ButtonSize wide, so the six end 594 pixels
// from the left.
constexpr std::array<ToolbarEntry, 6> ToolbarEntries{{
    {"btCredor", "Cadastrar", "Credores", ":/shell/images/credores.png", "credor"},
    {"btGestora", "Cadastrar", "Gestoras", ":/shell/images/gestoras.png", "gestora"},
    {"btSubPasta", "Cadastrar", "SubPastas", ":/shell/images/subpastas.png", "subpasta"},
    {"btFechamento", "Proteger", "Pastas", ":/shell/images/proteger.png", "fechamento"},
    {"btAcervo", "Consultar", "Acervo", ":/shell/images/consultar.png", "acervo"},
    {"btCadAce", "Digitalizar", "Documentos", ":/shell/images/digitalizar.png", "cadace"},
}};

// The only keys the year box takes; the list popup also takes Esc to close itself.
bool yearBoxKey(int key, bool inPopup) {
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return true;
    case Qt::Key_Escape:
        return inPopup;
    default:
        return false;
    }
}

} // namespace

// The pictures live in the static shell library, whose resource initialiser the linker would otherwise drop.
static void initShellResources() {
    // The lambda runs only on the first call, however many main windows are built; Q_INIT_RESOURCE
    // must not be used inside a namespace, which is why this function sits outside the anonymous
    // one.
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    Q_UNUSED(done);
}

// Order matters: buildToolbar creates exercicio before it is connected below, buildStatusBar
// creates the panels the closing Timer1Timer call fills, and FormCreate needs the toolbar and year
// box for placeYearBox.
TF_menu::TF_menu(QWidget* parent) : QMainWindow(parent) {
    initShellResources();
    setObjectName(QStringLiteral("F_menu"));
    setWindowTitle(DesignedCaption);
    resize(1024, 700);
    // Centres the normal-state geometry on the primary screen so that leaving the maximised state
    // lands the window in the middle; with no primary screen the position is left as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowState(Qt::WindowMaximized);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlCentral"));
    QPalette white = central->palette();
    white.setColor(QPalette::Window, Qt::white);
    central->setPalette(white);
    central->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolbar());
    column->addWidget(buildSecondBar());
    column->addWidget(buildBackground(), 1);
    setCentralWidget(central);

    buildMenu();
    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TF_menu::Timer1Timer);
    Timer1->start();

    // activated fires only on a user's choice, not on programmatic changes of the current index,
    // so filling the year list does not trigger the year switch.
    connect(exercicio, &QComboBox::activated, this, [this](int index) {
        if (yearChosen) runGuarded([&] { yearChosen(index); });
    });

    // Installed on the application, so keys aimed at any child widget and the resizes of the
    // toolbar and status bar pass through eventFilter first; the destructor removes it again.
    qApp->installEventFilter(this);
    FormCreate();
    Timer1Timer();
}

TF_menu::~TF_menu() {
    qApp->removeEventFilter(this);
}

void TF_menu::FormCreate() {
    // A valid program-file date replaces the constructor's caption with one carrying the update
    // stamp.
    setWindowTitle(CaptionFor(platform::programFileDate()));
    atual = QDate::currentDate();
    placeYearBox();
}

QString TF_menu::CaptionFor(const QDateTime& programDate) {
    if (!programDate.isValid()) return DesignedCaption;
    // The stamp has a two-digit day, month, hour and minute and a four-digit year, on a 24-hour
    // clock.
    return DesignedCaption + UpdatedCaption + programDate.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// ---- layout -------------------------------------------------------------------------------------------

QWidget* TF_menu::buildToolbar() {
    // Kept in m_toolbar so eventFilter can recognise its resizes.
    m_toolbar = new StretchedPicture(QStringLiteral(":/shell/images/toolbar.png"), this);
    m_toolbar->setObjectName(QStringLiteral("pnlBotoes"));
    m_toolbar->setFixedHeight(ToolbarHeight);

    // Verdana 8 point, bold and italic.
    QFont buttonFont(QStringLiteral("Verdana"), 8, QFont::Bold, true);
    int left = 0;
    for (const ToolbarEntry& entry : ToolbarEntries) {
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(QString::fromUtf8(entry.line1) + '\n' + QString::fromUtf8(entry.line2));
        button->setIcon(QIcon(QString::fromLatin1(entry.glyph)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // flat speed buttons never take the focus
        button->setFont(buttonFont);
        // Absolute placement: the toolbar has no layout, so the buttons keep their size whatever
        // the window's width.
        button->setGeometry(QRect(QPoint(left, 0), ButtonSize));
        const QString screen = QString::fromLatin1(entry.screen);
        // The key is captured by value; a key with no registered factory ends in the
        // ScreenNotAvailable message.
        connect(button, &QToolButton::clicked, this, [this, screen] { openScreen(screen); });
        left += ButtonSize.width();
    }

    m_yearCaption = new QLabel(QStringLiteral("Exercício:"), m_toolbar);
    m_yearCaption->setObjectName(QStringLiteral("lbExercicio"));
    QFont captionFont(QStringLiteral("Arial Narrow"), 10, QFont::Bold, true);
    m_yearCaption->setFont(captionFont);

    // The box starts with no items; nothing in this file fills it.
    exercicio = new QComboBox(m_toolbar);
    exercicio->setObjectName(QStringLiteral("exercicio"));
    exercicio->setEditable(false);
    QFont yearFont(QStringLiteral("Tahoma"));
    yearFont.setBold(true);
    yearFont.setPixelSize(19);
    exercicio->setFont(yearFont);
    return m_toolbar;
}

void TF_menu::placeYearBox() {
    // Example: a 1024-pixel toolbar puts the column at 924; the box is 10 pixels narrower than the
    // caption, leaving a gap before the right edge.
    const int left = m_toolbar->width() - YearColumnWidth;
    m_yearCaption->setGeometry(left, 8, YearColumnWidth, m_yearCaption->sizeHint().height());
    exercicio->setGeometry(left, 30, YearColumnWidth - 10, exercicio->sizeHint().height());
}

QWidget* TF_menu::buildSecondBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlUsuario"));
    bar->setFixedHeight(SecondBarHeight);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(225, 234, 246));
    bar->setPalette(palette);
    bar->setAutoFillBackground(true);

    auto* user = new QWidget(bar);
    auto* userRow = new QHBoxLayout(user);
    userRow->setContentsMargins(6, 0, 0, 0);
    userRow->addWidget(new QLabel(QStringLiteral("Usuário:"), user));
    lbNom_usu = new QLabel(user);
    lbNom_usu->setObjectName(QStringLiteral("lbNom_usu"));
    userRow->addWidget(lbNom_usu, 1);

    auto* middle = new QLabel(QStringLiteral("integrado ao sistema de informacoes SIM e SAGRES/TCE"), bar);
    middle->setObjectName(QStringLiteral("lbIntegrado"));
    middle->setAlignment(Qt::AlignCenter);

    lbentidade = new QLabel(bar);
    lbentidade->setObjectName(QStringLiteral("lbentidade"));
    lbentidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Three equal columns keep the middle text centred whatever the entity name's length.
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(user, 0, 0);
    grid->addWidget(middle, 0, 1);
    grid->addWidget(lbentidade, 0, 2);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    return bar;
}

QWidget* TF_menu::buildBackground() {
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("imgFundo"));
    background->setAlignment(Qt::AlignCenter);
    QPixmap picture(QStringLiteral(":/shell/images/tela.png"));
    // The file is checked in its Windows form, then loaded through its native form.
    if (platform::fileExists(BackgroundPicturePath)) {
        // An unreadable replacement leaves the built-in picture in place.
        const QPixmap custom(platform::nativePath(BackgroundPicturePath));
        if (!custom.isNull()) picture = custom;
    }
    background->setPixmap(picture);
    background->setMinimumSize(1, 1); // a large picture must not force the window's size
    return background;
}

void TF_menu::buildMenu() {
    // Each action copies its key into its own connection, as the toolbar buttons do, so both
    // routes open the same screens.
    auto addScreen = [this](QMenu* menu, const QString& text, const char* name, const QString& key) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, key] { openScreen(key); });
    };

    QMenu* registers = menuBar()->addMenu(QStringLiteral("Cadastros"));
    registers->setObjectName(QStringLiteral("Cadastros1"));
    addScreen(registers, QStringLiteral("&Credores"), "Credores1", QStringLiteral("credor"));
    registers->addSeparator();
    addScreen(registers, QStringLiteral("&Gestoras"), "Gestoras1", QStringLiteral("gestora"));
    registers->addSeparator();
    addScreen(registers, QStringLiteral("&Pastas"), "Pastas1", QStringLiteral("subpasta"));
    registers->addSeparator();
    addScreen(registers, QStringLiteral("Grupos"), "Grupos1", QStringLiteral("grupo"));

    QMenu* reports = menuBar()->addMenu(QStringLiteral("Relatórios"));
    reports->setObjectName(QStringLiteral("Relatorios1"));
    addScreen(reports, QStringLiteral("Resumo Quantitativo"), "ResumoQuantitativo1",
              QStringLiteral("rel_resumo"));
    addScreen(reports, QStringLiteral("Processos não Escaneados"), "ProcessosNaoEscaneados1",
              QStringLiteral("rel_naoescaneados"));
    addScreen(reports, QStringLiteral("Processos Escaneados"), "ProcessosEscaneados1",
              QStringLiteral("rel_escaneados"));

    QMenu* import = menuBar()->addMenu(QStringLiteral("Importação"));
    import->setObjectName(QStringLiteral("Importacao1"));
    addScreen(import, QStringLiteral("Arquivos do Tribunal de Contas"), "ArquivosTribunal1",
              QStringLiteral("importacao"));

    // Added straight to the menu bar as an action, so one click quits without a drop-down.
    QAction* quit = menuBar()->addAction(QStringLiteral("Sair"));
    quit->setObjectName(QStringLiteral("Sair1"));
    // close() goes through closeEvent, so closeHandler runs on this path as well as on Esc and the
    // window's close button.
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

// ---- status bar ----------------------------------------------------------------------------------------

void TF_menu::buildStatusBar() {
    stbar = new QStatusBar(this);
    stbar->setObjectName(QStringLiteral("stbar"));
    stbar->setSizeGripEnabled(false);
    QFont font = stbar->font();
    font.setPointSize(8);
    font.setBold(true);
    stbar->setFont(font);
    // The panels are placed by hand, side by side from the left, as fixed-width panels of a Windows status
    // bar are; the bar's own layout would add margins and spacing between them.
    for (int i = 0; i < DesignedPanelWidths.size(); ++i) {
        auto* panel = new QLabel(stbar);
        panel->setObjectName(QStringLiteral("stbarPanel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        m_panels.append(panel);
    }
    // At least 19 pixels, more when the bold 8-point font needs it; applyPanelWidths gives every
    // panel this height.
    stbar->setFixedHeight(qMax(19, stbar->fontMetrics().height() + 6));
    setStatusBar(stbar);
    applyPanelWidths(DesignedPanelWidths);
}

int TF_menu::PanelWidth(int statusBarWidth) {
    // Each of the four panels takes a quarter: a 1000-pixel bar gives 1000 * 25 = 25000, divided
    // by 100.0 is 250. The multiplication is done in integers, the division in floating point, and
    // RoundHalfEven turns the result back into a whole width.
    return int(RoundHalfEven(statusBarWidth * 25 / 100.0));
}

// widths must have at least as many entries as m_panels; each panel starts where the previous one
// ends.
void TF_menu::applyPanelWidths(const QList<int>& widths) {
    int left = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        m_panels[i]->setGeometry(left, 0, widths[i], stbar->height());
        left += widths[i];
    }
}

int TF_menu::panelWidth(int index) const {
    // An out-of-range index gives 0, because value() returns a null pointer for it.
    return m_panels.value(index) ? m_panels[index]->width() : 0;
}

QStringList TF_menu::panelTexts() const {
    QStringList texts;
    for (const QLabel* panel : m_panels)
        texts.append(panel->text());
    return texts;
}

QString TF_menu::WeekdayName(const QDate& date) {
    static const std::array<QString, 7> names{QStringLiteral("Domingo"),      QStringLiteral("Segunda-feira"),
                                              QStringLiteral("Terça-feira"),  QStringLiteral("Quarta-feira"),
                                              QStringLiteral("Quinta-feira"), QStringLiteral("Sexta-feira"),
                                              QStringLiteral("Sábado")};
    if (!date.isValid()) return {};
    // Example: Sunday, day 7, gives 7 % 7 = 0 and "Domingo"; Monday, day 1, gives "Segunda-feira".
    return names[date.dayOfWeek() % 7]; // Qt counts 1 = Monday .. 7 = Sunday
}

QString TF_menu::LongTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // Drops each unquoted 't' (the time-zone letter) while copying quotes and quoted text as they
    // are; simplified() then removes the space left behind. Example: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    for (const QChar c : format) {
        // The quote character is still copied, so literal text stays quoted in the result and a
        // quoted 't' survives.
        if (c == '\'') quoted = !quoted;
        if (!quoted && c == 't') continue;
        result += c;
    }
    return result.simplified();
}

QStringList TF_menu::StatusTexts(const QDateTime& now, const QString& updateNote, const QLocale& locale) {
    // The order matches m_panels: the support phone, a fixed user caption, the date with its
    // weekday and the time, then the update note.
    return {QStringLiteral("Suporte Sistema ") + SupportPhone, QStringLiteral("Usuário: "),
            QStringLiteral("Data: ") + locale.toString(now.date(), QLocale::ShortFormat) +
                QStringLiteral(" (") + WeekdayName(now.date()) + QStringLiteral(")") +
                QStringLiteral(" - Hora: ") + locale.toString(now.time(), LongTimeFormat(locale)),
            QStringLiteral("Atualização: ") + updateNote};
}

// Runs every second from Timer1 and once from the constructor; it needs stbar and m_panels built
// already.
void TF_menu::Timer1Timer() {
    QFont font = stbar->font();
    font.setPointSize(8);
    font.setBold(true);
    stbar->setFont(font);
    const QStringList texts = StatusTexts(QDateTime::currentDateTime(), updateNote);
    // value() gives an empty text to any panel beyond the list's end.
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setText(texts.value(i));
}

// ---- screens ---------------------------------------------------------------------------------------------

void TF_menu::registerScreen(const QString& key, ScreenFactory factory) {
    // A new factory for a key already registered replaces the old one; an empty function removes
    // the key, so hasScreen turns false.
    if (factory)
        m_screens.insert(key, std::move(factory));
    else
        m_screens.remove(key);
}

void TF_menu::openScreen(const QString& key) {
    // Deletes the screen on every way out; a screen that deletes itself on close is not deleted twice.
    struct Owned {
        QPointer<QDialog> form;
        ~Owned() { delete form.data(); }
    };
    try {
        // Reconnecting runs before the key is looked up, so it happens even for an unavailable
        // screen, and its errors are caught below like the screen's.
        if (reconnect) reconnect();
        const auto factory = m_screens.constFind(key);
        if (factory == m_screens.constEnd()) {
            Dialogs::instance().message(ScreenNotAvailable);
            return;
        }
        // The factory gets the main window as parent; a null result is skipped with no message.
        Owned owned{(*factory)(this)};
        if (owned.form) owned.form->exec();
    } catch (const std::exception& e) {
        // The screen is gone by now; the error still reaches the user, as it would uncaught, and the main
        // window goes on (an exception must not cross Qt's event loop).
        Dialogs::instance().error(QString::fromUtf8(e.what()));
    } catch (...) {
        // An exception of a non-standard type carries no message, so a fixed text stands in the
        // box.
        Dialogs::instance().error(UnknownScreenError);
    }
}

void TF_menu::runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Dialogs::instance().error(QString::fromUtf8(e.what()));
    } catch (...) {
        Dialogs::instance().error(UnknownScreenError);
    }
}

// ---- events ----------------------------------------------------------------------------------------------

void TF_menu::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return; // restoring from the task bar is not a new show
    // atual is refreshed on every programmatic show, before showHandler runs.
    atual = QDate::currentDate();
    if (showHandler) runGuarded(showHandler);
}

void TF_menu::closeEvent(QCloseEvent* event) {
    // Errors from closeHandler are reported but do not stop the window from closing.
    if (closeHandler) runGuarded(closeHandler);
    // The program ends with its last window (QGuiApplication::quitOnLastWindowClosed).
    event->accept();
}

bool TF_menu::previewKey(QWidget* receiver, QKeyEvent* event) {
    QWidget* window = receiver->window();
    // Keys from a modal screen have that screen as their window, so Esc and F5 below act only
    // while the main window itself has the focus.
    const bool inForm = window == this;
    // The year list pops up in a window of its own, a child of the year box.
    const bool inYearPopup = !inForm && window->parentWidget() == exercicio;

    // Only presses close or start anything; releases fall through to the year-box check or to the
    // control.
    if (inForm && event->type() == QEvent::KeyPress) {
        if (event->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (event->key() == Qt::Key_F5) {
            // The remote-support program is optional: when it is missing or does not start, nothing happens.
            platform::startDetached(RemoteSupportProgram);
            return true;
        }
    }
    // The year changes only by choosing from the list: no other key and no typed character reaches the box
    // (typed digits would otherwise jump to a matching year by keyboard search).
    if (receiver == exercicio || inYearPopup) return !yearBoxKey(event->key(), inYearPopup);
    // Keys for every other widget pass on unchanged.
    return false;
}

bool TF_menu::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Only widgets take key previews; key events sent to other objects pass on untouched.
        if (watched->isWidgetType())
            return previewKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        break;
    case QEvent::Resize:
        if (watched == stbar) {
            // From the first resize on, equal quarters replace the designed widths.
            const int width = PanelWidth(stbar->width());
            applyPanelWidths({width, width, width, width});
        } else if (watched == m_toolbar) {
            // Keeps the year column against the toolbar's right edge as the window changes width.
            placeYearBox();
        }
        break;
    default:
        break;
    }
    // Resize events are never consumed; key events reach here only when previewKey left them to
    // the receiver.
    return QMainWindow::eventFilter(watched, event);
}
