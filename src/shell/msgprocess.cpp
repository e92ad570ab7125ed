/*
 * Shows one modal-like processing dialog at a time, tracked by a guarded pointer that open()
 * replaces after closing any earlier dialog. The first non-spontaneous show centres the dialog,
 * disables the other visible top-level windows and resets the counters. closeEvent refuses to
 * close until closeDialog() has run; closeDialog() then re-enables those windows and schedules
 * deletion. setMessage throttles repaints, and Step turns count and total into a progress
 * percentage.
 */
#include "shell/msgprocess.h"

#include "text/helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>

namespace {

// Guarded pointer: it becomes null on its own if the dialog is deleted without closeDialog(), so
// frmMsgProcess() never returns a dangling pointer.
QPointer<TfrmMsgProcess> current;

// Painting the message more often than this only slows the work down.
constexpr qint64 paintIntervalMs = 40;

} // namespace

TfrmMsgProcess* frmMsgProcess() {
    return current.data();
}

TfrmMsgProcess::TfrmMsgProcess() : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmMsgProcess"));
    setWindowTitle(QStringLiteral("Processamento"));
    setFixedSize(448, 31);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setGeometry(rect());
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setLineWidth(1);
    Panel->setBackgroundRole(QPalette::Window);
    Panel->setAutoFillBackground(true);

    LabelMensagem = new QLabel(QStringLiteral("Aguarde Processando Arquivo . . . . . ."), Panel);
    LabelMensagem->setObjectName(QStringLiteral("LabelMensagem"));
    // Transparent, as a label is by default: the panel shows through.
    LabelMensagem->setGeometry(24, 7, 296, LabelMensagem->sizeHint().height());

    // Created after the label so that it lies above it where the two overlap.
    ProgressBar1 = new QProgressBar(Panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(222, 6, 198, 14);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
}

TfrmMsgProcess::~TfrmMsgProcess() {
    // A dialog deleted without closeDialog() must not leave the application disabled.
    enableDisabledWindows();
}

TfrmMsgProcess* TfrmMsgProcess::open(const QString& message) {
    if (TfrmMsgProcess* previous = frmMsgProcess()) previous->closeDialog();
    auto* dialog = new TfrmMsgProcess;
    dialog->showDialog();
    if (!message.isEmpty()) dialog->setMessage(message);
    return dialog;
}

void TfrmMsgProcess::showDialog() {
    show();
    raise();
}

void TfrmMsgProcess::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows coming from the window system are ignored. m_active stops a second show from disabling
    // windows again or resetting the counts in the middle of a run.
    if (event->spontaneous() || m_active) return;
    m_active = true;
    current = this;

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    disableOtherWindows();

    LabelMensagem->setText(QStringLiteral("Aguarde! Lendo base de dados..."));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    m_total = 0;
    m_count = 0;
    // An invalid timer makes the first setMessage() paint at once.
    m_lastPaint.invalidate();
}

void TfrmMsgProcess::closeEvent(QCloseEvent* event) {
    // The work cannot be interrupted: only closeDialog() closes the dialog.
    if (!m_closing) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfrmMsgProcess::closeDialog() {
    // Repeated calls do nothing, so the caller and a later open() may both close the same dialog.
    if (m_closing) return;
    m_closing = true;
    enableDisabledWindows();
    hide();
    m_active = false;
    // Clears the shared pointer only while it still points here, so a newer dialog stays current.
    if (current == this) current = nullptr;
    deleteLater();
}

void TfrmMsgProcess::setMessage(const QString& text) {
    LabelMensagem->setText(text);
    // Calls within 40 ms of the last paint only set the text. For example, calls at 0, 10 and 45
    // ms paint at 0 and at 45.
    if (m_lastPaint.isValid() && m_lastPaint.elapsed() < paintIntervalMs) return;
    repaint();
    QCoreApplication::processEvents();
    m_lastPaint.start();
}

void TfrmMsgProcess::Step() {
    ++m_count;
    // A run with no announced total has no proportion to show.
    if (m_total <= 0) return;
    // Halves go to the even neighbour. For example, 1/8 gives 12.5, so 12, and 3/8 gives 37.5, so
    // 38. A count past the total, such as 9/8 giving 113, is clamped to 100.
    const qint64 position = RoundHalfEven(double(m_count) / m_total * 100);
    ProgressBar1->setValue(int(qBound(qint64(0), position, qint64(100))));
}

void TfrmMsgProcess::disableOtherWindows() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Windows that are hidden or already disabled are not recorded, so re-enabling later
        // leaves them as they were.
        if (window == this || !window->isVisible() || !window->isEnabled()) continue;
        window->setEnabled(false);
        m_disabled.append(window);
    }
}

void TfrmMsgProcess::enableDisabledWindows() {
    for (const QPointer<QWidget>& window : std::as_const(m_disabled))
        if (window) window->setEnabled(true);
    // Clearing the list makes the destructor's call after closeDialog() a no-op.
    m_disabled.clear();
}
