// A scanned A4 page at 300 dpi (2480 x 3508), colour and grey, from the delivered bitmap to its page file
// on disk (BMP written, JPEG of quality 50 written under a temporary name and renamed, BMP removed), beside
// `cjpeg -quality 50` compressing the same bitmap in the same run. Prints both times and their ratio.
//
//   bench_scan [runs]        (default 7; the median of the runs counts)

#include "pages/imagefiles.h"
#include "pages/pagewriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// A page as a scanner delivers an office document: off-white paper with sensor noise, lines of dark
// "text", a coloured letterhead and a stamp.
QImage documentPage(bool colour) {
    // Three bytes per pixel, which the noise loop walks byte by byte.
    QImage page(2480, 3508, QImage::Format_RGB888);
    // 300 dpi per metre, as QImage stores it: 300 / 0.0254 ≈ 11811.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(QColor(244, 242, 236));
    // A fixed seed draws the same page on every call, so each run and both page kinds compress
    // identical content.
    QRandomGenerator random(20240315);
    QPainter painter(&page);
    painter.fillRect(180, 160, 2120, 260, QColor(30, 70, 140));
    painter.setPen(Qt::NoPen);
    for (int line = 0; line < 110; ++line) {
        // 110 lines at a 26 px pitch from y = 520; the last sits at 520 + 109 × 26 = 3354.
        const int y = 520 + line * 26;
        int x = 200;
        while (x < 2260) {
            // Words are 20 to 139 px wide, made of 9 px letter boxes every 14 px, with an 18 px
            // gap after each.
            const int word = 20 + int(random.bounded(120));
            painter.setBrush(QColor(25, 25, 30));
            for (int c = 0; c < word; c += 14)
                painter.drawRect(x + c, y + int(random.bounded(4)), 9, 14 + int(random.bounded(6)));
            x += word + 18;
        }
    }
    // Alpha 150 makes the stamp translucent. Its radius reaches up to y = 3010, over the last text
    // lines.
    painter.setBrush(QColor(170, 30, 40, 150));
    painter.drawEllipse(QPoint(1800, 3200), 190, 190);
    painter.end();
    for (int y = 0; y < page.height(); ++y) {
        uchar* row = page.scanLine(y);
        for (int i = 0; i < page.width() * 3; ++i) {
            // Each channel moves by -4 to +4 and is clamped: 253 + 4 = 257 becomes 255.
            const int v = row[i] + int(random.bounded(9)) - 4;
            row[i] = uchar(std::clamp(v, 0, 255));
        }
    }
    // The grey page is converted after the noise, so it carries the same noise in one channel.
    return colour ? page : page.convertToFormat(QImage::Format_Grayscale8);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper middle value.
    return v[v.size() / 2];
}

bool runCjpeg(const QString& bmp, const QString& out) {
    // Blocks until cjpeg ends. A failed start or a crash gives a negative value, so only exit code
    // 0 counts.
    return QProcess::execute(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QStringLiteral("50"),
                                                       QStringLiteral("-outfile"), out, bmp}) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir drive;
    if (!drive.isValid()) return 1;
    // Points the C: drive at the temporary directory, so the page folder below lands under it,
    // where its size is read later.
    qputenv("ZELGED_DRIVE_C", QFile::encodeName(drive.path()));
    const QString folder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5\\P0000001\\1");
    const QString bmp = drive.filePath(QStringLiteral("page.bmp"));
    const QString cjpegOut = drive.filePath(QStringLiteral("cjpeg.jpg"));

    std::printf("A4 page at 300 dpi (2480 x 3508) to its JPEG of quality 50 on disk; median of %d runs\n",
                runs);
    std::printf("%-8s %12s %12s %8s %12s %12s\n", "page", "ours (ms)", "cjpeg (ms)", "ratio", "ours (KiB)",
                "cjpeg (KiB)");
    bool allOk = true;
    double worst = 0;
    for (bool colour : {true, false}) {
        const QImage page = documentPage(colour);
        QString error;
        if (!pages::writeBmp(page, bmp, &error)) {
            std::fprintf(stderr, "bitmap: %s\n", qPrintable(error));
            return 1;
        }
        std::vector<double> ours, theirs;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            error = pages::writeScannedPage(page, folder, QStringLiteral("P0000001_0001"));
            ours.push_back(timer.nsecsElapsed() / 1e6);
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            // cjpeg's time includes starting its process, and it reads the BMP written before the
            // runs.
            timer.restart();
            if (!runCjpeg(bmp, cjpegOut)) {
                std::fprintf(stderr, "cjpeg failed\n");
                return 1;
            }
            theirs.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double a = median(ours), b = median(theirs);
        // Above 1 means ours is slower: 120 ms against 100 ms gives 1.20, the most the goal
        // allows.
        const double ratio = a / b;
        worst = std::max(worst, ratio);
        const qint64 ourSize =
            QFileInfo(drive.filePath(QStringLiteral("ZELGED/P231/2024/03/5/P0000001/1/P0000001_0001.jpg")))
                .size();
        std::printf("%-8s %12.1f %12.1f %8.2f %12.0f %12.0f\n", colour ? "colour" : "grey", a, b, ratio,
                    ourSize / 1024.0, QFileInfo(cjpegOut).size() / 1024.0);
        allOk = allOk && ratio <= 1.2;
    }
    std::printf("worst ratio %.2f (goal: at most 1.20) %s\n", worst, allOk ? "met" : "NOT MET");
    // The exit code is 0 whether the goal is met or not.
    return 0;
}
