/*
 * Builds and runs the standard register dialog: a fixed-size window with a top bar of six tool
 * buttons, a centre whose stacked layout shows either the grid or the data panel, a search bar and
 * two status panels. The cache handed to SetListCache reaches the grid through a DataSetModel and
 * the bound edit boxes through loadFields and storeFields. Each button, search and header signal
 * runs its virtual handler inside guarded, so a thrown error becomes an error box instead of
 * leaving the slot. A handler that changes the cache calls applyUpdates and then refreshGrid.
 * While the dialog is shown, an application-wide event filter passes key presses to FormKeyDown.
 * SetListCache must come before the first show, because FormShow and cache() throw the "no table"
 * error without it.
 */
#include "registers/tfpadrao.h"

#include "registers/datasetmodel.h"
#include "registers/eventwatcher.h"
#include "registers/registerqueries.h"
#include "shell/dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

// Sizes in pixels; the centre's height comes from them: 462 − 73 − 52 − 20 = 317.
constexpr int FormWidth = 741;
constexpr int FormHeight = 462;
constexpr int TopHeight = 73;
constexpr int BottomHeight = 52;
constexpr int StatusHeight = 20;
constexpr int ButtonSide = 70;
// Widths of the status panels, left to right: panel 0 shows the hint or the register title, panel
// 1 "GED".
const QList<int> PanelWidths{370, 50};

// Chops only trailing spaces, so a value read as "ABC  " shows as "ABC" and compares equal to the
// same typed text; leading blanks and tabs stay.
QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QFont fontOf(const QString& family, int pointSize, bool bold, bool italic) {
    QFont font(family);
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

// CustomizeWindowHint keeps only the hints listed, giving a title bar with system menu and
// minimize but no maximize button.
TF_padrao::TF_padrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("F_padrao"));
    // The layout must exist first, since connectButtons dereferences every button and the grid's
    // header.
    buildLayout();
    connectButtons();
    // Creation: the list in front.
    m_faces->setCurrentWidget(DBGrid1);
}

// Covers a dialog destroyed while still shown, when hideEvent has not removed the filter.
TF_padrao::~TF_padrao() {
    if (m_filterInstalled) qApp->removeEventFilter(this);
}

// ---- layout ----------------------------------------------------------------------------------------------

