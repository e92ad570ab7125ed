#include "import/rowbatch.h"

#include "data/sqltext.h"

#include <QDate>

namespace importer {

namespace {

// A block holds at most this many statements (the engine allows 256 tables per request) and stays well
// inside the 64 KB limit of a statement's text.
constexpr int kBlockStatements = 200;
constexpr qsizetype kBlockChars = 56000;

} // namespace

QString sqlLiteral(ColumnKind kind, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QStringLiteral("NULL");
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Blob:
        return data::QuotedStr(value.toString());
    case ColumnKind::Integer:
        return QString::number(value.toLongLong());
    case ColumnKind::Numeric: {
        // Only the plain decimals of text::value come here; anything else would be no number.
        const QString literal = value.toString();
        for (QChar c : literal)
            if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-')))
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
    m_rows << row.values();
}

namespace {

// How a value is declared as an input of the block, and the room it takes in the block's message.
QString declaredType(const ColumnDef& c) {
    switch (c.kind) {
    case ColumnKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case ColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case ColumnKind::Numeric:
        return QStringLiteral("NUMERIC(15,2)");
    case ColumnKind::Date:
        return QStringLiteral("DATE");
    case ColumnKind::Blob:
        return QStringLiteral("BLOB SUB_TYPE 0");
    }
    return {};
}

int messageBytes(const ColumnDef& c) {
    const int indicator = 2;
    switch (c.kind) {
    case ColumnKind::Text:
        return c.width + 2 + indicator + 2; // length word and alignment
    case ColumnKind::Integer:
    case ColumnKind::Date:
        return 4 + indicator + 2;
    case ColumnKind::Numeric:
    case ColumnKind::Blob:
        return 8 + indicator + 6;
    }
    return 16;
}

} // namespace

int RowBatch::blockRows() const {
    // Bounded by the tables a request may name, the length of a statement's text and of its message.
    constexpr int kLimit = 60000;
    int text = 0, bytes = 0;
    for (const ColumnDef& c : m_table.columns) {
        text +=
            int(c.name.size()) + 1 + 30 + int(declaredType(c).size()); // "a9999 TYPE = ?, " and ": a9999,"
        bytes += messageBytes(c);
    }
    text += int(m_table.name.size()) + 80;
    return qMax(1, qMin(kBlockStatements, qMin(kLimit / text, kLimit / bytes)));
}

QString RowBatch::blockText(int rows) const {
    const int columns = int(m_table.columns.size());
    QStringList names;
    for (const ColumnDef& c : m_table.columns)
        names << c.name;
    const QString insert = QStringLiteral("BEGIN INSERT INTO ") + m_table.name + QStringLiteral(" (") +
                           names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (");
    QStringList inputs;
    QString body;
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        for (int c = 0; c < columns; ++c) {
            const QString name = QStringLiteral("a%1").arg(r * columns + c);
            inputs << name + QLatin1Char(' ') + declaredType(m_table.columns.at(c)) + QStringLiteral(" = ?");
            // ": name" with a blank: the variable of the block, not a parameter of the statement.
            values << QStringLiteral(": ") + name;
        }
        // Each row on its own: a row the database refuses is undone and skipped, the others stay.
        body += insert + values.join(QLatin1Char(',')) +
                QStringLiteral("); N = N + 1; WHEN ANY DO BEGIN END END\n");
    }
    return QStringLiteral("EXECUTE BLOCK (") + inputs.join(QStringLiteral(", ")) +
           QStringLiteral(") RETURNS (N INTEGER) AS BEGIN N = 0;\n") + body + QStringLiteral("SUSPEND; END");
}

ApplyResult RowBatch::apply(const std::function<void()>& tick) {
    ApplyResult result;
    result.appended = int(m_rows.size());
    if (m_rows.isEmpty()) return result;
    if (!m_db.isOpen()) m_db.open();
    const int columns = int(m_table.columns.size());
    const int perBlock = blockRows();
    std::unique_ptr<fb::Statement> full; // prepared once, used for every whole block
    int stored = 0;
    for (qsizetype start = 0; start < m_rows.size(); start += perBlock) {
        const int rows = int(qMin<qsizetype>(perBlock, m_rows.size() - start));
        std::unique_ptr<fb::Statement> last;
        fb::Statement* st;
        if (rows == perBlock) {
            if (!full) full = std::make_unique<fb::Statement>(m_db, blockText(perBlock));
            st = full.get();
        } else {
            last = std::make_unique<fb::Statement>(m_db, blockText(rows));
            st = last.get();
        }
        for (int r = 0; r < rows; ++r) {
            const QVariantList& values = m_rows.at(start + r);
            for (int c = 0; c < columns; ++c)
                st->bind(r * columns + c, values.at(c));
        }
        st->execute();
        QVariantList out;
        while (st->fetch(out))
            stored += out.value(0).toInt();
        if (tick) tick();
    }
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
