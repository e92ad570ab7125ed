#pragma once

#include "data/firebird/fbclient.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

// Rows appended while a file is read and sent to the database when it ends, each row on its own: a row the
// database refuses (duplicate key, required column left empty) is dropped and the others are stored.
// The rows travel as the inputs of one prepared block of guarded inserts, up to a hundred or two at a
// time, so a month of tens of thousands of rows costs neither one commit nor one compilation per row.
namespace importer {

enum class ColumnKind {
    Text,    // QString, cut to the column's width
    Integer, // int; a null QVariant leaves the column empty
    Numeric, // QString holding a plain decimal number (see text::value)
    Date,    // QDate
    Blob,    // QString
};

struct ColumnDef {
    QString name;
    ColumnKind kind;
    int width = 0; // texts: how many characters the column keeps
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    int indexOf(QStringView column) const; // -1 when absent
};

// The tables the loaders write, with the widths their texts are cut to.
namespace tables {
const TableDef& pasta();
const TableDef& empenho();
const TableDef& detalhes();
const TableDef& gestora();
const TableDef& unidade();
const TableDef& credor();
} // namespace tables

// One row being built; columns not set stay empty (NULL).
class RowValues {
public:
    explicit RowValues(const TableDef& table);
    RowValues& set(QStringView column, const QVariant& value);
    const TableDef& table() const { return *m_table; }
    const QVariantList& values() const { return m_values; }

private:
    const TableDef* m_table;
    QVariantList m_values;
};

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
