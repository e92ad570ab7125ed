/*
 * Renders every page of a report into an in-memory PDF through the graphics printing path. The A4
 * sheet is laid out with zero margins, and graphicsTargetMm gives the text grid's rectangle in
 * millimetres. That rectangle is scaled to device units, and drawGraphicsPage paints each page
 * into it. The optional step callback can stop the run between pages.
 */
#include "reports/engine/pdfexport.h"

#include "reports/engine/graphicsroute.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace reports {

QByteArray reportPdf(const PageSource& source, const QString& title, Orientation orientation,
                     const Margins& margins, Lpp lpp, const std::function<bool()>& step, bool& cancelled) {
    cancelled = false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("ZELGED"));
        // Zero layout margins make the device size the full sheet, so the units-per-millimetre
        // ratios below come from the whole paper.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter;
        // A failed start returns an empty array with cancelled still false, which Salvar reports
        // as a write error.
        if (!painter.begin(&writer)) return {};
        const QSizeF paperMm = writer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        const QRectF mm = graphicsTargetMm(paperMm, QMarginsF(), margins, source.columns, source.defaultPitch,
                                           source.lines, lpp);
        const double perMmX = writer.width() / paperMm.width();
        const double perMmY = writer.height() / paperMm.height();
        const QRectF target(mm.x() * perMmX, mm.y() * perMmY, mm.width() * perMmX, mm.height() * perMmY);
        // Without a store, one page is still drawn.
        const int last = source.store ? source.store->lastPage() : 1;
        for (int page = 1; page <= last; ++page) {
            if (page > 1) writer.newPage();
            drawGraphicsPage(painter, source, page, target);
            if (step && !step()) {
                cancelled = true;
                painter.end();
                return {};
            }
        }
        painter.end();
    }
    return buffer.data();
}

} // namespace reports
