#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The entries of an open report: one string per print operation, kept in ascending text order.
//
// Layout of an entry (characters counted from 1):
//   1-4   page, 4 digits with leading zeros
//   5-7   line, 3 digits
//   8-10  column, 3 digits
//   11-13 font code, 3 decimal digits (fontCodeOfFlags)
//   14    kind: 'T' text, 'B' box-drawing characters, 'C' printer control text, 'M' marked search hit
//   15-20 colour, 6 hexadecimal digits: red, green, blue
//   21-   the text
// Sorting the strings orders the report by page, line, column and font.
namespace reports {

constexpr QChar KindText = u'T';
constexpr QChar KindBox = u'B';
constexpr QChar KindControl = u'C';
constexpr QChar KindMark = u'M';

constexpr int EntryPrefixLength = 20;

struct Entry {
    int page = 1;
    int line = 1;
    int column = 1;
    int fontCode = 0;
    QChar kind = KindText;
    QRgb colour = 0xFF000000; // opaque black
    QString text;
};

// The entry string of `entry`; page, line, column and font code must fit their widths.
QString encodeEntry(const Entry& entry);

// Reads an entry string; false when it is shorter than its fixed part or a field is not a number.
bool decodeEntry(const QString& encoded, Entry& entry);

class EntryStore {
public:
    // Inserts keeping the order; an entry equal to others goes after them (duplicates are kept).
    void add(const QString& encoded);
    void add(const Entry& entry) { add(encodeEntry(entry)); }

    // Replaces every entry; `entries` is sorted here.
    void assign(QStringList entries);
    void clear() { m_entries.clear(); }

    const QStringList& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Number of pages: the page of the last entry, 1 when there is none.
    int lastPage() const;

    // Index range [first, end) of the entries of `page`, found by binary search.
    struct Range {
        qsizetype first = 0;
        qsizetype end = 0;
    };
    Range pageRange(int page) const;

private:
    QStringList m_entries;
};

} // namespace reports