void TF_padrao::buildLayout() {
    setFixedSize(FormWidth, FormHeight);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTopo"));
    top->setGeometry(0, 0, FormWidth, TopHeight);
    lbCadastro = new QLabel(QStringLiteral("Cadastro de "), top);
    lbCadastro->setObjectName(QStringLiteral("lbCadastro"));
    lbCadastro->setGeometry(10, 6, 200, 18);
    lbTitulo = new QLabel(top);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setFont(fontOf(QStringLiteral("Tahoma"), 19, true, true));
    lbTitulo->setGeometry(10, 24, 300, 40);
    lbTop = new QLabel(top);
    lbTop->setObjectName(QStringLiteral("lbTop"));
    lbTop->setFont(fontOf(QStringLiteral("Arial"), 19, true, true));
    lbTop->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette green = lbTop->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    lbTop->setPalette(green);
    lbTop->setGeometry(220, 0, FormWidth - 230, TopHeight);

    pnlBotoes = new QWidget(top);
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    // Right-aligned with a 4 px margin: x = 741 − 6·70 − 4 = 317, width 420.
    pnlBotoes->setGeometry(FormWidth - 6 * ButtonSide - 4, 1, 6 * ButtonSide, ButtonSide);
    struct ButtonDef {
        QToolButton** button;
        const char* name;
        const char* caption;
        QStyle::StandardPixmap glyph;
    };
    // The array order is the left-to-right order of the buttons, each 70 px after the last.
    const ButtonDef buttons[] = {
        {&btnIncluir, "btnIncluir", "&Incluir", QStyle::SP_FileDialogNewFolder},
        {&btnAlterar, "btnAlterar", "&Alterar", QStyle::SP_FileDialogDetailedView},
        {&btnExcluir, "btnExcluir", "E&xcluir", QStyle::SP_TrashIcon},
        {&btnVisualizar, "btnVisualizar", "&Visualizar", QStyle::SP_FileDialogContentsView},
        {&btnImprimir, "btnImprimir", "Im&primir", QStyle::SP_FileIcon},
        {&btnSair, "btnSair", "&Sair", QStyle::SP_DialogCloseButton},
    };
    int x = 0;
    for (const ButtonDef& def : buttons) {
        auto* button = new QToolButton(pnlBotoes);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setText(QString::fromUtf8(def.caption)); // the letter after "&" is its Alt accelerator
        button->setIcon(style()->standardIcon(def.glyph));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setGeometry(x, 0, ButtonSide, ButtonSide);
        x += ButtonSide;
        *def.button = button;
    }

    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("pnlCentro"));
    const int centreHeight = FormHeight - TopHeight - BottomHeight - StatusHeight;
    centre->setGeometry(0, TopHeight, FormWidth, centreHeight);
    m_faces = new QStackedLayout(centre);
    m_faces->setContentsMargins(0, 0, 0, 0);

    DBGrid1 = new QTableView(centre);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Read-only grid with whole-row single selection; rows change only through the data panel.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of walking its cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setShowGrid(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->setFixedWidth(12); // the row indicator
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(120);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_faces->addWidget(DBGrid1);

    pnlDados = new QWidget(centre);
    pnlDados->setObjectName(QStringLiteral("pnlDados"));
    btnCancelar = new QPushButton(QStringLiteral("Ca&ncelar"), pnlDados);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), pnlDados);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    // Both buttons sit 44 px above the centre's bottom: Cancelar at x = 741 − 200 − 16 = 525,
    // Gravar at 741 − 108 = 633.
    btnCancelar->setGeometry(FormWidth - 2 * 100 - 16, centreHeight - 44, 100, 34);
    btnGravar->setGeometry(FormWidth - 100 - 8, centreHeight - 44, 100, 34);
    for (QPushButton* b : {btnCancelar, btnGravar}) {
        b->setAutoDefault(false);
        // A click leaves the focus where it was, so leaving a box is never a side effect of pressing them.
        b->setFocusPolicy(Qt::TabFocus);
    }
    m_faces->addWidget(pnlDados);

    pnlLocalizar = new QWidget(this);
    pnlLocalizar->setObjectName(QStringLiteral("pnlLocalizar"));
    // The search bar lies under the centre, at y = 73 + 317 = 390.
    pnlLocalizar->setGeometry(0, TopHeight + centreHeight, FormWidth, BottomHeight);
    auto* label = new QLabel(QStringLiteral("Localizar:"), pnlLocalizar);
    label->setGeometry(10, 16, 70, 20);
    edtLocalizar = new QLineEdit(pnlLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setFont(fontOf(QStringLiteral("Tahoma"), 19, false, false));
    edtLocalizar->setGeometry(80, 6, 530, 40);
    label->setBuddy(edtLocalizar);
    btnLocalizar = new QPushButton(QStringLiteral("Localizar"), pnlLocalizar);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnLocalizar->setAutoDefault(false);
    btnLocalizar->setGeometry(620, 9, 110, 34);

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setGeometry(0, FormHeight - StatusHeight, FormWidth, StatusHeight);
    int left = 0;
    // Panels follow each other: 0 to 370, then 370 to 420; the index in m_panels is the one
    // setPanelText takes.
    for (int i = 0; i < PanelWidths.size(); ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(left, 0, PanelWidths.at(i), StatusHeight);
        left += PanelWidths.at(i);
        m_panels << panel;
    }
}

