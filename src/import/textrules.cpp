/*
 * Text rules shared by the loaders: ASCII-only trimming, upper-casing and matching, 1-based
 * substrings, and conversion of file fields to dates, integers and decimal amounts. Every
 * conversion that fails throws ConversionError, carrying the text as shown and a message for the
 * operator.
 */
#include "import/textrules.h"

#include <QRegularExpression>

namespace importer::text {

namespace {

bool blank(QChar c) {
    // Every code up to 32 counts as blank, control characters included. Unicode spaces above that
    // are kept.
    return c.unicode() <= 32;
}

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

char16_t foldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

} // namespace

QString trim(const QString& s) {
    qsizetype start = 0, end = s.size();
    while (start < end && blank(s.at(start)))
        ++start;
    while (end > start && blank(s.at(end - 1)))
        --end;
    // When nothing is removed, the same string is returned without a copy.
    return start == 0 && end == s.size() ? s : s.mid(start, end - start);
}

QString trimRight(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && blank(s.at(end - 1)))
        --end;
    return end == s.size() ? s : s.left(end);
}

QString sub(const QString& s, int p, int k) {
    // Positions start at 1. A start past the end, or a length of zero or less, gives an empty
    // text, and mid clamps a length that runs past the end.
    if (p < 1 || k <= 0 || p > s.size()) return {};
    return s.mid(p - 1, k);
}

QString upper(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}

QString clean(const QString& s) {
    QString out = trim(s);
    out.remove(QLatin1Char('.'));
    out.remove(QLatin1Char('-'));
    out.remove(QLatin1Char('/'));
    return out;
}

QString whole(const QString& s, int width, const QString& column) {
    if (s.size() <= width) return s;
    throw ConversionError{s, QStringLiteral("'%1' tem %2 caracteres, mais do que os %3 do campo %4")
                                 .arg(s)
                                 .arg(s.size())
                                 .arg(width)
                                 .arg(column)};
}

bool containing(const QString& haystack, const QString& needle) {
    const qsizetype n = needle.size(), h = haystack.size();
    // An empty needle is found in any text. Letters are matched ignoring ASCII case only.
    if (n == 0) return true;
    for (qsizetype i = 0; i + n <= h; ++i) {
        qsizetype j = 0;
        while (j < n && foldAscii(haystack.at(i + j).unicode()) == foldAscii(needle.at(j).unicode()))
            ++j;
        if (j == n) return true;
    }
    return false;
}

QDate readDate(const QString& dmy, const QString& shownText) {
    const QStringList parts = trim(dmy).split(QLatin1Char('/'));
    QDate date;
    if (parts.size() == 3 && parts.at(0).size() <= 2 && parts.at(1).size() <= 2 && parts.at(2).size() <= 4 &&
        allDigits(parts.at(0)) && allDigits(parts.at(1)) && allDigits(parts.at(2))) {
        int year = parts.at(2).toInt();
        // A year of one or two digits gets 2000 added, so "5/3/7" gives 2007-03-05.
        if (parts.at(2).size() <= 2) year += 2000; // a two-digit year belongs to this century
        if (year >= 1) date = QDate(year, parts.at(1).toInt(), parts.at(0).toInt());
    }
    if (!date.isValid())
        throw ConversionError{shownText, QStringLiteral("'%1' não é uma data válida").arg(shownText)};
    return date;
}

QDate dateFromField(const QString& field) {
    const QString x = trim(field);
    // The field is read as YYYYMMDD: "20150305" becomes "05/03/2015". A shorter field yields
    // missing parts and so an error.
    return readDate(sub(x, 7, 2) + QLatin1Char('/') + sub(x, 5, 2) + QLatin1Char('/') + sub(x, 1, 4), x);
}

QString value(const QString& field) {
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:,(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QString shown = trim(field);
    // Dots become commas so that either can be the decimal sign. A text using both, such as
    // "1.234,5", therefore fails to match.
    const QString x = trim(QString(field).replace(QLatin1Char('.'), QLatin1Char(',')));
    const auto m = number.match(x);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        throw ConversionError{shown, QStringLiteral("'%1' não é um valor numérico válido").arg(shown)};
    // Plain decimal digits, the exponent applied by moving the point.
    QString digits = m.captured(2) + m.captured(3);
    // The exponent moves the point. For "-12.5e2", the digits are "125" and the point moves to 4,
    // giving "-1250". For "3e-2", the point moves to -1, a zero is put in front, and the result is
    // "0.03".
    qsizetype point = m.captured(2).size() + (m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    if (point > digits.size()) digits.append(QString(point - digits.size(), QLatin1Char('0')));
    QString integer = digits.left(point);
    const QString fraction = digits.mid(point);
    while (integer.size() > 1 && integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    if (integer.isEmpty()) integer = QStringLiteral("0");
    // The amount columns hold 15 digits, 2 of them decimals.
    if (integer.size() > 13)
        throw ConversionError{shown, QStringLiteral("'%1' está fora da faixa de valores aceita").arg(shown)};
    // Only a minus sign is kept; a plus sign is dropped.
    QString out = m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    out += integer;
    if (!fraction.isEmpty()) out += QLatin1Char('.') + fraction;
    return out;
}

int readInteger(const QString& field) {
    const QString x = trim(field);
    bool ok = false;
    // An empty text, a non-digit or a value outside int's range makes toInt fail, and a
    // ConversionError is thrown.
    const int v = x.toInt(&ok, 10);
    if (!ok) throw ConversionError{x, QStringLiteral("'%1' não é um número inteiro válido").arg(x)};
    return v;
}

} // namespace importer::text
