#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

// The start-up splash window: a borderless picture, kept on top, centred on the screen, that fades in over
// whatever the screen showed under it.
class TSplashfrm : public QWidget {
    Q_OBJECT

public:
    // Optional replacement of the built-in picture.
    static inline const QString SplashPicturePath = QStringLiteral("C:\\ZELGED\\Base\\splash.bmp");
    // The built-in picture (314 x 179).
    static inline const QString BuiltInPicture = QStringLiteral(":/shell/images/splash.png");

    explicit TSplashfrm(QWidget* parent = nullptr);

    // Blends the picture in over the screen area under the window in `steps` steps; the picture is only
    // re-blended when the whole percentage changes, so at most 100 blends happen.
    void FadeIn(int steps);

    // Each colour byte of `target` becomes target * (100 - a) / 100 + a * source / 100 (each product divided
    // on its own, integer division). Both images are taken as 24-bit RGB; `target` is left in that format.
    // `a` is clamped to 0..100; pixels of `target` outside `source` stay as they are.
    static void BlendImages(QImage& target, const QImage& source, int a);

    // The screen's pixels in `area` (screen coordinates), as an image of exactly that size; parts the
    // screen cannot give (off-screen, or a platform without grabbing) are black.
    static QImage CaptureScreenArea(const QRect& area);

    // Processes pending user-interface events `times` times.
    static void PumpMessages(int times);

    // Top-left corner that centres a window of `window` size on a screen of `screen` size, each coordinate
    // rounded to the nearest integer with halves to the even neighbour.
    static QPoint CenteredPosition(const QSize& screen, const QSize& window);

    // Grabs the background for FadeIn; CaptureScreenArea unless replaced (tests give a known background).
    std::function<QImage(const QRect&)> captureScreen = &TSplashfrm::CaptureScreenArea;

    // The picture as it is shown now.
    const QImage& picture() const { return m_picture; }
    bool pictureVisible() const { return m_pictureVisible; }
    // Number of blends done by FadeIn since creation.
    int blendCount() const { return m_blendCount; }
    // True while FadeIn holds its working images (the captured background and the untouched picture).
    bool holdsWorkingImages() const { return !m_background.isNull() || !m_original.isNull(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void releaseWorkingImages();

    QImage m_picture;
    bool m_pictureVisible = false;
    QImage m_background; // screen under the window, during FadeIn only
    QImage m_original;   // untouched picture, during FadeIn only
    int m_blendCount = 0;
};
