#pragma once

#include "data/clientdataset.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

#include <exception>

class DataSetModel;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QTableView;
class QToolButton;
class QPushButton;

// The standard register form: one table of the document database as a list with a search box, and a data
// panel for including, changing or viewing one row. A derived register names its table, hands over the
// data module's cache of it, places its edit boxes on the data panel (bindField) and replaces the button
// handlers it refines, calling the template's own at the point its rules say.
//
// Every handler runs guarded when a button, key or click triggers it: a database error is shown in the
// standard error box and the screen stays usable.
class TF_padrao : public QDialog {
    Q_OBJECT

public:
    static inline const QString CaptionPrefix =
        QStringLiteral("Sistema de Gestão Eletrônica de Documentos - GED :: Cadastro de ");
    static inline const QString IncluirCaption = QStringLiteral("\n I N C L U S Ã O ");
    static inline const QString AlterarCaption = QStringLiteral("\n A L T E R A Ç Ã O ");
    static inline const QString VisualizarCaption = QStringLiteral("\n V I S U A L I Z A Ç Ã O ");
    static inline const QString OrderFirst = QStringLiteral("Primeiro ordene um campo da coluna");
    static inline const QString OrderFirstCaption = QStringLiteral("Clique em um Título");
    static inline const QString DeleteQuestion = QStringLiteral("Confirma Exclusão?");
    static inline const QString DeleteCaption = QStringLiteral("Confirmação");
    static inline const QString DeleteRefused = QStringLiteral("Exclusão não Permitida!");
    // Background of an edit box while it has the focus.
    static inline const QColor FocusColour{199, 210, 220};

    explicit TF_padrao(QWidget* parent = nullptr);
    ~TF_padrao() override;

    // ---- set by the derived form on creation
    // The table (the form's hint text), upper case: "GRUPO", "GESTORA", "CREDOR" or "SUBPASTA".
    void setTableName(const QString& table);
    QString tableName() const { return m_table; }
    // Base list query, "SELECT * FROM " + table name.
    void SetListQuery(const QString& baseListQuery);
    // The data module's cache of the table (query and client dataset in one).
    void SetListCache(data::ClientDataSet& cds);
    data::ClientDataSet& cache() const;
    bool hasCache() const { return m_cds != nullptr; }

    // Binds an edit box of the data panel to a field: it shows the field's value when the data panel opens
    // and its text is written into the row on save. FieldEnter/FieldExit run on its focus changes.
    void bindField(QLineEdit* edit, const QString& field);
    // Sets a field of the row being edited and every box bound to it.
    void setFieldValue(const QString& field, const QVariant& value);
    // Boxes show the current row's values.
    void loadFields();
    // The texts of the bound boxes that can be typed into are written into the row being edited.
    void storeFields();

    // ---- the template's operations (derived forms replace and call them)
    virtual void FormShow();
    virtual void btnIncluirClick();
    virtual void btnAlterarClick();
    virtual void btnExcluirClick();
    virtual void btnVisualizarClick();
    virtual void btnGravarClick();
    virtual void btnCancelarClick();
    virtual void btnSairClick();
    // Lists the rows whose sort column starts with the search box's text (every change of the text,
    // "Localizar", Enter in the box).
    void SearchBySortColumn();
    void TitleClick(int column);
    void PaintSortColumn();
    void FieldEnter(QLineEdit* edit);
    void FieldExit(QLineEdit* edit);
    // COD, the largest key of the own table read now (null for an empty table).
    QVariant QueryNextCode();
    // The same for another table.
    QVariant QueryNextCodeFor(const QString& table);

    // ---- state
    QString pluralTitle() const;
    int sortColumn() const { return m_sortColumn; }
    QString sortField() const { return m_sortField; }
    // True while the list is in front (false: the data panel).
    bool listInFront() const;
    bool inserting() const;
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    DataSetModel& model() const { return *m_model; }
    // Rereads the grid from the cache and shows the cache's current row.
    void refreshGrid();

    // ---- controls
    QLabel* lbCadastro = nullptr;
    QLabel* lbTitulo = nullptr;
    QLabel* lbTop = nullptr;
    QWidget* pnlBotoes = nullptr;
    QToolButton* btnIncluir = nullptr;
    QToolButton* btnAlterar = nullptr;
    QToolButton* btnExcluir = nullptr;
    QToolButton* btnVisualizar = nullptr;
    QToolButton* btnImprimir = nullptr;
    QToolButton* btnSair = nullptr;
    QTableView* DBGrid1 = nullptr;
    QWidget* pnlDados = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnGravar = nullptr;
    QWidget* pnlLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QPushButton* btnLocalizar = nullptr;

protected:
    // Keys typed into this window reach the form first; true when `key` is used up. The template closes on
    // Esc; derived forms add theirs and call it.
    virtual bool FormKeyDown(QWidget* receiver, QKeyEvent* key);
    // Sends the cache's pending changes. A change the server refuses goes to the cache's reconcile handler;
    // a cache without one shows the server's text and keeps the change pending, so nothing is lost unseen.
    virtual void applyUpdates();

    // Runs a handler; an error is shown in the standard error box.
    template <typename F> void guarded(F&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            showError(e);
        }
    }
    static void showError(const std::exception& e);

    // The face switches of include/change/view and of save/cancel.
    void showDataPanel();
    void showList();
    // "&Alterar" and "E&xcluir" enabled when the list has rows.
    void enableRowButtons();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QLineEdit* edit;
        QString field;
    };

    void buildLayout();
    void connectButtons();

    QString m_table;
    QString m_baseListQuery;
    data::ClientDataSet* m_cds = nullptr;
    DataSetModel* m_model = nullptr;
    QList<Binding> m_bindings;
    int m_sortColumn = -1;
    QString m_sortField;
    QStackedLayout* m_faces = nullptr;
    QList<QLabel*> m_panels;
    bool m_filterInstalled = false;
    bool m_shown = false;
};
