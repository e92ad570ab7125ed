#pragma once

#include <QDate>
#include <QString>

// The small text rules the loaders share: trimming as the export files expect it, substrings by position,
// upper case of ASCII letters, and the conversions of dates, amounts and codes.
namespace importer {

// A field that cannot be converted. `text` is the offending text as the file holds it.
struct ConversionError {
    QString text;
    QString message; // Portuguese, naming the text
};

namespace text {

// Removes leading and trailing characters with code 32 or less (a no-break space is a character).
QString trim(const QString& s);
// Removes trailing characters with code 32 or less.
QString trimRight(const QString& s);
// The k characters of s from 1-based position p; shorter or empty when s ends early.
QString sub(const QString& s, int p, int k);
// ASCII letters a-z turned into A-Z; accented letters stay.
QString upper(const QString& s);
// Trimmed and without ".", "-" and "/".
QString clean(const QString& s);
// At most `width` characters.
inline QString cut(const QString& s, int width) {
    return s.size() > width ? s.left(width) : s;
}
// A code kept whole (a commitment number, a process code): one longer than `width` would name another
// record once cut, so it throws ConversionError naming the text, its length and `column`.
QString whole(const QString& s, int width, const QString& column);
// Substring test as CONTAINING does it: ASCII letters compared without case.
bool containing(const QString& haystack, const QString& needle);

// "d/m/yyyy" (day and month of one or two digits) read as a date. Throws ConversionError.
QDate readDate(const QString& dmy, const QString& shownText);
// DATE(x): the trimmed field written AAAAMMDD.
QDate dateFromField(const QString& field);
// VAL(x): "." becomes ",", the result is trimmed and read as a decimal number with "," as separator.
// Returns the number as plain decimal text ("1234.56", "-5", "1500"); more than 13 integer digits do not
// fit the amount columns. Throws ConversionError.
QString value(const QString& field);
// A whole number (blanks around allowed). Throws ConversionError.
int readInteger(const QString& field);

} // namespace text
} // namespace importer
