/*
 * Renders report entries onto QImage previews with the engine's page painter and checks where the
 * pixels land, then checks the graphics target rectangle and a saved PDF. The drawn helper puts
 * one entry on page 1 of a 20-column, 6-line page without continuous-paper decoration, and
 * inkBounds finds the box around its dark pixels. Together they fix the grid the assertions are
 * written against: a 15 px margin, 8 px cells at 10 cpi and 16 px lines. The zebra, box-drawing
 * and search-mark tests read single pixels at coordinates derived from that grid. The PDF test
 * runs pdfinfo, pdftotext and qpdf as external processes.
 */
#include "recordingui.h"
#include "reports/engine/graphicsroute.h"
#include "reports/engine/pagepainter.h"
#include "reports/engine/reltexto.h"
#include "smallreport.h"
#include "tempdrive.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

using namespace reports;

// The drawing of a page: the font, cells, pitch stretching, zebra bands, continuous paper, box-drawing
// entries, the search mark; the graphics target rectangle; the PDF save.
class TestPageDraw : public QObject {
    Q_OBJECT
private slots:
    void courierNewIsLiberationMono();
    void previewSizes();
    void textStaysInItsCells_data();
    void textStaysInItsCells();
    void zebraAndContinuousPaper();
    void boxDrawingAsLines();
    void searchMarkOnYellow();
    void graphicsTarget_data();
    void graphicsTarget();
    void pdfSave();

private:
    // The page with one entry, drawn at 100 % on paper without decoration.
    QImage drawn(int line, int column, int flags, const QString& text, QChar kind = KindText,
                 const SearchMark& mark = {});
    // Returns the smallest rectangle holding every pixel inside within whose gray level is below
    // 128, or an empty QRect when no pixel is that dark.
    static QRect inkBounds(const QImage& image, QRect within);
};

QImage TestPageDraw::drawn(int line, int column, int flags, const QString& text, QChar kind,
                           const SearchMark& mark) {
    EntryStore store;
    // A zero flags argument becomes 16, which the engine stores as the default 10 cpi, so callers
    // pass 0 for plain text; the colour is opaque black in ARGB.
    store.add(Entry{1, line, column, flags ? flags : 16, kind, 0xFF000000, text});
    // 20 columns by 6 lines at 10 cpi; previewPageSize without continuous paper then gives 20 * 8
    // + 30 = 190 by 6 * 16 + 30 = 126 pixels.
    PageSource source{&store, 20, 6, Pitch::S10cpp, {}};
    const QSize size = previewPageSize(source.columns, source.lines, false);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPreviewPage(painter, source, 1, PaperLook{false, false, Qt::white, Qt::black}, mark);
    return image;
}

QRect TestPageDraw::inkBounds(const QImage& image, QRect within) {
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Passes only where the host's font configuration resolves a request for Courier New to Liberation
// Mono, a fixed-pitch face.
void TestPageDraw::courierNewIsLiberationMono() {
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    const QFontInfo info(font);
    QCOMPARE(info.family(), QStringLiteral("Liberation Mono"));
    QVERIFY(info.fixedPitch());
}

void TestPageDraw::previewSizes() {
    // With continuous paper the width is 96 * 8 + 70 = 838 and the height 66 * 16 = 1056 with no
    // vertical margin, text starting at x 36; without it 15 px on every side gives 96 * 8 + 30 =
    // 798 by 66 * 16 + 30 = 1086.
    QCOMPARE(previewPageSize(96, 66, true), QSize(838, 1056));
    QCOMPARE(previewPageSize(96, 66, false), QSize(798, 1086));
    QCOMPARE(previewTextOrigin(true), QPointF(36, 0));
    QCOMPARE(previewTextOrigin(false), QPointF(15, 15));
}

// Cell width in pixels for each pitch: 8 at 10 cpi, doubled when expanded, 8 * 0.8333 at 12 cpi
// and halved at 20 cpi; the bold row checks that bold keeps the 12 cpi width.
void TestPageDraw::textStaysInItsCells_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<double>("cellWidth");
    QTest::newRow("default 10 cpi") << 0 << 8.0;
    QTest::newRow("expanded") << int(Expandido) << 16.0;
    QTest::newRow("12 cpi bold") << int(Comprimir12 | Negrito) << 8 * 0.8333;
    QTest::newRow("20 cpi") << int(Comprimir20) << 4.0;
}

