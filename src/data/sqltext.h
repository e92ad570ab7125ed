#pragma once

#include <QString>

// SQL built as text: every value goes in as a quoted literal, never as raw user text.
namespace data {

// 'text' with inner quotes doubled.
QString QuotedStr(const QString& text);
// The trimmed value as a quoted literal (integer columns included, as the program writes them).
QString sqlValue(const QString& value);
inline QString sqlValue(int value) { return sqlValue(QString::number(value)); }

} // namespace data
