#pragma once

#include "data/firebird/fbclient.h"
#include "import/importcontext.h"
#include "import/importtypes.h"

#include <QStringList>

namespace importer {

// The SAGRES loaders (fixed-width files of budget units, commitments, suppliers, payment items and
// payments; procurement files in the SIM layout) and their run sequence. Each loader takes the full path
// of one file (Windows form).
class SagresImporter {
public:
    SagresImporter(fb::Connection& db, const RunInputs& inputs, ImportHost& host);

    // `RunSagresImport`: the budget units in January when none are loaded yet, then three passes over the
    // import list (file names of the run's folder). One transaction, as SimImporter::run.
    void run(const QStringList& importList);

    void LoadBudgetUnits(const QString& path);
    void LoadSagresCommitments(const QString& path);
    void LoadSuppliers(const QString& path);
    void LoadPaymentItems(const QString& path);
    void LoadPaymentDates(const QString& path);
    void LoadProcurements(const QString& path);           // LI, SIM layout
    void LoadProcurementNames(const QString& path);       // LT, SIM layout
    void LoadProcurementAllocations(const QString& path); // DL, SIM layout

    const RunSummary& summary() const { return m_ctx.summary; }

private:
    ImportContext m_ctx;
};

// Runs the SAGRES sequence and returns what each loader did. Throws ImportError.
RunSummary RunSagresImport(fb::Connection& db, const RunInputs& inputs, const QStringList& importList,
                           ImportHost& host);

// The entity's own tax number, under which the SAGRES export of entity P001 lists payroll and the
// municipality itself.
inline constexpr char kP001TaxNumber[] = "11361219000132";

} // namespace importer
