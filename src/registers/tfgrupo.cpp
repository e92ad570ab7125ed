/*
 * Groups register with a master-detail page for subgroups. The group row lives in the template's
 * cache; its subgroups live in the module's subgroup cache and stay there as pending changes until
 * the group is saved. Enter in the group description opens the Sub-Grupos page, where subgroups
 * are added, changed and removed through their own buttons, and Finalizar gives back the group's
 * Gravar and Cancelar. On save, applyUpdates writes the group first, then moves pending subgroups
 * onto the code the group was saved under and writes them.
 */
#include "registers/tfgrupo.h"

#include "data/dados.h"
#include "registers/datasetmodel.h"
#include "registers/eventwatcher.h"
#include "registers/registerqueries.h"
#include "registers/simpleregister.h"
#include "shell/dialogs.h"
#include "shell/helpers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

const QString IdGru = QStringLiteral("ID_GRU");
const QString IdSub = QStringLiteral("ID_SUB");
const QString Descricao = QStringLiteral("DESCRICAO");

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TF_Grupo::TF_Grupo(QWidget* parent) : TF_Grupo(registers::dataModule(), parent) {}

TF_Grupo::TF_Grupo(TDados& dados, QWidget* parent)
    : TF_padrao(parent), m_dados(dados), m_subs(dados.cdsSubGrupo) {
    setObjectName(QStringLiteral("F_Grupo"));
    setTableName(QStringLiteral("GRUPO"));
    SetListQuery(QStringLiteral("SELECT * FROM GRUPO"));
    SetListCache(dados.cdsGrupo);

    QFont big = font();
    big.setPointSize(12);
    lbCodigo = new QLabel(QStringLiteral("Código"), pnlDados);
    lbCodigo->setObjectName(QStringLiteral("lbCodigo"));
    lbCodigo->setGeometry(16, 8, 100, 18);
    db_idGru = new QLineEdit(pnlDados);
    db_idGru->setObjectName(QStringLiteral("db_idGru"));
    db_idGru->setReadOnly(true);
    db_idGru->setFont(big);
    db_idGru->setGeometry(16, 26, 90, 28);
    lbDescricao = new QLabel(QStringLiteral("Descrição"), pnlDados);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setGeometry(120, 8, 100, 18);
    db_descricao = new QLineEdit(pnlDados);
    db_descricao->setObjectName(QStringLiteral("db_descricao"));
    db_descricao->setFont(big);
    db_descricao->setMaxLength(100);
    db_descricao->setGeometry(120, 26, 500, 28);
    UpperCaseWhileTyping(db_descricao);
    bindField(db_idGru, IdGru);
    bindField(db_descricao, Descricao);
    // The order matters: buildSubgroupTab creates the buttons and the page that
    // connectSubgroupButtons connects.
    buildSubgroupTab();
    connectSubgroupButtons();

    // Creation: the subgroup cache starts afresh.
    m_subs.close();
    // openSubgroups binds ID_GRU as null unless the group cache is active with a row or an insert
    // or edit under way.
    guarded([this] { openSubgroups(); });
}

// ---- layout ----------------------------------------------------------------------------------------------

