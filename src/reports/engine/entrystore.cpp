/*
 * Encodes report entries as fixed-width strings and keeps them in a sorted list, so text order is
 * page, line, column and font order. add and assign keep that order. lastPage and pageRange depend
 * on it: one reads the last entry's four leading page digits, the other binary-searches on them.
 */
#include "reports/engine/entrystore.h"

#include <algorithm>

namespace reports {

namespace {

QString pagePrefix(int page) {
    return QStringLiteral("%1").arg(page, 4, 10, QLatin1Char('0'));
}

// True only when each of the `count` characters is an ASCII digit, because isDigit alone also
// accepts digits of other scripts; the caller must make sure those characters exist.
bool digitsAt(const QString& text, int from, int count, int& value) {
    bool ok = false;
    for (int i = from; i < from + count; ++i)
        if (!text.at(i).isDigit() || text.at(i).unicode() > 0x7F) return false;
    value = text.mid(from, count).toInt(&ok);
    return ok;
}

} // namespace

QString encodeEntry(const Entry& entry) {
    const QColor colour = QColor::fromRgb(entry.colour);
    QString text;
    text.reserve(EntryPrefixLength + entry.text.size());
    text += QStringLiteral("%1%2%3%4")
                .arg(entry.page, 4, 10, QLatin1Char('0'))
                .arg(entry.line, 3, 10, QLatin1Char('0'))
                .arg(entry.column, 3, 10, QLatin1Char('0'))
                .arg(entry.fontCode, 3, 10, QLatin1Char('0'));
    text += entry.kind;
    text += QStringLiteral("%1%2%3")
                .arg(colour.red(), 2, 16, QLatin1Char('0'))
                .arg(colour.green(), 2, 16, QLatin1Char('0'))
                .arg(colour.blue(), 2, 16, QLatin1Char('0'))
                .toUpper();
    text += entry.text;
    return text;
}

bool decodeEntry(const QString& encoded, Entry& entry) {
    if (encoded.size() < EntryPrefixLength) return false;
    Entry decoded;
    if (!digitsAt(encoded, 0, 4, decoded.page) || !digitsAt(encoded, 4, 3, decoded.line) ||
        !digitsAt(encoded, 7, 3, decoded.column) || !digitsAt(encoded, 10, 3, decoded.fontCode))
        return false;
    // Three digits allow up to 999, but a font code is a flag byte, so anything above 255 is
    // refused.
    if (decoded.fontCode > 255) return false;
    decoded.kind = encoded.at(13);
    bool ok = false;
    const uint rgb = encoded.mid(14, 6).toUInt(&ok, 16);
    if (!ok) return false;
    // The stored colour has no alpha, so every decoded colour is opaque.
    decoded.colour = 0xFF000000u | rgb;
    decoded.text = encoded.mid(EntryPrefixLength);
    // `entry` is written only on success, so a failed decode leaves the caller's value as it was.
    entry = decoded;
    return true;
}

void EntryStore::add(const QString& encoded) {
    // Reports are written page by page, line by line: the place is nearly always the end.
    if (m_entries.isEmpty() || m_entries.last() <= encoded) {
        m_entries.append(encoded);
        return;
    }
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), encoded);
    m_entries.insert(at, encoded);
}

void EntryStore::assign(QStringList entries) {
    std::stable_sort(entries.begin(), entries.end());
    m_entries = std::move(entries);
}

int EntryStore::lastPage() const {
    if (m_entries.isEmpty()) return 1;
    int page = 1;
    const QString& last = m_entries.last();
    // The last entry holds the highest page because pages are zero-padded to four digits; a page
    // of 0000 still counts as 1.
    if (last.size() < 4 || !digitsAt(last, 0, 4, page)) return 1;
    return qMax(1, page);
}

EntryStore::Range EntryStore::pageRange(int page) const {
    const QString from = pagePrefix(page);
    const QString to = pagePrefix(page + 1);
    // For page 3 the search runs from "0003" to "0004", and every entry starting with 0003 sorts
    // between the two.
    const auto begin = std::lower_bound(m_entries.begin(), m_entries.end(), from);
    const auto end = std::lower_bound(begin, m_entries.end(), to);
    return {qsizetype(begin - m_entries.begin()), qsizetype(end - m_entries.begin())};
}

} // namespace reports
