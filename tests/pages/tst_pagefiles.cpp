/*
 * Tests the page-file helpers: reading a page number from a file name, finding the highest page,
 * building base names and listing a folder's page entries. It also checks that BMP and JPEG images
 * are written correctly and that writeScannedPage leaves exactly one JPEG per page. Tests that
 * touch the drive run inside a TempDrive and use the Windows-style Folder, which
 * platform::nativePath maps to a real directory. samplePage supplies a patterned image in any
 * format, and JPEG output is compared with the cjpeg tool's by decoding both with djpeg.
 */
#include "pages/imagefiles.h"
#include "pages/pagefiles.h"
#include "pages/pagewriter.h"
#include "platform/winpath.h"
#include "sanetestsupport.h"
#include "tempdrive.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace pages;

namespace {

// A page folder in Windows form; tests create it with platform::makePath under a TempDrive and
// reach it on disk through platform::nativePath.
const QString Folder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5\\P0000001\\1");

// A page with some structure, so that compression has work to do.
QImage samplePage(QImage::Format format, int width = 161, int height = 97) {
    // Built in RGB888 and converted afterwards. At the default 161 pixels of 3 bytes, a row is 483
    // bytes, not a multiple of four, so a BMP writer must pad every row.
    QImage rgb(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = rgb.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Each channel is masked to one byte, e.g. x = 60, y = 0 gives 300 & 0xFF = 44.
            line[3 * x] = uchar((x * 5 + y) & 0xFF);
            line[3 * x + 1] = uchar((y * 3) & 0xFF);
            line[3 * x + 2] = uchar(((x ^ y) * 7) & 0xFF);
        }
    }
    // Threshold dithering turns each pixel to black or white by its own value, with no error
    // spread to its neighbours.
    if (format == QImage::Format_Mono) return rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    return rgb.convertToFormat(format);
}