void TF_Grupo::buildSubgroupTab() {
    PageControl1 = new QTabWidget(pnlDados);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 62, 600, 250);
    tsSubGrupos = new QWidget;
    tsSubGrupos->setObjectName(QStringLiteral("tsSubGrupos"));
    PageControl1->addTab(tsSubGrupos, QStringLiteral("Sub-Grupos"));
    // The page stays disabled until Enter in the group description enables it; group save and
    // cancel disable it again.
    PageControl1->setEnabled(false);

    pnlSubGrupo = new QWidget(tsSubGrupos);
    pnlSubGrupo->setObjectName(QStringLiteral("pnlSubGrupo"));
    pnlSubGrupo->setGeometry(4, 4, 588, 52);
    lbCodSub = new QLabel(QStringLiteral("Cód. Sub-Grupo"), pnlSubGrupo);
    lbCodSub->setObjectName(QStringLiteral("lbCodSub"));
    lbCodSub->setGeometry(4, 2, 100, 18);
    db_idSub = new QLineEdit(pnlSubGrupo);
    db_idSub->setObjectName(QStringLiteral("db_idSub"));
    db_idSub->setGeometry(4, 22, 90, 26);
    auto* lbSubDescricao = new QLabel(QStringLiteral("Descrição"), pnlSubGrupo);
    lbSubDescricao->setGeometry(104, 2, 100, 18);
    db_subDescricao = new QLineEdit(pnlSubGrupo);
    db_subDescricao->setObjectName(QStringLiteral("db_subDescricao"));
    db_subDescricao->setMaxLength(100);
    db_subDescricao->setGeometry(104, 22, 480, 26);
    UpperCaseWhileTyping(db_subDescricao);
    // These boxes are not bound with bindField, so the watcher calls the template's FieldEnter and
    // FieldExit on focus changes. Returning false lets the box still receive the event.
    for (QLineEdit* edit : {db_idSub, db_subDescricao})
        new EventWatcher(edit, [this, edit](QEvent* event) {
            if (event->type() == QEvent::FocusIn) FieldEnter(edit);
            if (event->type() == QEvent::FocusOut) FieldExit(edit);
            return false;
        });

    gridSub = new QTableView(tsSubGrupos);
    gridSub->setObjectName(QStringLiteral("gridSub"));
    gridSub->setGeometry(4, 60, 470, 156);
    gridSub->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSub->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSub->setSelectionMode(QAbstractItemView::SingleSelection);
    gridSub->verticalHeader()->setFixedWidth(12);
    gridSub->verticalHeader()->setDefaultSectionSize(20);
    gridSub->horizontalHeader()->setStretchLastSection(true);
    // The model reads the subgroup cache directly and shows only ID_SUB and DESCRICAO.
    // refreshSubgrid reloads it after the cache changes.
    m_subModel = new DataSetModel(m_subs, this);
    m_subModel->setFields({IdSub, Descricao});
    gridSub->setModel(m_subModel);
    connect(gridSub->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid() || !m_subs.active()) return;
                // A click on the grid moves the cursor only while browsing, so a subgroup being
                // inserted or edited keeps its place.
                if (m_subs.state() != data::ClientDataSet::State::Browse) return;
                guarded([this, &current] {
                    // refreshSubgrid sets the current index from recNo, which fires this signal
                    // too. The check skips the move when the cursor is already there.
                    if (current.row() != m_subs.recNo()) m_subs.moveTo(current.row());
                });
            });

    // Each entry names the member to fill, the object name and the caption.
    struct ButtonDef {
        QPushButton** button;
        const char* name;
        const char* caption;
    };
    const ButtonDef buttons[] = {
        {&btnSubIncluir, "btnSubIncluir", "&Incluir"}, {&btnSubAlterar, "btnSubAlterar", "&Alterar"},
        {&btnSubExcluir, "btnSubExcluir", "&Excluir"}, {&btnSubCancelar, "btnSubCancelar", "&Cancelar"},
        {&btnSubGravar, "btnSubGravar", "&Gravar"},    {&btnSubFinalizar, "btnSubFinalizar", "&Finalizar"}};
    // The buttons stack 26 pixels apart from y = 60, so Incluir sits at 60 and Finalizar at 190.
    int y = 60;
    for (const ButtonDef& def : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(def.caption), tsSubGrupos);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setGeometry(482, y, 106, 24);
        button->setAutoDefault(false);
        // With tab-only focus, a click does not take focus from the box being edited, so no
        // focus-out check fires on a button press.
        button->setFocusPolicy(Qt::TabFocus);
        button->setEnabled(false);
        y += 26;
        *def.button = button;
    }

    // A click on "Código" or "Cód. Sub-Grupo" acts as "&Alterar" of the group.
    for (QLabel* label : {lbCodigo, lbCodSub})
        new EventWatcher(label, [this](QEvent* event) {
            if (event->type() == QEvent::MouseButtonRelease) guarded([this] { btnAlterarClick(); });
            return false;
        });
    // Entering the code box locks the subgroup grid; leaving a description checks its length.
    new EventWatcher(db_idSub, [this](QEvent* event) {
        // The grid is enabled again by Gravar or Cancelar of a subgroup.
        if (event->type() == QEvent::FocusIn) gridSub->setEnabled(false);
        return false;
    });
    for (QLineEdit* edit : {db_descricao, db_subDescricao})
        new EventWatcher(edit, [this, edit](QEvent* event) {
            if (event->type() == QEvent::FocusOut) {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                // Another window (a message box, a menu) taking the focus is not leaving the box.
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    QTimer::singleShot(0, this, [this, box = QPointer<QLineEdit>(edit)] {
                        if (box) checkLeftDescription(box);
                    });
            }
            return false;
        });
}

