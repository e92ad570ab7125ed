#include "import/rowbatch.h"

#include "data/sqltext.h"

namespace importer {

namespace {

// A block holds at most this many statements (the engine allows 256 tables per request) and stays well
// inside the 64 KB limit of a statement's text.
constexpr int kBlockStatements = 200;
constexpr qsizetype kBlockChars = 56000;
// A row whose own text would not leave room in a block goes with parameters.
constexpr qsizetype kLiteralRowChars = 40000;

QList<ColumnDef> texts(std::initializer_list<ColumnDef> list) {
    return QList<ColumnDef>(list);
}

} // namespace

int TableDef::indexOf(QStringView column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (column.compare(columns.at(i).name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace tables {

using K = ColumnKind;

const TableDef& pasta() {
    static const TableDef t{QStringLiteral("PASTA"), texts({{QStringLiteral("PROCESSO"), K::Text, 20},
                                                            {QStringLiteral("ID_GES"), K::Integer},
                                                            {QStringLiteral("DESCRICAO"), K::Text, 100},
                                                            {QStringLiteral("VALOR"), K::Numeric},
                                                            {QStringLiteral("REFMES"), K::Text, 7},
                                                            {QStringLiteral("DATA"), K::Date},
                                                            {QStringLiteral("EMPENHO"), K::Text, 8},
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
    static const TableDef t{QStringLiteral("EMPENHO"), texts({{QStringLiteral("EMPENHO"), K::Text, 8},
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
    static const TableDef t{QStringLiteral("DETALHES"), texts({{QStringLiteral("ID_CHE"), K::Integer},
                                                               {QStringLiteral("ID_GES"), K::Integer},
                                                               {QStringLiteral("PROCESSO"), K::Text, 20},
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

RowValues::RowValues(const TableDef& table) : m_table(&table), m_values(table.columns.size()) {}

RowValues& RowValues::set(QStringView column, const QVariant& value) {
    const int i = m_table->indexOf(column);
    if (i < 0) throw fb::Error(QStringLiteral("Coluna %1 inexistente em %2.").arg(column, m_table->name));
    const ColumnDef& def = m_table->columns.at(i);
    if (def.kind == ColumnKind::Text && !value.isNull())
        m_values[i] = value.toString().left(def.width);
    else
        m_values[i] = value;
    return *this;
}

QString sqlLiteral(ColumnKind kind, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QStringLiteral("NULL");
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Blob:
        return data::QuotedStr(value.toString());
    case ColumnKind::Integer:
        return QString::number(value.toLongLong());
    case ColumnKind::Numeric: {
        const QString literal = value.toString();
        for (QChar c : literal)
            if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
                  c == QLatin1Char('E')))
                throw fb::Error(QStringLiteral("Valor numérico inválido: %1").arg(literal));
        return literal;
    }
    case ColumnKind::Date:
        return QStringLiteral("DATE '") + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) +
               QLatin1Char('\'');
    }
    return QStringLiteral("NULL");
}

RowBatch::RowBatch(fb::Connection& db, const TableDef& table) : m_db(db), m_table(table) {}

void RowBatch::append(const RowValues& row) {
    Pending pending;
    QStringList names, literals;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const QVariant& v = row.values().at(i);
        if (v.isNull() || !v.isValid()) continue; // the column stays empty, as an insert without it leaves it
        const ColumnDef& def = m_table.columns.at(i);
        names << def.name;
        pending.params << v;
        literals << sqlLiteral(def.kind, v);
    }
    pending.columns = names;
    pending.literal = QStringLiteral("INSERT INTO ") + m_table.name + QStringLiteral(" (") +
                      names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                      literals.join(QLatin1Char(',')) + QLatin1Char(')');
    if (pending.literal.size() > kLiteralRowChars)
        pending.literal.clear();
    else
        pending.params.clear();
    m_rows << pending;
}

int RowBatch::sendBlock(const QStringList& statements) {
    if (statements.isEmpty()) return 0;
    QString sql = QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN N = 0;\n");
    for (const QString& st : statements)
        sql += QStringLiteral("BEGIN ") + st + QStringLiteral("; N = N + 1; WHEN ANY DO BEGIN END END\n");
    sql += QStringLiteral("SUSPEND; END");
    const auto rows = m_db.select(sql);
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

bool RowBatch::sendWithParameters(const Pending& row) {
    // Only the long texts travel as parameters; the rest are written out (an empty text cannot be bound).
    QStringList values;
    QVariantList params;
    for (qsizetype i = 0; i < row.columns.size(); ++i) {
        const QVariant& v = row.params.at(i);
        const ColumnKind kind = m_table.columns.at(m_table.indexOf(row.columns.at(i))).kind;
        const bool longText =
            (kind == ColumnKind::Text || kind == ColumnKind::Blob) && v.toString().size() > 1000;
        if (longText) {
            values << QStringLiteral("?");
            params << v;
        } else {
            values << sqlLiteral(kind, v);
        }
    }
    const QString sql = QStringLiteral("INSERT INTO ") + m_table.name + QStringLiteral(" (") +
                        row.columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                        values.join(QLatin1Char(',')) + QLatin1Char(')');
    try {
        m_db.execute(sql, params);
        return true;
    } catch (const fb::Error&) {
        return false; // a refused row is dropped, as the guarded rows of a block are
    }
}

ApplyResult RowBatch::apply(const std::function<void()>& tick) {
    if (!m_db.isOpen()) m_db.open();
    ApplyResult result;
    result.appended = int(m_rows.size());
    int stored = 0;
    QStringList block;
    qsizetype chars = 0;
    auto flush = [&] {
        stored += sendBlock(block);
        block.clear();
        chars = 0;
        if (tick) tick();
    };
    for (const Pending& row : std::as_const(m_rows)) {
        if (row.literal.isEmpty()) {
            flush();
            if (sendWithParameters(row)) ++stored;
            continue;
        }
        if (block.size() >= kBlockStatements || chars + row.literal.size() > kBlockChars) flush();
        block << row.literal;
        chars += row.literal.size() + 60;
    }
    flush();
    m_rows.clear();
    result.refused = result.appended - stored;
    return result;
}

void StatementBatch::add(const QString& statement) {
    if (m_statements.size() >= kBlockStatements || m_chars + statement.size() > kBlockChars) flush();
    m_statements << statement;
    m_chars += statement.size() + 2;
}

void StatementBatch::flush(const std::function<void()>& tick) {
    if (m_statements.isEmpty()) return;
    if (!m_db.isOpen()) m_db.open();
    const QStringList statements = m_statements;
    m_statements.clear();
    m_chars = 0;
    QString sql = QStringLiteral("EXECUTE BLOCK AS BEGIN\n");
    for (const QString& st : statements)
        sql += st + QStringLiteral(";\n");
    sql += QStringLiteral("END");
    bool oneByOne = sql.size() > kBlockChars;
    if (!oneByOne) {
        try {
            m_db.execute(sql);
        } catch (const fb::Error&) {
            // Nothing of the block stayed; run the statements singly to keep those before the failing one.
            oneByOne = true;
        }
    }
    if (oneByOne)
        for (const QString& st : statements)
            m_db.execute(st);
    if (tick) tick();
}

} // namespace importer
