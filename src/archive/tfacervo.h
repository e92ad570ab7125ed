#pragma once

#include "archive/archivequery.h"
#include "archive/recipient.h"

#include <QDialog>
#include <QList>
#include <QTimer>

#include <functional>

class AcervoModel;
class PagePreview;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TDados;

// The archive query screen: filters over ACERVO, the result grid, the selected document's page list and
// preview, and the export tools (recipient folder, one-page PDFs, merge, printing). It never writes to the
// database. The rules live in archivequery.h and recipient.h; this class binds them to the widgets.
class TF_Acervo : public QDialog {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("Acervo de Documentos");
    static inline const QString ClearCaption = QStringLiteral("L i m p a r   P e s q u i s a");

    explicit TF_Acervo(QWidget* parent = nullptr);
    ~TF_Acervo() override;

    // The filter fields' texts as they stand.
    archive::ArchiveFilters filters() const;
    AcervoModel& results() { return *m_model; }
    // The folder of the current result row (`caminho`).
    QString caminho() const;
    archive::SendMode sendMode() const;

    // Operations named as the screen's handlers.
    void RunArchiveQuery();
    void LoadPageList();
    void ShowSelectedPage();
    void MarkSortColumn();
    void SpeedButton2Click(); // "L i m p a r   P e s q u i s a"
    void b2TitleClick(int column);
    void SendPage();             // "Enviar ->", Enter in the page list
    void EnvTodosClick();        // "Env.Todos->"
    void Button2Click();         // "Excluir"
    void DeleteRecipientFiles(); // "Exc.Todos"
    void exctodos2Click();       // the hidden twin the merge runs
    void MergeRecipientPdfs();   // "Unificar estes PDFs" checked
    void PrintMarkedList();      // "Imprimir"
    void SpeedButton1Click();    // "Copiar"
    void documentoClick();       // the preview

    // Lists' entries and selection (-1: none).
    QStringList pageEntries() const;
    QStringList recipientEntries() const;
    void selectPage(int row);
    void selectRecipient(int row);
    // Makes `row` the grid's current row, as a click on it does.
    void selectResultRow(int row);

    // How "Imprimir" hands a file to the system; tests record the files instead.
    std::function<void(const QString& windowsFile)> printFile;

    // Header band
    QLabel* lbTitulo = nullptr;
    // Filters
    QComboBox* SubPasta = nullptr;
    QComboBox* idGestora = nullptr;
    QLineEdit* db_idCre = nullptr;
    QComboBox* mes = nullptr;
    QLineEdit* db_empenho = nullptr;
    QLineEdit* db_processo = nullptr;
    QLineEdit* db_valor = nullptr;
    QLineEdit* dotacao = nullptr;
    QLineEdit* elemento = nullptr;
    QLineEdit* conta = nullptr;
    QLineEdit* cheque = nullptr;
    QLineEdit* parte = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPlainTextEdit* historico = nullptr;
    // Results
    QTableView* b2 = nullptr;
    // Pages and export
    QPushButton* Enviar = nullptr;
    QPushButton* EnvTodos = nullptr;
    QListWidget* arquivo = nullptr;
    QCheckBox* empdf = nullptr;
    QCheckBox* Box1 = nullptr;
    QGroupBox* recipiente = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* exctodos = nullptr;
    QListWidget* arquivo2 = nullptr;
    QLineEdit* DirectoryEdit1 = nullptr;
    QCheckBox* Unificar = nullptr;
    QCheckBox* Box2 = nullptr;
    // Preview
    QGroupBox* PanelImagem = nullptr;
    PagePreview* documento = nullptr;
    QPushButton* btnScanear = nullptr; // "Imprimir"
    QPushButton* exctodos2 = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Copiar"
    QPushButton* btnSair = nullptr;
    // Hidden fields
    QLineEdit* caminhoE = nullptr;
    QLineEdit* imagem = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectUi();
    void FormShow();
    void loadLookups();
    // The filter fields that a key release re-queries, and those where Enter also re-queries.
    QList<QWidget*> filterFields() const;
    bool requeriesOnEnter(QWidget* field) const;
    bool filterKeyPress(QWidget* field, QKeyEvent* event);
    void scheduleQuery();
    // `caminho` from the current result row, the memo, then the page list.
    void followCurrentRow();
    void reloadRecipientList();
    void updateSendModeBox();
    void box1Click();
    void Box2Click();
    void listEntered(QListWidget* list);
    void browseRecipientFolder();
    QString selectedPageFile() const;
    // Runs a handler; an error escaping it goes to the standard error box.
    void guarded(const std::function<void()>& handler);

    TDados* m_dados = nullptr;
    AcervoModel* m_model = nullptr;
    QList<QVariant> m_subFolderKeys;
    QList<QVariant> m_unitKeys;
    QTimer m_queryTimer;
    int m_sortColumn = -1;
    bool m_shown = false;
};
