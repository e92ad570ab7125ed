/*
 * Lists a folder's page files and reads and forms their "<process>_NNNN" names.
 */
#include "pages/pagefiles.h"

#include "platform/winpath.h"

namespace pages {

QStringList pageEntries(const QString& windowsFolder) {
    QStringList pages;
    // The folder is trimmed before use; a blank or missing folder gives an empty list.
    if (windowsFolder.trimmed().isEmpty() || !platform::dirExists(windowsFolder.trimmed())) return pages;
    for (const QString& name : platform::entryList(windowsFolder.trimmed(), QStringLiteral("*.JPG"),
                                                   QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString trimmed = name.trimmed();
        // Names are trimmed first, and any still holding a blank are skipped.
        if (!trimmed.contains(QLatin1Char(' '))) pages.append(trimmed);
    }
    return pages;
}

int pageNumberOf(const QString& entry) {
    const QString name = entry.trimmed();
    // Without "_", this is -1, so the digits are read from the start: "12.jpg" gives 12.
    const int underscore = name.lastIndexOf(QLatin1Char('_'));
    const int from = underscore + 1;
    int dot = name.indexOf(QLatin1Char('.'), from);
    if (dot < 0) dot = name.size();
    const QString digits = name.mid(from, dot - from);
    // At most nine digits keeps toInt within int; "P0000001_0012.jpg" yields "0012", so 12.
    if (digits.isEmpty() || digits.size() > 9) return -1;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    return digits.toInt();
}

int highestPage(const QStringList& entries) {
    // Entries without a number return -1 and never pass the starting 0.
    int highest = 0;
    for (const QString& entry : entries)
        highest = qMax(highest, pageNumberOf(entry));
    return highest;
}

QString pageBaseName(const QString& process, int page) {
    // rightJustified pads but never cuts: 12345 stays "12345".
    return process.trimmed() + QLatin1Char('_') + QString::number(page).rightJustified(4, QLatin1Char('0'));
}

} // namespace pages
