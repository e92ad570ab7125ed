#include "import/sagresimporter.h"

#include "data/sqltext.h"
#include "import/filesets.h"
#include "import/lookups.h"
#include "import/procurements.h"
#include "import/rowbatch.h"
#include "import/textrules.h"
#include "platform/winpath.h"

namespace importer {

using data::QuotedStr;
using data::sqlValue;

namespace {

// pos(p, k): the k characters of the line from position p; values are not trimmed.
QString pos(const QString& line, int p, int k) {
    return text::sub(line, p, k);
}

QString budgetUnit(const QString& line) {
    return pos(line, 17, 2) + QLatin1Char('.') + pos(line, 19, 2);
}

// The supplier name as the entity P001 must see it: its own tax number stands for the municipality.
QString supplierName(const QString& entity, const QString& document, const QString& name) {
    if (entity != QLatin1String("P001") || document != QLatin1String(kP001TaxNumber)) return name;
    if (name.contains(QLatin1String("FOLHA")) || name.contains(QLatin1String("FOLPAG")))
        return QStringLiteral("PREFEITURA MUNICIPAL DE VAVOZ");
    if (name.contains(QLatin1String("MUNICIPAL")))
        return QStringLiteral("***************** cnpj ") + document +
               QStringLiteral(" incorreto *****************");
    return QStringLiteral("PREFEITURA MUNICIPAL DE VAVOZ");
}

} // namespace

SagresImporter::SagresImporter(fb::Connection& db, const RunInputs& inputs, ImportHost& host)
    : m_ctx(db, inputs, host) {}

RunSummary RunSagresImport(fb::Connection& db, const RunInputs& inputs, const QStringList& importList,
                           ImportHost& host) {
    SagresImporter importer(db, inputs, host);
    importer.run(importList);
    return importer.summary();
}

void SagresImporter::run(const QStringList& list) {
    const RunInputs& in = m_ctx.in;
    ImportHost& host = m_ctx.host;
    if (const QStringList twins = sagresSameKind(list); !twins.isEmpty())
        throw ImportError(ImportError::Kind::File, sameKindRefusal(twins), twins.last());
    // The run is one unit of work: the month is replaced whole or not at all.
    RunTransaction transaction(m_ctx.db);
    // An entity whose managing units are loaded keeps them; the file is read for January only.
    if (in.month() == QLatin1String("01")) {
        const bool none =
            m_ctx.connection().select(QStringLiteral("SELECT FIRST 1 ID_GES FROM GESTORA")).isEmpty();
        const QString units =
            in.path(in.unitPrefix + in.month() + in.year + QStringLiteral("UnidadeOrcamentaria.TXT"));
        if (none && platform::fileExists(units)) LoadBudgetUnits(units);
    }
    auto status = [&host](const char* type) {
        host.status(QStringLiteral("Importando...") + QLatin1String(type));
    };

    // Pass 1. In name order the kinds of one month follow as commitments, suppliers, payment items and
    // payments: what the items look up is loaded before them, and the items before the payments date them.
    for (int i = 0; i < list.size(); ++i) {
        host.fileStarted(i, list.at(i));
        const SagresKind kind = sagresKind(list.at(i));
        const QString path = in.path(list.at(i));
        status("FC");
        if (kind == SagresKind::Suppliers) LoadSuppliers(path);
        status("NE");
        if (kind == SagresKind::Commitments) LoadSagresCommitments(path);
        status("IP");
        if (kind == SagresKind::PaymentItems) LoadPaymentItems(path);
        status("NP");
        if (kind == SagresKind::Payments) LoadPaymentDates(path);
    }
    runProcurementPasses(m_ctx, list, [](const QString& name) {
        switch (sagresKind(name)) {
        case SagresKind::Procurements:
            return ProcurementFile::Procurements;
        case SagresKind::ProcurementNames:
            return ProcurementFile::Names;
        case SagresKind::ProcurementAllocations:
            return ProcurementFile::Allocations;
        default:
            return ProcurementFile::Other;
        }
    });
    transaction.commit();
}

void SagresImporter::LoadBudgetUnits(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadBudgetUnits"), QStringLiteral("UG_L"), [&](FileRun& file) {
        file.execute(QStringLiteral("DELETE FROM GESTORA"));
        file.execute(QStringLiteral("DELETE FROM UNIDADE"));
        RowBatch gestoras(ctx.connection(), tables::gestora());
        RowBatch unidades(ctx.connection(), tables::unidade());
        // Left without a year, the database refuses it at the apply, like any refused row.
        gestoras.append(RowValues(tables::gestora())
                            .set(u"ID_GES", 0)
                            .set(u"DESCRICAO", QStringLiteral("GOVERNO"))
                            .set(u"UNIDADE", QStringLiteral("00.00")));
        file.records([&](const QString& line) {
            const QString unidade = pos(line, 13, 2) + QLatin1Char('.') + pos(line, 15, 2);
            const QString name = text::upper(pos(line, 17, 50));
            // Several lines of one managing unit append it several times; the database keeps the first.
            // A code that is no integer fails here (ignored) and again for the budget unit, which ends the
            // run.
            try {
                gestoras.append(RowValues(tables::gestora())
                                    .set(u"ID_GES", text::readInteger(pos(line, 13, 2)))
                                    .set(u"DESCRICAO", name)
                                    .set(u"UNIDADE", unidade)
                                    .set(u"EXERCICIO", in.year));
            } catch (const ConversionError&) {
            }
            unidades.append(RowValues(tables::unidade())
                                .set(u"UNIDADE", unidade)
                                .set(u"ID_GES", text::readInteger(pos(line, 13, 2)))
                                .set(u"NOME", name)
                                .set(u"EXERCICIO", in.year));
        });
        unidades.append(RowValues(tables::unidade())
                            .set(u"UNIDADE", QStringLiteral("AA.AA"))
                            .set(u"ID_GES", 1)
                            .set(u"NOME", QStringLiteral("GOVERNO"))
                            .set(u"EXERCICIO", in.year));
        file.apply(gestoras);
        file.apply(unidades);
    });
}

