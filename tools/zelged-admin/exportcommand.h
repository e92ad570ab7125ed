#pragma once

#include "zelged-admin/console.h"

#include <QString>
#include <QStringList>

#include <optional>

// zelged-admin export: writes the pages of one document of the open entity's selected year into a folder,
// as copies of the page files or as one-page PDFs, and can merge those PDFs into one file through pdftk.
// For auditors and scripts that need a document's pages without the archive query screen.
namespace admin {

struct ExportOptions {
    QString month;   // MM/AAAA
    QString unit;    // managing unit (ID_GES), decimal
    QString process; // process code (ACERVO.TITULO)
    QString to;      // target folder: native or Windows form ("C:\..."); made when missing
    bool pdf = false;
    // The merged PDF of the exported pages, in page order; only with `pdf`.
    std::optional<QString> merge;
};

// What is wrong with the values themselves (month, unit, process code, folder and file names, --merge
// without --pdf): found before any database or file is touched. Empty when nothing.
QStringList exportOptionFaults(const ExportOptions& options);

// Prints the document folder, then each file written (its path on this machine), then the count. Every
// file is written under a temporary name beside it and renamed once complete; a file of the same name is
// replaced only then, other files of the target folder are left alone.
// Refused (nothing touched, the target folder not even made): bad values, no workstation, unknown
// document, a document without pages, two pages that would write the same file. Failed: the year's
// database could not be read, a folder or file could not be made, a page could not be read or converted,
// pdftk could not run or made no file. The files completed before the failure stay; the merged file is
// never left half-written, and an older file of its name is kept unless the merge succeeded.
ExitCode runExport(const ExportOptions& options, const Console& console);

} // namespace admin
