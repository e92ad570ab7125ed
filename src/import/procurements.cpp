/*
 * Loads the SIM procurement files into PASTA in two passes over the import list. The first pass
 * inserts one PASTA row per procurement. The second pass updates those rows' descriptions,
 * allocations and elements by PROCESSO. The passes must run in this order, or the updates would
 * find no row to change. Each file goes through FileRun::run: inserts are gathered in a RowBatch
 * and updates in a StatementBatch, and both are sent only at the end of the file.
 */
#include "import/procurements.h"

#include "data/sqltext.h"
#include "import/importcontext.h"
#include "import/rowbatch.h"
#include "import/simrecord.h"
#include "import/textrules.h"

namespace importer {

using text::sub;

void runProcurementPasses(ImportContext& ctx, const QStringList& list,
                          const std::function<ProcurementFile(const QString& fileName)>& kindOf) {
    ImportHost& host = ctx.host;
    auto status = [&host](const char* type) {
        host.status(QStringLiteral("Importando...") + QLatin1String(type));
    };
    // Every entry is announced and shown as "LI", even one that is not a procurement file.
    for (int i = 0; i < list.size(); ++i) {
        host.fileStarted(i, list.at(i));
        status("LI");
        if (kindOf(list.at(i)) == ProcurementFile::Procurements)
            loadProcurements(ctx, ctx.in.path(list.at(i)));
    }
    for (int i = 0; i < list.size(); ++i) {
        host.fileStarted(i, list.at(i));
        const ProcurementFile kind = kindOf(list.at(i));
        // Both the "LT" and the "DT" status are posted for every entry, whatever its kind.
        status("LT");
        if (kind == ProcurementFile::Names) loadProcurementNames(ctx, ctx.in.path(list.at(i)));
        status("DT");
        if (kind == ProcurementFile::Allocations) loadProcurementAllocations(ctx, ctx.in.path(list.at(i)));
    }
}

QString procurementProcess(const QString& number) {
    // The same process text is built by the insert and by both updates, so the updates reach the
    // rows inserted here.
    return QStringLiteral("L") + text::clean(number);
}

void loadProcurements(ImportContext& ctx, const QString& path) {
    FileRun::run(ctx, path, QStringLiteral("LoadProcurements"), QStringLiteral("LI_L"), [&](FileRun& file) {
        RowBatch rows(ctx.connection(), tables::pasta());
        SimRecord r;
        QString previous;
        file.lines([&](const QString& line) {
            r.split(line, true);
            // The position is set before the skip check, so repeated lines still move the
            // indicator.
            file.position.character = r.lastCharacter();
            file.position.field = r.fieldCount();
            // Only a line whose field 4 repeats the line just before it is skipped and counted; a
            // repeat that is not adjacent is inserted again.
            if (r.F(4) == previous) {
                ++file.report.skipped;
                return;
            }
            previous = r.F(4);
            RowValues row(tables::pasta());
            row.set(u"ID_SUB", 3)
                .set(u"ID_GES", 0)
                .set(u"REFMES", ctx.in.refmes)
                .set(u"DATA", text::dateFromField(r.T(3)))
                .set(u"PROCESSO", procurementProcess(r.F(4)))
                .set(u"HISTORICO", r.T(6))
                .set(u"VALOR", text::value(r.F(20)));
            rows.append(row);
        });
        // The gathered rows are sent only here, after the last line.
        file.apply(rows);
    });
}

void loadProcurementNames(ImportContext& ctx, const QString& path) {
    FileRun::run(ctx, path, QStringLiteral("LoadProcurementNames"), QStringLiteral("LT_L"),
                 [&](FileRun& file) {
                     StatementBatch updates(ctx.connection());
                     SimRecord r;
                     QString previous;
                     file.lines([&](const QString& line) {
                         r.split(line, true);
                         file.position.character = r.lastCharacter();
                         file.position.field = r.fieldCount();
                         // As in the first pass, adjacent repeats are left out, but here they are
                         // not counted as skipped.
                         if (r.F(4) == previous) return;
                         previous = r.F(4);
                         // update PASTA set descricao=:descricao where processo=:processo
                         updates.add(QStringLiteral("update PASTA set descricao=") +
                                     data::QuotedStr(text::cut(text::upper(r.T(7)), 100)) +
                                     QStringLiteral(" where processo=") +
                                     data::QuotedStr(text::whole(procurementProcess(r.F(4)), 20,
                                                                 QStringLiteral("PROCESSO"))));
                         // The count is of update statements added, not of rows changed.
                         ++file.report.updated;
                     });
                     file.flush(updates);
                 });
}

void loadProcurementAllocations(ImportContext& ctx, const QString& path) {
    FileRun::run(
        ctx, path, QStringLiteral("LoadProcurementAllocations"), QStringLiteral("DL_L"), [&](FileRun& file) {
            StatementBatch updates(ctx.connection());
            SimRecord r;
            file.lines([&](const QString& line) {
                // No repeat check here: every line gives its own update.
                r.split(line, false);
                file.position.character = r.lastCharacter();
                file.position.field = r.fieldCount();
                // With T6..T12 as "01","02","03","04","1","2","3", dotacao is "0102-0304.1.2.3",
                // cut to 22 characters.
                const QString dotacao = r.T(6) + r.T(7) + QLatin1Char('-') + r.T(8) + r.T(9) +
                                        QLatin1Char('.') + r.T(10) + QLatin1Char('.') + r.T(11) +
                                        QLatin1Char('.') + r.T(12);
                const QString e = r.T(14);
                // With e = "33903900" the element is "3.3.90.39.00", exactly 12 characters.
                const QString elemento = sub(e, 1, 1) + QLatin1Char('.') + sub(e, 2, 1) + QLatin1Char('.') +
                                         sub(e, 3, 2) + QLatin1Char('.') + sub(e, 5, 2) + QLatin1Char('.') +
                                         sub(e, 7, 2);
                // update PASTA set dotacao=:dotacao, elemento=:elemento where processo=:processo
                updates.add(
                    QStringLiteral("update PASTA set dotacao=") + data::QuotedStr(text::cut(dotacao, 22)) +
                    QStringLiteral(", elemento=") + data::QuotedStr(text::cut(elemento, 12)) +
                    QStringLiteral(" where processo=") +
                    data::QuotedStr(text::whole(procurementProcess(r.F(4)), 20, QStringLiteral("PROCESSO"))));
                ++file.report.updated;
            });
            // The updates run only here, after every line has been read.
            file.flush(updates);
        });
}

} // namespace importer