void touch(const QString& nativePath, const QByteArray& bytes = "old page") {
    QFile f(nativePath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// written content.
QByteArray contents(const QString& nativePath) {
    QFile f(nativePath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPageFiles : public QObject {
    Q_OBJECT
private slots:
    void pageNumberOf_data();
    void pageNumberOf();
    void highestPage_data();
    void highestPage();
    void pageBaseName_data();
    void pageBaseName();
    void pageEntriesFollowTheListRules();
    void pageEntriesOfMissingOrEmptyFolder();
    void bitmapReadsBack_data();
    void bitmapReadsBack();
    void jpegMatchesCjpegAtQuality50_data();
    void jpegMatchesCjpegAtQuality50();
    void scannedPageLeavesOnlyTheJpeg_data();
    void scannedPageLeavesOnlyTheJpeg();
    void scannedPageReplacesOlderPage();
    void failedPageKeepsOlderPageAndLeavesNothing();
};

// The number is read from the digits after the last underscore ("A_B_0007.jpg" gives 7). It is not
// limited to four digits, surrounding spaces are trimmed, and any name without such digits gives
// -1.
void TestPageFiles::pageNumberOf_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("number");
    QTest::newRow("page 3") << "P0000001_0003.jpg" << 3;
    QTest::newRow("upper case") << "P0000001_0012.JPG" << 12;
    QTest::newRow("beyond 9999") << "P0000001_10000.jpg" << 10000;
    QTest::newRow("underscore in code") << "A_B_0007.jpg" << 7;
    QTest::newRow("no number") << "capa.jpg" << -1;
    QTest::newRow("no underscore") << "P0000001.jpg" << -1;
    QTest::newRow("letters after underscore") << "P0000001_00a1.jpg" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("trimmed") << "  P0000001_0002.jpg " << 2;
}

void TestPageFiles::pageNumberOf() {
    QFETCH(QString, entry);
    QFETCH(int, number);
    QCOMPARE(pages::pageNumberOf(entry), number);
}

// An empty list gives 0. Names without a page number are skipped rather than ending the search,
// and pages past 9999 still count.
void TestPageFiles::highestPage_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("highest");
    QTest::newRow("none") << QStringList{} << 0;
    QTest::newRow("five pages") << QStringList{"P1_0001.jpg", "P1_0002.jpg", "P1_0003.jpg", "P1_0004.jpg",
                                               "P1_0005.jpg"}
                                << 5;
    QTest::newRow("gap") << QStringList{"P1_0001.jpg", "P1_0009.JPG"} << 9;
    // A stray picture sorts last but must not stop the numbering (nor restart it at 0).
    QTest::newRow("stray name sorts last") << QStringList{"P1_0004.jpg", "scan.jpg"} << 4;
    QTest::newRow("past 9999") << QStringList{"P1_9999.jpg", "P1_10000.jpg"} << 10000;
}

void TestPageFiles::highestPage() {
    QFETCH(QStringList, entries);
    QFETCH(int, highest);
    QCOMPARE(pages::highestPage(entries), highest);
}

// The trimmed code, an underscore and the page padded to at least four digits; 10000 keeps all
// five.
void TestPageFiles::pageBaseName_data() {
    QTest::addColumn<QString>("process");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << "P0000001" << 1 << "P0000001_0001";
    QTest::newRow("trimmed code") << " P0000001  " << 37 << "P0000001_0037";
    QTest::newRow("four digits") << "R12" << 9999 << "R12_9999";
    QTest::newRow("not cut") << "R12" << 10000 << "R12_10000";
}

void TestPageFiles::pageBaseName() {
    QFETCH(QString, process);
    QFETCH(int, page);
    QFETCH(QString, name);
    QCOMPARE(pages::pageBaseName(process, page), name);
}

void TestPageFiles::pageEntriesFollowTheListRules() {
    TempDrive drive;
    QVERIFY(platform::makePath(Folder));
    const QString native = platform::nativePath(Folder);
    for (const char* name :
         {"P0000001_0002.jpg", "p0000001_0001.JPG", "P0000001_0003 copia.jpg", "copia P0000001.jpg",
          "P0000001_0004.bmp", "P0000001_0005.jpg.tmp", "P0000001_0006.Jpg"})
        touch(native + '/' + QString::fromLatin1(name));
    QVERIFY(QDir(native).mkdir(QStringLiteral("sub.jpg")));
    QCOMPARE(pageEntries(Folder),
             (QStringList{"p0000001_0001.JPG", "P0000001_0002.jpg", "P0000001_0006.Jpg"}));
    // The folder in another case is the same folder.
    QCOMPARE(pageEntries(QStringLiteral("c:\\zelged\\p231\\2024\\03\\5\\p0000001\\1")).size(), 3);
}

// A folder that does not exist, an empty path and an empty folder all give an empty list, with no
// error.
void TestPageFiles::pageEntriesOfMissingOrEmptyFolder() {
    TempDrive drive;
    QVERIFY(pageEntries(QStringLiteral("C:\\ZELGED\\nada")).isEmpty());
    QVERIFY(pageEntries(QString()).isEmpty());
    QVERIFY(platform::makePath(QStringLiteral("C:\\ZELGED\\VAZIA")));
    QVERIFY(pageEntries(QStringLiteral("C:\\ZELGED\\VAZIA")).isEmpty());
}

void TestPageFiles::bitmapReadsBack_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::newRow("colour") << int(QImage::Format_RGB888) << 24;
    QTest::newRow("grey") << int(QImage::Format_Grayscale8) << 8;
    QTest::newRow("line art") << int(QImage::Format_Mono) << 1;
}

// Offset 28 of a BMP file holds the bits per pixel in its info header: 24 for colour, 8 for grey
// and 1 for line art. The pixels read back must equal the source once both are converted to
// RGB888.
void TestPageFiles::bitmapReadsBack() {
    QFETCH(int, format);
    QFETCH(int, bitsPerPixel);
    QTemporaryDir dir;
    const QImage page = samplePage(QImage::Format(format));
    const QString path = dir.filePath(QStringLiteral("page.bmp"));
    QString error;
    QVERIFY2(writeBmp(page, path, &error), qPrintable(error));
    const QByteArray bytes = contents(path);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(int(uchar(bytes[28])), bitsPerPixel);
    QImage back(path, "BMP");
    QVERIFY(!back.isNull());
    QCOMPARE(back.size(), page.size());
    QCOMPARE(back.convertToFormat(QImage::Format_RGB888), page.convertToFormat(QImage::Format_RGB888));
}

void TestPageFiles::jpegMatchesCjpegAtQuality50_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("components");
    QTest::newRow("colour") << int(QImage::Format_RGB888) << 3;
    QTest::newRow("grey") << int(QImage::Format_Grayscale8) << 1;
}

// Same pixels, quality 50 and the library's defaults: our JPEG decodes to exactly what cjpeg's does.
void TestPageFiles::jpegMatchesCjpegAtQuality50() {
    QFETCH(int, format);
    QFETCH(int, components);
    QTemporaryDir dir;
    // Decoded pixels are compared exactly, so both encoders must start from identical input. The
    // BMP gives cjpeg the same pixels that writeJpeg receives.
    const QImage page = samplePage(QImage::Format(format), 301, 203);
    const QString bmp = dir.filePath(QStringLiteral("page.bmp"));
    const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
    const QString theirs = dir.filePath(QStringLiteral("cjpeg.jpg"));
    QString error;
    QVERIFY2(writeBmp(page, bmp, &error), qPrintable(error));
    QVERIFY2(writeJpeg(page, ours, PageJpegQuality, &error), qPrintable(error));
    // Needs cjpeg on the PATH; an exit code of 0 means it wrote its file.
    QCOMPARE(QProcess::execute(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QStringLiteral("50"),
                                                         QStringLiteral("-outfile"), theirs, bmp}),
             0);
    const auto a = djpeg(ours);
    const auto b = djpeg(theirs);
    QVERIFY(a && b);
    QCOMPARE(a->components, components);
    QCOMPARE(a->width, 301);
    QCOMPARE(a->height, 203);
    QCOMPARE(b->components, components);
    QVERIFY(a->pixels == b->pixels);
}

