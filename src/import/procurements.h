#pragma once

#include <QString>

// The procurement files (types LI, LT, DL), read alike for SIM and SAGRES entities: comma-separated,
// processes "L" + the cleaned procurement number under sub-folder 3 and managing unit 0.
namespace importer {

class ImportContext;

// LI: one process per run of consecutive lines with the same procurement number.
void loadProcurements(ImportContext& ctx, const QString& path);
// LT: the description of the procurement's processes, from the first line of each run.
void loadProcurementNames(ImportContext& ctx, const QString& path);
// DL: allocation and element of the procurement's processes; the last line of a procurement wins.
void loadProcurementAllocations(ImportContext& ctx, const QString& path);

// The process code of a procurement number: "L" + CLEAN(number).
QString procurementProcess(const QString& number);

} // namespace importer