void TF_Grupo::connectSubgroupButtons() {
    connect(btnSubIncluir, &QPushButton::clicked, this,
            [this] { guarded([this] { btnSubIncluirClick(); }); });
    connect(btnSubAlterar, &QPushButton::clicked, this,
            [this] { guarded([this] { btnSubAlterarClick(); }); });
    connect(btnSubExcluir, &QPushButton::clicked, this,
            [this] { guarded([this] { btnSubExcluirClick(); }); });
    connect(btnSubCancelar, &QPushButton::clicked, this,
            [this] { guarded([this] { btnSubCancelarClick(); }); });
    connect(btnSubGravar, &QPushButton::clicked, this, [this] { guarded([this] { btnSubGravarClick(); }); });
    connect(btnSubFinalizar, &QPushButton::clicked, this,
            [this] { guarded([this] { btnSubFinalizarClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->isEnabled() && PageControl1->currentWidget() == tsSubGrupos)
            guarded([this] { TabEntry(); });
    });
}

// ---- helpers ---------------------------------------------------------------------------------------------

void TF_Grupo::openSubgroups() {
    if (m_subs.active() && m_subs.changeCount() > 0) return; // subgroups not yet written stay
    const data::ClientDataSet& groups = cache();
    // A group counts when one is being inserted or edited, or when the list has a current row.
    // During an insert, ID_GRU holds the code proposed at include.
    const bool hasGroup =
        groups.active() &&
        (inserting() || groups.state() == data::ClientDataSet::State::Edit || !groups.isEmpty());
    m_subs.close();
    m_subs.setParam(IdGru, hasGroup ? groups.value(IdGru) : QVariant());
    m_subs.open();
    refreshSubgrid();
}

void TF_Grupo::refreshSubgrid() {
    m_subModel->reload();
    const int row = m_subs.active() ? m_subs.recNo() : -1;
    // The grid's current row follows the cache's cursor. A cursor outside the model's rows leaves
    // the grid's current index unchanged.
    if (row >= 0 && row < m_subModel->rowCount()) gridSub->setCurrentIndex(m_subModel->index(row, 0));
}

void TF_Grupo::loadSubFields() {
    const bool hasRow =
        m_subs.active() && (m_subs.state() == data::ClientDataSet::State::Insert || !m_subs.isEmpty());
    db_idSub->setText(hasRow ? m_subs.value(IdSub).toString() : QString());
    QString description = hasRow ? m_subs.value(Descricao).toString() : QString();
    // Only trailing spaces are removed; leading spaces stay, unlike with trimmed().
    while (description.endsWith(QLatin1Char(' ')))
        description.chop(1);
    db_subDescricao->setText(description);
}

void TF_Grupo::setSubButtons(bool incluir, bool alterar, bool excluir, bool cancelar, bool gravar,
                             bool finalizar) {
    btnSubIncluir->setEnabled(incluir);
    btnSubAlterar->setEnabled(alterar);
    btnSubExcluir->setEnabled(excluir);
    btnSubCancelar->setEnabled(cancelar);
    btnSubGravar->setEnabled(gravar);
    btnSubFinalizar->setEnabled(finalizar);
}

void TF_Grupo::setGroupButtons(bool enabled) {
    btnGravar->setEnabled(enabled);
    btnCancelar->setEnabled(enabled);
}

bool TF_Grupo::hasSubgroups() const {
    return m_subs.active() && !m_subs.isEmpty();
}

void TF_Grupo::tabEntryButtons() {
    btnSubIncluir->setEnabled(true);
    btnSubCancelar->setEnabled(false);
    // Alterar and Excluir are enabled only when the cache holds a row; Cancelar is off because
    // nothing is being edited.
    btnSubAlterar->setEnabled(hasSubgroups());
    btnSubExcluir->setEnabled(hasSubgroups());
    btnSubFinalizar->setEnabled(true);
}

void TF_Grupo::selectSubgroupTab() {
    if (PageControl1->currentWidget() == tsSubGrupos)
        TabEntry(); // already the page shown: entering it again
    else
        PageControl1->setCurrentWidget(tsSubGrupos);
}

// Checks the server first with ExistenceQuery bound to id_gru and id_sub, then checks the rows in
// the cache.
bool TF_Grupo::subgroupExists(const QVariant& group, const QVariant& code) {
    fb::Connection& connection = m_subs.connection();
    if (!connection.isOpen()) connection.open();
    bool exists = false;
    {
        fb::Statement query(connection, ExistenceQuery);
        query.bind(QStringLiteral("id_gru"), group);
        query.bind(QStringLiteral("id_sub"), code);
        query.execute();
        QVariantList row;
        exists = query.fetch(row);
        query.close();
    }
    if (exists) return true;
    // The subgroups posted but not yet written count too: two of one code could never both be saved.
    if (!m_subs.active()) return false;
    // -1 skips no row while inserting. While editing, the current row is left out so that a row's
    // own code is not found as a duplicate.
    const int current = m_subs.state() == data::ClientDataSet::State::Insert ? -1 : m_subs.recNo();
    for (int i = 0; i < m_subs.recordCount(); ++i)
        if (i != current && m_subs.valueAt(i, IdSub).toString() == code.toString()) return true;
    return false;
}

void TF_Grupo::checkLeftDescription(QLineEdit* edit) {
    // No check runs while the list is in front, while the form or box is hidden or disabled, or
    // when the box already has focus again by the time the deferred call runs.
    if (listInFront() || !isVisible() || !edit->isEnabled() || !edit->isVisible() || edit->hasFocus()) return;
    // No check runs while a modal window other than this form is open either.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this) return;
    // Three characters or more pass: "AB" is refused and "ABC" is accepted.
    if (edit->text().trimmed().size() >= 3) return;
    Dialogs::instance().message(ShortDescription);
    edit->setFocus();
}

// ---- the group -------------------------------------------------------------------------------------------

void TF_Grupo::btnIncluirClick() {
    TF_padrao::btnIncluirClick();
    const QVariant cod = QueryNextCode();
    if (inserting()) {
        const int code = registers::CodeAfter(cod);
        setFieldValue(IdGru, code);
        // For a largest code of 7, the proposed code is 8 and the description "GRUPO 8".
        db_descricao->setText(QStringLiteral("GRUPO ") + QString::number(code));
    }
    db_descricao->setFocus();
}

void TF_Grupo::btnAlterarClick() {
    TF_padrao::btnAlterarClick();
    db_idGru->setEnabled(false);
    db_descricao->setEnabled(true);
    db_descricao->setFocus();
}

void TF_Grupo::btnGravarClick() {
    if (db_descricao->text().trimmed().size() <= 2) {
        Dialogs::instance().message(InvalidDescription);
        db_descricao->setFocus();
        return;
    }
    // The code is taken again at save. m_savedGroupCode keeps the code the row is saved under, so
    // applyUpdates can move subgroups posted under the include-time code; for a changed group it
    // is the row's own code.
    const QVariant cod = QueryNextCode();
    if (inserting()) setFieldValue(IdGru, registers::CodeAfter(cod));
    m_savedGroupCode = cache().value(IdGru);
    TF_padrao::btnGravarClick();
    // The page is closed after save, so working on subgroups again needs Enter in the description.
    PageControl1->setEnabled(false);
}

void TF_Grupo::btnCancelarClick() {
    PageControl1->setEnabled(false);
    if (m_subs.active()) {
        // cancel drops a subgroup being inserted or edited, and cancelUpdates drops the posted but
        // unwritten ones, so neither carries over to the next group.
        m_subs.cancel();
        m_subs.cancelUpdates();
    }
    TF_padrao::btnCancelarClick();
}

void TF_Grupo::btnExcluirClick() {
    setPanelText(0, QStringLiteral("Cadastro de ") + pluralTitle());
    setPanelText(1, QStringLiteral("GED"));
    data::ClientDataSet& groups = cache();
    // A confirmed delete does not go through the template: both statements share one transaction
    // and are committed together.
    if (!groups.isEmpty() && Dialogs::instance().confirm(DeleteQuestion, DeleteCaption, true)) {
        // The subgroups go with their group: left behind, they would belong to the next group given its code.
        const QVariant code = groups.value(IdGru);
        fb::Connection& connection = groups.connection();
        if (!connection.isOpen()) connection.open();
        fb::Transaction transaction(connection);
        transaction.execute(QStringLiteral("DELETE FROM SUBGRUPO WHERE ID_GRU=?"), {code});
        transaction.execute(QStringLiteral("DELETE FROM GRUPO WHERE ID_GRU=?"), {code});
        transaction.commit();
        const int row = groups.recNo();
        groups.refresh();
        // The cursor returns to the same row number, or to the last row when the last one was
        // deleted. For example, deleting row 4 of rows 0 to 4 leaves 4 rows, so the cursor goes to
        // row 3.
        if (row >= 0 && !groups.isEmpty()) groups.moveTo(qMin(row, groups.recordCount() - 1));
        refreshGrid();
    }
    // Runs whether or not the delete was confirmed.
    enableRowButtons();
}

void TF_Grupo::descriptionEnter() {
    if (db_descricao->text().trimmed().isEmpty()) {
        Dialogs::instance().message(EmptyDescription);
        db_descricao->setFocus();
    } else {
        tabEntryButtons();
    }
    // A disabled panel marks browsing, which TabEntry reads to decide whether to reload the
    // subgroups.
    pnlSubGrupo->setEnabled(false);
    PageControl1->setEnabled(true);
    selectSubgroupTab();
    PageControl1->setFocus();
}

void TF_Grupo::applyUpdates() {
    data::ClientDataSet& groups = cache();
    TF_padrao::applyUpdates();
    // Pending changes left in the group cache mean the group was refused.
    if (groups.changeCount() > 0) return; // the group was refused: its subgroups wait with it
    if (!m_subs.active() || m_subs.changeCount() == 0) return;
    // Subgroups of a new group were posted under the code proposed at include; the group was saved under
    // the code taken at save.
    if (!m_savedGroupCode.isNull()) {
        const int current = m_subs.recNo();
        for (int i = 0; i < m_subs.recordCount(); ++i) {
            // Rows already under the saved code are skipped. Each other row gets the saved code
            // and is posted. For example, subgroups posted under the proposed code 8 go under 9
            // when another workstation saved group 8 first.
            if (m_subs.valueAt(i, IdGru) == m_savedGroupCode) continue;
            m_subs.moveTo(i);
            m_subs.setValue(IdGru, m_savedGroupCode);
            m_subs.post();
        }
        // The cursor is put back on the row it was on before the loop.
        if (current >= 0 && current < m_subs.recordCount()) m_subs.moveTo(current);
    }
    // The reconcile handler is set only for this write, and the previous one is restored
    // afterwards. Each refused subgroup shows the server's message; a refused delete is cancelled,
    // and any other refused change is skipped.
    const auto previous = m_subs.onReconcileError;
    m_subs.onReconcileError = [](const data::ReconcileError& error) {
        Dialogs::instance().error(error.message);
        return error.kind == data::UpdateKind::Delete ? data::ReconcileAction::Cancel
                                                      : data::ReconcileAction::Skip;
    };
    m_subs.applyUpdates();
    m_subs.onReconcileError = previous;
    refreshSubgrid();
}

// ---- its subgroups ---------------------------------------------------------------------------------------

void TF_Grupo::TabEntry() {
    // Subgroups are reloaded only while browsing. With the panel enabled, a subgroup is being
    // edited, and its row stays in the cache.
    if (!pnlSubGrupo->isEnabled()) {
        openSubgroups();
        gridSub->setEnabled(false);
    }
    tabEntryButtons();
}

void TF_Grupo::btnSubIncluirClick() {
    // The largest subgroup code of all groups, and of the subgroups not yet written, plus one.
    int code = registers::CodeAfter(QueryNextCodeFor(QStringLiteral("SUBGRUPO")));
    // For example, a server maximum of 12 and a pending row coded 15 give 16.
    if (m_subs.active())
        for (int i = 0; i < m_subs.recordCount(); ++i)
            code = qMax(code, m_subs.valueAt(i, IdSub).toInt() + 1);
    if (!m_subs.active()) openSubgroups();
    m_subs.append();
    // The row takes the group's current code, which is the proposed code while the group itself is
    // still being inserted.
    m_subs.setValue(IdGru, cache().value(IdGru));
    m_subs.setValue(IdSub, code);
    loadSubFields();
    pnlSubGrupo->setEnabled(true);
    db_idSub->setEnabled(true);
    // The description stays locked until Enter in the code box accepts a code that is not in use.
    db_subDescricao->setEnabled(false);
    db_idSub->setFocus();
    // Only Cancelar and Gravar are on while the row is pending; the group's Gravar and Cancelar
    // stay off until Finalizar.
    setSubButtons(false, false, false, true, true, false);
    setGroupButtons(false);
}

void TF_Grupo::subCodeEnter() {
    // The typed code is trimmed and checked under the group's current code.
    if (!subgroupExists(cache().value(IdGru), db_idSub->text().trimmed())) {
        db_idSub->setEnabled(false);
        db_subDescricao->setEnabled(true);
        db_subDescricao->setFocus();
    } else {
        Dialogs::instance().message(SubgroupExists);
        db_idSub->setFocus();
    }
}

void TF_Grupo::btnSubAlterarClick() {
    if (!hasSubgroups()) return;
    m_subs.edit();
    loadSubFields();
    pnlSubGrupo->setEnabled(true);
    db_idSub->setEnabled(false);
    db_subDescricao->setEnabled(true);
    db_subDescricao->setFocus();
    setSubButtons(false, false, false, true, true, false);
    setGroupButtons(false);
}

void TF_Grupo::subDescriptionEnter() {
    if (db_subDescricao->text().trimmed().isEmpty()) {
        Dialogs::instance().message(EmptyDescription);
        db_subDescricao->setFocus();
        return;
    }
    btnSubGravarClick();
}

void TF_Grupo::btnSubGravarClick() {
    // Both boxes are locked first; only a check that fails re-enables the box it refers to.
    db_idSub->setEnabled(false);
    db_subDescricao->setEnabled(false);
    const bool insertingSub = m_subs.state() == data::ClientDataSet::State::Insert;
    // Only an insert is checked, because Alterar leaves the code box disabled.
    if (insertingSub && subgroupExists(cache().value(IdGru), db_idSub->text().trimmed())) {
        Dialogs::instance().message(SubgroupExists);
        db_idSub->setEnabled(true);
        db_idSub->setFocus();
        return;
    }
    if (db_subDescricao->text().trimmed().size() <= 2) {
        Dialogs::instance().message(InvalidDescription);
        db_subDescricao->setEnabled(true);
        db_subDescricao->setFocus();
        return;
    }
    if (m_subs.state() == data::ClientDataSet::State::Browse) return; // nothing being edited
    bool isNumber = false;
    const int code = db_idSub->text().trimmed().toInt(&isNumber);
    // During an insert, a code that is not a whole number throws fb::Error before the row is
    // changed.
    if (insertingSub && !isNumber)
        throw fb::Error(QStringLiteral("'%1' não é um número inteiro válido.").arg(db_idSub->text()));
    gridSub->setEnabled(true);
    // An edit keeps the row's code; only an insert writes the typed one.
    if (insertingSub) m_subs.setValue(IdSub, code);
    m_subs.setValue(Descricao, db_subDescricao->text());
    m_subs.post();
    refreshSubgrid();
    // Cancelar keeps its current state and Gravar turns off. The group buttons stay off until
    // Finalizar.
    setSubButtons(true, true, true, btnSubCancelar->isEnabled(), false, true);
    setGroupButtons(false);
}

void TF_Grupo::btnSubExcluirClick() {
    if (hasSubgroups() && Dialogs::instance().confirm(DeleteQuestion, DeleteCaption, true)) {
        // The removal stays in the cache until applyUpdates writes it with the group's save.
        m_subs.remove();
        refreshSubgrid();
        loadSubFields();
    }
    // The group buttons stay off even when nothing was removed.
    setGroupButtons(false);
}

void TF_Grupo::btnSubCancelarClick() {
    db_idSub->setEnabled(false);
    db_subDescricao->setEnabled(false);
    gridSub->setEnabled(true);
    // cancel drops only the row being inserted or edited; rows already posted stay pending.
    m_subs.cancel();
    refreshSubgrid();
    loadSubFields();
    setSubButtons(true, true, true, false, false, true);
}

void TF_Grupo::btnSubFinalizarClick() {
    // Finalizar ends subgroup work: the group's Gravar and Cancelar come back, and Alterar and
    // Excluir are enabled only when rows exist.
    setSubButtons(true, hasSubgroups(), hasSubgroups(), false, false, true);
    setGroupButtons(true);
}

// ---- keys ------------------------------------------------------------------------------------------------

bool TF_Grupo::FormKeyDown(QWidget* receiver, QKeyEvent* key) {
    // Enter in the three boxes is taken here, each routed to its own handler, before the template
    // sees it.
    if (isEnter(key)) {
        if (receiver == db_descricao) {
            descriptionEnter();
            return true;
        }
        if (receiver == db_idSub) {
            subCodeEnter();
            return true;
        }
        if (receiver == db_subDescricao) {
            subDescriptionEnter();
            return true;
        }
    }
    // Up and Down move the subgroup cursor only while the page is open for browsing, with the
    // panel not in edit and the list not in front.
    const bool browsingSubgroups = PageControl1->isEnabled() &&
                                   PageControl1->currentWidget() == tsSubGrupos &&
                                   !pnlSubGrupo->isEnabled() && !listInFront();
    if (browsingSubgroups && m_subs.active() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        // The cursor stops at the first and last rows instead of wrapping around.
        if (key->key() == Qt::Key_Up && m_subs.recNo() > 0) m_subs.prior();
        if (key->key() == Qt::Key_Down && m_subs.recNo() < m_subs.recordCount() - 1) m_subs.next();
        refreshSubgrid();
        return true;
    }
    return TF_padrao::FormKeyDown(receiver, key);
}
