#pragma once

#include "data/firebird/fbclient.h"
#include "import/importcontext.h"
#include "import/importtypes.h"

#include <QStringList>

namespace importer {

// The SIM loaders (comma-separated files, one per record type and month) and their run sequence.
// Each loader takes the full path of one file (Windows form). Problems with a record the loader can leave
// out go to the host as messages; a conversion error or a database failure ends the run with ImportError.
class SimImporter {
public:
    SimImporter(fb::Connection& db, const RunInputs& inputs, ImportHost& host);

    // `RunSimImport`: the units file in January, then three passes over the import list (file names of
    // the run's folder, in the screen's order), each file going to the loader of its type. All of it in
    // one transaction of the connection (or in the caller's, when one is active), committed at the end;
    // two files of one kind are refused before anything runs (ImportError).
    void run(const QStringList& importList);

    void LoadUnits(const QString& path);                  // UG
    void LoadCommitments(const QString& path);            // NE
    void LoadPaymentMeans(const QString& path);           // CP
    void LoadPayments(const QString& path);               // NP
    void LoadExtraPayments(const QString& path);          // XD
    void LoadBudgetReceipts(const QString& path);         // TR
    void LoadExtraReceipts(const QString& path);          // TX
    void LoadProcurements(const QString& path);           // LI
    void LoadProcurementNames(const QString& path);       // LT
    void LoadProcurementAllocations(const QString& path); // DL

    // The commitment reload of the import screen (F3): the month's commitments are deleted and the file is
    // loaded without comma protection, every record under the run's month.
    void ReloadCommitments(const QString& path);

    const RunSummary& summary() const { return m_ctx.summary; }

private:
    void loadCommitmentFile(const QString& path, bool reload);

    ImportContext m_ctx;
};

// Runs the SIM sequence and returns what each loader did. Throws ImportError.
RunSummary RunSimImport(fb::Connection& db, const RunInputs& inputs, const QStringList& importList,
                        ImportHost& host);

// The number as the commitment tables keep it: before 2015 "E" + its characters 1-4 and 6-8, from 2015
// on the number itself.
QString commitmentNumber(const QString& number, const QString& year);

} // namespace importer
