/*
 * Wires the capture screen's events to its steps. The constructor builds the widgets and binds a
 * capture::DocumentRecord to the data module's connection and folder dataset. It then connects
 * each field, grid, list, button and scanner signal to a step. Every handler runs through guarded,
 * which counts nesting in m_depth and turns a thrown error into the standard error box. While the
 * screen is shown, it filters the application's key presses and sends those for this window to
 * keyPressed. Focus the user moves reaches focusEntered through focusChanged; focus the steps move
 * themselves goes through focusOn. Closing ends the scanner with its signals blocked and closes
 * the datasets.
 */
#include "capture/cadace.h"

#include "capture/cadacehelpers.h"
#include "capture/documentstorage.h"
#include "capture/processcodes.h"
#include "capture/scansession.h"
#include "data/dados.h"
#include "pageview/pagepreview.h"
#include "platform/workstation.h"
#include "shell/dialogs.h"
#include "shell/helpers.h"
#include "shell/menuhelpers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

#include <stdexcept>

using cadace::within;

TF_CadAce::TF_CadAce(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_CadAce"));
    m_dados = Dados;
    // Everything below uses the data module's connection, datasets and session, so construction
    // throws without it.
    if (!m_dados) throw std::logic_error("TF_CadAce needs the data module");
    m_record = std::make_unique<capture::DocumentRecord>(m_dados->SQLConexao, m_dados->cdsPasta);
    // The record takes its date from the screen, so a test that replaces today also fixes the
    // record's dates.
    m_record->today = [this] { return today(); };
    buildUi();

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!now || now->window() != this) return;
        // Focus moved by the screen's own steps is handled where they move it.
        if (m_depth > 0 || now == m_lastFocus) {
            m_lastFocus = now;
            return;
        }
        // Capturing by reference works because guarded runs the handler before it returns.
        guarded([&] { focusEntered(old, now); });
    });
    connect(Gestora, &QLineEdit::textChanged, this, [this] { guarded([this] { GestoraChange(); }); });
    connect(Processo, &QLineEdit::textChanged, this, [this] { guarded([this] { ProcessoChange(); }); });
    connect(caminhoE, &QLineEdit::textChanged, this, [this] { guarded([this] { caminhoEChange(); }); });
    connect(dbGridProcessos, &QTableWidget::currentCellChanged, this, [this] {
        // While fillGrid refills the grid, current-cell changes are ignored. cellClicked still
        // copies a row when the operator clicks the row that is already current, which raises no
        // current-cell change.
        if (!m_fillingGrid) guarded([this] { copyGridRow(); });
    });
    connect(dbGridProcessos, &QTableWidget::cellClicked, this,
            [this] { guarded([this] { copyGridRow(); }); });
    connect(m1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The counter shows the selected page counted from 1, or 0 for none, and it
                // updates even while the list is being filled.
                lbqua->setText(QString::number(current.isValid() ? current.row() + 1 : 0));
                if (!m_fillingList) guarded([this] { m1Click(); });
            });
    connect(m1, &QListView::clicked, this, [this] { guarded([this] { m1Click(); }); });
    connect(documento, &PagePreview::clicked, this, [this] { guarded([this] { documentoClick(); }); });
    connect(btGesE, &QToolButton::clicked, this, [this] { guarded([this] { btGesEClick(); }); });
    // Each button's clicked signal calls its handler through a pointer to member, so wiring
    // another button takes only a row here.
    const QList<QPair<QPushButton*, void (TF_CadAce::*)()>> buttons{
        {btIncluir, &TF_CadAce::btIncluirClick},      {btnExcluir, &TF_CadAce::btnExcluirClick},
        {btnEditar, &TF_CadAce::btnEditarClick},      {btnCancelar, &TF_CadAce::btnCancelarClick},
        {btnGravar, &TF_CadAce::btnGravarClick},      {btnExcluir2, &TF_CadAce::btnExcluir2Click},
        {btnBuscar, &TF_CadAce::btnBuscarClick},      {btnScanear, &TF_CadAce::btnScanearClick},
        {btnFinalizar, &TF_CadAce::btnFinalizarClick}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });

    // The scanner: what it tells the operator goes through the Dialogs service; every page it writes is
    // shown, and the page list is read again when the acquisition ends.
    m_scan = new ScanSession(this);
    m_scan->setDialogParent(this);
    connect(m_scan, &ScanSession::message, this,
            [](scanner::ScanStatus, const QString& text) { Dialogs::instance().message(text); });
    connect(m_scan, &ScanSession::started, this, [this](ScanRequest request, scanner::ScanStatus status) {
        guarded([&] { scanStarted(request, status); });
    });
    connect(m_scan, &ScanSession::pageAcquired, this,
            [this](const QImage&, const QString& pageFile) { guarded([&] { showScannedPage(pageFile); }); });
    connect(m_scan, &ScanSession::acquisitionFinished, this, [this] { guarded([this] { scanFinished(); }); });
    // The menu toggle goes straight to the scanner, outside guarded.
    connect(AtivarInterface, &QAction::toggled, m_scan, &ScanSession::setShowInterface);
    // "Sem Conexao com Scanner" when no source is listed (the sources are listed off the user-interface
    // thread); the screen opens in any case.
    m_scan->FormCreate();
    // The document root is worked out from the session's folder, exercise and server IP together
    // with this machine's address.
    ResolveDocumentRoot();
    // refmes starts at the first month of the session's exercise, in the MM/YYYY form its input
    // mask expects.
    refmes->setText(QStringLiteral("01/") + m_dados->session.exercicio.trimmed());
}

