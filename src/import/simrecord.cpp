/*
 * Cuts one SIM line into fields. An optional first pass blanks the commas inside a quoted field
 * that follows a comma; then quotes are removed and the text is split on every comma. The fields,
 * the count and the end position stay in the record until the next split.
 */
#include "import/simrecord.h"

#include "import/textrules.h"

namespace importer {

QString SimRecord::protectCommas(const QString& line) {
    QString s = line;
    const int len = int(text::trim(line).size());
    auto at = [&s](int p) { return p >= 1 && p <= s.size() ? s.at(p - 1) : QChar(); };
    int p = 1;
    // The loop bound is the trimmed length, while positions count on the line as read.
    while (p <= len) {
        // p is raised before the test, so the first character is never taken as the comma that
        // opens a quoted field.
        ++p;
        if (!(at(p) == QLatin1Char(',') && at(p + 1) == QLatin1Char('"'))) continue;
        p += 2;
        while (p <= len && at(p) != QLatin1Char('"')) {
            if (at(p) == QLatin1Char(',')) s[p - 1] = QLatin1Char(' ');
            ++p;
        }
    }
    return s;
}

void SimRecord::split(const QString& line, bool protect) {
    QString s = text::trim(protect ? protectCommas(line) : line);
    s.remove(QLatin1Char('"'));
    // The added comma closes the last field. An empty line thus gives one empty field and a
    // position of 1.
    s += QLatin1Char(',');
    m_fields.clear();
    QString current;
    int position = 0;
    for (QChar c : std::as_const(s)) {
        ++position;
        if (c != QLatin1Char(',')) {
            current += c;
            continue;
        }
        // A line of more than a hundred fields keeps the first hundred.
        if (m_fields.size() < kMaxFields) m_fields << text::cut(current, kMaxFieldLength);
        current.clear();
    }
    // This is the length of the cut text, counting the added comma.
    m_character = position;
}

QString SimRecord::T(int n) const {
    return text::trim(F(n));
}

QString SimRecord::year() const {
    return text::sub(F(3), 1, 4);
}

} // namespace importer