void SagresImporter::LoadSagresCommitments(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadSagresCommitments"), QStringLiteral("NE_L"),
                 [&](FileRun& file) {
                     file.execute(QStringLiteral("delete from EMPENHO  where refmes=") + sqlValue(in.refmes) +
                                  QStringLiteral(" or refmes not containing ") + sqlValue(in.yearDigit));
                     RowBatch rows(ctx.connection(), tables::empenho());
                     file.records([&](const QString& line) {
                         // The ranges overlap on purpose: each value is taken as positioned, then cut to its
                         // column.
                         rows.append(RowValues(tables::empenho())
                                         .set(u"REFMES", in.refmes)
                                         .set(u"UNIDADE", pos(line, 17, 4))
                                         .set(u"DOTACAO", pos(line, 17, 20))
                                         .set(u"ELEMENTO", pos(line, 43, 15))
                                         .set(u"EMPENHO", pos(line, 54, 7))
                                         .set(u"DOCUMENTO", pos(line, 596, 14))
                                         .set(u"HISTORICO", pos(line, 86, 596)));
                     });
                     file.apply(rows);
                 });
}

void SagresImporter::LoadSuppliers(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadSuppliers"), QStringLiteral("FC_L"), [&](FileRun& file) {
        // Suppliers typed in the register (numbers below 10000) stay.
        file.execute(QStringLiteral("delete from CREDOR  where ID_CRE>=") +
                     QuotedStr(QStringLiteral("10000")) + QStringLiteral(" and refmes=") +
                     sqlValue(in.refmes));
        const auto last = ctx.connection().select(QStringLiteral("SELECT MAX(ID_CRE) FROM CREDOR"));
        int next = last.isEmpty() || last.first().value(0).isNull() ? 1 : last.first().value(0).toInt() + 1;
        RowBatch rows(ctx.connection(), tables::credor());
        file.records([&](const QString& line) {
            const QString document = pos(line, 7, 14);
            rows.append(RowValues(tables::credor())
                            .set(u"ID_CRE", next)
                            .set(u"DOCUMENTO", document)
                            .set(u"DESCRICAO", supplierName(in.lbdir, document, pos(line, 21, 50)))
                            .set(u"REFMES", in.refmes));
            ++next;
        });
        try {
            file.apply(rows);
        } catch (const fb::Error&) {
            // A failed apply of the suppliers is ignored: the payment items then name their suppliers
            // "FOLHA DE PAGAMENTO", and the run goes on.
        }
    });
}

