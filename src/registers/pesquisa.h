#pragma once

#include "data/clientdataset.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;
class QToolButton;
class PesquisaModel;

// What the search dialog searches: a table, its key column (integer) and the column the typed text is
// looked for in. Names come from the program, never from the user; they must be plain SQL identifiers.
struct PesquisaParams {
    QString tabela;
    QString chave;
    QString campo;
};

// The dialog's query for `params`, finding descriptions whatever their case and accents; `columnLength` is
// the searched column's declared length (0: unknown, the longest text is assumed). Throws
// std::invalid_argument when a name is not a plain identifier.
QString PesquisaSQL(const PesquisaParams& params, int columnLength = 0);

// The search dialog: the user types part of a description and picks one row of a code table with Enter in
// the result grid. `codigo()` is the picked key, 0 while nothing was picked (a row whose key is 0 cannot be
// picked). Works on the document database (`SQLConexao`) through a client-side cache.
class TF_Pesquisa : public QDialog {
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Pesquisa: ");
    static inline const QString StatusText = QStringLiteral("Informe a Chave para Pesquisa");
    static inline const QString ExecutarHint = QStringLiteral("Executar consulta.");
    static inline const QString FecharHint = QStringLiteral("Fechar janela.");

    // Opens the query with an empty search text (every row with a search column). Database errors
    // propagate to the caller.
    TF_Pesquisa(fb::Connection& connection, const PesquisaParams& params, QWidget* parent = nullptr);
    ~TF_Pesquisa() override;

    int codigo() const { return m_codigo; }
    data::ClientDataSet& dataset() { return m_cds; }

    // Reruns the query for the trimmed search text (every change of the search box, and the button).
    void Pesquisar();

    QLineEdit* edtChave() const { return m_chave; }
    QTableView* grid() const { return m_grid; }
    QToolButton* btnExecutar() const { return m_executar; }
    QToolButton* btnFechar() const { return m_fechar; }
    QStatusBar* statusBar() const { return m_status; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    // Reopens the query and the cache for `text` and makes the first row current.
    void openFor(const QString& text);
    void focusGrid();
    void pickCurrentRow();
    // Runs a step whose database error goes to the standard error box.
    template <typename F> void guarded(F&& step);

    PesquisaParams m_params;
    int m_columnLength = 0; // the searched column's declared length, 0 when unknown
    data::ClientDataSet m_cds;
    PesquisaModel* m_model = nullptr;
    int m_codigo = 0;

    QLabel* m_label = nullptr;
    QLineEdit* m_chave = nullptr;
    QToolButton* m_executar = nullptr;
    QToolButton* m_fechar = nullptr;
    QTableView* m_grid = nullptr;
    QStatusBar* m_status = nullptr;
};

// The parameters of the last search; they stay until the next one.
extern PesquisaParams PesquisaAtual;

// Stores the parameters, opens the search dialog modally over `parent` on the data module's document
// connection and returns the picked code (0: nothing picked). A database error is shown in the standard error
// box and counts as no pick.
int AbrirPesquisa(const QString& tabela, const QString& chave, const QString& campo,
                  QWidget* parent = nullptr);

// The same, writing a picked code (greater than 0) as decimal text into `field`; returns true then. Without a
// pick the field is left unchanged.
bool AbrirPesquisa(QLineEdit* field, const QString& tabela, const QString& chave, const QString& campo);
