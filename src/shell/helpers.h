#pragma once

#include <QChar>
#include <QString>

class QLineEdit;
class QWidget;

// Text, number and process helpers shared by the screens.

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

// Runs `program` with `arguments` appended as given (they carry their own leading space) and waits for
// its end, in the program's own folder. showMode 0 runs it hidden, anything else in a normal window.
// Returns false only when it could not be started.
bool RunAndWait(const QString& program, const QString& arguments, int showMode);

// Rounds the corners of `panel` (20 x 20 corner ellipse over its client rectangle) and repaints it.
void RoundPanel(QWidget* panel);

// Descriptions and codes are upper case: the edit converts what is typed into it while typing.
void UpperCaseWhileTyping(QLineEdit* edit);
