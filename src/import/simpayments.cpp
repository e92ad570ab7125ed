// The SIM loaders of payment means, payments, extra-budget payments and receipts: the records that find
// their managing unit through the budget unit they name.
#include "data/sqltext.h"
#include "import/lookups.h"
#include "import/rowbatch.h"
#include "import/simimporter.h"
#include "import/simrecord.h"
#include "import/textrules.h"

namespace importer {

using data::sqlValue;
using text::sub;

namespace {

// Cuts the line and shows where the cut ended.
void cut(FileRun& file, SimRecord& r, const QString& line) {
    // Comma protection is always on for these record types. The position kept in file.position is
    // where the cut line ended and how many fields it gave, with at most a hundred fields.
    r.split(line, true);
    file.position.character = r.lastCharacter();
    file.position.field = r.fieldCount();
}

// The key is trimmed field 4, a dot, then trimmed field 5, looked up under the record's own year;
// for example, fields "12" and "034" give "12.034". The result is null when no managing unit
// matches, which keepWithUnit tests. Its text goes into the position shown for the record.
QVariant findUnit(FileRun& file, const UnitLookup& units, const SimRecord& r) {
    const QVariant unit = units.find(r.T(4) + QLatin1Char('.') + r.T(5), r.year());
    file.position.unit = unit.toString();
    return unit;
}

// A record whose budget unit names no managing unit cannot be stored (ID_GES is required): the operator is
// told and the record is left out.
bool keepWithUnit(FileRun& file, const QVariant& unit, const QString& processo) {
    // The message is the process cut to 20 characters with a trailing "*". The skipped count goes
    // up only here, so a record that is kept never counts.
    if (!unit.isNull()) return true;
    file.message(text::cut(processo, 20) + QLatin1Char('*'));
    ++file.report.skipped;
    return false;
}

// The record's year is the first four characters of field 3, compared as text with the run's year.
bool ofRunYear(FileRun& file, const SimRecord& r) {
    if (r.year() == file.ctx.in.year) return true;
    ++file.report.skipped; // another year's record, left out without a message
    return false;
}

// Characters 1-3 and 4-6 joined by a dot, so a seventh character is dropped; "1234567" becomes
// "123.456", which fits the 7 characters of CHEQUE. A shorter text still gets the dot, so "12"
// becomes "12.".
QString cheque(const QString& x) {
    return sub(x, 1, 3) + QLatin1Char('.') + sub(x, 4, 3);
}

} // namespace

void SimImporter::LoadPaymentMeans(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadPaymentMeans"), QStringLiteral("CP_L"), [&](FileRun& file) {
        // This deletes the run month's rows, and every row whose REFMES lacks the year digit,
        // before anything is loaded. Reloading the file therefore replaces the month rather than
        // adding to it.
        file.execute(QStringLiteral("delete from DETALHES  where refmes=") + sqlValue(in.refmes) +
                     QStringLiteral(" or refmes not containing ") + sqlValue(in.yearDigit));
        // New ID_CHE values continue after the highest one kept. On an empty table MAX gives one
        // null row, which toInt turns into 0, so the first record gets 1.
        const auto last = ctx.connection().select(QStringLiteral("SELECT MAX(ID_CHE) FROM DETALHES"));
        int counter = last.isEmpty() ? 0 : last.first().value(0).toInt();
        UnitLookup units;
        units.load(ctx.connection(), file.tick());
        RowBatch rows(ctx.connection(), tables::detalhes());
        SimRecord r;
        file.records([&](const QString& line) {
            cut(file, r, line);
            if (!ofRunYear(file, r)) return;
            const QVariant unit = findUnit(file, units, r);
            // The counter goes up before keepWithUnit decides, so a record left out for lack of a
            // unit still uses an ID and leaves a gap.
            ++counter;
            // The process comes from field 9 when lbnossa is "S", otherwise from field 11, which
            // also supplies AGENCIA below.
            const QString processo =
                QStringLiteral("P") + (in.lbnossa == QLatin1String("S") ? r.T(9) : r.T(11));
            RowValues row(tables::detalhes());
            // RowValues places each value by the table's column order, not by the order of these
            // calls. BANCO is characters 2-4 of field 10, AGENCIA characters 3-6 of field 11, and
            // VALOR is field 16 as text::value rewrites it.
            row.set(u"ID_CHE", counter)
                .set(u"ID_GES", unit)
                .set(u"PROCESSO", processo)
                .set(u"REFMES", in.refmes)
                .set(u"BANCO", sub(r.T(10), 2, 3))
                .set(u"AGENCIA", sub(r.T(11), 3, 4))
                .set(u"CONTA", r.T(12))
                .set(u"CHEQUE", cheque(r.T(13)))
                .set(u"VALOR", text::value(r.F(16)));
            // The row is built even without a unit, so a bad amount or date ends the run with
            // ImportError before the unit check can leave the record out.
            if (keepWithUnit(file, unit, processo)) rows.append(row);
        });
        // Rows are handed to the database only once every record of the file has been read.
        file.apply(rows);
    });
}

