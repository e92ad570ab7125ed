/*
 * Tests turning one scanned page picture into a one-page PDF, and reads each result back with
 * external tools that must be on the PATH: poppler's pdfinfo and pdfimages, qpdf, and libjpeg's
 * djpeg, cjpeg and jpegtran. Helpers in the anonymous namespace paint test pages and write them
 * under a Windows-style page folder. They also run those tools through QProcess, pick apart JPEG
 * headers and walk qpdf's JSON. Each test slot gets a fresh TempDrive from init, which also makes
 * the recipient folder that Target lives in. The slots cover the page-size arithmetic, the PDF's
 * structure and embedded JPEG, the write condition, and the errors for unreadable pages,
 * unwritable targets and pages too small.
 */
#include "archive/pagetopdf.h"
#include "pages/imagefiles.h"
#include "platform/winpath.h"
#include "tempdrive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <unistd.h>

using archive::PageToPdf;
using archive::PdfError;
using archive::WriteCondition;

// Registered so that WriteCondition can be a QTest data column.
Q_DECLARE_METATYPE(WriteCondition)

namespace {

// Page folder, recipient folder and target PDF as Windows paths; platform::nativePath turns each
// into a local path for QFile and the tools.
const QString PageFolder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5\\P0000123\\1");
const QString Recipient = QStringLiteral("C:\\ZELGED\\ARQUIVOS");
const QString Target = QStringLiteral("C:\\ZELGED\\ARQUIVOS\\P0000123_0001.pdf");

// Dark and Light are far apart on every channel, so near() with its tolerance tells them apart
// even after JPEG loss or conversion to grey.
const QColor Dark(30, 40, 120), Light(235, 225, 205);

// A page whose top-left quarter is dark and the rest light, so where the picture went shows in its pixels.
QImage makePage(const QSize& size, bool grey) {
    // Painted as RGB888 first; the grey form is converted afterwards, so both forms show the same
    // layout.
    QImage page(size, QImage::Format_RGB888);
    page.fill(Light);
    QPainter p(&page);
    p.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), Dark);
    // The painter must end before the image is converted or returned.
    p.end();
    return grey ? page.convertToFormat(QImage::Format_Grayscale8) : page;
}

// A page with detail in every block (a colour gradient, marks like print, specks), so that requantising shows
// in its pixels; its size need not be a multiple of the JPEG block size.
QImage makeDetailedPage(const QSize& size, bool grey) {
    // RGB888 stores three bytes per pixel, so pixel x's red, green and blue sit at 3x, 3x+1 and
    // 3x+2 of the scan line.
    QImage page(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = page.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            // Red rises across the page and green down it, while blue repeats in a diagonal
            // pattern every few pixels.
            line[3 * x] = uchar(255 * x / size.width());
            line[3 * x + 1] = uchar(255 * y / size.height());
            line[3 * x + 2] = uchar((x * 7 + y * 3) % 256);
        }
    }
    // Lines of dark marks standing for print, then light specks.
    QRandomGenerator random(11);
    QPainter p(&page);
    // Rows of marks lie 40 pixels apart from y 20. Within a row each mark starts 16 to 23 pixels
    // after the last, since bounded's upper end is exclusive. Each mark is 3 to 13 wide and 8 to
    // 17 high, all drawn from the generator seeded with 11, so every run gets the same page.
    for (int y = 20; y + 18 < size.height(); y += 40)
        for (int x = 10; x + 16 < size.width(); x += 4 + random.bounded(12, 20))
            p.fillRect(QRect(x, y, random.bounded(3, 14), random.bounded(8, 18)), QColor(20, 20, 30));
    // Painting must be finished before setPixel touches the image directly.
    p.end();
    // One speck for each 50 pixels, at random places that may repeat; a 1001x1403 page gets
    // 1404403 / 50 = 28088.
    for (int i = 0; i < size.width() * size.height() / 50; ++i)
        page.setPixel(random.bounded(size.width()), random.bounded(size.height()), qRgb(240, 240, 240));
    return grey ? page.convertToFormat(QImage::Format_Grayscale8) : page;
}

