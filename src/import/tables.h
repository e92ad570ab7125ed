#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The tables the loaders write: their columns, what kind of value each takes, and the width their texts
// are cut to.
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
    int width = 0;      // texts: how many characters the column keeps
    bool whole = false; // codes: a longer text is a conversion error, never cut (see text::whole)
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

// One row being built; columns not set stay empty (NULL). Texts are cut to their column's width, except
// the codes kept whole, for which set() throws ConversionError.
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

} // namespace importer
