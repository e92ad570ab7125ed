#pragma once

#include "reports/engine/entrystore.h"
#include "reports/engine/placeholders.h"
#include "reports/engine/reporttypes.h"

#include <QColor>
#include <QPointF>
#include <QSize>

class QPainter;

// The drawing of a report page with QPainter, on any paint device. Coordinates are page units: a
// character cell is 8 x 16 units (one unit is one pixel at 100 %). The font is "Courier New" 10 points at
// 96 dots per inch (13 1/3 units high), fixed pitch; each text is stretched horizontally to its number of
// characters times its pitch's width, so columns line up whatever the font's own width.
namespace reports {

struct PageSource {
    const EntryStore* store = nullptr;
    int columns = 96;
    int lines = 66;
    Pitch defaultPitch = Pitch::S10cpp;
    PlaceholderValues values;
};

// A found text shown on a yellow background: `length` characters from `offset` of entry `entryIndex`
// (an index into the store's entries); none when entryIndex is -1.
struct SearchMark {
    qsizetype entryIndex = -1;
    int offset = 0;
    int length = 0;
};

// How the preview shows the paper.
struct PaperLook {
    bool remalina = true; // continuous paper: 70 units wider, dotted lines, feed holes
    bool zebra = true;    // odd lines on a light green band
    QColor paper = Qt::white;
    QColor ink = Qt::black; // replaces black texts
};

constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
constexpr int RemalinaExtraWidth = 70;
constexpr int RemalinaDottedLine = 31; // from each side
constexpr int RemalinaTextLeft = 36;
constexpr int PlainBorder = 15;

// The page picture of the preview: with remalina columns x 8 + 70 by lines x 16, without it
// columns x 8 + 30 by lines x 16 + 30.
QSize previewPageSize(int columns, int lines, bool remalina);

// Where the first cell lies on the preview page picture: (36, 0) with remalina, (15, 15) without.
QPointF previewTextOrigin(bool remalina);

// The preview page: paper, its decoration, and the page's entries.
void drawPreviewPage(QPainter& painter, const PageSource& source, int page, const PaperLook& look,
                     const SearchMark& mark = {});

// The page's entries alone, the first cell at `origin`: texts ('T'), box-drawing characters as line
// segments in their cells ('B'), marked hits on yellow ('M'); control entries are not drawn. With `ink`
// valid, black texts take that colour. Entries that cannot be decoded are skipped.
void drawEntries(QPainter& painter, const PageSource& source, int page, QPointF origin,
                 const QColor& ink = QColor(), const SearchMark& mark = {});

} // namespace reports