// Writes `page` as the page file `name` ("jpg": quality 90, as no page is ever stored; "bmp": the bitmap
// the scanner writes) and returns its Windows path.
QString writePage(const QString& name, const QImage& page) {
    platform::makePath(PageFolder);
    const QString path = PageFolder + QLatin1Char('\\') + name;
    // The file goes to the native path, but the Windows path is returned because that is the form
    // PageToPdf is given.
    const QString native = platform::nativePath(path);
    // Only a .bmp name goes through pages::writeBmp; any other name is written as JPEG whatever
    // its extension.
    if (name.endsWith(QLatin1String(".bmp"))) {
        QString error;
        if (!pages::writeBmp(page, native, &error))
            qFatal("cannot write %s: %s", qPrintable(path), qPrintable(error));
    } else {
        QImageWriter writer(native, "jpeg");
        // Quality 90 keeps the file's quantisation tables apart from quality 50's, so onePagePdf
        // can tell a re-encoded JPEG from a copied one.
        writer.setQuality(90);
        // qFatal ends the whole test run, since a page that cannot be written leaves nothing to
        // test.
        if (!writer.write(page)) qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

QByteArray readAll(const QString& native) {
    QFile f(native);
    // A missing or unreadable file reads as an empty array, which callers compare against.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& native, const QByteArray& bytes) {
    QFile f(native);
    // A short write fails just as a failed open does.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(native));
}

// Every entry of a folder, hidden ones included: a temporary file left behind shows here.
QStringList entries(const QString& windowsFolder) {
    // Sorted by name, so comparisons with a literal list do not depend on directory order.
    return QDir(platform::nativePath(windowsFolder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Rewrites the JPEG file `native` in another of the forms a JPEG can take.
void recode(const QString& native, const QString& form);

// Outcome of one tool run; code stays -1 unless the tool finished in time and exited normally.
struct Run {
    int code = -1;
    QByteArray out, err;
};

Run run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Run result;
    // Two minutes per tool. On a timeout the result keeps code -1 and empty output, which every
    // caller treats as failure.
    if (!process.waitForFinished(120000)) return result;
    // A crash counts as -1 rather than whatever exit code the process reported.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void recode(const QString& native, const QString& form) {
    // An empty form leaves the page exactly as writePage wrote it.
    if (form.isEmpty()) return;
    // r starts with code -1, so a branch that fails leaves it failing into the qFatal below.
    Run r;
    if (form == QLatin1String("rgb")) { // colour components stored as R, G, B rather than YCbCr
        // djpeg decodes to a PPM on standard output, which is then piped into cjpeg's standard
        // input.
        const Run pixels = run(QStringLiteral("djpeg"), {native});
        QProcess cjpeg;
        cjpeg.start(QStringLiteral("cjpeg"),
                    {QStringLiteral("-rgb"), QStringLiteral("-quality"), QStringLiteral("90")});
        cjpeg.write(pixels.out);
        cjpeg.closeWriteChannel();
        // Both steps must succeed and cjpeg must finish in time; otherwise r keeps code -1.
        if (pixels.code == 0 && cjpeg.waitForFinished(120000) && cjpeg.exitCode() == 0)
            r = {0, cjpeg.readAllStandardOutput(), {}};
    } else { // "progressive", "arithmetic"
        // jpegtran rewrites the coded data losslessly with -progressive or -arithmetic and keeps
        // the file's quality-90 quantisation tables.
        r = run(QStringLiteral("jpegtran"), {QLatin1Char('-') + form, native});
    }
    if (r.code != 0 || r.out.isEmpty())
        qFatal("cannot recode %s as %s", qPrintable(native), qPrintable(form));
    // The recoded bytes replace the page file in place.
    writeAll(native, r.out);
}

// The decoded pixels of a JPEG file as djpeg writes them (PPM or PGM).
QByteArray djpeg(const QString& native) {
    // A failed decode ends the test run with djpeg's error text.
    const Run r = run(QStringLiteral("djpeg"), {native});
    if (r.code != 0) qFatal("djpeg %s: %s", qPrintable(native), r.err.constData());
    return r.out;
}

// The JPEG embedded in the one-page PDF `pdf`, as pdfimages extracts it.
QByteArray embeddedJpeg(const QString& pdf) {
    // pdfimages writes its files next to the PDF under this prefix. The first image gets -000, so
    // with one image only that file is read.
    const QString prefix = pdf + QStringLiteral("-image");
    const Run r = run(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, prefix});
    const QString extracted = prefix + QStringLiteral("-000.jpg");
    const QByteArray jpeg = readAll(extracted);
    // Removed at once so the extracted file does not stay beside the PDF, even before the failure
    // check.
    QFile::remove(extracted);
    if (r.code != 0 || jpeg.isEmpty()) qFatal("pdfimages -j %s: %s", qPrintable(pdf), r.err.constData());
    return jpeg;
}

// Mean absolute difference of two pictures of one size, over every colour channel.
double meanDifference(const QImage& a, const QImage& b) {
    // Both pictures are converted to RGB888 so grey and colour pictures compare channel by
    // channel.
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    // A size mismatch or a null picture returns a huge difference, so any threshold check fails.
    if (x.size() != y.size() || x.isNull()) return 1e9;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < 3 * x.width(); ++i)
            sum += qAbs(int(p[i]) - int(q[i]));
    }
    // For example, two 2x1 pictures that differ by 6 in one channel of one pixel give 6 / 6 = 1.0.
    return sum / (3.0 * x.width() * x.height());
}

// The payloads of a JPEG's quantisation table segments, in file order: they tell the quality it was
// compressed at.
QList<QByteArray> quantTables(const QByteArray& jpeg) {
    QList<QByteArray> tables;
    // Starts after the two-byte start-of-image marker and walks marker segments. It stops at the
    // first byte that is not 0xFF, or when fewer than four bytes remain.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        // The big-endian length counts its own two bytes but not the marker. So the payload is
        // length - 2 bytes from at + 4, and the next marker is at at + 2 + length; a length of 67
        // gives a 65-byte payload.
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        if (marker == 0xDA) break; // start of scan: the headers are over
        // One segment may hold several tables, so payloads are compared whole, in file order.
        if (marker == 0xDB) tables.append(jpeg.mid(at + 4, length - 2));
        at += 2 + length;
    }
    return tables;
}

