/*
 * Builds and drives the archive query dialog. The constructor creates the widgets, wires their
 * signals, runs an unfiltered query and lists the recipient folder; the first show then loads the
 * unit and subfolder lookups and runs the filtered query. Typing in the filters reaches
 * RunArchiveQuery through a single-shot timer that restarts on each key release, while a combo
 * choice or Enter runs the query at once. Each query selects row 0, and that row's data fills the
 * hidden folder field and the history memo, then reloads the page list and the preview. Most
 * handlers run inside guarded, so an exception they throw ends in an error box.
 */
#include "archive/tfacervo.h"

#include "archive/acervomodel.h"
#include "data/dados.h"
#include "pageview/ampliarimg.h"
#include "pageview/pagepreview.h"
#include "platform/process.h"
#include "platform/winpath.h"
#include "shell/dialogs.h"
#include "shell/msgprocess.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>

#include <stdexcept>

using archive::SendMode;

namespace {

// Key releases in the filters are gathered for this long before the query runs, so a burst of typing runs
// it once and the window never falls behind the keyboard.
constexpr int QueryDelayMs = 40;

// Copies each item's text in row order. An empty list gives an empty result.
QStringList entriesOf(const QListWidget* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

void fillList(QListWidget* list, const QStringList& entries) {
    // Signals are blocked so that clearing and refilling the list does not fire currentRowChanged,
    // which would redraw the preview once for each change.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
}

} // namespace

TF_Acervo::TF_Acervo(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("F_Acervo"));
    // The data module is read from the shared Dados pointer once. Without it, construction fails
    // with std::logic_error before any widget exists.
    m_dados = Dados;
    if (!m_dados) throw std::logic_error("TF_Acervo needs the data module");
    // The model uses the module's connection and is owned by the dialog through Qt parenting, so
    // it lives as long as the window does.
    m_model = new AcervoModel(m_dados->SQLConexao, this);
    // The default print sink hands the file to the platform shell. The member can be replaced at
    // any time before "Imprimir" is used.
    printFile = [](const QString& file) { platform::shellPrint(file); };
    // buildUi must run before connectUi and before any widget pointer is touched, because every
    // pointer stays null until buildUi creates its widget.
    buildUi();
    setFixedSize(1181, 688);
    // Centres the fixed-size window on the primary screen's available area. With no screen, the
    // window stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Each key release restarts this single-shot timer. The query therefore runs only after 40 ms
    // pass without another release.
    m_queryTimer.setSingleShot(true);
    m_queryTimer.setInterval(QueryDelayMs);
    connect(&m_queryTimer, &QTimer::timeout, this, [this] { guarded([this] { RunArchiveQuery(); }); });
    connectUi();

    // FormCreate: the year now chosen applies; the recipient folder is shown from the start (and made when
    // missing); every document is listed until the filters apply.
    m_dados->reconnect();
    lbTitulo->setText(Title);
    reloadRecipientList();
    guarded([this] {
        // The lookups are not loaded yet, so no filtered query can be built;
        // archive::UnfilteredQuery is run instead. FormShow replaces these rows on the first show.
        m_model->run(archive::UnfilteredQuery);
        selectResultRow(0);
    });
}

TF_Acervo::~TF_Acervo() {
    qApp->removeEventFilter(this);
}

