#pragma once

#include <QString>

// SQL built as text: every value goes in as a quoted literal, never as raw user text.
namespace data {

// 'text' with inner quotes doubled.
QString QuotedStr(const QString& text);
// The trimmed value as a quoted literal (integer columns included, as the program writes them).
QString sqlValue(const QString& value);
inline QString sqlValue(int value) { return sqlValue(QString::number(value)); }

// Searching text without regard to case or accents. The databases hold Windows-1252 bytes with no declared
// character set, and the import upper-cases ASCII letters only ("ELéTRICA"), while the screens upper-case
// in full ("ELÉTRICA"): the column is read as Windows-1252 under the Brazilian collation, which ignores
// both, and the stored bytes stay as they are.
// "CAST(column AS VARCHAR(length) CHARACTER SET WIN1252) COLLATE WIN_PTBR"; length is the column's own.
QString searchableText(const QString& column, int length);
// "CAST(column AS BLOB SUB_TYPE TEXT CHARACTER SET WIN1252) COLLATE WIN_PTBR", for a blob column.
QString searchableBlob(const QString& column);
// The trimmed value as a quoted Windows-1252 literal: "_WIN1252 'text'".
QString searchValue(const QString& value);

} // namespace data