void SimImporter::LoadPayments(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadPayments"), QStringLiteral("NP_L "), [&](FileRun& file) {
        file.clearMonthProcesses();
        UnitLookup units;
        units.load(ctx.connection(), file.tick());
        CommitmentLookup commitments;
        commitments.load(ctx.connection(), file.tick());
        PaymentMeansLookup means;
        means.load(ctx.connection(), file.tick());
        RowBatch rows(ctx.connection(), tables::pasta());
        SimRecord r;
        file.records([&](const QString& line) {
            cut(file, r, line);
            if (!ofRunYear(file, r)) return;
            const QVariant unit = findUnit(file, units, r);
            // text::whole makes a process longer than 20 characters a conversion error instead of
            // cutting it. PASTA keeps PROCESSO whole at the same width.
            const QString processo =
                text::whole(QStringLiteral("P") + (in.lbnossa == QLatin1String("S") ? r.T(9) : r.T(11)), 20,
                            QStringLiteral("PROCESSO"));
            // ofRunYear already holds r.year() equal to the run's year, so the run's year gives
            // the same form here.
            const QString empenho = commitmentNumber(r.T(7), in.year);
            Commitment c = commitments.find(r.T(7), r.year());
            // Before 2015 the commitments are kept as "E" + part of the number, which the number as the
            // payment writes it is never part of: look for the kept form too.
            if (!c.found && empenho != r.T(7)) c = commitments.find(empenho, r.year());

            RowValues row(tables::pasta());
            row.set(u"ID_SUB", 1)
                .set(u"ID_GES", unit)
                .set(u"PROCESSO", processo)
                .set(u"REFMES", in.refmes)
                .set(u"DESCRICAO", text::upper(c.nome))
                .set(u"DOCUMENTO", c.documento)
                .set(u"DOTACAO", c.dotacao)
                .set(u"ELEMENTO", c.elemento)
                .set(u"DATA", text::dateFromField(r.T(12)))
                .set(u"VALOR", text::value(r.F(13)))
                .set(u"EMPENHO", empenho);
            // `PayHistory`: the document, each payment means of the process, then the commitment's own
            // history after the marker "His.Emp:".
            QStringList history{QStringLiteral("Doc:") + c.documento};
            // These are the payment means kept for this process and unit, one line each, placed
            // between the document line and the marker.
            history << means.lines(processo, unit);
            history << QStringLiteral("His.Emp:");
            // The pieces are joined with CRLF and trimmed at the ends, and the commitment's
            // history follows after one blank. For example, "Doc:12", one means line and the
            // marker become "Doc:12\r\n<means>\r\nHis.Emp: <history>".
            row.set(u"HISTORICO",
                    text::trim(history.join(QStringLiteral("\r\n"))) + QLatin1Char(' ') + c.historico);
            if (keepWithUnit(file, unit, processo)) rows.append(row);
        });
        file.apply(rows);
    });
}

