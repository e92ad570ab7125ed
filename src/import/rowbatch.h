#pragma once

#include "data/firebird/fbclient.h"
#include "import/tables.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// Rows appended while a file is read and sent to the database when it ends, each row on its own: a row the
// database refuses (duplicate key, required column left empty) is dropped and the others are stored.
// The rows travel as the inputs of one prepared block of guarded inserts, up to a hundred or two at a
// time, so a month of tens of thousands of rows costs neither one commit nor one compilation per row.
namespace importer {

struct ApplyResult {
    int appended = 0;
    int refused = 0;
};

class RowBatch {
public:
    RowBatch(fb::Connection& db, const TableDef& table);

    void append(const RowValues& row);
    int size() const { return int(m_rows.size()); }
    // Sends every appended row; `tick` runs between blocks. Errors other than a refused row (the connection
    // lost, for instance) propagate as fb::Error.
    ApplyResult apply(const std::function<void()>& tick = {});
    void clear() { m_rows.clear(); }

private:
    int blockRows() const;             // rows per block for this table
    QString blockText(int rows) const; // the block inserting `rows` rows given as its inputs

    fb::Connection& m_db;
    const TableDef& m_table;
    QList<QVariantList> m_rows;
};

// Statements (updates) that the loaders run in file order. They run in blocks; when a block fails, its
// statements run again one by one so that those before the failing one stay and the failure is reported
// for the statement that caused it.
class StatementBatch {
public:
    explicit StatementBatch(fb::Connection& db) : m_db(db) {}
    void add(const QString& statement);
    int size() const { return int(m_statements.size()); }
    // Runs the statements added so far; throws the first failure.
    void flush(const std::function<void()>& tick = {});

private:
    fb::Connection& m_db;
    QStringList m_statements;
    qsizetype m_chars = 0;
};

// An SQL literal for a value of the given kind ("NULL" for a null value).
QString sqlLiteral(ColumnKind kind, const QVariant& value);

} // namespace importer
