#pragma once

#include "protection/monthprotection.h"

#include <QDialog>

class DataSetModel;
class QTableView;
class TDados;

// The month protection screen "Fechamento / Mês ": the fiscal year's periods with two check-box columns,
// "Fechar" (closed) and "Ocultar" (the protected folder hidden). A click on a check box is applied at once:
// closing asks nothing, reopening asks the password (masked); hiding and showing ask nothing. The rules live
// in monthprotection.h; this class binds them to the grid.
class TFfechamento : public QDialog {
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Fechamento / Mês ");
    enum Column { ColMesAno = 0, ColFechar = 1, ColOcultar = 2 };

    explicit TFfechamento(QWidget* parent = nullptr);
    TFfechamento(TDados& dados, QWidget* parent);
    ~TFfechamento() override;

    // A click on a cell of `row` and `column`, as the grid's cell click.
    void CellClick(int row, int column);
    void FecharClick();
    void OcultarClick();

    // The folder "Ocultar" acts on.
    QString protectedFolder() const;
    DataSetModel& model() const { return *m_model; }

    QTableView* DBGrid1 = nullptr;

protected:
    bool event(QEvent* e) override;
    void done(int result) override;

private:
    void refresh();
    template <typename F> void guarded(F&& step);

    TDados& m_dados;
    DataSetModel* m_model = nullptr;
};