TF_CadAce::~TF_CadAce() {
    // Removes the application-wide filter if the dialog is destroyed while still shown.
    if (m_filterInstalled) qApp->removeEventFilter(this);
}

void TF_CadAce::ResolveDocumentRoot() {
    const Session& s = m_dados->session;
    m_record->documentRoot =
        capture::ResolveDocumentRoot(s.lbdir, s.exercicio, s.lbip, platform::localIpAddress());
}

capture::SubFolder TF_CadAce::currentSubFolder() const {
    const int index = SubPasta->currentIndex();
    // An index out of range, including -1 for an empty combo, gives a default SubFolder.
    return index >= 0 && index < m_subFolders.size() ? m_subFolders.at(index) : capture::SubFolder{};
}

// ---- showing, closing, keys and focus ------------------------------------------------------------------

void TF_CadAce::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The filter on qApp is installed on each show and removed on hide, so keyPressed sees keys
    // only while the screen is visible.
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    // Maximizing and FormShow run only on the first show; later shows just reinstall the filter.
    if (m_shown) return;
    m_shown = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    guarded([this] { FormShow(); });
}

void TF_CadAce::hideEvent(QHideEvent* event) {
    if (m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    QDialog::hideEvent(event);
}

void TF_CadAce::done(int result) {
    // A scan still running ends with the screen: the pages already written stay, and nothing more comes
    // back to a screen that is going away.
    {
        const QSignalBlocker quiet(m_scan);
        m_scan->EndAll();
    }
    // Every dataset of the screen closes with it.
    m_record->document().close();
    m_dados->cdsPasta.close();
    TrimWorkingSet();
    QDialog::done(result);
}

void TF_CadAce::FormShow() {
    refmes->setReadOnly(false);
    btnFinalizar->setText(QStringLiteral("Sair"));
    m_subFolders = capture::readSubFolders(m_dados->SQLConexao);
    SubPasta->clear();
    int initial = 0;
    // initial stays 0 when no sub-folder has the wanted id, so the first one is chosen.
    const int wanted = capture::initialSubFolder(m_dados->session.lbdir);
    for (int i = 0; i < m_subFolders.size(); ++i) {
        SubPasta->addItem(m_subFolders.at(i).description);
        if (m_subFolders.at(i).id == wanted) initial = i;
    }
    // -1 leaves the combo with no selection when no sub-folders were read.
    SubPasta->setCurrentIndex(m_subFolders.isEmpty() ? -1 : initial);
    // Only the destination group starts enabled; the steps unlock the others as the operator moves
    // on.
    PanelImagem->setEnabled(false);
    PanelArquivos->setEnabled(false);
    PanelReferencias->setEnabled(false);
    PanelProcessos->setEnabled(false);
    PanelExercicio->setEnabled(true);
    RoundPanel(pnlResumo);
    // focusOn runs refmesEnter directly, even if the window is not active yet and no focusChanged
    // arrives.
    focusOn(refmes);
}

bool TF_CadAce::eventFilter(QObject* watched, QEvent* event) {
    // Events other than key presses, and receivers that are not widgets, go to the base filter.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* receiver = static_cast<QWidget*>(watched);
    // Keys reach the screen before the focused control; only those typed into this window.
    if (receiver->window() != this) return QDialog::eventFilter(watched, event);
    bool used = false;
    guarded([&] { used = keyPressed(receiver, static_cast<QKeyEvent*>(event)->key()); });
    // Returning true swallows the key, so the focused control never sees a key a step has handled.
    return used;
}

bool TF_CadAce::keyPressed(QWidget* receiver, int key) {
    // Esc cancels an edit when Cancelar is enabled and otherwise acts as the exit button. It is
    // consumed even when both buttons are disabled.
    if (key == Qt::Key_Escape) {
        if (btnCancelar->isEnabled())
            btnCancelarClick();
        else if (btnFinalizar->isEnabled())
            btnFinalizarClick();
        return true;
    }
    if (key == Qt::Key_F9) {
        // F9 is consumed even while scanning is disabled.
        if (btnScanear->isEnabled()) btnScanearClick();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (within(receiver, SubPasta)) {
        // The sub-folder takes no typed characters: Up and Down change it, Enter confirms it.
        if (enter) SubPastaKeyEnter();
        // In the sub-folder combo, every key except Up and Down is swallowed, typed characters
        // included.
        return key != Qt::Key_Up && key != Qt::Key_Down;
    }
    if (within(receiver, m1)) {
        if (enter) m1KeyPress();
        if (key == Qt::Key_Delete) deleteSelectedPage();
        // Other keys, such as the arrows, reach the list and move its selection.
        return enter || key == Qt::Key_Delete;
    }
    // Outside the combo and the page list only Enter is handled. The step it runs depends on which
    // field or group holds the focus.
    if (!enter) return false;
    if (within(receiver, refmes))
        refmesKeyEnter();
    else if (within(receiver, Gestora))
        GestoraKeyEnter();
    else if (within(receiver, Processo))
        ProcessoKeyEnter();
    else if (within(receiver, dbGridProcessos))
        dbGridProcessosKeyEnter();
    else if (within(receiver, PanelReferencias))
        documentFieldKeyEnter(receiver);
    else
        return false;
    return true;
}

void TF_CadAce::focusOn(QWidget* widget) {
    QWidget* old = m_lastFocus;
    widget->setFocus(Qt::OtherFocusReason);
    m_lastFocus = widget;
    // Called from within a handler, m_depth > 0 stops the focusChanged lambda from repeating this,
    // so the enter handlers run once, and only when the focus really moved.
    if (old != widget) focusEntered(old, widget);
}

void TF_CadAce::focusEntered(QWidget* old, QWidget* now) {
    m_lastFocus = now;
    // PanelReferenciasEnter runs only when the focus comes from outside the group, not when it
    // moves between the group's fields.
    if (within(now, PanelReferencias) && !within(old, PanelReferencias)) PanelReferenciasEnter();
    if (within(now, refmes))
        refmesEnter();
    else if (within(now, Gestora))
        GestoraEnter();
    else if (within(now, dbGridProcessos))
        dbGridProcessosEnter();
    else if (within(now, db_CREDOR))
        CredorEnter();
    else if (within(now, db_TITULO))
        TituloEnter();
}

void TF_CadAce::guarded(const std::function<void()>& handler) {
    // A nonzero m_depth tells the focusChanged handler that a step is moving the focus itself.
    ++m_depth;
    try {
        handler();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(e.message());
    } catch (const capture::ConversionError& e) {
        Dialogs::instance().error(e.message());
    } catch (const std::exception& e) {
        // Any other std::exception shows its what() text, read in the local 8-bit encoding.
        Dialogs::instance().error(QString::fromLocal8Bit(e.what()));
    }
    --m_depth;
}
