/*
 * Fills a text's report placeholders with the page count, time, date and title. Each one is
 * matched case-insensitively, at its first occurrence only.
 */
#include "reports/engine/placeholders.h"

#include <QLocale>

namespace reports {

namespace {

void replaceFirst(QString& text, QLatin1String placeholder, const QString& value) {
    const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
    if (at >= 0) text.replace(at, placeholder.size(), value);
}

} // namespace

QString replacePlaceholders(const QString& text, const PlaceholderValues& values) {
    // Every placeholder contains '&', so text without one is returned untouched.
    if (!text.contains(QLatin1Char('&'))) return text;
    QString result = text;
    // "#,##0" with the Brazilian thousands separator.
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    replaceFirst(result, QLatin1String("&PAGE&"), brazil.toString(values.lastPage));
    replaceFirst(result, QLatin1String("&HORA&"), values.now.toString(QStringLiteral("HH:mm")));
    replaceFirst(result, QLatin1String("&DATA&"), values.now.toString(QStringLiteral("dd/MM/yyyy")));
    // The title goes in last, so placeholder-like text inside it stays as written.
    replaceFirst(result, QLatin1String("&TITULO&"), values.title);
    return result;
}

} // namespace reports