void TF_padrao::connectButtons() {
    // guarded sits inside each slot, so an exception from a handler is shown and never propagates
    // out of the signal.
    connect(btnIncluir, &QToolButton::clicked, this, [this] { guarded([this] { btnIncluirClick(); }); });
    connect(btnAlterar, &QToolButton::clicked, this, [this] { guarded([this] { btnAlterarClick(); }); });
    connect(btnExcluir, &QToolButton::clicked, this, [this] { guarded([this] { btnExcluirClick(); }); });
    connect(btnVisualizar, &QToolButton::clicked, this,
            [this] { guarded([this] { btnVisualizarClick(); }); });
    // "Im&primir" has no action.
    connect(btnSair, &QToolButton::clicked, this, [this] { guarded([this] { btnSairClick(); }); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { guarded([this] { btnGravarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { guarded([this] { btnCancelarClick(); }); });
    connect(btnLocalizar, &QPushButton::clicked, this, [this] { guarded([this] { SearchBySortColumn(); }); });
    connect(edtLocalizar, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { SearchBySortColumn(); }); });
    // setText re-emits textChanged with the upper-case text, and that second call runs the search;
    // the early return stops it running twice. The cursor is put back because setText moves it to
    // the end.
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = text.toUpper(); // the box holds upper case, typed or pasted
        if (upper != text) {
            const int cursor = edtLocalizar->cursorPosition();
            edtLocalizar->setText(upper); // the change this causes runs the search
            edtLocalizar->setCursorPosition(cursor);
            return;
        }
        guarded([this] { SearchBySortColumn(); });
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { TitleClick(column); }); });
}

// ---- set-up by the derived form ------------------------------------------------------------------------

void TF_padrao::setTableName(const QString& table) {
    // Stored trimmed and upper case, so the comparisons in FormShow and btnExcluirClick do not
    // depend on how the caller spelled it.
    m_table = table.trimmed().toUpper();
}

void TF_padrao::SetListQuery(const QString& baseListQuery) {
    m_baseListQuery = baseListQuery;
}

// The old model is deleted and a new one set; setModel gives the grid a new selection model, which
// the connection below attaches to.
void TF_padrao::SetListCache(data::ClientDataSet& cds) {
    m_cds = &cds;
    delete m_model;
    m_model = new DataSetModel(cds, this);
    DBGrid1->setModel(m_model);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Only while browsing: during Edit or Insert, clicking the grid must not move the
                // cache off the row being edited.
                if (!current.isValid() || !m_cds->active()) return;
                if (m_cds->state() != data::ClientDataSet::State::Browse) return;
                guarded([this, &current] {
                    // Skips the move when the grid already matches recNo, as it does after
                    // refreshGrid selects the cache's row.
                    if (current.row() != m_cds->recNo()) m_cds->moveTo(current.row());
                });
            });
}

data::ClientDataSet& TF_padrao::cache() const {
    // Thrown as fb::Error, so under guarded it reaches showError with this text.
    if (!m_cds) throw fb::Error(QStringLiteral("O cadastro não tem tabela."));
    return *m_cds;
}

void TF_padrao::bindField(QLineEdit* edit, const QString& field) {
    m_bindings.append({edit, field});
    // Returning false lets the focus events go on to the box itself.
    new EventWatcher(edit, [this, edit](QEvent* event) {
        if (event->type() == QEvent::FocusIn) FieldEnter(edit);
        if (event->type() == QEvent::FocusOut) FieldExit(edit);
        return false;
    });
}

// Fields match case-insensitively, and every box bound to the field is updated, not only the
// first.
void TF_padrao::setFieldValue(const QString& field, const QVariant& value) {
    cache().setValue(field, value);
    for (const Binding& b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0) b.edit->setText(value.toString());
}

void TF_padrao::loadFields() {
    data::ClientDataSet& cds = cache();
    // A row being inserted counts as a row even in an empty table; with no row, or a field missing
    // from the cache, the box is cleared.
    const bool hasRow = cds.state() == data::ClientDataSet::State::Insert || !cds.isEmpty();
    for (const Binding& b : m_bindings)
        b.edit->setText(hasRow && cds.hasField(b.field) ? withoutTrailingBlanks(cds.value(b.field).toString())
                                                        : QString());
}

