/*
 * Carries one import run through its files. RunTransaction provides the transaction, and
 * ImportContext holds the connection, inputs, host and summary and throttles progress reports.
 * FileRun wraps one loader's work on one file: run reports the start, calls the body, turns a
 * conversion or database failure into an ImportError naming the file and line, and appends the
 * file's report to the summary both on success and on each failure path. Inside a body, lines and
 * records read the file and pace the reports, while execute, apply and flush send work through the
 * context's connection.
 */
#include "import/importcontext.h"

#include "data/sqltext.h"

#include "import/linereader.h"
#include "import/rowbatch.h"
#include "import/textrules.h"

namespace importer {

namespace {
// Tens of times a second is enough for labels and a progress dialog.
constexpr qint64 kReportEveryMs = 50;
} // namespace

RunTransaction::RunTransaction(fb::Connection& db) {
    if (!db.isOpen()) db.open();
    // When the caller already has a current transaction it is reused and m_own stays null, so
    // commit() does nothing and the caller decides the outcome.
    if (fb::Transaction::current(db)) return;
    m_own = std::make_unique<fb::Transaction>(db);
    m_own->makeCurrent();
}

void RunTransaction::commit() {
    if (m_own) m_own->commit();
}

ImportContext::ImportContext(fb::Connection& connection, const RunInputs& inputs, ImportHost& h)
    : db(connection), in(inputs), host(h) {
    m_sinceReport.start();
}

void ImportContext::pace(const Position& position) {
    // With a 50 ms period, a file read in 2 seconds reports about 40 times, however many lines it
    // has.
    if (m_sinceReport.elapsed() >= kReportEveryMs) report(position);
}

void ImportContext::report(const Position& position) {
    host.position(position);
    host.pump();
    // The timer restarts after the host has pumped, so the next period begins once repainting is
    // done.
    m_sinceReport.restart();
}

fb::Connection& ImportContext::connection() {
    if (!db.isOpen()) db.open();
    return db;
}

FileRun::FileRun(ImportContext& c, const QString& path) : ctx(c), m_path(path) {}

void FileRun::run(ImportContext& ctx, const QString& path, const QString& loader, const QString& prefix,
                  const Body& body) {
    FileRun file(ctx, path);
    file.report.fileName = fileNameOf(path);
    file.report.loader = loader;
    file.position.prefix = prefix;
    const QString name = file.report.fileName;
    // The line is named only while lines() is reading, so a failure raised later in the body, in
    // apply for example, does not cite a stale line.
    auto where = [&] {
        return file.m_reading && file.line() > 0
                   ? QStringLiteral("Arquivo %1, linha %2: ").arg(name).arg(file.line())
                   : QStringLiteral("Arquivo %1: ").arg(name);
    };
    ctx.report(file.position);
    try {
        body(file);
    } catch (const ConversionError& e) {
        // The report is recorded before rethrowing, so the summary lists the failed file with its
        // counts up to the failure.
        ctx.summary.files << file.report;
        throw ImportError(ImportError::Kind::Conversion, where() + e.message + QLatin1Char('.'), name,
                          file.m_reading ? file.line() : 0, e.text);
    } catch (const fb::Error& e) {
        ctx.summary.files << file.report;
        throw ImportError(ImportError::Kind::Database, where() + e.message(), name,
                          file.m_reading ? file.line() : 0);
    } catch (const ImportError&) {
        ctx.summary.files << file.report;
        throw;
    }
    ctx.summary.files << file.report;
    ctx.report(file.position);
}

void FileRun::lines(const std::function<void(const QString&)>& each) {
    LineReader reader(m_path);
    QString text;
    m_reading = true;
    while (reader.next(text)) {
        // The line number and report.lines both count blank lines too, so a reported line matches
        // the file's own numbering.
        position.line = reader.lineNumber();
        ++report.lines;
        if (!text::trim(text).isEmpty()) each(text);
        // Pacing happens on every line, blank ones included, so long runs of blank lines still
        // keep the window painting.
        ctx.pace(position);
    }
    m_reading = false;
}

void FileRun::records(const std::function<void(const QString&)>& each) {
    int found = 0;
    lines([&](const QString& line) {
        ++found;
        each(line);
    });
    // found counts only non-blank lines, so a file holding nothing but blank lines or a closing
    // Ctrl-Z is refused as well.
    if (found == 0)
        throw ImportError(
            ImportError::Kind::File,
            QStringLiteral("Arquivo %1: nenhum registro. Um arquivo vazio apagaria os registros "
                           "do mês sem trazer outros; confira o arquivo.")
                .arg(report.fileName),
            report.fileName);
}

void FileRun::execute(const QString& sql) {
    ctx.connection().execute(sql);
}

void FileRun::clearMonthProcesses() {
    const RunInputs& in = ctx.in;
    // Removes the processes whose refmes does not contain the run's yearDigit, before the month's
    // own imported ones are removed.
    execute(QStringLiteral("delete from PASTA  where refmes not containing ") + data::sqlValue(in.yearDigit));
    execute(QStringLiteral("delete from PASTA  where refmes=") + data::sqlValue(in.refmes) +
            QStringLiteral(" and processo not like ") + data::QuotedStr(QStringLiteral("O%")) +
            QStringLiteral(" and processo not like ") + data::QuotedStr(QStringLiteral("F%")));
}

void FileRun::apply(RowBatch& rows) {
    // tick() keeps the window painting while the batch is sent, and the appended and refused
    // counts add to this file's report.
    const ApplyResult result = rows.apply(tick());
    report.appended += result.appended;
    report.refused += result.refused;
}

void FileRun::flush(StatementBatch& statements) {
    statements.flush(tick());
}

void FileRun::message(const QString& text) {
    // The position is reported first, so the host shows where the file stands alongside the
    // message.
    ctx.report(position);
    ctx.host.message(text);
}

} // namespace importer
