#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

// What a listed file is to the procurement passes.
enum class ProcurementFile { Other, Procurements, Names, Allocations };

// The last passes of a SIM or SAGRES run, after the month's clean-up: the procurements (LI) of the list,
// then their descriptions (LT) and allocations (DL). `kindOf` tells what each listed name is.
void runProcurementPasses(ImportContext& ctx, const QStringList& list,
                          const std::function<ProcurementFile(const QString& fileName)>& kindOf);

// The process code of a procurement number: "L" + CLEAN(number).
QString procurementProcess(const QString& number);

} // namespace importer