void TF_padrao::storeFields() {
    data::ClientDataSet& cds = cache();
    // Outside Edit and Insert nothing is written, so the view opened by Visualizar never changes
    // the row.
    if (cds.state() != data::ClientDataSet::State::Edit && cds.state() != data::ClientDataSet::State::Insert)
        return;
    for (const Binding& b : m_bindings) {
        if (b.edit->isReadOnly() || !cds.hasField(b.field)) continue;
        const QVariant current = cds.value(b.field);
        // An unchanged value is not rewritten: a stored "ABC  " shown as "ABC" stays padded, and a
        // null field left empty stays null instead of becoming an empty string.
        if (!current.isNull() && withoutTrailingBlanks(current.toString()) == b.edit->text()) continue;
        if (current.isNull() && b.edit->text().isEmpty()) continue;
        cds.setValue(b.field, b.edit->text());
    }
}

// ---- state -----------------------------------------------------------------------------------------------

QString TF_padrao::pluralTitle() const {
    return registers::PluralTitle(m_table);
}

bool TF_padrao::listInFront() const {
    return m_faces->currentWidget() == DBGrid1;
}

bool TF_padrao::inserting() const {
    return m_cds && m_cds->state() == data::ClientDataSet::State::Insert;
}

QString TF_padrao::panelText(int index) const {
    // value() yields nullptr for an index out of range, so an unknown panel reads as empty and
    // setting it does nothing.
    return m_panels.value(index) ? m_panels.at(index)->text() : QString();
}

void TF_padrao::setPanelText(int index, const QString& text) {
    if (QLabel* panel = m_panels.value(index)) panel->setText(text);
}

void TF_padrao::refreshGrid() {
    // After the reload, the cache's current row is selected, keeping the grid's column or using
    // column 0; an inactive cache or a row beyond the model leaves the selection alone.
    m_model->reload();
    const data::ClientDataSet& cds = cache();
    const int row = cds.active() ? cds.recNo() : -1;
    if (row >= 0 && row < m_model->rowCount())
        DBGrid1->setCurrentIndex(m_model->index(row, qMax(0, DBGrid1->currentIndex().column())));
}

void TF_padrao::showDataPanel() {
    m_faces->setCurrentWidget(pnlDados);
    // The tool buttons and search bar are disabled and hidden, so no list operation can start
    // while a row is on the data panel.
    pnlBotoes->setEnabled(false);
    pnlBotoes->hide();
    pnlLocalizar->setEnabled(false);
    pnlLocalizar->hide();
    btnCancelar->setEnabled(true);
    btnGravar->setEnabled(true);
}

void TF_padrao::showList() {
    m_faces->setCurrentWidget(DBGrid1);
    pnlBotoes->setEnabled(true);
    pnlBotoes->show();
    pnlLocalizar->setEnabled(true);
    pnlLocalizar->show();
    setPanelText(0, QStringLiteral("Cadastro de ") + pluralTitle());
    lbTop->clear();
    btnGravar->setEnabled(false);
    btnCancelar->setEnabled(false);
}

void TF_padrao::enableRowButtons() {
    const bool rows = m_cds && m_cds->active() && !m_cds->isEmpty();
    btnAlterar->setEnabled(rows);
    btnExcluir->setEnabled(rows);
}

// ---- operations ------------------------------------------------------------------------------------------

void TF_padrao::FormShow() {
    data::ClientDataSet& cds = cache();
    cds.close();
    cds.setCommandText(registers::ListQuery(m_baseListQuery, m_table));
    cds.open();
    refreshGrid();
    setWindowTitle(CaptionPrefix + pluralTitle());
    lbTitulo->setText(pluralTitle());
    // These three registers start sorted on column 1, DESCRICAO, so the search works before any
    // title is clicked.
    if (m_table == QLatin1String("GRUPO") || m_table == QLatin1String("GESTORA") ||
        m_table == QLatin1String("CREDOR")) {
        m_sortColumn = 1;
        m_sortField = QStringLiteral("DESCRICAO");
        PaintSortColumn();
    }
    // Only disables: the buttons are enabled on creation, so a non-empty list leaves them as they
    // are.
    if (cds.isEmpty()) {
        btnAlterar->setEnabled(false);
        btnExcluir->setEnabled(false);
    }
    btnGravar->setEnabled(false);
    btnCancelar->setEnabled(false);
    setPanelText(0, QStringLiteral("Cadastro de ") + pluralTitle());
    setPanelText(1, QStringLiteral("GED"));
}

