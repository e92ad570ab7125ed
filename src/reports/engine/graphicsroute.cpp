/*
 * Places a report page on the paper in millimetres, then draws it by scaling the page's unit grid
 * into that rectangle through the shared entry painter.
 */
#include "reports/engine/graphicsroute.h"

#include "reports/engine/fontcodes.h"

#include <QPainter>

namespace reports {

QRectF graphicsTargetMm(const QSizeF& paperMm, const QMarginsF& unprintableMm, const Margins& margins,
                        int columns, Pitch defaultPitch, int lines, Lpp lpp) {
    constexpr double MmPerInch = 25.4;
    // Example: a 10 mm left margin with 4 mm unprintable leaves 6 mm from the printable edge, so x
    // = 4 + 6 = 10 mm; a 3 mm margin gives x = 4.
    const double left = qMax(0.0, margins.Left - unprintableMm.left());
    const double top = qMax(0.0, margins.Top - unprintableMm.top());
    const double right = qMax(0.0, margins.Right - unprintableMm.right());
    const double bottom = qMax(0.0, margins.Bottom - unprintableMm.bottom());
    const double printableWidth = paperMm.width() - unprintableMm.left() - unprintableMm.right();
    const double printableHeight = paperMm.height() - unprintableMm.top() - unprintableMm.bottom();
    const double availableWidth = printableWidth - left - right;
    const double availableHeight = printableHeight - top - bottom;

    double width = double(columns) / charactersPerInch(defaultPitch) * MmPerInch;
    // 96 columns at 10 cpi are 243.84 mm wide and 66 lines at 6 per inch are 279.4 mm high; any
    // Lpp other than Seis counts as 8 per inch.
    double height = double(lines) / (lpp == Lpp::Seis ? 6 : 8) * MmPerInch;
    // Nothing is shrunk when the margins leave no positive area.
    if (availableWidth > 0 && availableHeight > 0 && (width > availableWidth || height > availableHeight)) {
        const double factor = qMax(width / availableWidth, height / availableHeight);
        width /= factor;
        height /= factor;
    }
    return {unprintableMm.left() + left, unprintableMm.top() + top, width, height};
}

void drawGraphicsPage(QPainter& painter, const PageSource& source, int page, const QRectF& target) {
    painter.save();
    painter.translate(target.topLeft());
    // Each axis has its own scale, so the page can stretch unevenly to fill the target.
    painter.scale(target.width() / (source.columns * CellWidth),
                  target.height() / (source.lines * CellHeight));
    drawEntries(painter, source, page, QPointF(0, 0));
    painter.restore();
}

} // namespace reports
