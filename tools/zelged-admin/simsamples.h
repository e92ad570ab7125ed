#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A month of SIM files made up for demonstrations and benchmarks: managing units, commitments, payment
// means and payments that find each other, and optionally receipts, an extra-budget payment and
// procurements. Names, numbers and dates follow the SIM layouts the import reads.
namespace admin {

struct SimSampleMonth {
    QString year;                         // AAAA
    QString month = QStringLiteral("01"); // MM; the units file is read only for January
    int commitments = 12;                 // NE lines
    int payments = 12;                    // CP lines and NP lines, one of each per payment
    bool others = true;                   // TR, TX, XD, LI, LT and DL files
};

// The files of the month, by name, each as its lines.
QList<QPair<QString, QStringList>> simSampleFiles(const SimSampleMonth& month);

// Writes the files into `windowsFolder` (made when missing) as Windows-1252 text with CR LF line ends and
// returns the names written. A file that exists already is kept as it is unless `overwrite`. Each file
// reaches its name complete (a temporary file of its own in the folder, then a rename). Throws Failure
// naming the file ("disco cheio" when the disk is full).
QStringList writeSimSamples(const QString& windowsFolder, const SimSampleMonth& month,
                            bool overwrite = false);

} // namespace admin
