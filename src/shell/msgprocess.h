#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

// The processing dialog that long work shows while it runs. While shown, every other window of the
// application is disabled; the work itself stays on the user-interface thread, so callers call
// QCoreApplication::processEvents() between items to keep the windows painted.
//
//   TfrmMsgProcess* dlg = TfrmMsgProcess::open(QStringLiteral("Aguarde..."));
//   dlg->setTotal(items.size());
//   dlg->ProgressBar1->setVisible(true);
//   for (...) { ...; dlg->Step(); dlg->setMessage("Aguarde... " + key); QCoreApplication::processEvents(); }
//   dlg->closeDialog();
//
// One at a time: frmMsgProcess() is the one shown last, until it closes.
class TfrmMsgProcess : public QWidget {
    Q_OBJECT
public:
    // Owned by the application: no parent, so that disabling the other windows never disables it.
    TfrmMsgProcess();
    ~TfrmMsgProcess() override;

    // Closes the current dialog, if any, creates and shows a new one, and shows `message` when given.
    static TfrmMsgProcess* open(const QString& message = {});

    // Shows the dialog centred on the screen (plain show() does the same set-up).
    void showDialog();

    // Re-enables the windows disabled at show and deletes the dialog (later, from the event loop).
    void closeDialog();

    void setTotal(int total) { m_total = total; }
    int total() const { return m_total; }
    int count() const { return m_count; }

    // Sets the text and paints it at once, processing pending events once. Paints at most every few
    // tens of milliseconds; in between the text is painted with the caller's next processEvents().
    void setMessage(const QString& text);

    // One more item done: position := count / total x 100, halves to the even neighbour.
    void Step();

    QFrame* Panel = nullptr;
    QLabel* LabelMensagem = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void disableOtherWindows();
    void enableDisabledWindows();

    QList<QPointer<QWidget>> m_disabled;
    int m_total = 0;
    int m_count = 0;
    bool m_active = false; // between show and close
    bool m_closing = false;
    QElapsedTimer m_lastPaint;
};

// The processing dialog shown now, or nullptr.
TfrmMsgProcess* frmMsgProcess();
