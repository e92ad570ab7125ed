/*
 * Checks how pages are loaded and shown: pages::fitInside sizing, the choice of decoder by file
 * extension, the error texts for unreadable files, the PagePreview widget and its panel, and the
 * TF_AmpliarImg enlarged view. makePage draws pages in known colours, and they are written into
 * Folder under a fresh TempDrive per test. ScriptedDialogsScope logs the messages the code under
 * test raises, so each test can check both the pixels drawn and that no error dialog, or exactly
 * one, appeared.
 */
#include "capture/ampliarimg.h"
#include "capture/pagepreview.h"
#include "pages/pictureload.h"
#include "platform/winpath.h"
#include "scripteddialogs.h"
#include "tempdrive.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using pages::PictureKind;

namespace {

// A document folder in the layout of documentFolder; every page the tests write goes here.
const QString Folder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\1\\P100\\1");

QString pagePath(const QString& name) {
    return Folder + QLatin1Char('\\') + name;
}

// A page whose left half is red and right half blue, with a green bottom band, so where and how it was
// drawn shows in the pixels.
QImage makePage(const QSize& size) {
    QImage page(size, QImage::Format_RGB32);
    QPainter p(&page);
    // Integer halves: blue takes the rest of the width, so odd widths leave no unpainted column.
    // The green band runs from 7/8 of the height to the bottom.
    p.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    p.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
    p.fillRect(QRect(0, size.height() * 7 / 8, size.width(), size.height() - size.height() * 7 / 8),
               Qt::green);
    return page;
}

// Writes `page` in `format` ("jpeg", "bmp", "png") to the Windows path `name` in the page folder.
QString writePage(const QString& name, const QImage& page, const char* format) {
    platform::makePath(Folder);
    const QString path = pagePath(name);
    // Quality 50 is passed for every format. A page that cannot be written stops the run, since
    // every later check depends on it.
    if (!page.save(platform::nativePath(path), format, 50)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString writeBytes(const QString& name, const QByteArray& bytes) {
    platform::makePath(Folder);
    const QString path = pagePath(name);
    QFile f(platform::nativePath(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Encodes into memory so tests can cut or pad the bytes before writing them.
QByteArray encoded(const QImage& page, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, format, 50);
    return bytes;
}

bool near(QRgb a, QColor b) {
    // Each channel may differ by less than 60, which leaves room for the blur that quality-50 JPEG
    // adds at colour edges.
    return qAbs(qRed(a) - b.red()) < 60 && qAbs(qGreen(a) - b.green()) < 60 && qAbs(qBlue(a) - b.blue()) < 60;
}

} // namespace

class TestImageView : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDrive> drive;

private slots:
    void init() { drive = std::make_unique<TempDrive>(); }
    void cleanup() { drive.reset(); }

    void fitInside_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("drawn");
        // 2480x3508 scaled by 572/3508 gives a width of 404.37, drawn as 404; height is the
        // limiting side.
        QTest::newRow("A4 page at 300 dpi in the capture preview")
            << QSize(2480, 3508) << QSize(486, 572) << QSize(404, 572);
        QTest::newRow("smaller picture keeps its size")
            << QSize(100, 50) << QSize(486, 572) << QSize(100, 50);
        QTest::newRow("exact fit") << QSize(486, 572) << QSize(486, 572) << QSize(486, 572);
        // 200 scaled by 486/1000 is 97.2, giving 97.
        QTest::newRow("wide picture fits the width") << QSize(1000, 200) << QSize(486, 572) << QSize(486, 97);
        // 300 scaled by 572/2000 is 85.8, giving 85, so sizes are cut down rather than rounded.
        QTest::newRow("tall picture fits the height")
            << QSize(300, 2000) << QSize(486, 572) << QSize(85, 572);
        QTest::newRow("only taller than the box") << QSize(400, 600) << QSize(486, 572) << QSize(381, 572);
        QTest::newRow("only wider than the box") << QSize(500, 300) << QSize(486, 572) << QSize(486, 291);
        // 2 scaled by 486/5000 is 0.19, raised to 1 so the picture never vanishes; an empty box
        // likewise gives 1x1.
        QTest::newRow("thin line keeps one pixel") << QSize(5000, 2) << QSize(486, 572) << QSize(486, 1);
        QTest::newRow("empty box") << QSize(20, 10) << QSize(0, 0) << QSize(1, 1);
    }
    void fitInside() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, drawn);
        QCOMPARE(pages::fitInside(picture, box), drawn);
    }