void TF_Acervo::connectUi() {
    // The filter is installed on the whole application rather than on each field, so key events
    // from every widget pass through eventFilter. eventFilter drops the ones that belong to other
    // windows.
    qApp->installEventFilter(this);
    // A choice from a lookup's list or the month's list runs the query at once.
    for (QComboBox* box : {SubPasta, idGestora, mes})
        connect(box, &QComboBox::activated, this, [this] { guarded([this] { RunArchiveQuery(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { guarded([this] { SpeedButton2Click(); }); });
    // A click only moves the grid's current row; followCurrentRow then refreshes the folder, the
    // memo and the pages.
    connect(b2, &QTableView::clicked, this, [this] { guarded([this] { followCurrentRow(); }); });
    connect(b2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { b2TitleClick(column); }); });
    connect(arquivo, &QListWidget::itemClicked, this, [this] {
        guarded([this] {
            // Clicking a page marks the page list as the one to print (Box1). The page is shown
            // unless the list is disabled while EnvTodosClick walks it.
            Box1->setChecked(true);
            if (arquivo->isEnabled()) ShowSelectedPage();
        });
    });
    connect(arquivo, &QListWidget::currentRowChanged, this, [this] {
        // Keyboard moves fire currentRowChanged. The isEnabled test keeps EnvTodosClick, which
        // disables the list while it moves the selection, from redrawing the preview for every
        // page.
        if (arquivo->isEnabled()) guarded([this] { ShowSelectedPage(); });
    });
    connect(arquivo2, &QListWidget::itemClicked, this, [this] { Box2->setChecked(true); });
    connect(arquivo2, &QListWidget::currentRowChanged, this, [this] { updateSendModeBox(); });
    connect(Box1, &QCheckBox::toggled, this, [this](bool on) {
        // Only checking a box runs the exclusion logic, so box1Click and Box2Click unchecking the
        // other box causes no further round.
        if (on) box1Click();
    });
    connect(Box2, &QCheckBox::toggled, this, [this](bool on) {
        if (on) Box2Click();
    });
    // Merging applies only to PDFs, so Unificar is enabled exactly when empdf is checked.
    connect(empdf, &QCheckBox::toggled, Unificar, &QCheckBox::setEnabled);
    connect(Unificar, &QCheckBox::clicked, this, [this](bool checked) {
        // With an empty recipient list, the merge is skipped.
        if (checked && arquivo2->count() > 0) guarded([this] { MergeRecipientPdfs(); });
        // Whatever happened, the box is ready for the next merge.
        Unificar->setChecked(false);
    });
    // Entering either list marks it as the one in use.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == arquivo || now == arquivo2) listEntered(static_cast<QListWidget*>(now));
    });
    connect(documento, &PagePreview::clicked, this, [this] { guarded([this] { documentoClick(); }); });
    // Each button's handler is stored as a member pointer, so the single loop below routes every
    // one of these clicks through guarded.
    const QList<QPair<QPushButton*, void (TF_Acervo::*)()>> buttons{
        {Enviar, &TF_Acervo::SendPage},
        {EnvTodos, &TF_Acervo::EnvTodosClick},
        {Button2, &TF_Acervo::Button2Click},
        {exctodos, &TF_Acervo::DeleteRecipientFiles},
        {exctodos2, &TF_Acervo::exctodos2Click},
        {btnScanear, &TF_Acervo::PrintMarkedList},
        {SpeedButton1, &TF_Acervo::SpeedButton1Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    // Sair closes through reject, which ends in done and so also closes the model.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The value shows with two decimals once the operator leaves it.
    connect(db_valor, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        // A comma is turned into a decimal point before parsing; for example, "1234,5" parses to
        // 1234.5 and is rewritten by archive::formatValue. Text that fails to parse is left as
        // typed.
        const double value =
            QString(db_valor->text()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok) db_valor->setText(archive::formatValue(value));
    });
}

// ---- showing, closing and keys --------------------------------------------------------------------------

void TF_Acervo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent also fires when the window is restored after being minimised; m_shown limits
    // FormShow to the first show.
    if (m_shown) return;
    m_shown = true;
    guarded([this] { FormShow(); });
}

void TF_Acervo::FormShow() {
    // The lookups must be filled before the query, because filters() maps the combos' current
    // indices to the keys loaded here.
    loadLookups();
    RunArchiveQuery();
    // The recipient folder keeps its files between openings; their kind fixes the send mode.
    const QStringList recipient = entriesOf(arquivo2);
    if (!recipient.isEmpty()) {
        // Only the first entry is checked for "pdf", case-sensitively, and the mode is then locked
        // while the folder has files.
        empdf->setChecked(recipient.first().contains(QStringLiteral("pdf")));
        empdf->setEnabled(false);
    }
    Unificar->setEnabled(empdf->isChecked());
    // Clears the filters, sets the unit to AllUnits and queries again, so the window opens on
    // every unit.
    SpeedButton2Click();
    SubPasta->setFocus();
}

