#include "capture/cadace.h"

#include "capture/documentgenerator.h"
#include "capture/documentstorage.h"
#include "capture/pagepreview.h"
#include "capture/processcodes.h"
#include "data/dados.h"
#include "platform/workstation.h"
#include "registers/pesquisa.h"
#include "shell/dialogs.h"
#include "shell/helpers.h"
#include "shell/menuhelpers.h"
#include "shell/msgprocess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>
#include <QToolButton>

#include <stdexcept>

namespace {

// A control's own Enabled flag, whatever its parents: the steps test and set the flags of groups and
// controls one by one.
bool own(const QWidget* widget) {
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

bool within(const QWidget* widget, const QWidget* group) {
    return widget && (widget == group || group->isAncestorOf(widget));
}

} // namespace

TF_CadAce::TF_CadAce(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_CadAce"));
    m_dados = Dados;
    if (!m_dados) throw std::logic_error("TF_CadAce needs the data module");
    m_record = std::make_unique<capture::DocumentRecord>(m_dados->SQLConexao, m_dados->cdsPasta);
    m_record->today = [this] { return today(); };
    buildUi();

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!now || now->window() != this) return;
        // Focus moved by the screen's own steps is handled where they move it.
        if (m_depth > 0 || now == m_lastFocus) {
            m_lastFocus = now;
            return;
        }
        guarded([&] { focusEntered(old, now); });
    });
    connect(Gestora, &QLineEdit::textChanged, this, [this] { guarded([this] { GestoraChange(); }); });
    connect(Processo, &QLineEdit::textChanged, this, [this] { guarded([this] { ProcessoChange(); }); });
    connect(caminhoE, &QLineEdit::textChanged, this, [this] { guarded([this] { caminhoEChange(); }); });
    connect(dbGridProcessos, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_fillingGrid) guarded([this] { copyGridRow(); });
    });
    connect(dbGridProcessos, &QTableWidget::cellClicked, this,
            [this] { guarded([this] { copyGridRow(); }); });
    connect(m1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                lbqua->setText(QString::number(current.isValid() ? current.row() + 1 : 0));
                if (!m_fillingList) guarded([this] { m1Click(); });
            });
    connect(m1, &QListView::clicked, this, [this] { guarded([this] { m1Click(); }); });
    connect(documento, &PagePreview::clicked, this, [this] { guarded([this] { documentoClick(); }); });
    connect(btGesE, &QToolButton::clicked, this, [this] { guarded([this] { btGesEClick(); }); });
    const QList<QPair<QPushButton*, void (TF_CadAce::*)()>> buttons{
        {btIncluir, &TF_CadAce::btIncluirClick},      {btnExcluir, &TF_CadAce::btnExcluirClick},
        {btnEditar, &TF_CadAce::btnEditarClick},      {btnCancelar, &TF_CadAce::btnCancelarClick},
        {btnGravar, &TF_CadAce::btnGravarClick},      {btnExcluir2, &TF_CadAce::btnExcluir2Click},
        {btnBuscar, &TF_CadAce::btnBuscarClick},      {btnScanear, &TF_CadAce::btnScanearClick},
        {btnFinalizar, &TF_CadAce::btnFinalizarClick}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });

    // The scanning layer's part of the creation (loading the driver, "Sem Conexao com Scanner") belongs to
    // the scanHandler the program connects.
    ResolveDocumentRoot();
    refmes->setText(QStringLiteral("01/") + m_dados->session.exercicio.trimmed());
}

TF_CadAce::~TF_CadAce() {
    if (m_filterInstalled) qApp->removeEventFilter(this);
}

void TF_CadAce::ResolveDocumentRoot() {
    const Session& s = m_dados->session;
    m_record->documentRoot =
        capture::ResolveDocumentRoot(s.lbdir, s.exercicio, s.lbip, platform::localIpAddress());
}

