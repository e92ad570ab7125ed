// The capture screen's steps: month, sub-folder, managing unit, process, grid, document fields, and the
// way back.

#include "capture/cadace.h"

#include "capture/cadacehelpers.h"
#include "capture/documentgenerator.h"
#include "capture/documentstorage.h"
#include "data/dados.h"
#include "pageview/pagepreview.h"
#include "registers/pesquisa.h"
#include "shell/dialogs.h"
#include "shell/msgprocess.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using cadace::own;
using cadace::within;

// ---- step 1: reference month ---------------------------------------------------------------------------

void TF_CadAce::refmesEnter() {
    // On the month step, every later panel and button is disabled, and goBack(false) closes the
    // screen from here, which is why the button reads "Sair".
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
    // The sub-folder step opens only after the month passes the check against the session's year.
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

    // When the month has no imported processes, the operator must confirm, except for entity P231.
    // The unit and process are then fixed to defaults. For example, a sub-folder description
    // starting with "D" and the month "03/2024" give the process "D03".
    if (!capture::hasImportedProcesses(connection, month, sub.id)) {
        if (!p231 &&
            !Dialogs::instance().confirm(capture::msg::NaoImportados, capture::msg::Confirmacao, true)) {
            Dialogs::instance().message(capture::msg::OperacaoCancelada);
            focusOn(refmes);
            return;
        }
        Gestora->setReadOnly(true);
        Processo->setReadOnly(true);
        // This flag keeps btGesEClick from replacing the unit.
        m_unitProcessLocked = true;
        r.currentUnit = p231 ? QStringLiteral("1") : QStringLiteral("0");
        r.currentProcess = sub.description.left(1) + month.left(2);
        r.currentGroup = capture::DefaultGroup;
    } else {
        // The callbacks capture these locals by reference, so they are usable only during the
        // GenerateDocuments call below. stepped and finished use the dialog that started creates,
        // and processEvents lets the dialog repaint between steps.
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
        // Generation decides the unit, process and group that the screen starts on.
        r.currentUnit = result.currentUnit;
        r.currentProcess = result.currentProcess;
        r.currentGroup = result.currentGroup;
        if (!result.refused.isEmpty())
            Dialogs::instance().message(QStringLiteral("Documentos não gerados:\n") +
                                        result.refused.join(QLatin1Char('\n')));
    }
    // The record's month and sub-folder are set in both branches, after the generation or the
    // defaults.
    r.refmes = month;
    r.subFolder = sub;

    // The process field holds only the first letter now, a filter rather than a process: no folder is
    // made for it.
    m_copyingRow = true;
    // With m_copyingRow set, ProcessoChange returns at once, and GestoraChange only updates the
    // unit description. Neither clears the process nor refilters the grid while these fields are
    // written.
    Gestora->setText(r.currentUnit);
    Processo->setText(r.currentProcess.left(1));
    m_copyingRow = false;
    Grupo->setText(r.currentGroup);
    PanelExercicio->setEnabled(false);

    r.openDocument(Gestora->text(), Processo->text(), Grupo->text());
    showRecord();
    // The path becomes the document root, because the one-letter process names no folder yet.
    setPath(r.documentRoot);
    // The grid lists the unit's processes of this month whose code contains the letter.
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
    // The process stays disabled until GestoraKeyEnter or btGesEClick enables it.
    Processo->setEnabled(false);
}

void TF_CadAce::GestoraChange() {
    const QString unit = Gestora->text().trimmed();
    if (unit.isEmpty())
        edtGesE->clear();
    else
        edtGesE->setText(
            capture::unitDescription(m_dados->SQLConexao, unit).value_or(capture::msg::Inexistente));
    // When a grid row is being copied, the process it brings must not be cleared.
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
    // Only the first three characters of the process are kept. For example, "D031234" becomes
    // "D03".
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
    // While the operator types a process on the filter step, the grid is refiltered and the path
    // goes back to the root. setPath returns false when the path is already the root, and then
    // caminhoEChange does not run, so the pages are refreshed here.
    if (own(Panel4) && Processo->hasFocus()) {
        fillGrid(capture::gridQueryFilter(currentSubFolder().id, Gestora->text(), Processo->text(),
                                          m_record->refmes));
        if (!setPath(m_record->documentRoot)) RefreshPages();
    } else if (!own(Panel4) && (own(Panel5) || own(PanelReferencias))) {
        // Outside the filter step, the path follows the typed process. documentPath gives the root
        // for a blank process, and an empty text when a segment is refused.
        setPath(documentPath());
    }
}

void TF_CadAce::ProcessoKeyEnter() {
    // The grid is refilled with every process of the unit and month, whatever process was typed.
    // An empty grid offers to include a new document.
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
    // Otherwise, the document of the typed process is opened and shown, and the grid gets the
    // focus.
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
    // An empty grid leaves the buttons as they were.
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
    // Copying the current row sets the unit and process, and through setUnitAndProcess it also
    // sets the folder shown.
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
    // With no current row, the first row is selected, and m_fillingGrid is set around that
    // selection as around every grid change made in code.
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

// Both fields are written with the change handlers muted, and ProcessoChange then runs once for
// the finished pair, not once after each field.
void TF_CadAce::setUnitAndProcess(const QString& unit, const QString& process) {
    m_copyingRow = true;
    Gestora->setText(unit);
    Processo->setText(process);
    m_copyingRow = false;
    ProcessoChange();
}

void TF_CadAce::fillGrid(const QString& sql) {
    data::ClientDataSet& processes = m_dados->cdsPasta;
    // The data set is closed before its SQL changes, and the grid rows are rebuilt from the
    // reopened result.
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
        // fetchAll makes recordCount cover every row before the grid is sized.
        processes.fetchAll();
        // The loop below moves the cursor over every row, so the current record is remembered and
        // restored with its grid selection afterwards.
        const int current = processes.recNo();
        dbGridProcessos->setRowCount(processes.recordCount());
        for (int row = 0; row < processes.recordCount(); ++row) {
            processes.moveTo(row);
            // VALOR is shown with two decimals and a decimal comma, so 1234.5 becomes "1234,50",
            // and a null value shows blank. Column 4 holds this value and is right-aligned.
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
    // The caret goes after the last non-space character. For example, "ABC  " puts it at 3.
    int end = int(text.size());
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    db_TITULO->setCursorPosition(end);
}

void TF_CadAce::documentFieldKeyEnter(QWidget* field) {
    // Enter moves through the fields in order. A blank credor keeps the focus where it is, and
    // Enter in the history field saves.
    if (within(field, db_CREDOR)) {
        if (!db_CREDOR->text().trimmed().isEmpty()) focusOn(db_VALOR);
    } else if (within(field, db_VALOR)) {
        focusOn(db_DATDOC);
    } else if (within(field, db_DATDOC)) {
        // Leaving the date proposes a daily code for the title, and an empty proposal keeps the
        // title as typed.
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
    // The tests run in order, and the first match wins. A plain back (fromCancel false) closes the
    // screen when neither of the first two holds, while a cancel goes from the document fields
    // back to the grid.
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