void TF_Acervo::loadLookups() {
    // Fills a combo and a key list in the same row order, so combo index i maps to keys[i].
    // Signals are blocked so no change signal fires while the combo fills.
    const auto load = [this](QComboBox* box, QList<QVariant>& keys, const QString& sql, const QString& key) {
        data::ClientDataSet rows(m_dados->SQLConexao, sql, -1);
        rows.open();
        const QSignalBlocker block(box);
        box->clear();
        keys.clear();
        for (rows.first(); !rows.eof(); rows.next()) {
            box->addItem(rows.asString(QStringLiteral("DESCRICAO")).trimmed());
            keys << rows.value(key);
        }
        // An empty result leaves no current entry, and filters() turns that into an empty key.
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    };
    load(idGestora, m_unitKeys, QStringLiteral("SELECT * FROM GESTORA ORDER BY id_ges"),
         QStringLiteral("ID_GES"));
    // "GOVERNO" stands for every unit; it is offered even when no unit bears that name.
    if (idGestora->findText(archive::AllUnits) < 0) {
        const QSignalBlocker block(idGestora);
        // The added entry gets a null key, so filters() produces an empty unitKey when it is
        // chosen.
        idGestora->addItem(archive::AllUnits);
        m_unitKeys << QVariant();
    }
    load(SubPasta, m_subFolderKeys, QStringLiteral("SELECT * FROM SUBPASTA ORDER BY ID_SUBPAS"),
         QStringLiteral("ID_SUBPAS"));
}

void TF_Acervo::done(int result) {
    // FormClose: the result rows go with the window.
    m_queryTimer.stop();
    m_model->close();
    QDialog::done(result);
}

QList<QWidget*> TF_Acervo::filterFields() const {
    // A field in this list re-queries on each key release that is not an auto-repeat, and its key
    // presses are screened by filterKeyPress.
    return {SubPasta, idGestora, db_idCre, mes,   db_empenho, db_processo,
            db_valor, dotacao,   elemento, conta, cheque,     parte};
}

bool TF_Acervo::requeriesOnEnter(QWidget* field) const {
    // db_idCre, cheque and the three combos are left out, so Enter in them only moves focus.
    return QList<QWidget*>{db_empenho, db_processo, db_valor, dotacao, elemento, conta, parte}.contains(
        field);
}