void TestPageDraw::textStaysInItsCells() {
    QFETCH(int, flags);
    QFETCH(double, cellWidth);
    const QImage image = drawn(2, 3, flags, QStringLiteral("MMMM"));
    // Line 2, column 3: the cells start at (15 + 16, 15 + 16).
    const QRect ink = inkBounds(image, image.rect().adjusted(2, 2, -2, -2)); // inside the frame
    QVERIFY(!ink.isEmpty());
    const double left = 15 + 2 * 8;
    const double right = left + 4 * cellWidth;
    // The four M glyphs must start within half a cell after x 31 and end within half a cell before
    // the fourth cell's right edge; for expanded text that edge is 31 + 4 * 16 = 95.
    QVERIFY2(ink.left() >= left - 1 && ink.left() <= left + cellWidth / 2,
             qPrintable(QStringLiteral("left %1").arg(ink.left())));
    QVERIFY2(ink.right() < right + 1 && ink.right() >= right - cellWidth / 2,
             qPrintable(QStringLiteral("right %1 of %2").arg(ink.right()).arg(right)));
    QVERIFY(ink.top() >= 15 + 16);
    QVERIFY(ink.bottom() < 15 + 32);
}

void TestPageDraw::zebraAndContinuousPaper() {
    EntryStore store;
    PageSource source{&store, 96, 66, Pitch::S10cpp, {}};
    const QSize size = previewPageSize(96, 66, true);
    QImage image(size, QImage::Format_RGB32);
    // Blue first, so a white pixel read later proves the painter laid paper there.
    image.fill(Qt::blue);
    QPainter painter(&image);
    drawPreviewPage(painter, source, 1, PaperLook{true, true, Qt::white, Qt::black});
    painter.end();
    const QColor band = image.pixelColor(400, 8); // line 1
    QVERIFY(band.green() > band.red() && band != QColor(Qt::white));
    QCOMPARE(image.pixelColor(400, 24), QColor(Qt::white)); // line 2
    QCOMPARE(image.pixelColor(400, 40), band);              // line 3
    // Paper between the edge and the dotted line, a feed hole every three lines on both edges.
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
    QVERIFY(image.pixelColor(15, 24) != QColor(Qt::white));
    QVERIFY(image.pixelColor(size.width() - 16, 24 + 48) != QColor(Qt::white));
    QCOMPARE(image.pixelColor(15, 48), QColor(Qt::white));
}

// From the origin (15, 15) the first cell spans x 15-22 and the second x 23-30, each over y 15-30.
void TestPageDraw::boxDrawingAsLines() {
    const QImage image = drawn(1, 1, 0, QStringLiteral("─│"), KindBox);
    // "─": a line across the first cell's middle; "│": a line down the second cell's middle.
    const QRect first = inkBounds(image, QRect(15, 15, 8, 16));
    QCOMPARE(first.left(), 15);
    QVERIFY(first.right() >= 22);
    QVERIFY(first.height() <= 2);
    // The window starts at x 24, one pixel inside the second cell, so ink at the shared boundary
    // with the first cell is left out.
    const QRect second = inkBounds(image, QRect(24, 15, 7, 16));
    QVERIFY(second.width() <= 2);
    QCOMPARE(second.top(), 15);
    QVERIFY(second.bottom() >= 30);
}

void TestPageDraw::searchMarkOnYellow() {
    const QImage image = drawn(1, 1, 0, QStringLiteral("abcdef"), KindText, SearchMark{0, 2, 3});
    const auto yellow = [&](int x) { return image.pixelColor(x, 15 + 1) == QColor(Qt::yellow); };
    QVERIFY(!yellow(15 + 8 + 4));
    QVERIFY(yellow(15 + 16 + 1));
    QVERIFY(yellow(15 + 40 - 2));
    QVERIFY(!yellow(15 + 40 + 2));
    // A KindMark entry paints its cells yellow without any SearchMark.
    const QImage marked = drawn(1, 1, 0, QStringLiteral("ab"), KindMark);
    QCOMPARE(marked.pixelColor(15 + 1, 15 + 1), QColor(Qt::yellow));
}

