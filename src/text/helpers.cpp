#include "text/helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

qint64 RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (v >= limit) return std::numeric_limits<qint64>::max();
    if (v <= -limit) return std::numeric_limits<qint64>::min();
    const double below = std::floor(v);
    const double fraction = v - below; // exact for doubles
    double result = below;
    if (fraction > 0.5)
        result = below + 1;
    else if (fraction == 0.5)
        result = std::fmod(below, 2.0) == 0 ? below : below + 1;
    return static_cast<qint64>(result);
}

QString PadZeros(const QString& text, int width) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    if (trimmed.size() >= width) return trimmed;
    return QString(width - trimmed.size(), QLatin1Char('0')) + trimmed;
}

QString RemoveChar(const QString& text, QChar c) {
    QString result = text.trimmed();
    result.remove(c);
    return result;
}

int LastPos(QChar c, const QString& text) {
    return int(text.lastIndexOf(c)) + 1;
}

QString ReplaceChar(const QString& text, QChar c, QChar replacement) {
    QString result = text;
    result.replace(c, replacement);
    return result;
}

namespace {

// `value` rounded to `decimals` places as decimal digits: integer digits (at least one) and exactly
// `decimals` fraction digits.
struct DecimalText {
    bool negative = false;
    QString integer;
    QString fraction;
};

DecimalText toDecimal(double value, int decimals) {
    DecimalText d;
    // 15 significant digits: what a double reliably holds, and what the operators' amounts were typed as.
    const QString scientific = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(ePos);
    digits.remove(QLatin1Char('.'));
    int point = scientific.mid(ePos + 1).toInt() + 1; // digits before the decimal point
    if (value == 0) point = 1;
    if (point < 1) {
        digits.prepend(QString(1 - point, QLatin1Char('0')));
        point = 1;
    }
    const int keep = point + decimals;
    if (digits.size() < keep) digits.append(QString(keep - digits.size(), QLatin1Char('0')));
    const bool roundUp = digits.size() > keep && digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i >= 0) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        } else {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    d.integer = digits.left(point);
    while (d.integer.size() > 1 && d.integer.at(0) == QLatin1Char('0'))
        d.integer.remove(0, 1);
    d.fraction = digits.mid(point);
    // A value that rounds to zero is shown without a sign ("0,00", not "-0,00").
    const bool allZero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0'; });
    d.negative = value < 0 && !allZero;
    return d;
}

// Brazilian separators: "." between thousands, "," before the decimals.
QString brazilian(double value, int decimals) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const DecimalText d = toDecimal(value, decimals);
    QString text;
    for (qsizetype i = 0; i < d.integer.size(); ++i) {
        if (i > 0 && (d.integer.size() - i) % 3 == 0) text += QLatin1Char('.');
        text += d.integer.at(i);
    }
    if (!d.fraction.isEmpty()) text += QLatin1Char(',') + d.fraction;
    if (d.negative) text.prepend(QLatin1Char('-'));
    return text;
}

QString rightAligned(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

} // namespace

QString FormatNumber(quint8 decimals, quint8 width, QChar mode, double value) {
    switch (mode.unicode()) {
    case 'D':
        return rightAligned(brazilian(value, decimals), width);
    case 'E':
        return brazilian(value, decimals == 1 ? 1 : 2);
    case 'C': {
        const QString plain = brazilian(value, decimals == 1 ? 1 : 2);
        const int p = int(plain.indexOf(QLatin1Char(','))) + 1;
        const qint64 r = RoundHalfEven((width - (p + 2)) / 2.0);
        return rightAligned(brazilian(value, 2), int(width - r));
    }
    default:
        // Unknown mode: the text is left unchanged, which for a fresh result is empty.
        return {};
    }
}
