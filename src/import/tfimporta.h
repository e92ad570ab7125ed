#pragma once

#include "import/importrun.h"

#include <QDialog>

#include <memory>

class PastaGridModel;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTreeView;
class TDados;

// The import screen: folder and month, the month's files, "Importar Arquivos" and the grid of imported
// processes. The checks, questions and the run itself are importer::ImportRun's; this class binds them to
// the widgets and answers the questions with the Dialogs service (masked prompts).
class TFimporta : public QDialog {
    Q_OBJECT

public:
    TFimporta(importer::Variant variant, QWidget* parent = nullptr);
    ~TFimporta() override;

    importer::Variant variant() const { return m_variant; }
    // The folder the file list shows, in Windows form (the folder tree's directory).
    QString folder() const { return m_folder; }
    void setFolder(const QString& windowsFolder);
    // The month mask of the file list, and R (MM/AAAA) as the month field gives them.
    QString fileMask() const { return m_mask; }
    QString R() const { return m_R; }
    // SAGRES: the entity's unit code, set when the screen is shown.
    QString unitPrefix() const { return m_unitPrefix; }
    // The month field's text with its "/" (an unfilled position reads as 0).
    QString monthText() const;
    // The import list's names, and its selected entry (-1 for none).
    QStringList importEntries() const;
    int selectedEntry() const;

    // Handlers named as the screen's events.
    void imprime2Click();
    void ReloadCommitments(); // F3
    void mesanoChange();
    void mesanoKeyEnter();

    QTreeView* caminho1 = nullptr;
    QListWidget* arquivo = nullptr;
    QListWidget* m1 = nullptr;
    QLabel* lbReferencia = nullptr;
    QLineEdit* mesano = nullptr;
    QPushButton* imprime2 = nullptr;
    QPushButton* btnSair = nullptr;
    QLabel* lblinha = nullptr;
    QLabel* lberro = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* ug = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int result) override;

private:
    class Host;
    friend class Host;

    void buildUi();
    void FormCreate();
    void refreshFileList();
    void caminho1Click(const QModelIndex& index);
    void reopenGrid();
    void guarded(const std::function<void()>& handler);

    importer::Variant m_variant;
    TDados& m_dados;
    QString m_folder;
    QString m_mask;
    QString m_R;
    QString m_unitPrefix;
    QFileSystemModel* m_folders = nullptr;
    PastaGridModel* m_grid = nullptr;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<importer::ImportRun> m_run;
    bool m_filterInstalled = false;
    bool m_shown = false;
};

// The SIM twin ("C:\ZELGED\SIM", the ten SIM patterns, RunSimImport).
class TFimporta_sim : public TFimporta {
    Q_OBJECT
public:
    explicit TFimporta_sim(QWidget* parent = nullptr) : TFimporta(importer::Variant::Sim, parent) {}
};

// The SAGRES twin ("C:\ZELGED\SAGRES", "??????" + MM + AAAA + "*.TXT", RunSagresImport).
class TFimporta_sagres : public TFimporta {
    Q_OBJECT
public:
    explicit TFimporta_sagres(QWidget* parent = nullptr) : TFimporta(importer::Variant::Sagres, parent) {}
};

// The import screen of the open entity: SAGRES or SIM by its code.
QDialog* createImportScreen(QWidget* parent);