void SimImporter::LoadExtraPayments(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadExtraPayments"), QStringLiteral("XD_L"), [&](FileRun& file) {
        UnitLookup units;
        units.load(ctx.connection(), file.tick());
        RowBatch rows(ctx.connection(), tables::pasta());
        SimRecord r;
        // Unlike LoadPayments and LoadPaymentMeans, there is no year check here: every line is
        // turned into a row.
        file.lines([&](const QString& line) {
            cut(file, r, line);
            const QVariant unit = findUnit(file, units, r);
            const QString processo = QStringLiteral("P") + r.T(12);
            RowValues row(tables::pasta());
            row.set(u"ID_SUB", 1)
                .set(u"ID_GES", unit)
                .set(u"REFMES", in.refmes)
                .set(u"PROCESSO", processo)
                .set(u"DESCRICAO", text::upper(r.T(17)))
                .set(u"DOCUMENTO", QStringLiteral("EXTRA"))
                .set(u"DATA", text::dateFromField(r.T(13)))
                .set(u"VALOR", text::value(r.F(14)))
                .set(u"HISTORICO", QStringLiteral("Ban ") + sub(r.F(7), 2, 3) + QStringLiteral(" Age ") +
                                       sub(r.F(8), 3, 4) + QStringLiteral(" Con ") + r.F(9) +
                                       QStringLiteral(" Che ") + cheque(r.F(10)));
            if (keepWithUnit(file, unit, processo)) rows.append(row);
        });
        file.apply(rows);
    });
}

void SimImporter::LoadBudgetReceipts(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadBudgetReceipts"), QStringLiteral("TR_L"), [&](FileRun& file) {
        file.position.showFieldInSecond = true;
        UnitLookup units;
        units.load(ctx.connection(), file.tick());
        RowBatch rows(ctx.connection(), tables::pasta());
        SimRecord r;
        file.lines([&](const QString& line) {
            cut(file, r, line);
            if (!ofRunYear(file, r)) return;
            const QVariant unit = findUnit(file, units, r);
            const QString processo = QStringLiteral("R") + r.T(9);
            const QString f6 = r.F(6);
            RowValues row(tables::pasta());
            // Receipts use ID_SUB 2 and processes starting with "R", while payments use ID_SUB 1
            // and "P".
            row.set(u"ID_SUB", 2)
                .set(u"ID_GES", unit)
                .set(u"REFMES", in.refmes)
                .set(u"PROCESSO", processo)
                .set(u"DESCRICAO", text::upper(r.T(16)))
                .set(u"DOCUMENTO", QStringLiteral("ORCAMENTARIA"))
                .set(u"DOTACAO",
                     sub(f6, 1, 4) + QLatin1Char('.') + sub(f6, 6, 2) + QLatin1Char('.') + sub(f6, 8, 2))
                .set(u"DATA", text::dateFromField(r.T(10)))
                .set(u"VALOR", text::value(r.F(12)))
                .set(u"HISTORICO", r.F(13));
            if (keepWithUnit(file, unit, processo)) rows.append(row);
        });
        file.apply(rows);
    });
}

void SimImporter::LoadExtraReceipts(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadExtraReceipts"), QStringLiteral("TX_L"), [&](FileRun& file) {
        file.position.showFieldInSecond = true;
        UnitLookup units;
        units.load(ctx.connection(), file.tick());
        RowBatch rows(ctx.connection(), tables::pasta());
        SimRecord r;
        // As with extra payments, every line is kept whatever its year; only the unit check can
        // leave one out.
        file.lines([&](const QString& line) {
            cut(file, r, line);
            const QVariant unit = findUnit(file, units, r);
            const QString processo = QStringLiteral("R") + r.T(7);
            RowValues row(tables::pasta());
            row.set(u"ID_SUB", 2)
                .set(u"ID_GES", unit)
                .set(u"REFMES", in.refmes)
                .set(u"PROCESSO", processo)
                .set(u"DESCRICAO", text::upper(r.T(14)))
                .set(u"DOCUMENTO", QStringLiteral("EXTRA"))
                .set(u"DATA", text::dateFromField(r.T(8)))
                .set(u"VALOR", text::value(r.F(10)))
                .set(u"HISTORICO", r.F(11));
            if (keepWithUnit(file, unit, processo)) rows.append(row);
        });
        file.apply(rows);
    });
}

} // namespace importer
