/*
 * Runs a SIM import inside one transaction. A list holding two files of one kind is refused before
 * anything is written. In January the units file comes first, then one walk over the list hands
 * each file to the loader of its SimType, and the procurement passes run last. Each loader works
 * through FileRun::run: it clears the rows it replaces, gathers new rows in a RowBatch while the
 * lines are split by SimRecord, and applies them once the file ends. ReloadCommitments shares the
 * commitment loader with the normal run and differs only where its flag is tested.
 */
#include "import/simimporter.h"

#include "data/sqltext.h"
#include "import/filesets.h"
#include "import/lookups.h"
#include "import/procurements.h"
#include "import/rowbatch.h"
#include "import/simrecord.h"
#include "import/textrules.h"
#include "platform/winpath.h"

namespace importer {

using data::sqlValue;
using text::sub;

// Years are compared as text, which orders four-digit years correctly. Before 2015 the number
// becomes "E", then the four characters from position 1, then the three from position 6, so the
// character at position 5 is dropped. From 2015 on, the number is kept as read.
QString commitmentNumber(const QString& number, const QString& year) {
    if (year < QLatin1String("2015")) return QStringLiteral("E") + sub(number, 1, 4) + sub(number, 6, 3);
    return number;
}

SimImporter::SimImporter(fb::Connection& db, const RunInputs& inputs, ImportHost& host)
    : m_ctx(db, inputs, host) {}

// An ImportError thrown by run passes straight through, so a summary is returned only for a
// completed run.
RunSummary RunSimImport(fb::Connection& db, const RunInputs& inputs, const QStringList& importList,
                        ImportHost& host) {
    SimImporter importer(db, inputs, host);
    importer.run(importList);
    return importer.summary();
}

void SimImporter::run(const QStringList& list) {
    const RunInputs& in = m_ctx.in;
    ImportHost& host = m_ctx.host;
    if (const QStringList twins = simSameKind(list); !twins.isEmpty())
        throw ImportError(ImportError::Kind::File, sameKindRefusal(twins), twins.last());
    // The run is one unit of work: the month is replaced whole or not at all.
    RunTransaction transaction(m_ctx.db);
    // The units file is read for January only, and only under this exact name.
    if (in.refmes.left(2) == QLatin1String("01")) {
        // refmes starts with the month, so January runs look for a name such as UG202001.BAS for
        // the year 2020.
        const QString units = in.path(QStringLiteral("UG") + in.year + QStringLiteral("01.BAS"));
        if (platform::fileExists(units)) LoadUnits(units);
    }
    auto status = [&host](const char* type) {
        host.status(QStringLiteral("Importando...") + QLatin1String(type));
    };

    // Pass 1. In name order CP comes before NE and NE before NP, so the payment means and commitments are
    // in place before the payments read them, and the payments' clean-up of the month runs before the
    // receipts and extra-budget payments are added.
    for (int i = 0; i < list.size(); ++i) {
        host.fileStarted(i, list.at(i));
        const SimType type = simType(list.at(i));
        const QString path = in.path(list.at(i));
        // The status line is set to every kind for every file. Only the loader whose type matches
        // runs, and a file has one type, so each file reaches at most one loader.
        status("NE");
        if (type == SimType::NE) LoadCommitments(path);
        status("CP");
        if (type == SimType::CP) LoadPaymentMeans(path);
        status("NP");
        if (type == SimType::NP) LoadPayments(path);
        status("XD");
        if (type == SimType::XD) LoadExtraPayments(path);
        status("TR");
        if (type == SimType::TR) LoadBudgetReceipts(path);
        status("TX");
        if (type == SimType::TX) LoadExtraReceipts(path);
    }
    // Passes 2 and 3: procurements, after the clean-up of the month, then their descriptions and
    // allocations.
    runProcurementPasses(m_ctx, list, [](const QString& name) {
        switch (simType(name)) {
        case SimType::LI:
            return ProcurementFile::Procurements;
        case SimType::LT:
            return ProcurementFile::Names;
        case SimType::DL:
            return ProcurementFile::Allocations;
        default:
            return ProcurementFile::Other;
        }
    });
    // Reached only when every pass has returned; an exception in any loader leaves the commit
    // undone.
    transaction.commit();
}

// Both unit tables are emptied and rebuilt from the file, so a units file that fails part-way
// leaves them only as the transaction allows.
void SimImporter::LoadUnits(const QString& path) {
    ImportContext& ctx = m_ctx;
    FileRun::run(ctx, path, QStringLiteral("LoadUnits"), QStringLiteral("UG_L"), [&](FileRun& file) {
        file.execute(QStringLiteral("DELETE FROM GESTORA"));
        file.execute(QStringLiteral("DELETE FROM UNIDADE"));
        RowBatch gestoras(ctx.connection(), tables::gestora());
        RowBatch unidades(ctx.connection(), tables::unidade());
        // Left without a year, the database refuses it at the apply, like any refused row.
        gestoras.append(RowValues(tables::gestora())
                            .set(u"ID_GES", 0)
                            .set(u"DESCRICAO", QStringLiteral("GOVERNO"))
                            .set(u"UNIDADE", QStringLiteral("00.00")));
        // One SimRecord is reused: each line is split into it before any field is read.
        SimRecord r;
        file.records([&](const QString& line) {
            r.split(line, false);
            // The character and field reached are kept in the file position, so an error can be
            // reported at that point of the line.
            file.position.character = r.lastCharacter();
            file.position.field = r.fieldCount();
            const QString unidade = r.T(5) + QLatin1Char('.') + r.T(6);
            // A code that is no integer fails here for the managing unit (ignored) and again for the budget
            // unit below, which ends the run.
            try {
                // For an entity whose code starts with P, managing unit 02 is named "FUNDO GERAL"
                // instead of the name in field 9.
                const bool fundoGeral =
                    ctx.in.lbdir.startsWith(QLatin1Char('P')) && r.T(4) == QLatin1String("02");
                gestoras.append(
                    RowValues(tables::gestora())
                        .set(u"ID_GES", text::readInteger(r.T(4)))
                        .set(u"DESCRICAO", fundoGeral ? QStringLiteral("FUNDO GERAL") : text::upper(r.T(9)))
                        .set(u"UNIDADE", unidade)
                        .set(u"EXERCICIO", r.year()));
            } catch (const ConversionError&) {
            }
            unidades.append(RowValues(tables::unidade())
                                .set(u"UNIDADE", unidade)
                                .set(u"ID_GES", text::readInteger(r.T(4)))
                                .set(u"NOME", r.T(9))
                                .set(u"EXERCICIO", r.year()));
        });
        // This extra row takes the run's exercicio, not a year read from a record, so it is added
        // even for an empty file.
        unidades.append(RowValues(tables::unidade())
                            .set(u"UNIDADE", QStringLiteral("AA.AA"))
                            .set(u"ID_GES", 1)
                            .set(u"NOME", QStringLiteral("GOVERNO"))
                            .set(u"EXERCICIO", ctx.in.exercicio));
        file.apply(gestoras);
        file.apply(unidades);
    });
}

void SimImporter::LoadCommitments(const QString& path) {
    loadCommitmentFile(path, false);
}

void SimImporter::ReloadCommitments(const QString& path) {
    loadCommitmentFile(path, true);
}

// reload picks the loader's name, adds a delete of the run's month, changes how lines are split,
// and takes REFMES from the run instead of from the record.
void SimImporter::loadCommitmentFile(const QString& path, bool reload) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(
        ctx, path, reload ? QStringLiteral("ReloadCommitments") : QStringLiteral("LoadCommitments"),
        QStringLiteral("NE_L"), [&](FileRun& file) {
            if (reload)
                file.execute(QStringLiteral("delete from EMPENHO  where refmes=") + sqlValue(in.refmes));
            // Removes the run's month and any row whose refmes lacks the year digit, so rows of
            // other years do not remain.
            file.execute(QStringLiteral("delete from EMPENHO  where refmes=") + sqlValue(in.refmes) +
                         QStringLiteral(" or refmes not containing ") + sqlValue(in.yearDigit));
            RowBatch rows(ctx.connection(), tables::empenho());
            const bool before2015 = in.year < QLatin1String("2015");
            SimRecord r;
            file.records([&](const QString& line) {
                r.split(line, !reload);
                file.position.character = r.lastCharacter();
                file.position.field = r.fieldCount();
                RowValues row(tables::empenho());
                // The month of the record's own date, which may differ from the run's month.
                row.set(u"REFMES",
                        reload ? in.refmes : sub(r.F(3), 5, 2) + QLatin1Char('/') + sub(r.F(3), 1, 4));
                // Before 2015 the allocation is built from trimmed fields with "." and "-" between
                // them. From 2015 on, the raw fields are joined with nothing between them.
                if (before2015)
                    row.set(u"DOTACAO", r.T(4) + QLatin1Char('.') + r.T(5) + QLatin1Char('-') + r.T(9) +
                                            r.T(10) + QLatin1Char('.') + r.T(12) + QLatin1Char('.') +
                                            r.T(13));
                else
                    row.set(u"DOTACAO", r.F(4) + r.F(5) + r.F(9) + r.F(10) + r.F(11) + r.F(12) + r.F(13));
                // The commitment number passes through commitmentNumber, so runs before 2015 store
                // the "E" form.
                row.set(u"EMPENHO", commitmentNumber(r.T(7), in.year))
                    .set(u"ELEMENTO", r.T(15))
                    .set(u"DOCUMENTO", r.T(31))
                    .set(u"NOME", sub(r.T(32), 1, 60))
                    .set(u"HISTORICO", r.T(20));
                rows.append(row);
            });
            // Rows the database refuses are dropped by the batch. Other database errors end the
            // file.
            file.apply(rows);
        });
}

// The three procurement loaders delegate to the shared functions that SAGRES also uses.
void SimImporter::LoadProcurements(const QString& path) {
    loadProcurements(m_ctx, path);
}
void SimImporter::LoadProcurementNames(const QString& path) {
    loadProcurementNames(m_ctx, path);
}
void SimImporter::LoadProcurementAllocations(const QString& path) {
    loadProcurementAllocations(m_ctx, path);
}

} // namespace importer
