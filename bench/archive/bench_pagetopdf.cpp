// PageToPdf of one scanned page, a 2480 x 3508 colour JPEG of quality 50 (an A4 sheet at 300 dpi, written
// as the scanner writes it), beside libjpeg-turbo's cjpeg compressing the same picture at quality 50, in one
// run. cjpeg cannot read JPEG files, so it is given the picture already decoded, as a PPM: the baseline is
// "read the pixels, compress at quality 50, write the file". PageToPdf reads the page's DCT coefficients,
// writes them again at quality 50 (unchanged for a quality-50 page) and writes a PDF around them; jpegtran
// doing that coefficient copy alone is shown beside, as are djpeg decoding the page and the pixel path
// (decode, compress at quality 50) that BMP pages and JPEGs the coefficient path does not take go through.
//
//   bench_pagetopdf [runs]        (default 5; median of the runs)

#include "archive/pagetopdf.h"
#include "pages/imagefiles.h"
#include "pages/pagewriter.h"
#include "pages/pictureload.h"
#include "platform/winpath.h"
#include "sheet.h"
#include "tempdrive.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QSize PageSize = bench::SheetSize;
const QString Picture = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5\\P0000001\\1\\P0000001_0001.jpg");
const QString Target = QStringLiteral("C:\\ZELGED\\ARQUIVOS\\P0000001_0001.pdf");

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Milliseconds of `work`, which returns false on failure.
double timed(const std::function<bool()>& work, const char* what) {
    QElapsedTimer t;
    t.start();
    if (!work()) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    TempDrive drive;

    const QString folder = Picture.left(Picture.lastIndexOf(QLatin1Char('\\')));
    platform::makePath(folder);
    platform::makePath(QStringLiteral("C:\\ZELGED\\ARQUIVOS"));
    const QString picture = platform::nativePath(Picture);
    QString error;
    if (!pages::writeJpeg(bench::makeSheet(), picture, pages::PageJpegQuality, &error)) {
        std::fprintf(stderr, "cannot write the page: %s\n", qPrintable(error));
        return 1;
    }
    // The same pixels, decoded, for cjpeg.
    const QString ppm = drive.native(QStringLiteral("sheet.ppm"));
    const QString cjpegOut = drive.native(QStringLiteral("sheet-cjpeg.jpg"));
    const QString djpegOut = drive.native(QStringLiteral("sheet-djpeg.ppm"));
    const QString jpegtranOut = drive.native(QStringLiteral("sheet-jpegtran.jpg"));
    if (!runTool(QStringLiteral("djpeg"), {QStringLiteral("-outfile"), ppm, picture})) {
        std::fprintf(stderr, "djpeg failed\n");
        return 1;
    }

    QList<double> program, cjpeg, djpeg, jpegtran, load, encode;
    for (int run = 0; run < runs; ++run) {
        program.append(
            timed([] { return archive::PageToPdf(Picture, Target, archive::WriteCondition::PictureExists); },
                  "PageToPdf"));
        cjpeg.append(timed(
            [&] {
                return runTool(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QStringLiteral("50"),
                                                         QStringLiteral("-outfile"), cjpegOut, ppm});
            },
            "cjpeg"));
        djpeg.append(timed(
            [&] {
                return runTool(QStringLiteral("djpeg"), {QStringLiteral("-outfile"), djpegOut, picture});
            },
            "djpeg"));
        jpegtran.append(timed(
            [&] {
                return runTool(QStringLiteral("jpegtran"),
                               {QStringLiteral("-copy"), QStringLiteral("none"), QStringLiteral("-outfile"),
                                jpegtranOut, picture});
            },
            "jpegtran"));
        // The pixel path's two steps.
        pages::PictureLoad loaded;
        load.append(timed(
            [&] {
                loaded = pages::loadPicture(Picture);
                return loaded.ok();
            },
            "loadPicture"));
        encode.append(
            timed([&] { return !pages::encodeJpeg(loaded.image, pages::PageJpegQuality, nullptr).isEmpty(); },
                  "encodeJpeg"));
    }

    const double p = median(program), c = median(cjpeg), d = median(djpeg);
    std::printf("page                  %dx%d colour JPEG q50, %lld bytes; PDF %lld bytes\n", PageSize.width(),
                PageSize.height(), QFile(picture).size(), QFile(platform::nativePath(Target)).size());
    std::printf("PageToPdf             %8.1f ms (median of %d)\n", p, runs);
    std::printf("  pixel path, for BMP pages and JPEGs the coefficient path does not take:\n");
    std::printf("  decode page         %8.1f ms (loadPicture)\n", median(load));
    std::printf("  encode q50          %8.1f ms (encodeJpeg)\n", median(encode));
    std::printf("cjpeg -quality 50     %8.1f ms (baseline: reads the decoded picture as PPM, compresses, "
                "writes; no JPEG decode)\n",
                c);
    std::printf("djpeg of the page     %8.1f ms (for reference: the decode cjpeg is spared)\n", d);
    std::printf("jpegtran -copy none   %8.1f ms (for reference: the coefficient copy alone, as a program)\n",
                median(jpegtran));
    std::printf("ratio                 %8.2f   (PageToPdf / cjpeg; goal: at most 1.3)\n",
                c > 0 ? p / c : 0.0);
    std::printf("ratio with decode     %8.2f   (PageToPdf / (djpeg + cjpeg))\n",
                c + d > 0 ? p / (c + d) : 0.0);
    return 0;
}