void TestPageFiles::scannedPageLeavesOnlyTheJpeg_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("components");
    QTest::newRow("colour") << int(QImage::Format_RGB888) << 3;
    QTest::newRow("grey") << int(QImage::Format_Grayscale8) << 1;
    QTest::newRow("line art") << int(QImage::Format_Mono) << 1;
    // An ARGB32 page is written as a three-component JPEG; the alpha channel is not kept.
    QTest::newRow("other format") << int(QImage::Format_ARGB32) << 3;
}

void TestPageFiles::scannedPageLeavesOnlyTheJpeg() {
    QFETCH(int, format);
    QFETCH(int, components);
    TempDrive drive;
    QVERIFY(platform::makePath(Folder));
    const QImage page = samplePage(QImage::Format(format));
    // An empty string from writeScannedPage means success; the folder must then hold the JPEG and
    // nothing else.
    QCOMPARE(writeScannedPage(page, Folder, QStringLiteral("P0000001_0001")), QString());
    const QString native = platform::nativePath(Folder);
    QCOMPARE(folderEntries(native), QStringList{"P0000001_0001.jpg"});
    const auto decoded = djpeg(native + QStringLiteral("/P0000001_0001.jpg"));
    QVERIFY(decoded);
    QCOMPARE(decoded->width, page.width());
    QCOMPARE(decoded->height, page.height());
    QCOMPARE(decoded->components, components);
}

void TestPageFiles::scannedPageReplacesOlderPage() {
    TempDrive drive;
    QVERIFY(platform::makePath(Folder));
    const QString native = platform::nativePath(Folder);
    // An older page under an upper-case extension; the new write must reuse that exact name rather
    // than add a second, lower-case file.
    touch(native + QStringLiteral("/P0000001_0005.JPG"));
    QCOMPARE(writeScannedPage(samplePage(QImage::Format_RGB888), Folder, QStringLiteral("P0000001_0005")),
             QString());
    // The page keeps its spelling and now holds the new picture.
    QCOMPARE(folderEntries(native), QStringList{"P0000001_0005.JPG"});
    QVERIFY(djpeg(native + QStringLiteral("/P0000001_0005.JPG")));
    // Scanned again: the page holds the newer picture, whole.
    QImage black(161, 97, QImage::Format_Grayscale8);
    black.fill(0);
    QCOMPARE(writeScannedPage(black, Folder, QStringLiteral("P0000001_0005")), QString());
    QCOMPARE(folderEntries(native), QStringList{"P0000001_0005.JPG"});
    const auto decoded = djpeg(native + QStringLiteral("/P0000001_0005.JPG"));
    QVERIFY(decoded);
    QCOMPARE(QSize(decoded->width, decoded->height), black.size());
    // An all-black page decodes with every sample below 10, which allows for JPEG rounding;
    // leftover bytes from the earlier colour picture would exceed that.
    QVERIFY(
        std::all_of(decoded->pixels.begin(), decoded->pixels.end(), [](char c) { return uchar(c) < 10; }));
}

// A failed write must return an error message, must leave no other file in the folder, and must
// leave an existing page byte for byte as it was.
void TestPageFiles::failedPageKeepsOlderPageAndLeavesNothing() {
    TempDrive drive;
    QVERIFY(platform::makePath(Folder));
    const QString native = platform::nativePath(Folder);
    touch(native + QStringLiteral("/P0000001_0002.jpg"), "older page");
    // A folder in the way of the page's name: the JPEG cannot take it.
    QVERIFY(QDir(native).mkdir(QStringLiteral("P0000001_0003.jpg")));

    const QString error =
        writeScannedPage(samplePage(QImage::Format_RGB888), Folder, QStringLiteral("P0000001_0003"));
    // The directory named like the JPEG makes the write fail. The message begins with the page's
    // file name, and the listing shows only the old page and the blocking directory.
    QVERIFY(error.startsWith(QStringLiteral("Erro ao gravar a página P0000001_0003.jpg")));
    QCOMPARE(folderEntries(native), (QStringList{"P0000001_0002.jpg", "P0000001_0003.jpg"}));
    QVERIFY(QFileInfo(native + QStringLiteral("/P0000001_0003.jpg")).isDir());

    // An empty picture cannot be written at all; the older page stays as it was.
    QVERIFY(!writeScannedPage(QImage(), Folder, QStringLiteral("P0000001_0002")).isEmpty());
    QCOMPARE(contents(native + QStringLiteral("/P0000001_0002.jpg")), QByteArray("older page"));
    QCOMPARE(folderEntries(native), (QStringList{"P0000001_0002.jpg", "P0000001_0003.jpg"}));
}

QTEST_MAIN(TestPageFiles)
#include "tst_pagefiles.moc"
