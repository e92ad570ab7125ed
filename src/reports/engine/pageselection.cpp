/*
 * Turns a page-selection text and a print layout into the page numbers a print writes, in order.
 * parsePageSelection expands the text's numbers and ranges, clipped to 1..lastPage. printSequence
 * takes that list, or every page when the text is blank. It filters the list, reverses it when
 * asked, then repeats it for the copies.
 */
#include "reports/engine/pageselection.h"

#include <QRegularExpression>

#include <algorithm>

namespace reports {

QList<int> parsePageSelection(const QString& selection, int lastPage) {
    QString text = selection;
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression dashes(QStringLiteral("-{2,}"));
    static const QRegularExpression commas(QStringLiteral(",{2,}"));
    text.replace(dashes, QStringLiteral("-"));
    text.replace(commas, QStringLiteral(","));
    QList<int> pages;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const int page = item.toInt();
            if (page >= 1 && page <= lastPage) pages << page;
            continue;
        }
        // Only what the report has is listed, so a range such as 1-999999999 costs nothing.
        const int from = qMax(1, item.left(dash).toInt());
        // An empty end reads as 0: "-3" lists 1 to 3 and "5-" lists nothing. With lastPage 4,
        // "3-9" lists 3 and 4.
        const int to = qMin(lastPage, item.mid(dash + 1).toInt());
        for (int page = from; page <= to; ++page)
            pages << page;
    }
    return pages;
}

QList<int> printSequence(const PrintLayout& layout, int lastPage) {
    QList<int> pages;
    if (layout.selection.trimmed().isEmpty()) {
        for (int page = 1; page <= lastPage; ++page)
            pages << page;
    } else {
        pages = parsePageSelection(layout.selection, lastPage);
    }
    if (layout.oddEven != OddEven::Todas) {
        // Impares keeps pages with remainder 1; any other filter keeps the even pages.
        const int keep = layout.oddEven == OddEven::Impares ? 1 : 0;
        pages.removeIf([keep](int page) { return page % 2 != keep; });
    }
    if (layout.reverse) std::reverse(pages.begin(), pages.end());
    // Copies below 1 print once. Pages 1-3 with 2 copies give 1,2,3,1,2,3 collated and 1,1,2,2,3,3
    // otherwise.
    const int copies = qMax(1, layout.copies);
    QList<int> sequence;
    sequence.reserve(pages.size() * copies);
    if (layout.collate) {
        for (int copy = 0; copy < copies; ++copy)
            sequence += pages;
    } else {
        for (int page : std::as_const(pages))
            for (int copy = 0; copy < copies; ++copy)
                sequence << page;
    }
    return sequence;
}

} // namespace reports
