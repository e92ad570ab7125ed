/*
 * Describes each table the loaders write: its columns, the kind of value each takes and how many
 * characters a text keeps. RowValues is built on one of these definitions and holds a null value
 * per column until set() stores one. set() finds the column by name, cuts or checks texts by the
 * column's width, and stores other kinds unchanged. Each table is built once, on the first call to
 * its function, and the same object is returned after that.
 */
#include "import/tables.h"

#include "data/firebird/fbclient.h"
#include "import/textrules.h"

namespace importer {

namespace {

QList<ColumnDef> texts(std::initializer_list<ColumnDef> list) {
    return QList<ColumnDef>(list);
}

} // namespace

// Names are compared ignoring case, so "id_ges" finds ID_GES. The search is linear over the
// columns, and the first match wins.
int TableDef::indexOf(QStringView column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (column.compare(columns.at(i).name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace tables {

using K = ColumnKind;

const TableDef& pasta() {
    // PROCESSO and EMPENHO are the only columns kept whole, so a longer value there is an error
    // and not cut. Columns given no width have width 0, which matters only for texts.
    static const TableDef t{QStringLiteral("PASTA"), texts({{QStringLiteral("PROCESSO"), K::Text, 20, true},
                                                            {QStringLiteral("ID_GES"), K::Integer},
                                                            {QStringLiteral("DESCRICAO"), K::Text, 100},
                                                            {QStringLiteral("VALOR"), K::Numeric},
                                                            {QStringLiteral("REFMES"), K::Text, 7},
                                                            {QStringLiteral("DATA"), K::Date},
                                                            {QStringLiteral("EMPENHO"), K::Text, 8, true},
                                                            {QStringLiteral("UNIDADE"), K::Text, 5},
                                                            {QStringLiteral("ID_SUB"), K::Integer},
                                                            {QStringLiteral("DOCUMENTO"), K::Text, 25},
                                                            {QStringLiteral("DOTACAO"), K::Text, 22},
                                                            {QStringLiteral("ELEMENTO"), K::Text, 12},
                                                            {QStringLiteral("HISTORICO"), K::Blob},
                                                            {QStringLiteral("SUBEMP"), K::Text, 10}})};
    return t;
}

const TableDef& empenho() {
    // EMPENHO is 8 wide and kept whole, which the 8 characters of the pre-2015 "E" + seven form
    // fit. DOTACAO and ELEMENTO are narrower or wider here than in PASTA, so the same text can be
    // cut differently in the two tables.
    static const TableDef t{QStringLiteral("EMPENHO"), texts({{QStringLiteral("EMPENHO"), K::Text, 8, true},
                                                              {QStringLiteral("REFMES"), K::Text, 7},
                                                              {QStringLiteral("DOCUMENTO"), K::Text, 25},
                                                              {QStringLiteral("NOME"), K::Text, 60},
                                                              {QStringLiteral("DOTACAO"), K::Text, 19},
                                                              {QStringLiteral("ELEMENTO"), K::Text, 14},
                                                              {QStringLiteral("HISTORICO"), K::Blob},
                                                              {QStringLiteral("UNIDADE"), K::Text, 5}})};
    return t;
}

const TableDef& detalhes() {
    // CHEQUE is 7 wide, the exact length of the "ddd.ddd" form the payment means loader builds.
    static const TableDef t{QStringLiteral("DETALHES"),
                            texts({{QStringLiteral("ID_CHE"), K::Integer},
                                   {QStringLiteral("ID_GES"), K::Integer},
                                   {QStringLiteral("PROCESSO"), K::Text, 20, true},
                                   {QStringLiteral("CHEQUE"), K::Text, 7},
                                   {QStringLiteral("AGENCIA"), K::Text, 4},
                                   {QStringLiteral("BANCO"), K::Text, 3},
                                   {QStringLiteral("CONTA"), K::Text, 10},
                                   {QStringLiteral("VALOR"), K::Numeric},
                                   {QStringLiteral("REFMES"), K::Text, 7}})};
    return t;
}

const TableDef& gestora() {
    static const TableDef t{QStringLiteral("GESTORA"), texts({{QStringLiteral("ID_GES"), K::Integer},
                                                              {QStringLiteral("DESCRICAO"), K::Text, 100},
                                                              {QStringLiteral("UNIDADE"), K::Text, 5},
                                                              {QStringLiteral("EXERCICIO"), K::Text, 4}})};
    return t;
}

const TableDef& unidade() {
    static const TableDef t{QStringLiteral("UNIDADE"), texts({{QStringLiteral("UNIDADE"), K::Text, 5},
                                                              {QStringLiteral("ID_GES"), K::Integer},
                                                              {QStringLiteral("NOME"), K::Text, 80},
                                                              {QStringLiteral("EXERCICIO"), K::Text, 4}})};
    return t;
}

const TableDef& credor() {
    static const TableDef t{QStringLiteral("CREDOR"), texts({{QStringLiteral("ID_CRE"), K::Integer},
                                                             {QStringLiteral("DESCRICAO"), K::Text, 100},
                                                             {QStringLiteral("DOCUMENTO"), K::Text, 25},
                                                             {QStringLiteral("REFMES"), K::Text, 7}})};
    return t;
}

} // namespace tables

// The list starts with one null QVariant per column. A column never set is written as NULL,
// whatever its kind.
RowValues::RowValues(const TableDef& table) : m_table(&table), m_values(table.columns.size()) {}

RowValues& RowValues::set(QStringView column, const QVariant& value) {
    const int i = m_table->indexOf(column);
    // An unknown column name throws a database error, not a conversion error, even though no
    // database call has been made.
    if (i < 0) throw fb::Error(QStringLiteral("Coluna %1 inexistente em %2.").arg(column, m_table->name));
    const ColumnDef& def = m_table->columns.at(i);
    // A null text stays null instead of becoming an empty string. Non-text kinds are stored
    // exactly as given, with no check against their kind.
    if (def.kind == ColumnKind::Text && !value.isNull())
        m_values[i] =
            def.whole ? text::whole(value.toString(), def.width, def.name) : value.toString().left(def.width);
    else
        m_values[i] = value;
    return *this;
}

} // namespace importer
