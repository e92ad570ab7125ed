#include "shell/splash.h"

#include "platform/winpath.h"
#include "text/helpers.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

// The pictures live in the static shell library, whose resource initialiser the linker would otherwise drop.
static void initShellResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    Q_UNUSED(done);
}

TSplashfrm::TSplashfrm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    initShellResources();
    setObjectName(QStringLiteral("Splashfrm"));
    // Nothing is painted until the fade-in starts, so the screen under the window stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);

    m_picture = QImage(BuiltInPicture);
    if (platform::fileExists(SplashPicturePath)) {
        // An unreadable replacement leaves the built-in picture in place rather than an empty window.
        const QImage custom(platform::nativePath(SplashPicturePath));
        if (!custom.isNull()) m_picture = custom;
    }
    resize(m_picture.size());
}

QPoint TSplashfrm::CenteredPosition(const QSize& screen, const QSize& window) {
    const auto left = RoundHalfEven(screen.width() / 2.0 - window.width() / 2.0);
    const auto top = RoundHalfEven(screen.height() / 2.0 - window.height() / 2.0);
    return {int(left), int(top)};
}

void TSplashfrm::showEvent(QShowEvent* event) {
    resize(m_picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect geometry = screen->geometry();
        move(geometry.topLeft() + CenteredPosition(geometry.size(), size()));
    }
    QWidget::showEvent(event);
}

void TSplashfrm::paintEvent(QPaintEvent*) {
    if (!m_pictureVisible) return;
    QPainter painter(this);
    painter.drawImage(rect(), m_picture); // stretched to the window
}

QImage TSplashfrm::CaptureScreenArea(const QRect& area) {
    QImage result(area.size(), QImage::Format_RGB888);
    result.fill(Qt::black);
    if (area.isEmpty()) return result;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return result;
    const QPoint offset = area.topLeft() - screen->geometry().topLeft();
    const QPixmap grabbed = screen->grabWindow(0, offset.x(), offset.y(), area.width(), area.height());
    if (grabbed.isNull()) return result;
    QPainter painter(&result);
    // A high-density screen gives device pixels; the picture is blended pixel for pixel at window size.
    painter.drawPixmap(QRect(QPoint(0, 0), area.size()), grabbed);
    return result;
}

void TSplashfrm::BlendImages(QImage& target, const QImage& source, int a) {
    a = qBound(0, a, 100);
    if (target.format() != QImage::Format_RGB888) target = target.convertToFormat(QImage::Format_RGB888);
    const QImage src =
        source.format() == QImage::Format_RGB888 ? source : source.convertToFormat(QImage::Format_RGB888);
    // Both products take one of 256 values for a given `a`: look them up instead of dividing per byte.
    uchar keep[256], add[256];
    for (int v = 0; v < 256; ++v) {
        keep[v] = uchar(v * (100 - a) / 100);
        add[v] = uchar(a * v / 100);
    }
    const int rows = qMin(target.height(), src.height());
    const int bytes = 3 * qMin(target.width(), src.width());
    for (int y = 0; y < rows; ++y) {
        uchar* t = target.scanLine(y);
        const uchar* s = src.constScanLine(y);
        for (int x = 0; x < bytes; ++x)
            t[x] = uchar(keep[t[x]] + add[s[x]]);
    }
}

void TSplashfrm::PumpMessages(int times) {
    // Once a round finds nothing pending, the remaining rounds would find nothing either.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int i = 0; i < times; ++i) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher) continue;
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) break;
    }
}

void TSplashfrm::releaseWorkingImages() {
    m_background = QImage();
    m_original = QImage();
}

void TSplashfrm::FadeIn(int steps) {
    // The working images go and the queue is drained whatever happens during the fade.
    struct Finish {
        TSplashfrm* splash;
        ~Finish() {
            splash->releaseWorkingImages();
            PumpMessages(1000);
        }
    } finish{this};

    m_background = captureScreen(QRect(pos(), size()));
    m_original = m_picture.copy();

    int previous = 0;
    for (int i = 0; i < steps; ++i) {
        const int b = int((qint64(i) + 1) * 100 / steps);
        if (b != previous) {
            m_picture = m_original;
            BlendImages(m_picture, m_background, 100 - b);
            ++m_blendCount;
            m_pictureVisible = true;
            update();
        }
        QCoreApplication::processEvents();
        previous = b;
    }
}