bool TF_Acervo::eventFilter(QObject* watched, QEvent* event) {
    // DirectoryEdit1 is read-only. A mouse release on it opens the folder browser, and the event
    // is consumed.
    if (watched == DirectoryEdit1 && event->type() == QEvent::MouseButtonRelease) {
        guarded([this] { browseRecipientFolder(); });
        return true;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events from other windows, or events arriving while this dialog is hidden, pass through
    // unchanged.
    if (!widget || widget->window() != this || !isVisible()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A combo's open list is a window of its own: its keys stay there, and its choice runs the query.
    QWidget* field = widget;

    if (event->type() == QEvent::KeyRelease) {
        // Auto-repeat releases are skipped, so holding a key down schedules the query only when
        // the key is finally released.
        if (filterFields().contains(field) && !key->isAutoRepeat()) scheduleQuery();
        // Keyboard navigation in the grid changes the current row without a click, so each release
        // re-reads that row. The release is not consumed.
        if (field == b2 || b2->isAncestorOf(field)) guarded([this] { followCurrentRow(); });
        return false;
    }
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (filterFields().contains(field)) return filterKeyPress(field, key);
    // Ctrl+Delete on the grid is consumed, so the view never receives it.
    if (field == b2 && key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) return true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (field == arquivo) {
            guarded([this] { SendPage(); });
            return true;
        }
        if (field == arquivo2) {
            guarded([this] { browseRecipientFolder(); });
            return true;
        }
    }
    return false;
}

bool TF_Acervo::filterKeyPress(QWidget* field, QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter works like Tab. Focus has already moved to the next field by the time the query
        // runs.
        focusNextChild();
        if (requeriesOnEnter(field)) guarded([this] { RunArchiveQuery(); });
        return true;
    }
    const QString text = key->text();
    // typed is true only for a printable character. Arrows and Delete carry no text, and Backspace
    // carries a control character.
    const bool typed = !text.isEmpty() && text.at(0).isPrint();
    if (field == mes) {
        // The month changes only through the arrow keys or its list.
        if (key->key() == Qt::Key_Delete) return true;
        if (typed) {
            QApplication::beep();
            return true;
        }
    }
    if (field == conta && typed) {
        const QChar c = text.at(0).toUpper();
        // conta accepts only digits and X, up to 10 characters once trimmed. For example, with 10
        // characters already present, a further digit beeps and is dropped, while Backspace still
        // passes.
        if (!(c.isDigit() || c == QLatin1Char('X')) || conta->text().trimmed().size() >= 10) {
            QApplication::beep();
            return true;
        }
    }
    return false;
}

void TF_Acervo::scheduleQuery() {
    m_queryTimer.start();
}

void TF_Acervo::guarded(const std::function<void()>& handler) {
    try {
        // fb::Error is tested first so that its own message is shown. Exceptions of any type other
        // than these two pass on to the caller.
        handler();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(QString::fromUtf8(e.what()));
    }
}

// ---- query, grid and pages ------------------------------------------------------------------------------

archive::ArchiveFilters TF_Acervo::filters() const {
    archive::ArchiveFilters f;
    const int sub = SubPasta->currentIndex();
    f.subFolderKey =
        sub >= 0 && sub < m_subFolderKeys.size() ? m_subFolderKeys.at(sub).toString() : QString();
    f.month = mes->currentText();
    // The year comes from the session, not from a widget.
    f.year = m_dados->session.exercicio;
    f.unitText = idGestora->currentText();
    const int unit = idGestora->currentIndex();
    f.unitKey = unit >= 0 && unit < m_unitKeys.size() ? m_unitKeys.at(unit).toString() : QString();
    f.credor = db_idCre->text();
    f.empenho = db_empenho->text();
    f.processo = db_processo->text();
    f.valor = db_valor->text();
    f.dotacao = dotacao->text();
    f.elemento = elemento->text();
    f.conta = conta->text();
    // displayText is used so the cheque value is taken as the input mask shows it, separator
    // included.
    f.chequeEditText = cheque->displayText();
    f.parte = parte->text();
    return f;
}

void TF_Acervo::RunArchiveQuery() {
    // Stopping the timer here means a query started by Enter or a combo choice also cancels one
    // still pending from typing.
    m_queryTimer.stop();
    // A refused query leaves the grid's rows as they were.
    m_model->run(archive::ArchiveQueryText(filters()));
    selectResultRow(0);
}

void TF_Acervo::selectResultRow(int row) {
    // Row 0 is selected only when the result has rows. followCurrentRow runs either way and clears
    // the folder and the memo when the row is invalid.
    if (row >= 0 && row < m_model->rowCount()) b2->setCurrentIndex(m_model->index(row, 0));
    followCurrentRow();
}

QString TF_Acervo::caminho() const {
    return caminhoE->text();
}

