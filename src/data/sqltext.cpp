#include "data/sqltext.h"

namespace data {

QString QuotedStr(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString sqlValue(const QString& value) { return QuotedStr(value.trimmed()); }

} // namespace data
