#pragma once

#include <QString>
#include <QStringList>

// Names of a document's page files: <process>_<page as four digits>.jpg in the document folder.
namespace pages {

// The page list of a folder given in Windows form: its ordinary files matching "*.JPG" in any case,
// ordered by name without regard to case, every name holding a blank left out. Empty for a missing folder.
QStringList pageEntries(const QString& windowsFolder);

// The page number of an entry "<process>_NNNN.jpg": the digits between the last "_" and the first "."
// after it; -1 when that part is not a number. Numbers beyond 9999 keep all their digits, so the numbering
// never starts over.
int pageNumberOf(const QString& entry);

// The highest page number among the entries (entries without a number are left aside); 0 for none.
int highestPage(const QStringList& entries);

// "P0000001", 3 -> "P0000001_0003": the trimmed process code, "_", the number left-padded to four digits.
QString pageBaseName(const QString& process, int page);

} // namespace pages
