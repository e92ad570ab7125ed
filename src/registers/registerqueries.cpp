/*
 * Builds the SQL text of the standard register screens from table and column names given by the
 * program, and runs the two small lookups that need a connection. Each name that reaches a
 * statement first passes through identifier, which trims it and throws std::invalid_argument
 * unless it is a plain identifier. User text reaches a statement only as the bound :texto.
 * NextCode and SubFolderInUse open the connection when it is closed, then read a single row.
 */
#include "registers/registerqueries.h"

#include <QRegularExpression>

#include <stdexcept>

namespace registers {

namespace {

const QString SubPasta = QStringLiteral("SUBPASTA");

QString identifier(const QString& name) {
    // Static, so the pattern is compiled once. It accepts a leading letter followed by letters,
    // digits, _ or $: " GRUPO " passes as "GRUPO", while "GRUPO;X" or an empty name throws.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    const QString trimmed = name.trimmed();
    if (!plain.match(trimmed).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("Nome inválido para o cadastro: \"%1\"").arg(name).toStdString());
    return trimmed;
}

void open(fb::Connection& connection) {
    if (!connection.isOpen()) connection.open();
}

} // namespace

QString PluralTitle(const QString& table) {
    const QString name = table.trimmed();
    // For example, "CREDOR" gives "CREDORES " and "GRUPO" gives "GRUPOS ". For a one-character
    // name, right(2) is the whole name, so "R" gives "RS ".
    return name.right(2) != QLatin1String("OR") ? name + QStringLiteral("S ") : name + QStringLiteral("ES ");
}

QString KeySuffix(const QString& table) {
    const QString name = identifier(table);
    // GESTORA gives GES and SUBPASTA gives SUBPAS. A valid name shorter than 3 characters is
    // returned whole.
    return name.left(name == SubPasta ? 6 : 3);
}

QString ListQuery(const QString& baseListQuery, const QString& table) {
    return baseListQuery + QStringLiteral(" order by id_") + KeySuffix(table);
}

QString SearchQuery(const QString& table, const QString& sortField) {
    const QString field = identifier(sortField);
    // The pattern is cast to a text of its own: the sort column may be a code, and a short text column
    // would refuse a longer pattern instead of finding nothing.
    return QStringLiteral("SELECT * FROM ") + identifier(table) + QStringLiteral(" WHERE ") + field +
           QStringLiteral(" LIKE CAST(:texto AS VARCHAR(1024)) ORDER BY ") + field;
}

QString SearchPattern(const QString& text) {
    return text + QLatin1Char('%');
}

QString NextCodeQuery(const QString& table, const QString& ownTable) {
    const QString name = identifier(table);
    const int length = identifier(ownTable) == SubPasta ? 6 : 3;
    return QStringLiteral("SELECT MAX(ID_") + name.left(length) + QStringLiteral(") AS COD FROM ") + name;
}

QVariant NextCode(fb::Connection& connection, const QString& table, const QString& ownTable) {
    open(connection);
    return connection.select(NextCodeQuery(table, ownTable)).value(0).value(0);
}

bool SubFolderInUse(fb::Connection& connection, const QVariant& subFolder) {
    open(connection);
    return !connection
                .select(QStringLiteral("SELECT FIRST 1 PROCESSO FROM PASTA WHERE id_Sub=?"), {subFolder})
                .isEmpty();
}

int CodeAfter(const QVariant& cod) {
    // QVariant::toInt gives 0 for a value it cannot convert, so such a COD also yields 1.
    return (cod.isNull() ? 0 : cod.toInt()) + 1;
}

} // namespace registers
