/*
 * Builds SQL literal text: QuotedStr doubles each single quote and wraps the result, e.g. it's
 * becomes 'it''s'; sqlValue trims first; searchableText and searchableBlob wrap a column in a
 * WIN1252 cast with the WIN_PTBR collation, and searchValue adds the matching _WIN1252 introducer.
 */
#include "data/sqltext.h"

namespace data {

QString QuotedStr(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString sqlValue(const QString& value) { return QuotedStr(value.trimmed()); }

QString searchableText(const QString& column, int length) {
    return QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET WIN1252) COLLATE WIN_PTBR").arg(column).arg(length);
}

QString searchableBlob(const QString& column) {
    return QStringLiteral("CAST(%1 AS BLOB SUB_TYPE TEXT CHARACTER SET WIN1252) COLLATE WIN_PTBR").arg(column);
}

QString searchValue(const QString& value) { return QStringLiteral("_WIN1252 ") + sqlValue(value); }

} // namespace data