// Qt's own JPEG writer at quality 50: libjpeg's quality-50 tables, for comparison.
QList<QByteArray> quality50Tables(bool grey) {
    // Encoded into memory. With libjpeg the tables follow from the quality and from grey or
    // colour, not from the 16x16 picture's content.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(50);
    writer.write(makePage(QSize(16, 16), grey));
    return quantTables(bytes);
}

// Each output line is split at its first colon, so "Page size: 1292 x 1650 pts" gives key "Page
// size" and value "1292 x 1650 pts". Lines with no colon, or starting with one, are skipped. A
// failed run yields an empty map.
QMap<QString, QString> pdfinfo(const QString& native) {
    QMap<QString, QString> fields;
    const Run r = run(QStringLiteral("pdfinfo"), {native});
    for (const QByteArray& line : r.out.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(QString::fromUtf8(line.left(colon)),
                          QString::fromUtf8(line.mid(colon + 1)).trimmed());
    }
    return fields;
}

// Without decoded, qpdf's JSON describes streams as stored. With it, stream data is inlined as
// base64 after generalized decoding, which undoes Flate but leaves a DCT stream as JPEG bytes.
QJsonObject qpdfJson(const QString& native, bool decoded) {
    QStringList arguments{QStringLiteral("--json")};
    if (decoded)
        arguments << QStringLiteral("--json-stream-data=inline")
                  << QStringLiteral("--decode-level=generalized");
    const Run r = run(QStringLiteral("qpdf"), arguments << native);
    // Unparseable output gives an empty object, so later lookups yield empty values and the
    // comparisons fail.
    return QJsonDocument::fromJson(r.out).object();
}

// In qpdf's JSON the second element of the "qpdf" array maps keys like "obj:5 0 R" to objects.
// reference is a value such as "5 0 R" taken from the same JSON.
QJsonObject object(const QJsonObject& json, const QString& reference) {
    return json.value(QStringLiteral("qpdf"))
        .toArray()
        .at(1)
        .toObject()
        .value(QStringLiteral("obj:") + reference)
        .toObject();
}

// For a grey picture the expected colour becomes its grey value on all three channels; each
// channel may differ by at most 24.
bool near(QRgb pixel, const QColor& colour, bool grey) {
    const QColor expected =
        grey ? QColor(qGray(colour.rgb()), qGray(colour.rgb()), qGray(colour.rgb())) : colour;
    return qAbs(qRed(pixel) - expected.red()) < 25 && qAbs(qGreen(pixel) - expected.green()) < 25 &&
           qAbs(qBlue(pixel) - expected.blue()) < 25;
}

