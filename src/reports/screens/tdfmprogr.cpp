/*
 * Provides the progress dialog for long report work and the ProgressSink wrapper the engine uses.
 * The engine calls step once per page or entry. step advances the bar, runs the event loop at most
 * every 40 ms so painting and the cancel button keep working during the synchronous job, and
 * returns false once the user confirms the cancel. The window ignores close requests.
 * ProgressWindow shows the dialog on construction and hides and schedules its deletion on
 * destruction.
 */
#include "reports/screens/tdfmprogr.h"

#include "shell/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace reports {

namespace {

// A small turning wheel; its colour tells the work apart: printing, saving, reading.
class Animation : public QWidget {
public:
    Animation(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour) {
        setFixedSize(32, 32);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // Eight frames at 120 ms each make one full turn in about a second.
            m_frame = (m_frame + 1) % 8;
            update();
        });
        timer->start(120);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(16, 16);
        // Draws eight dots 11 pixels from the centre, rotating 45° between them. Only the dot for
        // the current frame is opaque; the others use alpha 70.
        for (int i = 0; i < 8; ++i) {
            QColor c = m_colour;
            c.setAlpha(i == m_frame ? 255 : 70);
            painter.setBrush(c);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(0, -11), 3.5, 3.5);
            painter.rotate(45);
        }
    }

private:
    QColor m_colour;
    int m_frame = 0;
};

// The caption's prefix picks the colour, and any other caption gets the blue.
QColor animationColour(const QString& caption) {
    if (caption.startsWith(QLatin1String("Gravando"))) return QColor(0, 120, 0);
    if (caption.startsWith(QLatin1String("Lendo"))) return QColor(180, 100, 0);
    return QColor(0, 70, 160);
}

} // namespace

TDFMProgr::TDFMProgr(const QString& caption, const QString& label, int total, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("DFMProgr"));
    setWindowTitle(caption);
    setFixedSize(280, 97);
    setWindowModality(Qt::ApplicationModal);

    m_animation = new Animation(animationColour(caption), this);
    m_animation->move(10, 10);
    lbTitulo = new QLabel(label, this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setGeometry(50, 10, 220, 32);
    lbTitulo->setWordWrap(true);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setGeometry(10, 48, 260, 16);
    // The maximum is at least 1, so a zero or negative total still gives a valid range, and the
    // first step fills the bar.
    Progresso->setRange(0, qMax(1, total));
    Progresso->setValue(0);
    btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->setGeometry(190, 68, 80, 24);
    connect(btCancelar, &QPushButton::clicked, this, &TDFMProgr::askCancel);

    // Centres the window on the primary screen's available area, if there is a screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_sincePaint.start();
}

void TDFMProgr::askCancel() {
    // Once the cancel is confirmed, further clicks or Escape do not ask again.
    if (m_cancelled) return;
    if (Dialogs::instance().confirm(QStringLiteral("Deseja realmente Cancelar ?"))) m_cancelled = true;
}

bool TDFMProgr::step() {
    // The bar stops at its maximum, so steps beyond the total leave it full.
    if (Progresso->value() < Progresso->maximum()) Progresso->setValue(Progresso->value() + 1);
    // Events are processed only after 40 ms have passed since the last time, which keeps a fast
    // job from spending its time repainting.
    if (m_sincePaint.elapsed() >= 40) {
        QCoreApplication::processEvents();
        m_sincePaint.restart();
    }
    return !m_cancelled;
}

void TDFMProgr::closeEvent(QCloseEvent* event) {
    // No way out but "&Cancelar": the work decides when the window goes.
    event->ignore();
}

void TDFMProgr::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        askCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

ProgressWindow::ProgressWindow(const QString& caption, const QString& label, int total)
    : m_window(new TDFMProgr(caption, label, total, QApplication::activeWindow())) {
    m_window->show();
    QCoreApplication::processEvents();
}

ProgressWindow::~ProgressWindow() {
    m_window->hide();
    // deleteLater leaves the actual deletion to the event loop instead of deleting the window
    // here.
    m_window->deleteLater();
}

bool ProgressWindow::step() {
    return m_window->step();
}

} // namespace reports
