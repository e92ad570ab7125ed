#pragma once

#include "reports/engine/pagepainter.h"
#include "reports/engine/reporttypes.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// Graphics printing: every page drawn (Courier text on the page's character grid) into a rectangle of the
// paper.
namespace reports {

// Where a report page lands, in millimetres from the paper's top-left corner. It starts at the left and
// top margins, each reduced by the printer's unprintable offset on that side (not below 0), counted from
// the printable area; it is columns / default pitch inches wide and lines / lines per inch inches high.
// When that does not fit into the printable area less the margins, width and height are divided by the
// same factor, the larger of the two overflow ratios.
QRectF graphicsTargetMm(const QSizeF& paperMm, const QMarginsF& unprintableMm, const Margins& margins,
                        int columns, Pitch defaultPitch, int lines, Lpp lpp);

// Draws `page` stretched onto `target` (device coordinates of the painter): the page's
// columns x 8 by lines x 16 units, text only.
void drawGraphicsPage(QPainter& painter, const PageSource& source, int page, const QRectF& target);

} // namespace reports
