#pragma once

#include "reports/engine/reporttypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The report file (.RTX): Windows-1252 text, lines ended by CR LF.
//   1  "<< RelTexto 4.0 - Quilbrix Informática >>"
//   2  "<< ESTE  ARQUIVO NÃO DEVE SER EDITADO >>"
//   3  number of entries, 6 digits
//   4  report title
//   5  lines per page, 6 digits
//   6  columns per line, 6 digits
//   7  "6" or "8" (lines per inch)
//   8  default pitch "F05", "F10", "F12", "F17" or "F20"
//   9  default style: "N" (bold), "I" (italic), "S" (underline), each present or not, in this order
//   10 ... the entries in store order
// The older form "<< RelTexto 3.0 - Quilbrix Informática >>" has entries without the colour field.
// The texts of box-drawing entries are kept as their DOS code page 850 bytes, which Windows-1252 reads
// as letters, since Windows-1252 itself has no box-drawing characters.
namespace reports {

inline const QString ReportFileSignature4 = QStringLiteral("<< RelTexto 4.0 - Quilbrix Informática >>");
inline const QString ReportFileSignature3 = QStringLiteral("<< RelTexto 3.0 - Quilbrix Informática >>");
inline const QString ReportFileWarning = QStringLiteral("<< ESTE  ARQUIVO NÃO DEVE SER EDITADO >>");

struct ReportFileHeader {
    QString title;
    int lines = 66;
    int columns = 96;
    Lpp lpp = Lpp::Seis;
    Pitch pitch = Pitch::S10cpp;
    int styles = 0; // StyleBit values
};

struct ReportFileContent {
    ReportFileHeader header;
    QStringList entries;
};

// Called once per entry written or read; false stops the work (cancelled).
using EntryStep = std::function<bool()>;

enum class FileStatus {
    Ok,
    Cancelled,
    BadFormat,        // first line unknown, lines 2-9 missing or unreadable
    HeaderUnwritable, // a text of lines 1-9 has no Windows-1252 form
    EntryUnwritable,  // an entry has no Windows-1252 form
};

struct WriteResult {
    FileStatus status = FileStatus::Ok;
    QByteArray bytes;
    QString detail; // what could not be written
};

// The whole file for `content`.
WriteResult reportFileBytes(const ReportFileContent& content, const EntryStep& step = {});

struct ReadResult {
    FileStatus status = FileStatus::Ok;
    ReportFileContent content; // entries that decode, in file order
    int declaredCount = 0;     // line 3
    int entryLines = 0;        // entry lines found in the file
    QStringList undecodable;   // entry lines that are not entries (left out of `content`)
};

// Reads a file's bytes. Status Ok also when the count of line 3 differs from the entries found or some
// entry lines could not be decoded: the caller reports those.
ReadResult readReportFile(const QByteArray& bytes, const EntryStep& step = {});

} // namespace reports