void TF_padrao::btnIncluirClick() {
    showDataPanel();
    lbTop->setText(IncluirCaption);
    // append comes before loadFields so the inserting row makes hasRow true and the boxes show the
    // new row's values.
    cache().append();
    loadFields();
}

void TF_padrao::btnAlterarClick() {
    showDataPanel();
    lbTop->setText(AlterarCaption);
    // With an empty cache the panel opens in browse state, and storeFields will then write
    // nothing.
    if (!cache().isEmpty()) cache().edit();
    loadFields();
}

void TF_padrao::btnVisualizarClick() {
    showDataPanel();
    // The cache stays in browse and Gravar is disabled; only Cancelar leaves this face.
    btnGravar->setEnabled(false);
    lbTop->setText(VisualizarCaption);
    loadFields();
}

void TF_padrao::btnGravarClick() {
    // The boxes must be written into the row before applyUpdates sends it.
    storeFields();
    showList();
    applyUpdates();
    refreshGrid();
    enableRowButtons();
}

void TF_padrao::btnCancelarClick() {
    showList();
    setPanelText(1, QStringLiteral("GED"));
    data::ClientDataSet& cds = cache();
    // cancel drops the row being edited; applyUpdates then sends whatever is still pending, such
    // as a change kept earlier by Skip, and first() moves to the first row.
    cds.cancel();
    applyUpdates();
    cds.first();
    refreshGrid();
    enableRowButtons();
}

void TF_padrao::btnExcluirClick() {
    setPanelText(0, QStringLiteral("Cadastro de ") + pluralTitle());
    setPanelText(1, QStringLiteral("GED"));
    data::ClientDataSet& cds = cache();
    if (cds.isEmpty()) {
        enableRowButtons();
        return;
    }
    // For SUBPASTAS the value of the first field is the key checked for use; a subfolder in use is
    // refused before any question is asked.
    if (pluralTitle().trimmed() == QLatin1String("SUBPASTAS") &&
        registers::SubFolderInUse(cds.connection(), cds.value(cds.fieldNames().value(0)))) {
        Dialogs::instance().message(DeleteRefused);
        return;
    }
    if (Dialogs::instance().confirm(DeleteQuestion, DeleteCaption, true)) {
        // A deletion the server refuses is undone by the reconcile handler, so the row shows again
        // after refreshGrid.
        cds.remove();
        applyUpdates();
        refreshGrid();
    }
    enableRowButtons();
}

void TF_padrao::btnSairClick() {
    close();
}

void TF_padrao::SearchBySortColumn() {
    // With no sort column there is nothing to search on: the user is asked to click a title and no
    // query runs.
    if (m_sortColumn < 0) {
        Dialogs::instance().messageOkCancel(OrderFirst, OrderFirstCaption);
        return;
    }
    data::ClientDataSet& cds = cache();
    cds.close();
    m_model->reload(); // the grid must not read a closed cache if the reopening fails
    cds.setCommandText(registers::SearchQuery(m_table, m_sortField));
    cds.setParam(QStringLiteral("texto"), registers::SearchPattern(edtLocalizar->text()));
    cds.open();
    refreshGrid();
}

void TF_padrao::TitleClick(int column) {
    // A column the model has no field name for is ignored and the sort stays as it was.
    const QString field = m_model->fieldName(column);
    if (field.isEmpty()) return;
    m_sortColumn = column;
    m_sortField = field;
    PaintSortColumn();
}