// 96 columns at 10 cpi are 9.6 in = 243.84 mm and 66 lines are 11 in = 279.4 mm; the target starts
// at the larger of the margin and the unprintable offset.
void TestPageDraw::graphicsTarget_data() {
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("margin");
    // For A4 the width overflows by 243.84 / 190 ≈ 1.283 and the height by 279.4 / 277 ≈ 1.009, so
    // both sides shrink by 190 / 243.84, leaving a height of about 217.7 mm.
    QTest::addColumn<QRectF>("target");
    // A4 with 4.23 mm unprintable on each side: 9.6 x 11 inches do not fit 190 x 277 mm; the width's
    // overflow is the larger.
    QTest::newRow("A4, scaled down") << QSizeF(210, 297) << 4.23 << 10.0
                                     << QRectF(10, 10, 190, 279.4 / (243.84 / 190));
    // 300 x 400 mm leaves 280 x 380 mm inside 10 mm margins, room for 243.84 x 279.4 unscaled.
    QTest::newRow("fits as it is") << QSizeF(300, 400) << 0.0 << 10.0 << QRectF(10, 10, 243.84, 279.4);
    QTest::newRow("margin inside the unprintable offset")
        << QSizeF(300, 400) << 5.0 << 2.0 << QRectF(5, 5, 243.84, 279.4);
}

void TestPageDraw::graphicsTarget() {
    QFETCH(QSizeF, paper);
    QFETCH(double, offset);
    QFETCH(double, margin);
    QFETCH(QRectF, target);
    const QRectF rect =
        graphicsTargetMm(paper, QMarginsF(offset, offset, offset, offset),
                         Margins{margin, margin, margin, margin}, 96, Pitch::S10cpp, 66, Lpp::Seis);
    // Every coordinate must match within 1e-6 mm; on failure the message prints the rectangle
    // actually returned.
    QVERIFY2(
        qAbs(rect.x() - target.x()) < 1e-6 && qAbs(rect.y() - target.y()) < 1e-6 &&
            qAbs(rect.width() - target.width()) < 1e-6 && qAbs(rect.height() - target.height()) < 1e-6,
        qPrintable(
            QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
}

void TestPageDraw::pdfSave() {
    TempDrive drive;
    RecordingUi ui;
    TRelTexto engine;
    engine.PortaComunicacao = QStringLiteral("LPT1");
    engine.setUi(&ui);
    writeSmallReport(engine);
    // Saving C:\pequeno.RTX as PDF must produce pequeno.PDF, looked up through the TempDrive's
    // native path.
    QVERIFY(engine.Salvar(QStringLiteral("C:\\pequeno.RTX"), SaveType::Pdf));
    const QString pdf = drive.native(QStringLiteral("pequeno.PDF"));
    QVERIFY(QFile::exists(pdf));
    QProcess info;
    // pdfinfo must report two pages of A4 size, 595 x 841 or 842 points, and the report's title.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // waitForFinished returns false when the tool cannot be started, so a host without it fails
    // here.
    QVERIFY(info.waitForFinished());
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(text));
    QVERIFY(text.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))));
    QVERIFY(text.contains(QStringLiteral("Relatório pequeno")));
    QProcess toText;
    // With -layout the text keeps its columns; the output must hold RELATÓRIO, Página 2 and fim.
    toText.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(toText.waitForFinished());
    const QString words = QString::fromUtf8(toText.readAllStandardOutput());
    QVERIFY2(words.contains(QStringLiteral("RELATÓRIO")) && words.contains(QStringLiteral("Página 2")) &&
                 words.contains(QStringLiteral("fim")),
             qPrintable(words));
    QProcess check;
    // qpdf --check exits with 0 only when the file passes its structural checks.
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.exitCode(), 0);
}

QTEST_MAIN(TestPageDraw)
#include "tst_pagedraw.moc"