// Calls PageToPdf and returns the message of the PdfError it throws; a null text when it throws none.
QString errorOf(const QString& picture, const QString& target, WriteCondition condition) {
    try {
        // The return value is ignored, so a write that is skipped also yields a null message.
        PageToPdf(picture, target, condition);
    } catch (const PdfError& e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

} // namespace

class TestPageToPdf : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDrive> drive;

private slots:
    void init() {
        // QtTest runs init and cleanup around every data row, so each row gets its own TempDrive.
        drive = std::make_unique<TempDrive>();
        // Only the recipient folder is made here; tests that write a page make the page folder.
        platform::makePath(Recipient);
    }
    void cleanup() { drive.reset(); }

    // The rows expect width = pixels x 0.76 rounded, and height = pixels x 0.75 rounded half to
    // even. So 1700 x 2200 gives 1292 and 1650. A height of 6 gives 4.5, hence 4, and a height of
    // 602 gives 451.5, hence 452.
    void pdfPageSize_data() {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("points");
        QTest::newRow("letter sheet") << QSize(1700, 2200) << QSize(1292, 1650);
        QTest::newRow("A4 at 300 dpi") << QSize(2480, 3508) << QSize(1885, 2631);
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(1, 1);
        QTest::newRow("height 2: 1.5 up to even") << QSize(2, 2) << QSize(2, 2);
        QTest::newRow("height 6: 4.5 down to even") << QSize(25, 6) << QSize(19, 4);
        QTest::newRow("height 10: 7.5 up to even") << QSize(50, 10) << QSize(38, 8);
        QTest::newRow("height 14: 10.5 down to even") << QSize(73, 14) << QSize(55, 10);   // width 55.48
        QTest::newRow("height 602: 451.5 up to even") << QSize(77, 602) << QSize(59, 452); // width 58.52
        // 65500 pixels a side, libjpeg's largest, gives exactly 49780 by 49125 points.
        QTest::newRow("largest JPEG") << QSize(65500, 65500) << QSize(49780, 49125);
    }
    void pdfPageSize() {
        QFETCH(QSize, pixels);
        QFETCH(QSize, points);
        const archive::PdfPageSize size = archive::pdfPageSize(pixels.width(), pixels.height());
        QCOMPARE(QSize(size.width, size.height), points);
    }

    // The PDF of one page, read back with poppler and qpdf: one page of the computed size, one JPEG image
    // compressed at quality 50 whatever the page file was, drawn from the top-left corner at 0.75 point per
    // pixel, Flate content, Author and Creator empty.
    void onePagePdf_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<QString>("form"); // how the JPEG page is recoded before the export
        QTest::newRow("colour JPEG 1700x2200")
            << "P0000123_0001.jpg" << QSize(1700, 2200) << false << "1292 x 1650"
            << "";
        // 401 x 602 gives 304.76 and 451.5 points, rounded to 305 and to the even 452.
        QTest::newRow("colour BMP, height at a half")
            << "P0000123_0001.bmp" << QSize(401, 602) << false << "305 x 452"
            << "";
        QTest::newRow("grey JPEG") << "P0000123_0001.jpg" << QSize(850, 1100) << true << "646 x 825"
                                   << "";
        // 406 pixels high gives 304.5, rounded down to the even 304.
        QTest::newRow("grey BMP") << "P0000123_0001.bmp" << QSize(300, 406) << true << "228 x 304"
                                  << "";
        // JPEGs that are decoded and compressed again from their pixels.
        QTest::newRow("progressive colour JPEG")
            << "P0000123_0001.jpg" << QSize(401, 602) << false << "305 x 452"
            << "progressive";
        QTest::newRow("progressive grey JPEG")
            << "P0000123_0001.jpg" << QSize(300, 406) << true << "228 x 304"
            << "progressive";
        QTest::newRow("arithmetic-coded JPEG")
            << "P0000123_0001.jpg" << QSize(401, 602) << false << "305 x 452"
            << "arithmetic";
        QTest::newRow("JPEG stored as RGB") << "P0000123_0001.jpg" << QSize(401, 602) << false << "305 x 452"
                                            << "rgb";
    }
    void onePagePdf() {
        QFETCH(QString, name);
        QFETCH(QSize, pixels);
        QFETCH(bool, grey);
        QFETCH(QString, pageSize);
        QFETCH(QString, form);
        // The page is written first, then recoded in place when the row names a form.
        const QString picture = writePage(name, makePage(pixels, grey));
        recode(platform::nativePath(picture), form);
        // PictureExists writes whatever is at the target, so this call must report a write.
        QVERIFY(PageToPdf(picture, Target, WriteCondition::PictureExists));
        const QString pdf = platform::nativePath(Target);
        // Only the PDF may be there: no temporary or extracted file may remain in the recipient
        // folder.
        QCOMPARE(entries(Recipient), QStringList{QStringLiteral("P0000123_0001.pdf")});

        // qpdf --check exits 0 only when it reports neither errors nor warnings; its output
        // becomes the failure message.
        const Run check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        QVERIFY2(check.code == 0, check.out + check.err);

        const QMap<QString, QString> info = pdfinfo(pdf);
        QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
        // pdfinfo prints the size in points followed by " pts".
        QCOMPARE(info.value(QStringLiteral("Page size")), pageSize + QStringLiteral(" pts"));
        QCOMPARE(info.value(QStringLiteral("Author")), QString());
        QCOMPARE(info.value(QStringLiteral("Creator")), QString());

        const Run list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // pdfimages -list prints two header lines before one row per image, so exactly one row
        // must be left.
        const QList<QByteArray> rows = list.out.trimmed().split('\n').mid(2);
        QCOMPARE(rows.size(), 1);
        // simplified collapses the column padding, so splitting at single blanks gives one field
        // per column.
        const QList<QByteArray> row = rows.first().simplified().split(' ');
        // page num type width height color comp bpc enc ...
        QCOMPARE(row.at(3).toInt(), pixels.width());
        QCOMPARE(row.at(4).toInt(), pixels.height());
        QCOMPARE(row.at(5), grey ? QByteArray("gray") : QByteArray("rgb"));
        QCOMPARE(row.at(6), grey ? QByteArray("1") : QByteArray("3"));
        // Column 8 is the encoding: the image must stay a JPEG stream, not be decoded to raw
        // pixels.
        QCOMPARE(row.at(8), QByteArray("jpeg"));

        // As stored: the Info strings and the content stream's filter.
        const QJsonObject stored = qpdfJson(pdf, false);
        // The first page's contents array, from qpdf's pages list, gives the reference of its
        // content stream.
        const QJsonObject page = stored.value(QStringLiteral("pages")).toArray().at(0).toObject();
        const QString contents = page.value(QStringLiteral("contents")).toArray().at(0).toString();
        const QJsonObject contentDict = object(stored, contents)
                                            .value(QStringLiteral("stream"))
                                            .toObject()
                                            .value(QStringLiteral("dict"))
                                            .toObject();
        // The stored stream's dictionary must name FlateDecode as its only filter.
        QCOMPARE(contentDict.value(QStringLiteral("/Filter")).toArray(),
                 QJsonArray{QStringLiteral("/FlateDecode")});
        // The trailer's /Info value is a reference such as "7 0 R", which object() then looks up.
        const QString infoRef = stored.value(QStringLiteral("qpdf"))
                                    .toArray()
                                    .at(1)
                                    .toObject()
                                    .value(QStringLiteral("trailer"))
                                    .toObject()
                                    .value(QStringLiteral("value"))
                                    .toObject()
                                    .value(QStringLiteral("/Info"))
                                    .toString();
        const QJsonObject infoDict = object(stored, infoRef).value(QStringLiteral("value")).toObject();
        // qpdf's JSON writes a text string with a "u:" prefix, so "u:" alone means an Author that
        // is present and empty.
        QCOMPARE(infoDict.value(QStringLiteral("/Author")).toString(), QStringLiteral("u:"));
        QCOMPARE(infoDict.value(QStringLiteral("/Creator")).toString(), QStringLiteral("u:"));

        // Decoded: where the picture is drawn, and the JPEG itself.
        const QJsonObject decoded = qpdfJson(pdf, true);
        // The page's images list gives the image's resource name, its filter and its object
        // reference.
        const QJsonObject image = page.value(QStringLiteral("images")).toArray().at(0).toObject();
        QCOMPARE(image.value(QStringLiteral("filter")).toArray(), QJsonArray{QStringLiteral("/DCTDecode")});
        // The decoded content is the base64 of the inflated drawing operators.
        const QByteArray content = QByteArray::fromBase64(object(decoded, contents)
                                                              .value(QStringLiteral("stream"))
                                                              .toObject()
                                                              .value(QStringLiteral("data"))
                                                              .toString()
                                                              .toLatin1());
        // The operators are split into blank-separated tokens; the six numbers before cm are the
        // placement matrix.
        const QList<QByteArray> tokens = content.simplified().split(' ');
        const qsizetype cm = tokens.indexOf("cm");
        QVERIFY2(cm >= 6, content);
        // The third field of, for example, "305 x 452" is the page height, 452.
        const double pageHeight = pageSize.section(QLatin1Char(' '), 2).toDouble();
        // The y offset puts the picture's top at the page's top, because the page height is
        // rounded separately: for 602 pixels, 452 - 451.5 = 0.5.
        const double expected[6] = {pixels.width() * 0.75,  0, 0,
                                    pixels.height() * 0.75, 0, pageHeight - pixels.height() * 0.75};
        for (int i = 0; i < 6; ++i)
            QVERIFY2(qAbs(tokens.at(cm - 6 + i).toDouble() - expected[i]) < 1e-3, content);
        const qsizetype drawn = tokens.indexOf(image.value(QStringLiteral("name")).toString().toLatin1());
        // The image must be drawn with Do after the matrix is set.
        QVERIFY2(drawn > cm && tokens.value(drawn + 1) == "Do", content);

        const QByteArray jpeg =
            QByteArray::fromBase64(object(decoded, image.value(QStringLiteral("object")).toString())
                                       .value(QStringLiteral("stream"))
                                       .toObject()
                                       .value(QStringLiteral("data"))
                                       .toString()
                                       .toLatin1());
        // The embedded JPEG must carry quality 50's tables whatever the page file had.
        QCOMPARE(quantTables(jpeg), quality50Tables(grey));
        // A JPEG page kept quality 90's tables through writePage and any recoding, so quality 50
        // in the PDF proves a re-encode. A BMP page has no tables to compare.
        if (name.endsWith(QLatin1String(".jpg")))
            QVERIFY(quantTables(readAll(platform::nativePath(picture))) !=
                    quality50Tables(grey)); // re-encoded, not copied
        const QImage embedded = QImage::fromData(jpeg, "JPEG");
        QCOMPARE(embedded.size(), pixels);
        QCOMPARE(embedded.isGrayscale(), grey);
        // A quarter in from the top-left lies in the dark quarter and three quarters in lies in
        // the light area, so a flipped or shifted picture fails.
        QVERIFY(near(embedded.pixel(pixels.width() / 4, pixels.height() / 4), Dark, grey));
        QVERIFY(near(embedded.pixel(pixels.width() * 3 / 4, pixels.height() * 3 / 4), Light, grey));
    }

    // A JPEG page is re-encoded from its DCT coefficients: a page stored at quality 50, as every scanned
    // page is, keeps every coefficient (it decodes to the very same pixels), one of another quality gets
    // quality 50's tables and stays as close to its picture as compressing its pixels again would.
    void jpegPageCoefficients_data() {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<bool>("grey");
        QTest::newRow("quality 50, colour, partial blocks") << 50 << QSize(1001, 1403) << false;
        QTest::newRow("quality 50, grey") << 50 << QSize(850, 1100) << true;
        QTest::newRow("quality 90, colour, partial blocks") << 90 << QSize(1001, 1403) << false;
        QTest::newRow("quality 90, grey") << 90 << QSize(850, 1100) << true;
        QTest::newRow("quality 20, colour") << 20 << QSize(640, 480) << false;
    }
    void jpegPageCoefficients() {
        QFETCH(int, quality);
        QFETCH(QSize, pixels);
        QFETCH(bool, grey);
        platform::makePath(PageFolder);
        const QString picture = PageFolder + QStringLiteral("\\P0000123_0001.jpg");
        const QString source = platform::nativePath(picture);
        const QImage page = makeDetailedPage(pixels, grey);
        QString error;
        // pages::writeJpeg stores the page at the row's quality, so only the quality-50 rows
        // already have the tables the export uses.
        QVERIFY2(pages::writeJpeg(page, source, quality, &error), qPrintable(error));

        QVERIFY(PageToPdf(picture, Target, WriteCondition::PictureExists));
        // The JPEG as pdfimages -j extracts it from the PDF.
        const QByteArray jpeg = embeddedJpeg(platform::nativePath(Target));
        QCOMPARE(quantTables(jpeg), quality50Tables(grey));
        const QString extracted = drive->native(QStringLiteral("embedded.jpg"));
        // Written to a file because djpeg reads files; both JPEGs are then decoded by the same
        // decoder.
        writeAll(extracted, jpeg);
        const QByteArray embeddedPixels = djpeg(extracted), sourcePixels = djpeg(source);
        // QImage reads djpeg's PPM or PGM output, so the comparisons use exactly the pixels djpeg
        // produced.
        const QImage embedded = QImage::fromData(embeddedPixels), decoded = QImage::fromData(sourcePixels);
        QCOMPARE(embedded.size(), pixels);
        QCOMPARE(embedded.isGrayscale(), grey);
        if (quality == 50) {
            // At quality 50 the tables already match, so every coefficient must pass through
            // unchanged and decode to identical bytes.
            QVERIFY2(embeddedPixels == sourcePixels, "a quality-50 page lost coefficients");
        } else {
            // At other qualities the coefficients were requantised to quality 50's tables, so the
            // decoded bytes must differ.
            QVERIFY(embeddedPixels != sourcePixels);
            // The same picture compressed again from its decoded pixels, for comparison.
            const QString reencoded = drive->native(QStringLiteral("reencoded.jpg"));
            // The decoded source, compressed again from its pixels at quality 50, sets the
            // baseline error.
            writeAll(reencoded, pages::encodeJpeg(decoded, 50, &error));
            const double requantised = meanDifference(embedded, decoded);
            const double fromPixels = meanDifference(QImage::fromData(djpeg(reencoded)), decoded);
            // Requantising may be at most 5% worse than re-encoding from pixels, plus 0.2 of
            // slack; a baseline of 2.0 allows up to 2.3.
            QVERIFY2(requantised < 1.05 * fromPixels + 0.2,
                     qPrintable(QStringLiteral("%1 against %2").arg(requantised).arg(fromPixels)));
        }
    }

    // The rows expect PictureExists to write over any target, and TargetMissing to write only when
    // no target file exists.
    void writeCondition_data() {
        QTest::addColumn<WriteCondition>("condition");
        QTest::addColumn<bool>("olderTarget");
        QTest::addColumn<bool>("written");
        QTest::newRow("send: replaces an older target") << WriteCondition::PictureExists << true << true;
        QTest::newRow("send: new target") << WriteCondition::PictureExists << false << true;
        QTest::newRow("send all: keeps an older target") << WriteCondition::TargetMissing << true << false;
        QTest::newRow("send all: new target") << WriteCondition::TargetMissing << false << true;
    }
    void writeCondition() {
        QFETCH(WriteCondition, condition);
        QFETCH(bool, olderTarget);
        QFETCH(bool, written);
        // A 120x160 page, whose PDF page is 91.2 and 120 points, rounded to 91 x 120.
        const QString picture =
            writePage(QStringLiteral("P0000123_0001.jpg"), makePage(QSize(120, 160), false));
        const QString native = platform::nativePath(Target);
        const QByteArray older = "%PDF-1.4 an older page\n";
        // The older target is a short text that only starts like a PDF, so any rewrite changes its
        // bytes.
        if (olderTarget) writeAll(native, older);

        // The returned flag must say whether the target was written.
        QCOMPARE(PageToPdf(picture, Target, condition), written);
        const QByteArray now = readAll(native);
        if (written) {
            QVERIFY(now.startsWith("%PDF-") && now != older);
            QCOMPARE(pdfinfo(native).value(QStringLiteral("Page size")), QStringLiteral("91 x 120 pts"));
            // Owner read, owner write and other read must all be set; other permission bits are
            // masked out.
            QCOMPARE(QFileInfo(native).permissions() &
                         (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        } else {
            // A skipped write must leave the older bytes untouched.
            QCOMPARE(now, older);
        }
        // One entry either way: no temporary file survives a write or a skip.
        QCOMPARE(entries(Recipient), QStringList{QStringLiteral("P0000123_0001.pdf")});
    }

    // A page that cannot be read stops the export with the loader's message naming the page, whether or
    // not the target would have been written; the recipient folder stays as it was.
    void unreadablePicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no such file
        QTest::addColumn<WriteCondition>("condition");
        QTest::addColumn<bool>("olderTarget");
        QTest::addColumn<QString>("reason");
        // A valid 200x300 JPEG at quality 90, which the rows below cut or alter.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        makePage(QSize(200, 300), false).save(&buffer, "JPEG", 90);
        // The message text that every missing-page row expects.
        const QString missing = QStringLiteral("arquivo não encontrado");
        QTest::newRow("missing page, send")
            << "P0000123_0001.jpg" << QByteArray() << WriteCondition::PictureExists << false << missing;
        // A missing page raises the error even where TargetMissing would skip the write because a
        // target exists.
        QTest::newRow("missing page, send all, target present")
            << "P0000123_0001.jpg" << QByteArray() << WriteCondition::TargetMissing << true << missing;
        QTest::newRow("missing page, send, target present")
            << "P0000123_0001.jpg" << QByteArray() << WriteCondition::PictureExists << true << missing;
        // Half the file, so decoding runs out of data partway through the scan.
        QTest::newRow("JPEG cut short") << "P0000123_0001.jpg" << jpeg.left(jpeg.size() / 2)
                                        << WriteCondition::PictureExists << true << "incompleto";
        // chopped(2) drops the last two bytes, the end-of-image marker, but keeps all the
        // compressed data.
        QTest::newRow("JPEG without its end marker")
            << "P0000123_0001.jpg" << jpeg.chopped(2) << WriteCondition::PictureExists << false
            << "incompleto";
        // A marker in the middle of the compressed data: the decoder would fill the rest of the page in.
        QByteArray corrupt = jpeg;
        // The last start-of-scan marker plus half the bytes after it points halfway into the
        // compressed data. A marker at 600 in a 2000-byte file gives 600 + 700 = 1300.
        const qsizetype middle = corrupt.lastIndexOf(QByteArray("\xFF\xDA", 2)) +
                                 (corrupt.size() - corrupt.lastIndexOf(QByteArray("\xFF\xDA", 2))) / 2;
        corrupt[middle] = char(0xFF);
        corrupt[middle + 1] = char(0xD3);
        QTest::newRow("JPEG with corrupt data")
            << "P0000123_0001.jpg" << corrupt << WriteCondition::TargetMissing << false << "JPEG válida";
        // Plain text has no JPEG header at all, despite the .jpg name.
        QTest::newRow("not a picture") << "P0000123_0001.jpg" << QByteArray("just text\n")
                                       << WriteCondition::TargetMissing << false << "JPEG válida";
    }
    void unreadablePicture() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(WriteCondition, condition);
        QFETCH(bool, olderTarget);
        QFETCH(QString, reason);
        platform::makePath(PageFolder);
        const QString picture = PageFolder + QLatin1Char('\\') + name;
        // A null bytes value writes no file, which is how the missing-page rows are made.
        if (!bytes.isNull()) writeAll(platform::nativePath(picture), bytes);
        const QByteArray older = "%PDF-1.4 an older page\n";
        if (olderTarget) writeAll(platform::nativePath(Target), older);
        // Entries are taken before the call, so any file the failed export adds or removes shows.
        const QStringList before = entries(Recipient);

        const QString message = errorOf(picture, Target, condition);
        // The message must hold the page's Windows path in double quotes as well as the row's
        // reason.
        QVERIFY2(message.contains(QLatin1Char('"') + picture + QLatin1Char('"')), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(entries(Recipient), before);
        if (olderTarget) QCOMPARE(readAll(platform::nativePath(Target)), older);
    }

    // A target that cannot be written: the message names it, nothing is left behind and an older target
    // of that name stays as it was.
    void unwritableTarget_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<WriteCondition>("condition");
        // The target's folder does not exist; the entries comparison also catches that folder
        // being made.
        QTest::newRow("folder missing") << "C:\\ZELGED\\ARQUIVOS\\FALTA\\P0000123_0001.pdf"
                                        << "" << WriteCondition::PictureExists;
        // A non-empty directory holds the target's name, so it can be neither written over nor
        // removed in passing.
        QTest::newRow("a folder of that name") << Target << "folder" << WriteCondition::PictureExists;
        QTest::newRow("read-only folder") << Target << "read-only" << WriteCondition::PictureExists;
        QTest::newRow("read-only folder, send all") << Target << "read-only" << WriteCondition::TargetMissing;
        // A target on a drive other than C:.
        QTest::newRow("another drive") << "D:\\ARQUIVOS\\P0000123_0001.pdf"
                                       << "" << WriteCondition::PictureExists;
    }
    void unwritableTarget() {
        QFETCH(QString, target);
        QFETCH(QString, setup);
        QFETCH(WriteCondition, condition);
        const QString picture =
            writePage(QStringLiteral("P0000123_0001.jpg"), makePage(QSize(120, 160), false));
        const QString recipient = platform::nativePath(Recipient);
        const QByteArray older = "%PDF-1.4 an older page\n";
        if (setup == QLatin1String("folder")) {
            // mkpath of a child inside the directory makes it non-empty.
            QVERIFY(QDir(recipient).mkpath(QStringLiteral("P0000123_0001.pdf/inside")));
        } else if (setup == QLatin1String("read-only")) {
            // Permission bits do not stop root, so on root the row cannot fail as expected and is
            // skipped.
            if (::geteuid() == 0) QSKIP("root writes into read-only folders");
            // Only a PictureExists row gets an older target, which must survive the failed write.
            if (condition == WriteCondition::PictureExists) writeAll(platform::nativePath(Target), older);
            // With only owner read and execute, files in the folder can be listed and read, but
            // none created, renamed or removed.
            QVERIFY(QFile::setPermissions(recipient, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QStringList before = entries(Recipient);

        const QString message = errorOf(picture, target, condition);
        // Write permission is restored before any check, so a failing check cannot leave the
        // folder locked for cleanup.
        QFile::setPermissions(recipient, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The message must start with its fixed wording followed by the quoted target path.
        QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"") + target +
                                    QLatin1Char('"')),
                 qPrintable(message));
        QCOMPARE(entries(Recipient), before);
        // The directory with the target's name must still be there as a directory.
        if (setup == QLatin1String("folder")) QVERIFY(QFileInfo(platform::nativePath(Target)).isDir());
        if (setup == QLatin1String("read-only") && condition == WriteCondition::PictureExists)
            QCOMPARE(readAll(platform::nativePath(Target)), older);
    }

    // A page too small for a PDF page (under 3 points a side) is refused with a message, not written.
    void pageTooSmall() {
        // A 3x3 page gives 2.28 by 2.25 points, rounded to 2 x 2.
        const QString picture = writePage(QStringLiteral("P0000123_0001.jpg"), makePage(QSize(3, 3), false));
        const QString message = errorOf(picture, Target, WriteCondition::PictureExists);
        QVERIFY2(message.contains(QStringLiteral("tamanho de página")), qPrintable(message));
        // Nothing at all may be written to the recipient folder.
        QVERIFY(entries(Recipient).isEmpty());
    }
};

// Runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestPageToPdf)
#include "tst_pagetopdf.moc"
