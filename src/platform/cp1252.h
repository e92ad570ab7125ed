#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the databases, the court-of-accounts files and the report files.
namespace platform::cp1252 {

QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);

// Returns false and names the first character the code page cannot hold in `error`.
bool encode(const QString& text, QByteArray& out, QString* error = nullptr);

// True when every character of `text` exists in the code page.
bool canEncode(const QString& text);

} // namespace platform::cp1252
