/*
 * Paints report pages in page units. drawPreviewPage draws the paper picture and its decoration,
 * then passes the text origin to drawEntries, which the graphics route also calls directly.
 * drawEntries decodes each entry in the page's range, sizes its cells from its pitch, and sends it
 * to drawText or drawBoxes. Every call shares one cache of eight styled Courier New fonts, built
 * on first use.
 */
#include "reports/engine/pagepainter.h"

#include "reports/engine/fontcodes.h"
#include "reports/engine/textencoding.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <array>

namespace reports {

namespace {

// Fonts are made at three times the drawing size and the painter scaled by a third: a pixel size is a
// whole number, and 40 / 3 is the 13 1/3 units of 10 points at 96 dots per inch.
constexpr int FontPixelSize = 40;
constexpr double FontScale = 1.0 / 3.0;

const QColor ZebraGreen(222, 244, 222);
const QColor SearchYellow(Qt::yellow);

// ascent and descent are already in drawing units: the font metrics times FontScale.
struct StyledFont {
    QFont font;
    double ascent = 0;
    double descent = 0;
};

// The eight styles (bold, italic, underline) of the report font.
const StyledFont& styledFont(int flags) {
    // Built once, on the first call, for every combination of the three style flags; the lookup
    // masks off all other flags, so pitch bits do not change the index.
    static std::array<StyledFont, 8> fonts = [] {
        std::array<StyledFont, 8> made;
        for (int style = 0; style < 8; ++style) {
            QFont font(QStringLiteral("Courier New"));
            font.setStyleHint(QFont::TypeWriter);
            font.setFixedPitch(true);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setKerning(false);
            font.setPixelSize(FontPixelSize);
            font.setBold(style & Negrito);
            font.setItalic(style & Italico);
            font.setUnderline(style & Sublinhado);
            const QFontMetricsF metrics(font);
            made[size_t(style)] = {font, metrics.ascent() * FontScale, metrics.descent() * FontScale};
        }
        return made;
    }();
    return fonts[size_t(flags & (Negrito | Italico | Sublinhado))];
}

// Arms of a box-drawing character: 0 none, 1 single line, 2 double line; left, right, up, down.
struct Arms {
    char16_t c;
    quint8 left, right, up, down;
};

// The box-drawing characters this painter can draw as lines; any character not listed is drawn as
// text instead.
constexpr std::array<Arms, 22> BoxArms{{
    {0x2500, 1, 1, 0, 0}, {0x2502, 0, 0, 1, 1}, {0x250C, 0, 1, 0, 1}, {0x2510, 1, 0, 0, 1},
    {0x2514, 0, 1, 1, 0}, {0x2518, 1, 0, 1, 0}, {0x251C, 0, 1, 1, 1}, {0x2524, 1, 0, 1, 1},
    {0x252C, 1, 1, 0, 1}, {0x2534, 1, 1, 1, 0}, {0x253C, 1, 1, 1, 1}, {0x2550, 2, 2, 0, 0},
    {0x2551, 0, 0, 2, 2}, {0x2554, 0, 2, 0, 2}, {0x2557, 2, 0, 0, 2}, {0x255A, 0, 2, 2, 0},
    {0x255D, 2, 0, 2, 0}, {0x2560, 0, 2, 2, 2}, {0x2563, 2, 0, 2, 2}, {0x2566, 2, 2, 0, 2},
    {0x2569, 2, 2, 2, 0}, {0x256C, 2, 2, 2, 2},
}};

const Arms* armsOf(QChar c) {
    for (const Arms& arms : BoxArms)
        if (arms.c == c.unicode()) return &arms;
    return nullptr;
}

void drawArm(QPainter& painter, QPointF centre, QPointF end, quint8 kind, bool horizontal) {
    if (kind == 1) {
        painter.drawLine(centre, end);
        return;
    }
    const QPointF shift = horizontal ? QPointF(0, 1.5) : QPointF(1.5, 0);
    painter.drawLine(centre - shift, end - shift);
    painter.drawLine(centre + shift, end + shift);
}

void drawText(QPainter& painter, const QString& text, int flags, QRectF cell) {
    const StyledFont& styled = styledFont(flags);
    const double natural = QFontMetricsF(styled.font).horizontalAdvance(text);
    // Empty or zero-width text is skipped, which also avoids a division by zero in the scale
    // below.
    if (natural <= 0) return;
    // Centres ascent plus descent in the 16-unit cell: with ascent 10 and descent 3 the baseline
    // falls 1.5 + 10 = 11.5 units below the cell top.
    const double baseline = cell.top() + (CellHeight - styled.ascent - styled.descent) / 2 + styled.ascent;
    painter.save();
    painter.setFont(styled.font);
    painter.translate(cell.left(), baseline);
    // The translation comes before the scaling, so the baseline stays in page units; x is
    // stretched until the natural width fills the cell, and y shrinks by the third the font was
    // enlarged by.
    painter.scale(cell.width() / natural, FontScale);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

void drawBoxes(QPainter& painter, const QString& text, int flags, QPointF topLeft, double cellWidth) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QRectF cell(topLeft.x() + double(i) * cellWidth, topLeft.y(), cellWidth, CellHeight);
        const Arms* arms = armsOf(text.at(i));
        if (!arms) {
            // A character without arms goes through boxToPlain and is drawn as text in its own
            // cell.
            drawText(painter, boxToPlain(text.mid(i, 1)), flags, cell);
            continue;
        }
        const QPointF centre = cell.center();
        if (arms->left) drawArm(painter, centre, QPointF(cell.left(), centre.y()), arms->left, true);
        if (arms->right) drawArm(painter, centre, QPointF(cell.right(), centre.y()), arms->right, true);
        if (arms->up) drawArm(painter, centre, QPointF(centre.x(), cell.top()), arms->up, false);
        if (arms->down) drawArm(painter, centre, QPointF(centre.x(), cell.bottom()), arms->down, false);
    }
}

} // namespace

