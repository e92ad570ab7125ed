#pragma once

#include <QDateTime>
#include <QString>

// The placeholders of a report's texts, replaced at output.
namespace reports {

struct PlaceholderValues {
    int lastPage = 1; // "&PAGE&": the number of the last page, "#,##0"
    QDateTime now;    // "&HORA&" "HH:MM", "&DATA&" "DD/MM/YYYY"
    QString title;    // "&TITULO&"
};

// `text` with the first occurrence of each placeholder (upper or lower case) replaced.
QString replacePlaceholders(const QString& text, const PlaceholderValues& values);

} // namespace reports
