#pragma once

#include "capture/captureflow.h"
#include "capture/documentrecord.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class PagePreview;
class PagePreviewPanel;
class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QStringListModel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class ScanSession;
class TDados;
enum class ScanRequest;
namespace scanner {
enum class ScanStatus;
}

// The capture screen: the operator works down from the reference month and the sub-folder to the managing
// unit and the process, then records the document and its pages. Each step unlocks the next group of
// controls; "Cancelar", "Sair"/"Voltar" and Esc walk back. The document rows and files are handled by
// capture::DocumentRecord; this class binds them to the widgets.
class TF_CadAce : public QDialog {
    Q_OBJECT

public:
    explicit TF_CadAce(QWidget* parent = nullptr);
    ~TF_CadAce() override;

    capture::DocumentRecord& record() { return *m_record; }
    QString documentRoot() const { return m_record->documentRoot; }
    QList<capture::SubFolder> subFolders() const { return m_subFolders; }
    capture::SubFolder currentSubFolder() const;

    // Today's date for the month checks and new documents; tests fix it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The scanner the screen drives: started at creation, F9 and Enter in the page list go through it, and
    // its pages, messages and ends come back to the screen. It writes the page files itself.
    ScanSession& scanSession() { return *m_scan; }

    // Operations named as the screen's handlers.
    void ResolveDocumentRoot();
    void RefreshPages();
    void btIncluirClick();
    void btnEditarClick();
    void btnGravarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnExcluir2Click();
    void btnBuscarClick();
    void btnScanearClick();
    void btnFinalizarClick();
    void btGesEClick();
    // Enter in the page list: a rescan from the selected page.
    void m1KeyPress();

    // The page list's entries, and its selected entry counted from 0 (-1 for none).
    QStringList pageEntries() const;
    int selectedPage() const;
    void selectPage(int row);

    // Header band
    QLabel* lbModulo = nullptr;
    QLabel* lbDigitalizacao = nullptr;
    // "Pasta Destino"
    QGroupBox* PanelExercicio = nullptr;
    QLineEdit* refmes = nullptr;
    QComboBox* SubPasta = nullptr;
    // "Processos"
    QGroupBox* PanelProcessos = nullptr;
    QFrame* Panel4 = nullptr;
    QLineEdit* Gestora = nullptr;
    QToolButton* btGesE = nullptr;
    QLabel* edtGesE = nullptr;
    QLineEdit* Processo = nullptr;
    QFrame* Panel5 = nullptr;
    QTableWidget* dbGridProcessos = nullptr;
    // "Referências para Pesquisa"
    QGroupBox* PanelReferencias = nullptr;
    QFrame* pnlResumo = nullptr;
    QLabel* lbResumoProcesso = nullptr;
    QLabel* lbResumoDescricao = nullptr;
    QLabel* lbResumoValor = nullptr;
    QLineEdit* db_CREDOR = nullptr;
    QLineEdit* db_VALOR = nullptr;
    QDateEdit* db_DATDOC = nullptr;
    QLineEdit* db_TITULO = nullptr;
    QPlainTextEdit* db_HISTORICO = nullptr;
    QLineEdit* db_DOTACAO = nullptr;
    QLineEdit* db_ELEMENTO = nullptr;
    // "Arquivos"
    QGroupBox* PanelArquivos = nullptr;
    QListView* m1 = nullptr; // over m1Items: a list of 2,000 names fills at once
    QStringListModel* m1Items = nullptr;
    QLabel* lbqua = nullptr;
    // "Visualização do Arquivo"
    PagePreviewPanel* PanelImagem = nullptr;
    PagePreview* documento = nullptr;
    // Path line and hidden group field
    QLineEdit* caminhoE = nullptr;
    QLineEdit* Grupo = nullptr;
    // Button bar
    QPushButton* btIncluir = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnEditar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir2 = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnScanear = nullptr;
    QPushButton* btnFinalizar = nullptr;
    // "Configurações" -> "Ativar Interface ao Escanear"
    QAction* AtivarInterface = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildUi();
    void FormShow();
    // Focus arriving at `now` from `old` (the screen's "enter" handlers).
    void focusEntered(QWidget* old, QWidget* now);
    // Moves the focus, running the enter handlers even while the window is not active.
    void focusOn(QWidget* widget);
    bool keyPressed(QWidget* receiver, int key);

    // Steps
    void refmesEnter();
    void refmesKeyEnter();
    void SubPastaKeyEnter();
    void GestoraEnter();
    void GestoraChange();
    void GestoraKeyEnter();
    void ProcessoChange();
    void ProcessoKeyEnter();
    void dbGridProcessosEnter();
    void dbGridProcessosKeyEnter();
    void copyGridRow();
    // Writes both fields as one change, then applies the process field's change rule once.
    void setUnitAndProcess(const QString& unit, const QString& process);
    void PanelReferenciasEnter();
    void CredorEnter();
    void TituloEnter();
    void documentFieldKeyEnter(QWidget* field);
    void goBack(bool fromCancel);
    void m1Click();
    void documentoClick();
    void deleteSelectedPage();
    // What the scanner reports back: how a request went, a page for the preview, the end of an acquisition.
    void scanStarted(ScanRequest request, scanner::ScanStatus status);
    void showScannedPage(const QString& pageFile);
    void scanFinished();
    // After a scan started: "Cancelar", "&Excluir" and "Gravar" off, the counter and the page list anew.
    // A document the operator began typing meanwhile keeps its changes and buttons; only the list is read.
    void afterScanStarted();
    // The page list, counter and preview of the path line's folder.
    void fillPageList();

    // Grid, path line and document fields
    void fillGrid(const QString& sql);
    void showGridRows();
    // Sets the path line; true when it changed (which makes the folder and refreshes the pages).
    bool setPath(const QString& windowsFolder);
    void caminhoEChange();
    // The current document's folder; the document root while no process is chosen, empty (after telling
    // the operator) when the unit or process would lead outside the root.
    QString documentPath();
    void showRecord();
    capture::DocumentFields collectFields() const;
    void afterSave();
    QString folder() const;
    bool importPicture(const QString& nativeFile);
    // Runs a handler; an error escaping it goes to the standard error box.
    void guarded(const std::function<void()>& handler);
    void tell(const capture::RecordResult& result);

    TDados* m_dados = nullptr;
    std::unique_ptr<capture::DocumentRecord> m_record;
    QList<capture::SubFolder> m_subFolders;
    QPointer<QWidget> m_lastFocus;
    int m_depth = 0; // handlers running
    bool m_shown = false;
    bool m_unitProcessLocked = false;
    bool m_copyingRow = false;
    bool m_fillingGrid = false;
    bool m_fillingList = false;
    bool m_filterInstalled = false;
    ScanSession* m_scan = nullptr;
};