QSize previewPageSize(int columns, int lines, bool remalina) {
    // For 96 columns by 66 lines this gives 838 x 1056 with remalina and 798 x 1086 without.
    if (remalina) return {columns * CellWidth + RemalinaExtraWidth, lines * CellHeight};
    return {columns * CellWidth + 2 * PlainBorder, lines * CellHeight + 2 * PlainBorder};
}

QPointF previewTextOrigin(bool remalina) {
    return remalina ? QPointF(RemalinaTextLeft, 0) : QPointF(PlainBorder, PlainBorder);
}

void drawPreviewPage(QPainter& painter, const PageSource& source, int page, const PaperLook& look,
                     const SearchMark& mark) {
    const QSize size = previewPageSize(source.columns, source.lines, look.remalina);
    const QPointF origin = previewTextOrigin(look.remalina);
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), size), look.paper);
    if (look.zebra) {
        const double left = look.remalina ? RemalinaDottedLine : origin.x();
        const double width =
            look.remalina ? size.width() - 2 * RemalinaDottedLine : source.columns * CellWidth;
        for (int line = 1; line <= source.lines; line += 2)
            painter.fillRect(QRectF(left, origin.y() + (line - 1) * CellHeight, width, CellHeight),
                             ZebraGreen);
    }
    if (look.remalina) {
        painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        painter.drawLine(QPointF(RemalinaDottedLine, 0), QPointF(RemalinaDottedLine, size.height()));
        painter.drawLine(QPointF(size.width() - RemalinaDottedLine, 0),
                         QPointF(size.width() - RemalinaDottedLine, size.height()));
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.setBrush(QColor(236, 236, 236));
        painter.setRenderHint(QPainter::Antialiasing, true);
        const double radius = 5;
        // One feed hole every three lines, the first 24 units down and then every 48, centred in
        // each outer strip; the loop stops before a hole would cross the bottom, which gives 22
        // per side for 66 lines.
        for (int line = 0; line < source.lines; line += 3) {
            const double y = line * CellHeight + 1.5 * CellHeight;
            if (y + radius > size.height()) break;
            painter.drawEllipse(QPointF(RemalinaDottedLine / 2.0, y), radius, radius);
            painter.drawEllipse(QPointF(size.width() - RemalinaDottedLine / 2.0, y), radius, radius);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    } else {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by half a unit so the 1-unit frame falls on whole pixels at 100 %.
        painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    }
    // Restored before the entries are drawn, so the pen, brush and render hints set here do not
    // reach them.
    painter.restore();
    drawEntries(painter, source, page, origin, look.ink, mark);
}

void drawEntries(QPainter& painter, const PageSource& source, int page, QPointF origin, const QColor& ink,
                 const SearchMark& mark) {
    if (!source.store) return;
    const QStringList& entries = source.store->entries();
    const EntryStore::Range range = source.store->pageRange(page);
    const double defaultWidth = widthFactor(source.defaultPitch);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Entry entry;
    for (qsizetype i = range.first; i < range.end; ++i) {
        // Undecodable and control entries are skipped, so neither is ever drawn.
        if (!decodeEntry(entries.at(i), entry) || entry.kind == KindControl) continue;
        const int flags = flagsOfFontCode(entry.fontCode);
        // Letter width relative to the default pitch: with a default of S10cpp, an S17cpp entry
        // gets 8 x 0.5848 ≈ 4.68 units per character; with a default of S12cpp, an S10cpp entry
        // gets about 9.6.
        const double cellWidth =
            CellWidth * widthFactor(pitchOfFlags(flags, source.defaultPitch)) / defaultWidth;
        // Columns are always counted in 8-unit default-pitch cells, whatever the entry's own
        // pitch.
        const QPointF topLeft(origin.x() + (entry.column - 1) * CellWidth,
                              origin.y() + (entry.line - 1) * CellHeight);
        // Placeholders are replaced first, so the box and any search mark use the length of the
        // replaced text.
        const QString text = replacePlaceholders(entry.text, source.values);
        const QRectF box(topLeft, QSizeF(cellWidth * double(text.size()), CellHeight));
        QColor colour = QColor::fromRgb(entry.colour);
        // Only a stored RGB of zero is replaced; the alpha byte is ignored.
        if (ink.isValid() && (entry.colour & 0xFFFFFF) == 0) colour = ink;

        if (entry.kind == KindMark) painter.fillRect(box, SearchYellow);
        // The mark's offset and length count characters of the replaced text, scaled by this
        // entry's cell width; the yellow is filled before the text, so the text stays on top.
        if (i == mark.entryIndex && mark.length > 0)
            painter.fillRect(QRectF(topLeft.x() + cellWidth * mark.offset, topLeft.y(),
                                    cellWidth * mark.length, CellHeight),
                             SearchYellow);
        painter.setPen(QPen(colour, 1));
        if (entry.kind == KindBox)
            drawBoxes(painter, text, flags, topLeft, cellWidth);
        else
            drawText(painter, text, flags, box);
    }
    painter.restore();
}

} // namespace reports
