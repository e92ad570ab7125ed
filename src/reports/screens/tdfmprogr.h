#pragma once

#include "reports/engine/reportui.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace reports {

// The progress window of the report engine: "Imprimindo...", "Gravando..." or "Lendo...", the report
// title or file name, a progress bar, a small animation and "&Cancelar". While it is shown the other
// windows of the application take no input. "&Cancelar" asks "Deseja realmente Cancelar ?" (Yes/No);
// Yes makes the running operation stop after its current page or entry.
class TDFMProgr : public QDialog {
    Q_OBJECT
public:
    TDFMProgr(const QString& caption, const QString& label, int total, QWidget* parent = nullptr);

    // One more page or entry: moves the bar and keeps the window painted (at a human rate). False once
    // the user confirmed the cancel.
    bool step();
    bool cancelRequested() const { return m_cancelled; }

    QLabel* lbTitulo = nullptr;
    QProgressBar* Progresso = nullptr;
    QPushButton* btCancelar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void askCancel();

    QWidget* m_animation = nullptr;
    QElapsedTimer m_sincePaint;
    bool m_cancelled = false;
};

// A ProgressSink that shows a TDFMProgr for its lifetime.
class ProgressWindow : public ProgressSink {
public:
    ProgressWindow(const QString& caption, const QString& label, int total);
    ~ProgressWindow() override;
    bool step() override;

    TDFMProgr* window() const { return m_window; }

private:
    TDFMProgr* m_window;
};

} // namespace reports