capture::SubFolder TF_CadAce::currentSubFolder() const {
    const int index = SubPasta->currentIndex();
    return index >= 0 && index < m_subFolders.size() ? m_subFolders.at(index) : capture::SubFolder{};
}

// ---- showing, closing, keys and focus ------------------------------------------------------------------

void TF_CadAce::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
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
    const int wanted = capture::initialSubFolder(m_dados->session.lbdir);
    for (int i = 0; i < m_subFolders.size(); ++i) {
        SubPasta->addItem(m_subFolders.at(i).description);
        if (m_subFolders.at(i).id == wanted) initial = i;
    }
    SubPasta->setCurrentIndex(m_subFolders.isEmpty() ? -1 : initial);
    PanelImagem->setEnabled(false);
    PanelArquivos->setEnabled(false);
    PanelReferencias->setEnabled(false);
    PanelProcessos->setEnabled(false);
    PanelExercicio->setEnabled(true);
    RoundPanel(pnlResumo);
    focusOn(refmes);
}

bool TF_CadAce::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* receiver = static_cast<QWidget*>(watched);
    // Keys reach the screen before the focused control; only those typed into this window.
    if (receiver->window() != this) return QDialog::eventFilter(watched, event);
    bool used = false;
    guarded([&] { used = keyPressed(receiver, static_cast<QKeyEvent*>(event)->key()); });
    return used;
}