    void kindByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PictureKind>("kind");
        QTest::newRow("jpg") << "C:\\X\\P1_0001.jpg" << PictureKind::Jpeg;
        QTest::newRow("JPG upper case") << "C:\\X\\P1_0001.JPG" << PictureKind::Jpeg;
        QTest::newRow("jpeg") << "C:\\X\\scan.Jpeg" << PictureKind::Jpeg;
        QTest::newRow("bmp") << "C:\\X\\scan.bmp" << PictureKind::Bitmap;
        QTest::newRow("BMP upper case") << "C:\\X\\SCAN.BMP" << PictureKind::Bitmap;
        QTest::newRow("png") << "C:\\X\\scan.png" << PictureKind::Unsupported;
        QTest::newRow("no extension") << "C:\\X\\scan" << PictureKind::Unsupported;
        // Only the last extension of the file name counts, in any letter case; a folder named
        // .JPG, or .jpg followed by another extension, does not make a picture.
        QTest::newRow("folder named like a picture") << "C:\\X.JPG\\scan" << PictureKind::Unsupported;
        QTest::newRow("jpg inside the name") << "C:\\X\\scan.jpg.bak" << PictureKind::Unsupported;
    }
    void kindByExtension() {
        QFETCH(QString, name);
        QFETCH(PictureKind, kind);
        QCOMPARE(pages::pictureKindFor(name), kind);
    }

    void pageFilePathUsesTheWholeEntry() {
        // Blanks around the folder and the entry are trimmed, and the long name is kept whole.
        QCOMPARE(pages::PageFilePath(QStringLiteral("  C:\\A\\1 "),
                                     QStringLiteral(" P12345678901234567_0001.jpg  ")),
                 QStringLiteral("C:\\A\\1\\P12345678901234567_0001.jpg"));
    }

    // The preview decodes straight at the size it draws, anchored at the top-left corner.
    void previewScaling_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("A4 JPEG page")
            << "P100_0001.jpg" << QByteArray("jpeg") << QSize(2480, 3508) << QSize(404, 572);
        QTest::newRow("A4 bitmap page")
            << "P100_0001.bmp" << QByteArray("bmp") << QSize(2480, 3508) << QSize(404, 572);
        QTest::newRow("small JPEG not enlarged")
            << "P100_0002.JPG" << QByteArray("jpeg") << QSize(200, 120) << QSize(200, 120);
        QTest::newRow("small bitmap not enlarged")
            << "P100_0002.BMP" << QByteArray("bmp") << QSize(200, 120) << QSize(200, 120);
        // 400 scaled by 486/1600 is 121.5, drawn 121 high.
        QTest::newRow("wide JPEG") << "P100_0003.jpeg" << QByteArray("jpeg") << QSize(1600, 400)
                                   << QSize(486, 121);
        // 400 scaled by 572/2000 is 114.4, drawn 114 wide.
        QTest::newRow("tall JPEG") << "P100_0004.jpg" << QByteArray("jpeg") << QSize(400, 2000)
                                   << QSize(114, 572);
    }
    void previewScaling() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QSize, page);
        QFETCH(QSize, drawn);
        const QString path = writePage(name, makePage(page), format.constData());
        ScriptedDialogsScope dialogs;
        PagePreview preview;
        preview.resize(486, 572);
        QSignalSpy captions(&preview, &PagePreview::captionChanged);
        // showPage returns true when the page is shown, and raises no dialog.
        QVERIFY(preview.showPage(path));
        QVERIFY(dialogs->log.isEmpty());
        QCOMPARE(preview.pageSize(), page);
        QCOMPARE(preview.pictureRect(), QRect(QPoint(0, 0), drawn));
        // pageSize keeps the file's full size, while the decoded picture has only the drawn size.
        QCOMPARE(preview.picture().size(), drawn); // never decoded larger than drawn
        QCOMPARE(preview.caption(), QStringLiteral("Arquivo ") + path);
        // captionChanged fires once per page shown.
        QCOMPARE(captions.size(), 1);

        const QImage shot = preview.grab().toImage();
        // Samples at quarter points fall inside the red and blue halves, and a point two pixels
        // above the bottom lies in the green band, so the whole page is drawn upright from the
        // top-left corner.
        QVERIFY(near(shot.pixel(drawn.width() / 4, drawn.height() / 4), Qt::red));
        QVERIFY(near(shot.pixel(drawn.width() * 3 / 4, drawn.height() / 4), Qt::blue));
        QVERIFY(near(shot.pixel(drawn.width() / 2, drawn.height() - 2), Qt::green));
        const QColor background = preview.palette().base().color();
        // The background is checked only where more than three pixels of box lie beyond the
        // picture.
        if (drawn.width() + 3 < 486) QVERIFY(near(shot.pixel(drawn.width() + 2, 2), background));
        if (drawn.height() + 3 < 572) QVERIFY(near(shot.pixel(2, drawn.height() + 2), background));
    }

    // The decoder is chosen by the extension, never by the content.
    void formatFollowsExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("reason"); // empty: shown
        // BMP bytes under a .jpg name get the JPEG message, so a readable file of another format
        // still fails.
        QTest::newRow("bitmap named .jpg")
            << "P100_0001.jpg" << QByteArray("bmp") << "o arquivo não é uma imagem JPEG válida";
        QTest::newRow("JPEG named .bmp")
            << "P100_0001.bmp" << QByteArray("jpeg") << "o arquivo não é uma imagem bitmap (BMP) válida";
        QTest::newRow("PNG named .png") << "P100_0001.png" << QByteArray("png")
                                        << "tipo de arquivo não suportado (somente .jpg, .jpeg e .bmp)";
        QTest::newRow("PNG named .jpg")
            << "P100_0002.jpg" << QByteArray("png") << "o arquivo não é uma imagem JPEG válida";
        // An empty reason means the load must succeed with a non-null image.
        QTest::newRow("JPEG named .JPEG") << "P100_0003.JPEG" << QByteArray("jpeg") << "";
    }
    void formatFollowsExtension() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QString, reason);
        const QString path = writePage(name, makePage(QSize(60, 40)), format.constData());
        const pages::PictureLoad load = pages::loadPicture(path);
        // The expected error is always pictureErrorText built from the file path and the reason.
        QCOMPARE(load.error, reason.isEmpty() ? QString() : pages::pictureErrorText(path, reason));
        QCOMPARE(load.image.isNull(), !reason.isEmpty());
    }

    // A page that cannot be read is reported once, naming the file, and the preview keeps what it showed.
    void unreadablePageKeepsThePreviousPicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
        QTest::addColumn<QString>("reason");
        // An 800x1100 page is encoded once in each format so that each row can cut it at a
        // different place.
        const QByteArray jpeg = encoded(makePage(QSize(800, 1100)), "jpeg");
        const QByteArray bmp = encoded(makePage(QSize(800, 1100)), "bmp");
        QTest::newRow("missing file") << "P100_0009.jpg" << QByteArray() << "arquivo não encontrado";
        QTest::newRow("JPEG cut in half")
            << "P100_0002.jpg" << jpeg.left(jpeg.size() / 2) << "o arquivo está incompleto (imagem cortada)";
        // Even two bytes short is reported as cut, not as invalid.
        QTest::newRow("JPEG without its end marker")
            << "P100_0002.jpg" << jpeg.left(jpeg.size() - 2) << "o arquivo está incompleto (imagem cortada)";
        QTest::newRow("JPEG header only")
            << "P100_0002.jpg" << jpeg.left(300) << "o arquivo está incompleto (imagem cortada)";
        QTest::newRow("bitmap cut in half")
            << "P100_0002.bmp" << bmp.left(bmp.size() / 2) << "o arquivo está incompleto (imagem cortada)";
        QTest::newRow("bitmap one byte short")
            << "P100_0002.bmp" << bmp.left(bmp.size() - 1) << "o arquivo está incompleto (imagem cortada)";
        QTest::newRow("text named .jpg") << "P100_0002.jpg" << QByteArray("isto não é uma imagem")
                                         << "o arquivo não é uma imagem JPEG válida";
        // Zero bytes get their own message, not the truncation or format one.
        QTest::newRow("empty file") << "P100_0002.jpg" << QByteArray("") << "o arquivo está vazio";
    }
    void unreadablePageKeepsThePreviousPicture() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString good = writePage(QStringLiteral("P100_0001.jpg"), makePage(QSize(300, 200)), "jpeg");
        QString bad = pagePath(name);
        // The missing-file row writes nothing, so bad names a path that does not exist.
        if (QTest::currentDataTag() != QLatin1String("missing file")) bad = writeBytes(name, bytes);

        ScriptedDialogsScope dialogs;
        PagePreviewPanel panel;
        panel.resize(500, 620);
        QVERIFY(panel.showPage(good));
        const QImage before = panel.documento()->picture();
        QVERIFY(!panel.showPage(bad));
        // Exactly one error dialog is raised, and it names the bad file.
        QCOMPARE(dialogs->log, QStringList{QStringLiteral("error: ") + pages::pictureErrorText(bad, reason)});
        QVERIFY(dialogs->log.first().contains(bad));
        // After the failed load the panel still holds the good page's path, picture and title.
        QCOMPARE(panel.documento()->pagePath(), good);
        QCOMPARE(panel.documento()->picture(), before);
        QCOMPARE(panel.title(), QStringLiteral("Arquivo ") + good);
    }

    void completeFilesAreNotTakenForCutOnes() {
        // Bytes after the end marker (some scanners pad their files) do not make a page incomplete.
        QByteArray jpeg = encoded(makePage(QSize(640, 480)), "jpeg");
        // 1000 zero bytes after a complete JPEG must not make it count as incomplete.
        const QString padded = writeBytes(QStringLiteral("P100_0005.jpg"), jpeg + QByteArray(1000, '\0'));
        QVERIFY(pages::loadPicture(padded).ok());
        const QString exact = writeBytes(QStringLiteral("P100_0006.jpg"), jpeg);
        // The same complete file also loads when decoded for a small 100x100 box.
        QVERIFY(pages::loadPicture(exact, QSize(100, 100)).ok());
        // Odd dimensions, 641x479, give padded bitmap rows; the load must still return the full
        // size.
        const QString bmp =
            writeBytes(QStringLiteral("P100_0007.bmp"), encoded(makePage(QSize(641, 479)), "bmp"));
        QCOMPARE(pages::loadPicture(bmp).image.size(), QSize(641, 479));
    }

    void captionFollowsThePreview() {
        const QString path = writePage(QStringLiteral("P100_0001.jpg"), makePage(QSize(300, 200)), "jpeg");
        ScriptedDialogsScope dialogs;
        PagePreviewPanel panel;
        QCOMPARE(panel.objectName(), QStringLiteral("PanelImagem"));
        QCOMPARE(panel.documento()->objectName(), QStringLiteral("documento"));
        // Before any page is shown the title is the fixed panel caption; clear later sets it to a
        // single blank.
        QCOMPARE(panel.title(), QStringLiteral("Visualização do Arquivo"));
        QCOMPARE(panel.documento()->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(panel.showPage(path));
        QCOMPARE(panel.title(), QStringLiteral("Arquivo ") + path);
        panel.clear();
        QCOMPARE(panel.title(), QStringLiteral(" "));
        QVERIFY(!panel.documento()->hasPicture());
        QCOMPARE(panel.documento()->pictureRect(), QRect());
        QVERIFY(panel.documento()->pagePath().isEmpty());
        QVERIFY(dialogs->log.isEmpty());
    }

    void previewFollowsItsBox() {
        const QString path = writePage(QStringLiteral("P100_0001.jpg"), makePage(QSize(2480, 3508)), "jpeg");
        ScriptedDialogsScope dialogs;
        PagePreview preview;
        // 2480 scaled by 100/3508 is 70.7, so the first decode is 70x100.
        preview.resize(100, 100); // a page shown before the screen's layout has settled
        QVERIFY(preview.showPage(path));
        QCOMPARE(preview.picture().size(), QSize(70, 100));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.resize(486, 572);
        // Polled rather than compared once, so a second decode that happens through the event loop
        // is still seen.
        QTRY_COMPARE(preview.picture().size(), QSize(404, 572)); // decoded again for the larger box
        preview.resize(243, 286);
        // 2480 scaled by 286/3508 is 202.2, giving 202; this time the new size is in place at
        // once.
        QCOMPARE(preview.picture().size(), QSize(202, 286));
        QCOMPARE(preview.pictureRect(), QRect(0, 0, 202, 286));
        QVERIFY(dialogs->log.isEmpty());
    }

    void clickOnThePreview() {
        PagePreview preview;
        preview.resize(200, 200);
        QSignalSpy clicks(&preview, &PagePreview::clicked);
        // A left click emits clicked; the right click below adds no second signal.
        QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(clicks.size(), 1);
        QTest::mouseClick(&preview, Qt::RightButton, {}, QPoint(50, 50));
        QCOMPARE(clicks.size(), 1);
    }

    // The enlarged view: as wide as its window, the page's own height, stretched, scrolling vertically.
    void enlargedViewStretchesToTheWindowWidth() {
        const QString path = writePage(QStringLiteral("P100_0001.jpg"), makePage(QSize(2480, 3508)), "jpeg");
        ScriptedDialogsScope dialogs;
        std::unique_ptr<TF_AmpliarImg> view = TF_AmpliarImg::create(path);
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), QStringLiteral("Ampliação"));
        QVERIFY(view->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(view->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        view->resize(1280, 800);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QScrollArea* scroll = view->scrollArea();
        QCOMPARE(scroll->geometry(), view->rect());
        QWidget* picture = view->picture();
        const int visibleWidth = scroll->viewport()->width();
        QVERIFY(visibleWidth > 1200);
        // The picture widget is stretched to the viewport width but keeps the page's own 3508
        // rows, so only vertical scrolling is needed.
        QCOMPARE(picture->size(), QSize(visibleWidth, 3508));
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        // The scroll range is the part of the 3508 rows that the viewport cannot show.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 3508 - scroll->viewport()->height());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(scroll->verticalScrollBar()->hasTracking());

        // Stretched, not fitted: the blue right half reaches the right edge, the green band is at the bottom.
        const QImage shot = picture->grab().toImage();
        QVERIFY(near(shot.pixel(visibleWidth / 4, 100), Qt::red));
        QVERIFY(near(shot.pixel(visibleWidth * 3 / 4, 100), Qt::blue));
        // Three pixels from the right edge is still blue, so the page fills the width instead of
        // being fitted with margins.
        QVERIFY(near(shot.pixel(visibleWidth - 3, 1000), Qt::blue));
        QVERIFY(near(shot.pixel(visibleWidth / 2, 3508 - 3), Qt::green));
        // Twenty rows above the start of the green band is red or blue, depending on which half
        // the sample column falls in.
        QVERIFY(near(shot.pixel(visibleWidth / 2, 3508 * 7 / 8 - 20), Qt::red) ||
                near(shot.pixel(visibleWidth / 2, 3508 * 7 / 8 - 20), Qt::blue));

        view->resize(900, 700); // the picture follows the window's width
        // Polled until the picture width matches the smaller viewport again; the height stays
        // 3508.
        QTRY_COMPARE(picture->width(), scroll->viewport()->width());
        QCOMPARE(picture->height(), 3508);
        QVERIFY(dialogs->log.isEmpty());
    }

    void enlargedViewOfAShortPageHasNoScrollBar() {
        const QString path = writePage(QStringLiteral("P100_0001.bmp"), makePage(QSize(300, 200)), "bmp");
        ScriptedDialogsScope dialogs;
        std::unique_ptr<TF_AmpliarImg> view = TF_AmpliarImg::create(path);
        QVERIFY(view);
        view->resize(1000, 700);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // A 200-row page keeps 200 rows at full viewport width, which fits without a scroll bar.
        QCOMPARE(view->picture()->size(), QSize(view->scrollArea()->viewport()->width(), 200));
        QVERIFY(!view->scrollArea()->verticalScrollBar()->isVisible());
    }

    void escapeClosesTheEnlargedView() {
        const QString path = writePage(QStringLiteral("P100_0001.jpg"), makePage(QSize(1240, 1754)), "jpeg");
        ScriptedDialogsScope dialogs;
        bool sawView = false, maximized = false;
        // The zero-delay timer fires inside Ampliar's modal loop. It finds the view as the active
        // modal widget, records whether it is maximized, and sends Esc to its scroll area.
        QTimer::singleShot(0, [&] {
            auto* view = qobject_cast<TF_AmpliarImg*>(QApplication::activeModalWidget());
            if (!view) return;
            sawView = true;
            maximized = view->windowState() & Qt::WindowMaximized;
            QTest::keyClick(view->scrollArea(), Qt::Key_Escape);
        });
        // Should Esc fail to close it, do not hang the run.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        // After ten seconds the guard closes any open modal window, so a failed Esc ends the test
        // instead of hanging it.
        guard.start(10000);
        QVERIFY(TF_AmpliarImg::Ampliar(path));
        // A guard that is still running shows Esc closed the view within the ten seconds.
        QVERIFY(guard.isActive());
        QVERIFY(sawView);
        QVERIFY(maximized);
        QVERIFY(dialogs->log.isEmpty());
    }

    void unreadablePageIsNotEnlarged() {
        const QString path = writeBytes(QStringLiteral("P100_0001.jpg"), QByteArray("danificado"));
        ScriptedDialogsScope dialogs;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown = true;
                w->close();
            }
        });
        // Ampliar returns false for an unreadable page, after one error dialog with the JPEG
        // reason.
        QVERIFY(!TF_AmpliarImg::Ampliar(path));
        QCOMPARE(dialogs->log,
                 QStringList{QStringLiteral("error: ") +
                             pages::pictureErrorText(path, "o arquivo não é uma imagem JPEG válida")});
        // Runs the queued timer now that Ampliar has returned; it must find no modal window left
        // open.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
    }
};

QTEST_MAIN(TestImageView)
#include "tst_imageview.moc"
