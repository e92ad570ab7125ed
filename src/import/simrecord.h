#pragma once

#include <QString>
#include <QStringList>

namespace importer {

// One comma-separated SIM line cut into fields (`SplitRecord`). Fields are numbered from 1; a field past
// the end of the line reads as empty.
class SimRecord {
public:
    static constexpr int kMaxFields = 100;
    static constexpr int kMaxFieldLength = 255;

    // Cuts `line`. With `protectCommas`, commas inside a quoted field that follows a comma become blanks
    // first (the first field of a line is never protected). Fields past the hundredth are left out.
    void split(const QString& line, bool protectCommas);

    QString F(int n) const { return n >= 1 && n <= m_fields.size() ? m_fields.at(n - 1) : QString(); }
    QString T(int n) const; // F(n) trimmed
    QString year() const;   // YEAR3: the first four characters of field 3
    int fieldCount() const { return int(m_fields.size()); }
    int lastCharacter() const { return m_character; } // position reached while cutting

    // The comma protection alone (step 1 of the cut), on the line as read.
    static QString protectCommas(const QString& line);

private:
    QStringList m_fields;
    int m_character = 0;
};

} // namespace importer
