#pragma once

#include "zelged-admin/console.h"

#include <QString>
#include <QStringList>

#include <optional>

// zelged-admin scan: scans the pages of one document of the open entity's selected year into its folder,
// as "F9-Scanear" does on the capture screen (numbered after the highest page), or as Enter in the page
// list does (replacing the pages after a given one). For stations and scripts without a screen.
namespace admin {

struct ScanOptions {
    QString month;   // MM/AAAA
    QString unit;    // managing unit (ID_GES), decimal
    QString process; // process code
    // SANE device name ("test:0", "epson2:libusb:001:004"); empty: SANE_DEFAULT_DEVICE, else the first
    // device listed, falling back to the first listed when the default does not open.
    QString device;
    // The device's paper source as it names it ("Flatbed", "Automatic Document Feeder"); empty: as the
    // device is set. A flatbed gives one page a scan, a feeder every sheet it holds.
    QString source;
    // The rescan: the first page written is afterPage + 1. Unset: after the highest page present.
    std::optional<QString> afterPage;
};

// What is wrong with the values themselves (month form, unit, process code, page number): found before any
// database, device or folder is touched. Empty when nothing.
QStringList scanOptionFaults(const ScanOptions& options);

// Prints the folder and device used, then each page file written (its path on this machine), then the
// count. Ok when at least one page was written and the device ended normally. Refused when nothing was
// touched: bad values, no workstation, year locked ("Mês Bloqueado !"), unknown document, unknown device or
// paper source. Failed when the scan could not start (no scanner listed, the device did not open) or wrote
// no page, or the device or a page file failed midway (the pages written before stay).
ExitCode runScan(const ScanOptions& options, const Console& console);

} // namespace admin