void SagresImporter::LoadPaymentItems(const QString& path) {
    ImportContext& ctx = m_ctx;
    const RunInputs& in = ctx.in;
    FileRun::run(ctx, path, QStringLiteral("LoadPaymentItems"), QStringLiteral("NP_L *"), [&](FileRun& file) {
        file.clearMonthProcesses();
        UnitLookup units;
        units.load(ctx.connection(), file.tick());
        CommitmentLookup commitments;
        commitments.load(ctx.connection(), file.tick());
        SupplierLookup suppliers;
        suppliers.load(ctx.connection(), file.tick());
        RowBatch rows(ctx.connection(), tables::pasta());
        const bool p001 = in.unitPrefix == QLatin1String("045001");
        file.records([&](const QString& line) {
            const QString unidade = budgetUnit(line);
            file.position.prefix = QStringLiteral("NP_L *") + unidade;
            const QVariant unit = units.find(unidade, in.year);
            file.position.unit = unit.toString();
            const QString processo =
                p001 ? QStringLiteral("P") + pos(line, 110, 7) + QLatin1Char('_') + pos(line, 32, 3)
                     : pos(line, 21, 14);
            const Commitment c = commitments.find(pos(line, 21, 7), pos(line, 7, 4));
            const auto supplier = suppliers.find(c.documento);
            RowValues row(tables::pasta());
            row.set(u"ID_SUB", 1)
                .set(u"ID_GES", unit)
                .set(u"REFMES", in.refmes)
                .set(u"EMPENHO", pos(line, 21, 7))
                .set(u"SUBEMP", pos(line, 28, 7))
                .set(u"UNIDADE", unidade)
                .set(u"PROCESSO", processo)
                .set(u"DESCRICAO", supplier ? text::upper(*supplier) : QStringLiteral("FOLHA DE PAGAMENTO"))
                .set(u"DOCUMENTO", c.documento)
                .set(u"DOTACAO", c.dotacao)
                .set(u"ELEMENTO", c.elemento)
                .set(u"VALOR", text::value(pos(line, 37, 14)))
                .set(u"HISTORICO", c.historico);
            if (unit.isNull()) {
                // ID_GES is required: the line cannot be stored; the operator is told and the file goes on.
                file.message(text::cut(processo, 20) + QLatin1Char('*') + unidade + QLatin1Char('*') +
                             QString::number(file.line()));
                ++file.report.skipped;
                return;
            }
            rows.append(row);
        });
        try {
            file.apply(rows);
        } catch (const fb::Error&) {
            // A failed apply of the payment items is ignored, as for the suppliers; the run goes on.
        }
    });
}

void SagresImporter::LoadPaymentDates(const QString& path) {
    ImportContext& ctx = m_ctx;
    FileRun::run(ctx, path, QStringLiteral("LoadPaymentDates"), QStringLiteral("NP_L "), [&](FileRun& file) {
        ProcessKeyLookup processes;
        processes.load(ctx.connection(), file.tick());
        StatementBatch updates(ctx.connection());
        file.lines([&](const QString& line) {
            QDate date;
            try {
                date = text::readDate(pos(line, 35, 2) + QLatin1Char('/') + pos(line, 37, 2) +
                                          QLatin1Char('/') + pos(line, 39, 4),
                                      pos(line, 35, 8));
            } catch (const ConversionError&) {
                file.flush(updates); // the dates of the lines before stay, as each line's update ran at once
                throw;
            }
            // update PASTA set DATA=:DATA WHERE empenho=:empenho and unidade=:unidade and subemp=:subemp,
            // reaching each matching process by its key.
            const auto keys = processes.find(pos(line, 21, 7), budgetUnit(line), pos(line, 28, 7));
            for (const ProcessKeyLookup::Key& k : keys)
                updates.add(QStringLiteral("update PASTA set DATA=") + sqlLiteral(ColumnKind::Date, date) +
                            QStringLiteral(" where processo=") + QuotedStr(k.processo) +
                            QStringLiteral(" and id_ges=") + QString::number(k.idGes));
            ++file.report.updated;
        });
        file.flush(updates);
    });
}

void SagresImporter::LoadProcurements(const QString& path) {
    loadProcurements(m_ctx, path);
}
void SagresImporter::LoadProcurementNames(const QString& path) {
    loadProcurementNames(m_ctx, path);
}
void SagresImporter::LoadProcurementAllocations(const QString& path) {
    loadProcurementAllocations(m_ctx, path);
}

} // namespace importer
