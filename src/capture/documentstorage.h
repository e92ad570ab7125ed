#pragma once

#include <QString>
#include <QStringList>

// Where documents live on disk and how their page files are named. Every path here keeps its Windows form
// ("C:\ZELGED\P231\2024\03\5\P0000001\1"); platform::nativePath maps it at each file-system call.
namespace capture {

// The group level of every document folder the capture screen writes.
inline const QString DefaultGroup = QStringLiteral("1");

// The folder all documents of the open entity and year lie under: "C:\ZELGED\<entity>\<year>" on this
// workstation, or "\\<host>\ZELGED\<entity>\<year>" when the database server's share holds the program
// file and this workstation is not the server itself. `serverPrefix` is the session's lbip (host + ":" or
// empty), `localIp` this workstation's own address.
QString ResolveDocumentRoot(const QString& entity, const QString& year, const QString& serverPrefix,
                            const QString& localIp);

// ACERVO.CAMINHO: the root + "\" + the two month digits of `refmes` (MM/YYYY).
QString monthFolder(const QString& documentRoot, const QString& refmes);

// The managing unit as a folder name: decimal without leading zeros ("007" -> "7"); other text trimmed.
QString unitSegment(const QString& unit);

// root \ MM \ unit \ process \ group, every segment trimmed.
QString documentFolder(const QString& documentRoot, const QString& refmes, const QString& unit,
                       const QString& process, const QString& group = DefaultGroup);

// Why `segment` may not name a folder below the document root (it would lead elsewhere: "\", "/" or "..");
// empty when it may.
QString folderSegmentProblem(const QString& segment);

// Why `code` cannot become the code of a new process (blank, leads out of the document root, holds a
// blank the page list would hide, longer than the column); empty when it can.
QString newProcessCodeProblem(const QString& code);

// P0000001, 3 -> "P0000001_0003.jpg". The page list, page numbers and the writing of a page are those of
// the page library (pages/pagefiles.h, pagewriter.h), the one set every page goes through.
QString pageFileName(const QString& process, int page);

// Deletes folder\name for each name; returns the names that could not be deleted.
QStringList deletePages(const QString& folder, const QStringList& names);

} // namespace capture
