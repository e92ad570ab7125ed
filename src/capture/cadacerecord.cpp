#include "capture/ampliarimg.h"
#include "capture/cadace.h"
#include "capture/cadacehelpers.h"
#include "capture/documentstorage.h"
#include "capture/pagepreview.h"
#include "data/dados.h"
#include "pages/pagefiles.h"
#include "pages/pagewriter.h"
#include "pages/pictureload.h"
#include "platform/scanner/scansession.h"
#include "platform/winpath.h"
#include "shell/dialogs.h"
#include "text/helpers.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>

namespace {

// "###,###,###,##0.00" under the Brazilian settings the program runs with.
QString currencyText(double value) {
    return FormatNumber(2, 0, QLatin1Char('E'), value);
}

// An amount as typed: "1.234,56", "1234,56" or "1234.56"; blank is 0.
bool parseAmount(const QString& text, double* value) {
    QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

// The scan reached the source (it runs, or its failure to open was already told); the screen then goes on
// as after every scan. A refusal before the source (no library, no source listed, the year locked, no
// page selected) stops there.
bool sourceReached(scanner::ScanStatus status) {
    using scanner::ScanStatus;
    return status != ScanStatus::DriverMissing && status != ScanStatus::NoScanner &&
           status != ScanStatus::MonthLocked && status != ScanStatus::NoPageSelected;
}

} // namespace

using cadace::own;

// ---- path line and page list ---------------------------------------------------------------------------

QString TF_CadAce::folder() const {
    return caminhoE->text().trimmed();
}

QStringList TF_CadAce::pageEntries() const {
    return m1Items->stringList();
}

int TF_CadAce::selectedPage() const {
    const QModelIndex current = m1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TF_CadAce::selectPage(int row) {
    m1->setCurrentIndex(m1Items->index(row));
}

QString TF_CadAce::documentPath() {
    const QString process = Processo->text().trimmed();
    if (process.isEmpty()) return m_record->documentRoot;
    for (const QString& segment : {Gestora->text(), process}) {
        if (const QString problem = capture::folderSegmentProblem(segment); !problem.isEmpty()) {
            Dialogs::instance().message(problem);
            return {};
        }
    }
    return capture::documentFolder(m_record->documentRoot, m_record->refmes, Gestora->text(), process,
                                   Grupo->text());
}

bool TF_CadAce::setPath(const QString& windowsFolder) {
    if (caminhoE->text() == windowsFolder) return false;
    caminhoE->setText(windowsFolder); // caminhoEChange makes the folder and refreshes
    return true;
}

void TF_CadAce::caminhoEChange() {
    const QString path = folder();
    if (!path.isEmpty() && !platform::dirExists(path) && !platform::makePath(path))
        Dialogs::instance().error(QStringLiteral("Não foi possível criar a pasta %1.").arg(path));
    RefreshPages();
}

void TF_CadAce::RefreshPages() {
    m_record->openDocument(Gestora->text(), Processo->text(), Grupo->text());
    showRecord();
    fillPageList();
}

void TF_CadAce::fillPageList() {
    const QString path = folder();
    const QStringList list = pages::pageEntries(path);
    setUpdatesEnabled(false);
    m_fillingList = true;
    m1Items->setStringList(list);
    if (!list.isEmpty()) selectPage(int(list.size()) - 1);
    m_fillingList = false;
    if (!list.isEmpty()) documento->showPage(pages::PageFilePath(path, list.last()));
    lbqua->setText(QString::number(selectedPage() + 1));
    const bool selected = selectedPage() >= 0;
    m1->setEnabled(selected);
    PanelImagem->setEnabled(selected);
    if (!selected) documento->clear();
    btnExcluir2->setEnabled(selected && own(btnScanear));
    setUpdatesEnabled(true);
}

void TF_CadAce::m1Click() {
    if (selectedPage() < 0) {
        documento->clear();
        btnExcluir2->setEnabled(false);
        return;
    }
    documento->showPage(pages::PageFilePath(folder(), pageEntries().at(selectedPage())));
    btnExcluir2->setEnabled(own(btnScanear));
}

void TF_CadAce::documentoClick() {
    if (selectedPage() < 0) return;
    TF_AmpliarImg::Ampliar(pages::PageFilePath(folder(), pageEntries().at(selectedPage())), this);
}

void TF_CadAce::deleteSelectedPage() {
    const int row = selectedPage();
    if (row < 0) return;
    // No question and no lock test; a file that cannot be deleted stays listed, as it stays on disk.
    if (!capture::DocumentRecord::DeletePage(folder(), pageEntries().at(row))) return;
    m_fillingList = true;
    m1Items->removeRows(row, 1);
    m_fillingList = false;
    lbqua->setText(QString::number(selectedPage() + 1));
}

// ---- document fields -----------------------------------------------------------------------------------

void TF_CadAce::showRecord() {
    const capture::DocumentFields f = m_record->fields();
    const bool has = m_record->hasDocument();
    db_CREDOR->setText(f.credor);
    db_VALOR->setText(has ? currencyText(f.valor) : QString());
    db_DATDOC->setDate(f.datdoc.isValid() ? f.datdoc : QDate(2000, 1, 1));
    db_TITULO->setText(f.titulo);
    db_HISTORICO->setPlainText(f.historico);
    db_DOTACAO->setText(has ? m_record->document().asString(QStringLiteral("DOTACAO")) : QString());
    db_ELEMENTO->setText(has ? m_record->document().asString(QStringLiteral("ELEMENTO")) : QString());
    lbResumoProcesso->setText(f.titulo);
    lbResumoDescricao->setText(f.credor);
    lbResumoValor->setText(has ? currencyText(f.valor) : QString());
}

capture::DocumentFields TF_CadAce::collectFields() const {
    capture::DocumentFields f;
    f.credor = db_CREDOR->text();
    parseAmount(db_VALOR->text(), &f.valor);
    f.datdoc = db_DATDOC->date();
    f.titulo = db_TITULO->text();
    f.historico = db_HISTORICO->toPlainText();
    return f;
}

void TF_CadAce::tell(const capture::RecordResult& result) {
    if (!result.message.isEmpty()) Dialogs::instance().message(result.message);
}

// ---- record buttons ------------------------------------------------------------------------------------

void TF_CadAce::btIncluirClick() {
    m_record->Incluir();
    showRecord();
    db_TITULO->setReadOnly(false);
    PanelReferencias->setEnabled(true);
    btnExcluir->setEnabled(false);
    btnEditar->setEnabled(false);
    btIncluir->setEnabled(false);
    btnCancelar->setEnabled(true);
    btnGravar->setEnabled(true);
    focusOn(db_CREDOR);
}

void TF_CadAce::btnEditarClick() {
    const capture::RecordResult result = m_record->Editar();
    if (!result.ok()) {
        tell(result);
        return;
    }
    // A saved document keeps its process code: its folder, its PASTA row and the archive's look-up by
    // title all depend on it.
    db_TITULO->setReadOnly(true);
    PanelReferencias->setEnabled(true);
    focusOn(db_CREDOR);
}

void TF_CadAce::btnGravarClick() {
    double amount = 0;
    if (!parseAmount(db_VALOR->text(), &amount)) {
        Dialogs::instance().message(QStringLiteral("Valor inválido!"));
        focusOn(db_VALOR);
        return;
    }
    const capture::RecordResult result = m_record->Gravar(collectFields(), Gestora->text());
    switch (result.status) {
    case capture::RecordStatus::Done:
        afterSave();
        return;
    case capture::RecordStatus::DuplicateProcess:
    case capture::RecordStatus::InvalidCode:
        tell(result);
        focusOn(db_TITULO);
        return;
    default:
        tell(result);
        return;
    }
}

void TF_CadAce::afterSave() {
    btnFinalizar->setEnabled(true);
    showGridRows();
    setUnitAndProcess(m_record->currentUnit, m_record->currentProcess);
    PanelProcessos->setEnabled(true);
    Panel5->setEnabled(true);
    PanelReferencias->setEnabled(false);
    focusOn(dbGridProcessos);
}

void TF_CadAce::btnCancelarClick() {
    btnFinalizar->setEnabled(true);
    m_record->Cancelar();
    showGridRows();
    showRecord();
    goBack(true);
}

void TF_CadAce::btnExcluirClick() {
    const bool wasNew = m_record->isNew();
    const capture::RecordResult result = m_record->Excluir(folder(), pageEntries(), [] {
        return Dialogs::instance().confirm(capture::msg::ConfirmaExclusao, capture::msg::Confirmacao, true);
    });
    if (result.status == capture::RecordStatus::Locked ||
        result.status == capture::RecordStatus::NotConfirmed) {
        tell(result);
        return;
    }
    if (wasNew) {
        // Only the unsaved new document went; the listed pages belong to the document chosen before.
        btnFinalizar->setEnabled(true);
        showGridRows();
        showRecord();
        goBack(true);
        return;
    }
    lbqua->setText(QStringLiteral("0"));
    documento->clear();
    m_fillingList = true;
    m1Items->setStringList({});
    m_fillingList = false;
    tell(result);
    showGridRows();
    // The row now current in the grid becomes the document shown.
    data::ClientDataSet& processes = m_dados->cdsPasta;
    const QString before = caminhoE->text();
    if (processes.recNo() >= 0)
        setUnitAndProcess(processes.asString(QStringLiteral("ID_GES")),
                          processes.asString(QStringLiteral("PROCESSO")).trimmed());
    else
        setUnitAndProcess(Gestora->text(), QString());
    if (caminhoE->text() == before) RefreshPages();
}

void TF_CadAce::btnExcluir2Click() {
    const capture::RecordResult result = m_record->DeletarPaginas(folder(), pageEntries(), [] {
        return Dialogs::instance().confirm(capture::msg::ConfirmaExclusao, capture::msg::Confirmacao, true);
    });
    tell(result);
    if (!result.ok()) return;
    lbqua->setText(QStringLiteral("0"));
    documento->clear();
    // The list is read again, so a page that could not be deleted still shows.
    RefreshPages();
}

// ---- "Buscar": a picture from a file becomes the next page ------------------------------------------------

void TF_CadAce::btnBuscarClick() {
    if (m_record->yearLocked) {
        Dialogs::instance().message(capture::msg::MesBloqueado);
        return;
    }
    btnCancelar->setEnabled(false);
    btnExcluir->setEnabled(false);
    btnGravar->setEnabled(false);
    const QString file = Dialogs::instance().openFile(
        QStringLiteral("Abrir imagem"), QString(),
        QStringLiteral("Imagens (*.jpg *.jpeg *.bmp *.png *.gif *.tif *.tiff);;Todos os arquivos (*)"));
    if (file.isEmpty()) return;
    importPicture(file);
}

bool TF_CadAce::importPicture(const QString& nativeFile) {
    const QString path = folder();
    const QString process = Processo->text().trimmed();
    if (path.isEmpty() || process.isEmpty() || path == m_record->documentRoot) {
        Dialogs::instance().message(QStringLiteral("Escolha o processo que receberá a imagem!"));
        return false;
    }
    QImageReader reader(nativeFile);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        Dialogs::instance().error(
            QStringLiteral("Não foi possível abrir a imagem %1: %2").arg(nativeFile, reader.errorString()));
        return false;
    }
    // The picture becomes the page after the highest one, written as a scanned page is.
    const QString name = pages::pageBaseName(process, pages::highestPage(pages::pageEntries(path)) + 1);
    if (const QString error = pages::writeScannedPage(picture, path, name); !error.isEmpty()) {
        Dialogs::instance().error(error);
        return false;
    }
    RefreshPages();
    return true;
}

// ---- scanning ------------------------------------------------------------------------------------------

void TF_CadAce::btnScanearClick() {
    if (!m_record->yearLocked) btnFinalizar->setText(QStringLiteral("Voltar"));
    // The scanner refuses a locked year, and numbers the new pages after the highest page of the folder.
    const scanner::ScanStatus status =
        m_scan->btnScanearClick(folder(), Processo->text(), m_record->yearLocked);
    if (!sourceReached(status)) return;
    afterScanStarted();
}

void TF_CadAce::m1KeyPress() {
    if (selectedPage() < 0) return;
    btnFinalizar->setText(QStringLiteral("Voltar"));
    // The first new page replaces the one after the selected page. The year lock is not looked at here.
    const QString entry = pageEntries().at(selectedPage());
    const scanner::ScanStatus status = m_scan->m1KeyPress(folder(), Processo->text(), entry);
    if (status == scanner::ScanStatus::NoPageSelected) {
        // A picture in the folder that is not a numbered page gives no place to scan from.
        Dialogs::instance().message(
            QStringLiteral("O arquivo %1 não é uma página numerada; escolha uma página para escanear "
                           "substituindo.")
                .arg(entry));
        return;
    }
    if (!sourceReached(status)) return;
    afterScanStarted();
    focusOn(dbGridProcessos);
}

void TF_CadAce::afterScanStarted() {
    lbqua->setText(QString::number(selectedPage() + 1));
    btnCancelar->setEnabled(false);
    btnExcluir->setEnabled(false);
    btnGravar->setEnabled(false);
    RefreshPages();
}

void TF_CadAce::showScannedPage(const QString& pageFile) {
    // A page that was not written (blank path line, or the folder refused it) has no file to show.
    if (!pageFile.isEmpty()) documento->showPage(pageFile);
}

void TF_CadAce::scanFinished() {
    // Pages arrive while the operator goes on working: a document being typed in keeps its pending
    // changes, so only the page list is read again then.
    if (m_record->isEditing())
        fillPageList();
    else
        RefreshPages();
}