bool TF_CadAce::keyPressed(QWidget* receiver, int key) {
    if (key == Qt::Key_Escape) {
        if (btnCancelar->isEnabled())
            btnCancelarClick();
        else if (btnFinalizar->isEnabled())
            btnFinalizarClick();
        return true;
    }
    if (key == Qt::Key_F9) {
        if (btnScanear->isEnabled()) btnScanearClick();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (within(receiver, SubPasta)) {
        // The sub-folder takes no typed characters: Up and Down change it, Enter confirms it.
        if (enter) SubPastaKeyEnter();
        return key != Qt::Key_Up && key != Qt::Key_Down;
    }
    if (within(receiver, m1)) {
        if (enter) m1KeyPress();
        if (key == Qt::Key_Delete) deleteSelectedPage();
        return enter || key == Qt::Key_Delete;
    }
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
    if (old != widget) focusEntered(old, widget);
}

void TF_CadAce::focusEntered(QWidget* old, QWidget* now) {
    m_lastFocus = now;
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
    ++m_depth;
    try {
        handler();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(e.message());
    } catch (const capture::ConversionError& e) {
        Dialogs::instance().error(e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(QString::fromLocal8Bit(e.what()));
    }
    --m_depth;
}

// ---- step 1: reference month ---------------------------------------------------------------------------

void TF_CadAce::refmesEnter() {
    btnFinalizar->setText(QStringLiteral("Sair"));
    SubPasta->setEnabled(false);
    for (QPushButton* b :
         {btIncluir, btnExcluir, btnEditar, btnCancelar, btnGravar, btnExcluir2, btnBuscar, btnScanear})
        b->setEnabled(false);
    PanelProcessos->setEnabled(false);
    PanelReferencias->setEnabled(false);
    PanelArquivos->setEnabled(false);
    PanelImagem->setEnabled(false);
    Panel4->setEnabled(false);
}

void TF_CadAce::refmesKeyEnter() {
    const QString problem = capture::checkMonthEntry(refmes->text(), m_dados->session.exercicio);
    if (!problem.isEmpty()) {
        Dialogs::instance().message(problem);
        return;
    }
    SubPasta->setEnabled(true);
    focusOn(SubPasta);
}

// ---- step 2: sub-folder --------------------------------------------------------------------------------

void TF_CadAce::SubPastaKeyEnter() {
    const QString month = refmes->text();
    const QString problem = capture::checkSubFolderMonth(month, m_dados->session.exercicio, today());
    if (!problem.isEmpty()) {
        Dialogs::instance().message(problem);
        focusOn(refmes);
        return;
    }
    const capture::SubFolder sub = currentSubFolder();
    capture::DocumentRecord& r = *m_record;
    fb::Connection& connection = m_dados->SQLConexao;
    const bool p231 = m_dados->session.lbdir.trimmed() == capture::EntityP231;

    if (!capture::hasImportedProcesses(connection, month, sub.id)) {
        if (!p231 &&
            !Dialogs::instance().confirm(capture::msg::NaoImportados, capture::msg::Confirmacao, true)) {
            Dialogs::instance().message(capture::msg::OperacaoCancelada);
            focusOn(refmes);
            return;
        }
        Gestora->setReadOnly(true);
        Processo->setReadOnly(true);
        m_unitProcessLocked = true;
        r.currentUnit = p231 ? QStringLiteral("1") : QStringLiteral("0");
        r.currentProcess = sub.description.left(1) + month.left(2);
        r.currentGroup = capture::DefaultGroup;
    } else {
        TfrmMsgProcess* dialog = nullptr;
        capture::GenerationProgress progress;
        progress.started = [&](int total) {
            dialog = TfrmMsgProcess::open(QStringLiteral("Aguarde... processando... "));
            dialog->setTotal(total);
            dialog->ProgressBar1->setVisible(true);
        };
        progress.stepped = [&](const QString& key) {
            dialog->Step();
            dialog->setMessage(QStringLiteral("Aguarde... ") + key);
            QCoreApplication::processEvents();
        };
        progress.finished = [&] {
            dialog->closeDialog();
            activateWindow();
        };
        const capture::GenerationResult result =
            capture::GenerateDocuments(connection, r.documentRoot, month, sub.id, today(), progress);
        r.currentUnit = result.currentUnit;
        r.currentProcess = result.currentProcess;
        r.currentGroup = result.currentGroup;
        if (!result.refused.isEmpty())
            Dialogs::instance().message(QStringLiteral("Documentos não gerados:\n") +
                                        result.refused.join(QLatin1Char('\n')));
    }
    r.refmes = month;
    r.subFolder = sub;

    // The process field holds only the first letter now, a filter rather than a process: no folder is
    // made for it.
    m_copyingRow = true;
    Gestora->setText(r.currentUnit);
    Processo->setText(r.currentProcess.left(1));
    m_copyingRow = false;
    Grupo->setText(r.currentGroup);
    PanelExercicio->setEnabled(false);

    r.openDocument(Gestora->text(), Processo->text(), Grupo->text());
    showRecord();
    setPath(r.documentRoot);
    fillGrid(capture::gridQueryOnConfirm(sub.id, Gestora->text(), month, Processo->text()));
    r.yearLocked = capture::readYearLocked(connection, m_dados->session.exercicio);
    PanelProcessos->setEnabled(true);
    Panel4->setEnabled(true);
    focusOn(Gestora);
}

// ---- step 3: managing unit -----------------------------------------------------------------------------

void TF_CadAce::GestoraEnter() {
    btnFinalizar->setText(QStringLiteral("Voltar"));
    PanelExercicio->setEnabled(false);
    Panel5->setEnabled(false);
    for (QPushButton* b :
         {btIncluir, btnExcluir, btnEditar, btnCancelar, btnGravar, btnExcluir2, btnBuscar, btnScanear})
        b->setEnabled(false);
    PanelImagem->setEnabled(false);
    PanelArquivos->setEnabled(false);
    Processo->setEnabled(false);
}

void TF_CadAce::GestoraChange() {
    const QString unit = Gestora->text().trimmed();
    if (unit.isEmpty())
        edtGesE->clear();
    else
        edtGesE->setText(
            capture::unitDescription(m_dados->SQLConexao, unit).value_or(capture::msg::Inexistente));
    if (m_copyingRow) return;
    Processo->clear();
    if (own(Panel4))
        fillGrid(capture::gridQueryFilter(currentSubFolder().id, unit, Processo->text(), m_record->refmes));
}

void TF_CadAce::GestoraKeyEnter() {
    const auto description = capture::unitDescription(m_dados->SQLConexao, Gestora->text());
    // Tender processes may name a unit the register does not hold.
    if (!description && m_record->subFolder.id != 3) {
        edtGesE->setText(capture::msg::Inexistente);
        Processo->setEnabled(false);
        return;
    }
    Processo->setText(Processo->text().left(3));
    Processo->setEnabled(true);
    focusOn(Processo);
}

void TF_CadAce::btGesEClick() {
    const int picked =
        AbrirPesquisa(QStringLiteral("GESTORA"), QStringLiteral("ID_GES"), QStringLiteral("DESCRICAO"), this);
    // The unit stays as it is once the month was opened without imported processes.
    if (picked > 0 && !m_unitProcessLocked) Gestora->setText(QString::number(picked));
    Processo->setEnabled(true);
    focusOn(Processo);
}

// ---- step 4: process -----------------------------------------------------------------------------------

void TF_CadAce::ProcessoChange() {
    if (m_copyingRow) return;
    if (own(Panel4) && Processo->hasFocus()) {
        fillGrid(capture::gridQueryFilter(currentSubFolder().id, Gestora->text(), Processo->text(),
                                          m_record->refmes));
        if (!setPath(m_record->documentRoot)) RefreshPages();
    } else if (!own(Panel4) && (own(Panel5) || own(PanelReferencias))) {
        setPath(documentPath());
    }
}

void TF_CadAce::ProcessoKeyEnter() {
    fillGrid(capture::gridQueryAll(currentSubFolder().id, Gestora->text(), m_record->refmes));
    if (dbGridProcessos->rowCount() == 0) {
        if (Dialogs::instance().confirm(capture::msg::ConfirmaInclusao, capture::msg::Confirmacao, true)) {
            Panel4->setEnabled(false);
            btIncluirClick();
        } else {
            Dialogs::instance().message(capture::msg::OperacaoCancelada);
        }
        return;
    }
    m_record->openDocument(Gestora->text(), Processo->text(), Grupo->text());
    showRecord();
    setPath(m_record->documentRoot);
    Panel4->setEnabled(false);
    PanelReferencias->setEnabled(true);
    Panel5->setEnabled(true);
    btnExcluir->setEnabled(true);
    btnCancelar->setEnabled(true);
    btnGravar->setEnabled(false);
    focusOn(dbGridProcessos);
}

// ---- step 5: process grid ------------------------------------------------------------------------------

void TF_CadAce::dbGridProcessosEnter() {
    if (dbGridProcessos->rowCount() == 0) return;
    Panel4->setEnabled(false);
    btnGravar->setEnabled(false);
    btnCancelar->setEnabled(false);
    PanelReferencias->setEnabled(false);
    btnFinalizar->setText(QStringLiteral("Voltar"));
    for (QPushButton* b : {btnExcluir, btnEditar, btIncluir, btnScanear, btnBuscar, btnFinalizar})
        b->setEnabled(true);
    PanelImagem->setEnabled(true);
    PanelArquivos->setEnabled(true);
    copyGridRow();
}

void TF_CadAce::dbGridProcessosKeyEnter() {
    Panel4->setEnabled(true);
    focusOn(Gestora);
}

void TF_CadAce::copyGridRow() {
    data::ClientDataSet& processes = m_dados->cdsPasta;
    if (!processes.active() || processes.isEmpty() || dbGridProcessos->rowCount() == 0) return;
    int row = dbGridProcessos->currentRow();
    if (row < 0) {
        row = 0;
        m_fillingGrid = true;
        dbGridProcessos->selectRow(0);
        m_fillingGrid = false;
    }
    processes.moveTo(row);
    setUnitAndProcess(processes.asString(QStringLiteral("ID_GES")),
                      processes.asString(QStringLiteral("PROCESSO")).trimmed());
}

void TF_CadAce::setUnitAndProcess(const QString& unit, const QString& process) {
    m_copyingRow = true;
    Gestora->setText(unit);
    Processo->setText(process);
    m_copyingRow = false;
    ProcessoChange();
}

void TF_CadAce::fillGrid(const QString& sql) {
    data::ClientDataSet& processes = m_dados->cdsPasta;
    processes.close();
    processes.setCommandText(sql);
    processes.open();
    showGridRows();
}

void TF_CadAce::showGridRows() {
    data::ClientDataSet& processes = m_dados->cdsPasta;
    m_fillingGrid = true;
    dbGridProcessos->setRowCount(0);
    if (processes.active()) {
        processes.fetchAll();
        const int current = processes.recNo();
        dbGridProcessos->setRowCount(processes.recordCount());
        for (int row = 0; row < processes.recordCount(); ++row) {
            processes.moveTo(row);
            const QStringList cells{processes.asString(QStringLiteral("REFMES")),
                                    processes.asString(QStringLiteral("ID_GES")),
                                    processes.asString(QStringLiteral("PROCESSO")),
                                    processes.asString(QStringLiteral("DESCRICAO")),
                                    processes.isNull(QStringLiteral("VALOR"))
                                        ? QString()
                                        : QString::number(processes.asFloat(QStringLiteral("VALOR")), 'f', 2)
                                              .replace(QLatin1Char('.'), QLatin1Char(','))};
            for (int column = 0; column < cells.size(); ++column) {
                auto* item = new QTableWidgetItem(cells.at(column));
                if (column == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                dbGridProcessos->setItem(row, column, item);
            }
        }
        if (current >= 0) {
            processes.moveTo(current);
            dbGridProcessos->selectRow(current);
        }
    }
    m_fillingGrid = false;
}

// ---- step 6: document fields ---------------------------------------------------------------------------

void TF_CadAce::PanelReferenciasEnter() {
    PanelProcessos->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnExcluir2, btnScanear, btnBuscar, btnFinalizar})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnExcluir, btnCancelar, btnGravar})
        w->setEnabled(true);
}

