#pragma once

#include <QChar>
#include <QString>

// Text and number helpers shared by the screens, the loaders and the storage code; Qt Core only.

// Nearest integer, halves to the even neighbour: the program's one rule for rounding a real number to an
// integer. NaN gives 0; values beyond the qint64 range are clamped to it.
qint64 RoundHalfEven(double v);

// Trims `text`; an empty result stays empty, anything else gets leading "0" up to `width` characters
// (a longer text is kept as it is).
QString PadZeros(const QString& text, int width);

// Trims `text`, then drops every occurrence of `c`.
QString RemoveChar(const QString& text, QChar c);

// 1-based position of the last `c` in `text`; 0 when it does not occur.
int LastPos(QChar c, const QString& text);

// Every `c` in `text` becomes `replacement`.
QString ReplaceChar(const QString& text, QChar c, QChar replacement);

// Formats `value` with Brazilian separators (thousands ".", decimal ",") whatever the machine's locale.
//  'D': `decimals` places, thousands separators, right-aligned to at least `width` characters.
//  'E': one decimal when `decimals` is 1, otherwise two; thousands separators, no padding.
//  'C': a two-decimal amount, right-aligned so that it sits centred within `width` characters.
//  any other letter: an empty text.
// Decimal halves round away from zero, on the value's 15 significant digits, so that 2.675 shows as 2,68
// as an operator expects of an amount (not as its binary neighbour 2.67499...).
QString FormatNumber(quint8 decimals, quint8 width, QChar mode, double value);