void TF_Acervo::followCurrentRow() {
    const int row = b2->currentIndex().isValid() ? b2->currentIndex().row() : -1;
    if (row < 0 || row >= m_model->rowCount()) {
        caminhoE->clear();
        historico->clear();
    } else {
        const auto field = [&](const char* name) { return m_model->value(row, QLatin1String(name)); };
        const Session& s = m_dados->session;
        caminhoE->setText(archive::documentFolder(s.lbip, s.lbdir, field("REFMES").toString(),
                                                  field("ID_GES").toString(), field("TITULO").toString()));
        historico->setPlainText(field("HISTORICO").toString());
    }
    // The page list is reloaded in both branches, so a cleared folder also empties the pages and
    // the preview.
    LoadPageList();
}

void TF_Acervo::LoadPageList() {
    arquivo->clear();
    const QString folder = caminho().trimmed();
    if (folder.isEmpty() || !platform::dirExists(folder)) {
        // No folder, no pages: the preview shows nothing rather than another document's page.
        documento->clear();
        return;
    }
    // Lists the entries that match the pattern in the hidden imagem field, which is *.JPG as
    // built.
    fillList(arquivo, platform::entryList(folder, imagem->text()));
    if (arquivo->count() == 0) {
        documento->clear();
        return;
    }
    {
        // Signals are blocked while row 0 is selected, so the page is drawn only once, by the
        // ShowSelectedPage call below.
        const QSignalBlocker block(arquivo);
        arquivo->setCurrentRow(0);
    }
    ShowSelectedPage();
}

QString TF_Acervo::selectedPageFile() const {
    const QListWidgetItem* item = arquivo->currentItem();
    if (!item) return {};
    // Joins the parts with a backslash; for example, folder "X" and item "p1.JPG" give "X\p1.JPG".
    // No item gives an empty string.
    return (caminho().trimmed() + QLatin1Char('\\') + item->text()).trimmed();
}

void TF_Acervo::ShowSelectedPage() {
    const QString file = selectedPageFile();
    // The preview is cleared first, so a missing file leaves it blank instead of showing the
    // previous page.
    documento->clear();
    // An unreadable page shows the standard error box and leaves the preview empty.
    if (!file.isEmpty() && platform::fileExists(file)) documento->showPage(file);
}

void TF_Acervo::MarkSortColumn() {
    // m_sortColumn starts at -1 and changes only through b2TitleClick.
    m_model->setMarkedColumn(m_sortColumn);
}

void TF_Acervo::b2TitleClick(int column) {
    // TP is worked out per row and has no stored field to order by: the click changes nothing.
    if (!m_model->sortByColumn(column)) return;
    // m_sortColumn changes only when the model accepts the sort, so the marked column always
    // matches the model's actual order.
    m_sortColumn = column;
    MarkSortColumn();
    selectResultRow(0);
}

void TF_Acervo::SpeedButton2Click() {
    db_idCre->clear();
    // findText returns -1 if AllUnits is absent, which leaves no unit chosen. After loadLookups,
    // the entry is always present.
    const int all = idGestora->findText(archive::AllUnits);
    idGestora->setCurrentIndex(all);
    // db_valor is reset to NoValue, not emptied. SubPasta, mes and parte keep their values.
    db_valor->setText(archive::NoValue);
    for (QLineEdit* edit : {db_empenho, db_processo, conta, cheque, elemento, dotacao})
        edit->clear();
    RunArchiveQuery();
    db_idCre->setFocus();
}

void TF_Acervo::documentoClick() {
    const QString file = selectedPageFile();
    // Nothing selected, nothing to enlarge.
    if (file.isEmpty()) return;
    TF_AmpliarImg::Ampliar(file, this);
}

void TF_Acervo::SpeedButton1Click() {
    Dialogs::instance().message(QStringLiteral("Em desenvolvimento"));
}

QStringList TF_Acervo::pageEntries() const {
    return entriesOf(arquivo);
}

QStringList TF_Acervo::recipientEntries() const {
    return entriesOf(arquivo2);
}

void TF_Acervo::selectPage(int row) {
    // -1 clears the selection. Like a user move, the change fires currentRowChanged.
    arquivo->setCurrentRow(row);
}

void TF_Acervo::selectRecipient(int row) {
    arquivo2->setCurrentRow(row);
}
