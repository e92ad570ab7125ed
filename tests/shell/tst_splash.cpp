/*
 * Tests TSplashfrm, the splash window. It checks the built-in 314x179 picture and its replacement
 * by SPLASH.BMP in the base folder of a temporary drive. It covers how the centred position is
 * rounded and the fade-in, which captures the screen under the window and blends the picture over
 * it up to 100 times. Further tests check the per-channel blend arithmetic in BlendImages, screen
 * capture and event pumping. The helpers build 2x1 24-bit images from byte lists and read them
 * back, so each blend case can be written as raw bytes.
 */
#include "shell/splash.h"
#include "tempdrive.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using Bytes = QList<int>;

// The six bytes are two pixels of R, G and B; the list must hold at least six entries.
QImage twoPixels(const Bytes& bytes) {
    QImage image(2, 1, QImage::Format_RGB888);
    uchar* line = image.scanLine(0);
    for (int i = 0; i < 6; ++i)
        line[i] = uchar(bytes[i]);
    return image;
}

// Reads only the first row, three bytes per pixel, so the image must already be 24-bit RGB.
Bytes bytesOf(const QImage& image) {
    Bytes bytes;
    const uchar* line = image.constScanLine(0);
    for (int i = 0; i < 3 * image.width(); ++i)
        bytes.append(line[i]);
    return bytes;
}

QImage solid(const QSize& size, QColor color) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    return image;
}

} // namespace