void TF_padrao::PaintSortColumn() {
    const QColor window = palette().color(QPalette::Base);
    const QColor info = palette().color(QPalette::ToolTipBase);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->setColumnBackground(c, c == m_sortColumn ? info : window);
    // A sort column beyond the model's current columns still gets the highlight set, e.g. column 1
    // set by FormShow.
    if (m_sortColumn >= m_model->columnCount()) m_model->setColumnBackground(m_sortColumn, info);
}

void TF_padrao::FieldEnter(QLineEdit* edit) {
    // The box's tooltip serves as the hint in status panel 0.
    setPanelText(0, edit->toolTip());
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, FocusColour);
    edit->setPalette(p);
}

void TF_padrao::FieldExit(QLineEdit* edit) {
    QPalette p = edit->palette();
    // Restores the form's own Base colour, undoing FocusColour.
    p.setColor(QPalette::Base, palette().color(QPalette::Base));
    edit->setPalette(p);
}

QVariant TF_padrao::QueryNextCode() {
    return registers::NextCode(cache().connection(), m_table, m_table);
}

QVariant TF_padrao::QueryNextCodeFor(const QString& table) {
    return registers::NextCode(cache().connection(), table, m_table);
}

void TF_padrao::applyUpdates() {
    data::ClientDataSet& cds = cache();
    // A handler already installed, by a derived form or an outer call, is used as it is and left
    // in place.
    if (cds.onReconcileError) {
        cds.applyUpdates();
        return;
    }
    // The destructor clears the handler even when applyUpdates throws, so the next call installs a
    // fresh one instead of taking the branch above.
    struct Restore {
        data::ClientDataSet& cds;
        ~Restore() { cds.onReconcileError = nullptr; }
    } restore{cds};
    cds.onReconcileError = [](const data::ReconcileError& error) {
        Dialogs::instance().error(error.message);
        // A refused deletion shows its row again; a refused insert or edit stays as typed.
        return error.kind == data::UpdateKind::Delete ? data::ReconcileAction::Cancel
                                                      : data::ReconcileAction::Skip;
    };
    cds.applyUpdates();
}

void TF_padrao::showError(const std::exception& e) {
    // A database error carries its own message; any other exception shows its what() text.
    if (const auto* fbError = dynamic_cast<const fb::Error*>(&e))
        Dialogs::instance().error(fbError->message());
    else
        Dialogs::instance().error(QString::fromUtf8(e.what()));
}

// ---- events ----------------------------------------------------------------------------------------------

void TF_padrao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Installed on every show and removed on every hide; the flag keeps it from being installed
    // twice.
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    // Centring and FormShow run only on the first show; showing the dialog again after a hide does
    // not reload the list.
    if (m_shown) return;
    m_shown = true;
    // Only a parentless dialog is centred, and only on the primary screen's available area.
    if (!parentWidget())
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    guarded([this] { FormShow(); });
}

void TF_padrao::hideEvent(QHideEvent* event) {
    if (m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    QDialog::hideEvent(event);
}

void TF_padrao::done(int result) {
    // The cache closes with the screen; what was not saved is dropped with it.
    if (m_cds) m_cds->close();
    QDialog::done(result);
}

bool TF_padrao::eventFilter(QObject* watched, QEvent* event) {
    // Anything other than a key press to a widget goes to QDialog unchanged.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* receiver = static_cast<QWidget*>(watched);
    // Keys reach the form before the focused control; only those typed into this window.
    if (receiver->window() != this) return QDialog::eventFilter(watched, event);
    bool used = false;
    // Returning true stops the key before it reaches the focused control; an error in FormKeyDown
    // leaves used false, so the key goes on.
    guarded([&] { used = FormKeyDown(receiver, static_cast<QKeyEvent*>(event)); });
    return used;
}

bool TF_padrao::FormKeyDown(QWidget*, QKeyEvent* key) {
    // Esc closes from either face; done then closes the cache, and an unsaved row is dropped.
    if (key->key() == Qt::Key_Escape) {
        btnSairClick();
        return true;
    }
    return false;
}
