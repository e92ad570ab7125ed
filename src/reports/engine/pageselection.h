#pragma once

#include "reports/engine/reporttypes.h"

#include <QList>
#include <QString>

// Which pages a print writes, and in which order.
namespace reports {

// The pages a selection text lists, in its order: numbers and ranges "a-b" separated by commas, after
// every blank is removed and doubled "-" and "," are made single ("1,,3--5" lists 1, 3, 4, 5). Numbers
// below 1 and above `lastPage` are dropped; a range whose start lies after its end lists nothing.
QList<int> parsePageSelection(const QString& selection, int lastPage);

// How a print is laid out: the copies, collated or not, the order and the odd/even filter.
struct PrintLayout {
    QString selection; // empty: every page
    int copies = 1;
    bool collate = true;
    bool reverse = false;
    OddEven oddEven = OddEven::Todas;
};

// The pages in the order they are printed: the selection (or 1 to `lastPage`), the odd/even filter
// applied, walked backwards when reversed; collated, the whole run `copies` times, otherwise each page
// `copies` times before the next.
QList<int> printSequence(const PrintLayout& layout, int lastPage);

} // namespace reports