void TF_CadAce::CredorEnter() {
    btnExcluir->setEnabled(false);
    btnEditar->setEnabled(false);
    btIncluir->setEnabled(false);
    btnCancelar->setEnabled(true);
    btnGravar->setEnabled(true);
}

void TF_CadAce::TituloEnter() {
    const QString text = db_TITULO->text();
    int end = int(text.size());
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    db_TITULO->setCursorPosition(end);
}

void TF_CadAce::documentFieldKeyEnter(QWidget* field) {
    if (within(field, db_CREDOR)) {
        if (!db_CREDOR->text().trimmed().isEmpty()) focusOn(db_VALOR);
    } else if (within(field, db_VALOR)) {
        focusOn(db_DATDOC);
    } else if (within(field, db_DATDOC)) {
        const QString code = m_record->ProposeDailyCode(db_DATDOC->date());
        if (!code.isEmpty()) db_TITULO->setText(code);
        focusOn(db_TITULO);
    } else if (within(field, db_TITULO)) {
        focusOn(db_HISTORICO);
    } else if (within(field, db_HISTORICO)) {
        btnGravarClick();
    }
}

// ---- going back ----------------------------------------------------------------------------------------

void TF_CadAce::goBack(bool fromCancel) {
    if (own(PanelProcessos) && own(Panel5)) {
        Panel4->setEnabled(true);
        focusOn(Gestora);
    } else if (own(PanelProcessos) && own(Panel4)) {
        PanelExercicio->setEnabled(true);
        focusOn(refmes);
    } else if (!fromCancel) {
        close();
    } else if (own(PanelReferencias)) {
        PanelProcessos->setEnabled(true);
        Panel5->setEnabled(true);
        focusOn(dbGridProcessos);
    }
}

void TF_CadAce::btnFinalizarClick() {
    goBack(false);
}
