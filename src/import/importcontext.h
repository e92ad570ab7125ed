#pragma once

#include "data/firebird/fbclient.h"
#include "import/importtypes.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace importer {

class RowBatch;
class StatementBatch;

// The unit of work of a run sequence: the connection's current transaction when the caller has one (the
// import screen's run, which also holds its clean-up), else a transaction of its own, made current and
// committed by commit(). Not committed, the own transaction is rolled back with this object.
class RunTransaction {
public:
    explicit RunTransaction(fb::Connection& db); // opens the connection when closed
    void commit();

private:
    std::unique_ptr<fb::Transaction> m_own;
};

// What every loader of a run shares: the document database, the run's inputs, the host it reports to, the
// pace of its reports, and the summary of the files read so far.
class ImportContext {
public:
    ImportContext(fb::Connection& db, const RunInputs& inputs, ImportHost& host);

    fb::Connection& db;
    const RunInputs in;
    ImportHost& host;
    RunSummary summary;

    // Reports the position and lets the window repaint, at most every few tens of milliseconds.
    void pace(const Position& position);
    // The same, now.
    void report(const Position& position);
    // Opens the connection when closed.
    fb::Connection& connection();

private:
    QElapsedTimer m_sinceReport;
};

// One file being read by one loader. The loader's body runs inside `run`, which turns a conversion error
// or a database failure into an ImportError naming the file and the line, and records the file's report.
class FileRun {
public:
    using Body = std::function<void(FileRun&)>;
    static void run(ImportContext& ctx, const QString& path, const QString& loader, const QString& prefix,
                    const Body& body);

    ImportContext& ctx;
    Position position;
    FileReport report;

    // Reads the file; `each` receives every line that is not blank. Lines made only of blanks or control
    // characters (an empty line, a closing Ctrl-Z) hold no record and are passed over.
    void lines(const std::function<void(const QString& line)>& each);
    // lines() for a loader that replaces rows of the month: a file without any record would only delete
    // them, so it ends the run with ImportError naming the file.
    void records(const std::function<void(const QString& line)>& each);
    int line() const { return position.line; }

    // Keeps the window painting during long work inside a file (reading a table, sending rows).
    std::function<void()> tick() {
        return [this] { ctx.pace(position); };
    }
    // A statement run at once (the deletions before a file's rows).
    void execute(const QString& sql);
    // The payments' clean-up before a month's processes are stored again: processes of other years and the
    // month's imported ones go; those the users created ("O", "F") stay.
    void clearMonthProcesses();
    // Sends the rows appended for this file.
    void apply(RowBatch& rows);
    // Runs the pending statements (updates) of this file.
    void flush(StatementBatch& statements);
    // The operator's message for a record the loader leaves out.
    void message(const QString& text);

private:
    FileRun(ImportContext& c, const QString& path);
    QString m_path;
    bool m_reading = false; // inside lines(): failures name the line
};

} // namespace importer