class TstSplash : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh TempDrive, released in cleanup.
    void init() { m_drive = std::make_unique<TempDrive>(); }
    void cleanup() { m_drive.reset(); }

    void builtInPictureHiddenUntilFade() {
        TSplashfrm splash;
        QCOMPARE(splash.picture().size(), QSize(314, 179));
        QCOMPARE(splash.size(), QSize(314, 179));
        QVERIFY(!splash.pictureVisible());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(splash.testAttribute(Qt::WA_NoSystemBackground));
    }

    void replacementPicture_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("no file: built-in") << QByteArray("none") << QSize(314, 179);
        QTest::newRow("splash.bmp replaces it") << QByteArray("bmp") << QSize(200, 100);
        // A file that can't be read as a picture falls back to the built-in one, just as no file
        // does.
        QTest::newRow("unreadable file: built-in") << QByteArray("corrupt") << QSize(314, 179);
    }
    void replacementPicture() {
        QFETCH(QByteArray, kind);
        QFETCH(QSize, expected);
        // Spelled differently from the program's "C:\ZELGED\Base": Windows names are case-blind.
        QVERIFY(QDir().mkpath(m_drive->native("zelged/BASE")));
        const QString file = m_drive->native("zelged/BASE/SPLASH.BMP");
        if (kind == "bmp") QVERIFY(solid(QSize(200, 100), Qt::red).save(file, "BMP"));
        if (kind == "corrupt") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        TSplashfrm splash;
        QCOMPARE(splash.picture().size(), expected);
        splash.show();
        // Once shown, the window takes the size of whichever picture it holds.
        QCOMPARE(splash.size(), expected);
    }

    void centredPosition_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("expected");
        // Each coordinate is (screen - window) / 2 rounded half to even: 800x600 gives 243 and
        // 210.5, which becomes 210. 1025x768 gives 355.5, which becomes 356, and 294.5, which
        // becomes 294. 1023x767 gives 354.5, which becomes 354, and 294. A 200x100 screen gives
        // -57 and -39.5, which becomes -40.
        QTest::newRow("800x600: top 210.5 goes to 210")
            << QSize(800, 600) << QSize(314, 179) << QPoint(243, 210);
        QTest::newRow("1025x768: 355.5 up, 294.5 down")
            << QSize(1025, 768) << QSize(314, 179) << QPoint(356, 294);
        QTest::newRow("1023x767: 354.5 down, exact 294")
            << QSize(1023, 767) << QSize(314, 179) << QPoint(354, 294);
        QTest::newRow("window larger than screen") << QSize(200, 100) << QSize(314, 179) << QPoint(-57, -40);
    }
    void centredPosition() {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, expected);
        QCOMPARE(TSplashfrm::CenteredPosition(screen, window), expected);
    }

    void showCentresOnScreen() {
        TSplashfrm splash;
        splash.show();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(splash.pos(),
                 screen.topLeft() + TSplashfrm::CenteredPosition(screen.size(), QSize(314, 179)));
    }

    void fadeInBlendsOncePerPercent_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("blends");
        // The blend count is min(steps, 100): one blend per percent, or one per step when there
        // are fewer than 100 steps. Zero steps blend nothing and leave the picture hidden.
        QTest::newRow("1000 steps") << 1000 << 100;
        QTest::newRow("150 steps") << 150 << 100;
        QTest::newRow("100 steps") << 100 << 100;
        QTest::newRow("7 steps") << 7 << 7;
        QTest::newRow("1 step") << 1 << 1;
        QTest::newRow("no steps") << 0 << 0;
    }
    void fadeInBlendsOncePerPercent() {
        QFETCH(int, steps);
        QFETCH(int, blends);
        TSplashfrm splash;
        const QImage original = splash.picture().convertToFormat(QImage::Format_RGB888);
        QRect captured;
        // The screen capture is replaced by a solid colour, and the area asked for is recorded.
        splash.captureScreen = [&](const QRect& area) {
            captured = area;
            return solid(area.size(), QColor(90, 140, 30));
        };
        splash.show();
        splash.FadeIn(steps);

        QCOMPARE(splash.blendCount(), blends);
        // The area captured is exactly the window's geometry.
        QCOMPARE(captured, splash.geometry());
        QVERIFY(!splash.holdsWorkingImages());
        QCOMPARE(splash.pictureVisible(), steps > 0);
        // The last blend is at 100 %: each blend starts again from the untouched picture, so the end result
        // is exactly the picture (blending over the previous result would have left background in it).
        if (steps > 0) QCOMPARE(splash.picture(), original);
    }

    void fadeInOnRealScreen() {
        TSplashfrm splash;
        splash.show();
        splash.FadeIn(10);
        QCOMPARE(splash.blendCount(), 10);
        QCOMPARE(splash.picture().size(), QSize(314, 179));
        QVERIFY(!splash.holdsWorkingImages());
    }

    // When the capture throws, the exception reaches the caller, no blend has been counted and the
    // working images are still released.
    void fadeInFreesWorkingImagesOnError() {
        TSplashfrm splash;
        splash.captureScreen = [](const QRect&) -> QImage { throw std::runtime_error("no screen"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, splash.FadeIn(1000));
        QVERIFY(!splash.holdsWorkingImages());
        QCOMPARE(splash.blendCount(), 0);
    }

    void blendImages_data() {
        QTest::addColumn<Bytes>("target");
        QTest::addColumn<Bytes>("source");
        QTest::addColumn<int>("a");
        QTest::addColumn<Bytes>("expected");
        // The result is target*(100-a)/100 + source*a/100 in integer division, each product
        // divided on its own. For example 199*50/100 = 99 plus 101*50/100 = 50 gives 149, and 1
        // and 1 give 0 + 0 = 0. With a 30, 255*70/100 = 178 plus 10*30/100 = 3 gives 181. a is
        // clamped to 0..100.
        QTest::newRow("each product divided on its own")
            << Bytes{1, 1, 1, 199, 100, 0} << Bytes{1, 1, 1, 101, 50, 255} << 50
            << Bytes{0, 0, 0, 149, 75, 127};
        QTest::newRow("a 30") << Bytes{200, 100, 0, 255, 255, 255} << Bytes{0, 50, 100, 10, 20, 30} << 30
                              << Bytes{140, 85, 30, 181, 184, 187};
        QTest::newRow("a 99: picture at 1 %")
            << Bytes{255, 0, 128, 77, 200, 3} << Bytes{0, 255, 64, 13, 100, 250} << 99
            << Bytes{2, 252, 64, 12, 101, 247};
        QTest::newRow("a 0 keeps the target")
            << Bytes{255, 0, 128, 77, 200, 3} << Bytes{0, 255, 64, 13, 100, 250} << 0
            << Bytes{255, 0, 128, 77, 200, 3};
        QTest::newRow("a 100 gives the source")
            << Bytes{255, 0, 128, 77, 200, 3} << Bytes{0, 255, 64, 13, 100, 250} << 100
            << Bytes{0, 255, 64, 13, 100, 250};
        QTest::newRow("a above 100 is 100") << Bytes{255, 255, 255, 255, 255, 255} << Bytes{0, 1, 2, 3, 4, 5}
                                            << 150 << Bytes{0, 1, 2, 3, 4, 5};
        QTest::newRow("a below 0 is 0")
            << Bytes{9, 8, 7, 6, 5, 4} << Bytes{0, 1, 2, 3, 4, 5} << -20 << Bytes{9, 8, 7, 6, 5, 4};
    }
    void blendImages() {
        QFETCH(Bytes, target);
        QFETCH(Bytes, source);
        QFETCH(int, a);
        QFETCH(Bytes, expected);
        QImage image = twoPixels(target);
        TSplashfrm::BlendImages(image, twoPixels(source), a);
        QCOMPARE(bytesOf(image), expected);
    }

    // Targets in another format come back as RGB888 with the same values as the 24-bit "a 30" row.
    void blendImagesTakesOtherFormatsAs24Bit() {
        QImage target(2, 1, QImage::Format_ARGB32);
        target.setPixel(0, 0, qRgba(200, 100, 0, 255));
        target.setPixel(1, 0, qRgba(255, 255, 255, 255));
        QImage source(2, 1, QImage::Format_RGB32);
        source.setPixel(0, 0, qRgb(0, 50, 100));
        source.setPixel(1, 0, qRgb(10, 20, 30));
        TSplashfrm::BlendImages(target, source, 30);
        QCOMPARE(target.format(), QImage::Format_RGB888);
        QCOMPARE(bytesOf(target), (Bytes{140, 85, 30, 181, 184, 187}));
    }

    // Only pixels that the smaller source covers are blended; the rest of the target is untouched.
    void blendImagesLeavesPixelsOutsideSmallerSource() {
        QImage target = twoPixels({200, 100, 0, 255, 255, 255});
        QImage source(1, 1, QImage::Format_RGB888);
        source.fill(QColor(0, 50, 100));
        TSplashfrm::BlendImages(target, source, 30);
        QCOMPARE(bytesOf(target), (Bytes{140, 85, 30, 255, 255, 255}));
    }

    // A capture has the size of the area asked for and is in RGB888.
    void captureScreenAreaHasAreaSize() {
        const QImage image = TSplashfrm::CaptureScreenArea(QRect(10, 20, 50, 40));
        QCOMPARE(image.size(), QSize(50, 40));
        QCOMPARE(image.format(), QImage::Format_RGB888);
    }

    void pumpMessagesDeliversPostedEvents() {
        int calls = 0;
        QObject receiver;
        QMetaObject::invokeMethod(
            &receiver, [&] { ++calls; }, Qt::QueuedConnection);
        TSplashfrm::PumpMessages(1);
        QCOMPARE(calls, 1);
    }

private:
    std::unique_ptr<TempDrive> m_drive;
};

QTEST_MAIN(TstSplash)
#include "tst_splash.moc"
