/*
 * Checks the month and sub-folder entries and builds the reads and SQL texts that the capture
 * screen uses for its process grid and look-ups. Month texts take the form "MM/YYYY", with the
 * month in the first two characters and the year from position 3. The two checks return an empty
 * string when the entry passes, or else the message to show. The three grid queries share one
 * column list and one ordering and differ only in the filters they add. Each read opens a data set
 * on the given connection and reads either its first row or every row.
 */
#include "capture/captureflow.h"

#include "data/clientdataset.h"
#include "data/sqltext.h"

namespace capture {

namespace {

const QString GridSelect =
    QStringLiteral("SELECT id_sub,id_ges,processo,descricao,id_sub,refmes,valor FROM PASTA WHERE id_sub=");
const QString GridOrder = QStringLiteral(" order by data,processo,id_ges");

// This is a text comparison, so it bounds the month digits against the year's first and last
// months. For example, "13/2024" is greater than "12/2024", and "00/2024" is less than "01/2024".
bool outsideYear(const QString& refmes, const QString& year) {
    return refmes > QStringLiteral("12/") + year || refmes < QStringLiteral("01/") + year;
}

QString unitOrZero(const QString& unit) {
    return unit.trimmed().isEmpty() ? QStringLiteral("0") : unit.trimmed();
}

} // namespace

QString checkMonthEntry(const QString& refmes, const QString& year) {
    const QString y = year.trimmed();
    // The year is compared first, so a month of another year gets its own message before the range
    // test runs.
    if (refmes.mid(3, 4) != y) return msg::AnoDiferente;
    if (outsideYear(refmes, y)) return msg::MesInvalido;
    return {};
}

QString checkSubFolderMonth(const QString& refmes, const QString& year, const QDate& today) {
    if (outsideYear(refmes, year.trimmed())) return msg::MesAnoInvalido;
    // Both sides are compared as "yyyyMM". For example, a refmes of "03/2024" gives "202403", and
    // a today of "202402" sorts below it, so the month is not yet released.
    if (today.toString(QStringLiteral("yyyyMM")) < refmes.mid(3, 4) + refmes.left(2))
        return msg::MesAnoNaoLiberado;
    return {};
}

QList<SubFolder> readSubFolders(fb::Connection& connection) {
    data::ClientDataSet query(connection, QStringLiteral("SELECT * FROM SUBPASTA ORDER BY ID_SUBPAS"));
    query.open();
    QList<SubFolder> list;
    for (query.first(); !query.eof(); query.next())
        list.append(
            {query.asInteger(QStringLiteral("ID_SUBPAS")), query.asString(QStringLiteral("DESCRICAO"))});
    return list;
}

int initialSubFolder(const QString& entity) {
    return entity.trimmed() == EntityF001 ? 0 : 1;
}

bool readYearLocked(fb::Connection& connection, const QString& year) {
    data::ClientDataSet query(connection, QStringLiteral("Select * from EXERCICIO where mesano = ") +
                                              data::QuotedStr(year.trimmed()) +
                                              QStringLiteral(" order by mesano "));
    query.open();
    // The month counts as locked only when a row exists and its first row's SITUACAO is "S". No
    // row means the month is not locked.
    return !query.isEmpty() && query.asString(QStringLiteral("SITUACAO")).trimmed() == QLatin1String("S");
}

// A blank code is looked up as "0". When no row is found, the result is nullopt, not an empty
// description.
std::optional<QString> unitDescription(fb::Connection& connection, const QString& code) {
    data::ClientDataSet query(connection, QStringLiteral("SELECT * FROM GESTORA WHERE ID_GES = ") +
                                              data::sqlValue(unitOrZero(code)));
    query.open();
    if (query.isEmpty()) return std::nullopt;
    return query.asString(QStringLiteral("DESCRICAO"));
}

QString gridQueryOnConfirm(int subFolderId, const QString& unit, const QString& refmes,
                           const QString& process) {
    // The unit, month and process are always filtered here, and the process matches by
    // "containing", so a single letter keeps every process that holds it.
    return GridSelect + data::sqlValue(subFolderId) + QStringLiteral(" and id_ges=") + data::sqlValue(unit) +
           QStringLiteral(" and refmes=") + data::sqlValue(refmes) +
           QStringLiteral(" and processo containing ") + data::sqlValue(process) + GridOrder;
}

// A blank unit or process drops its filter, while the month filter always stays.
QString gridQueryFilter(int subFolderId, const QString& unit, const QString& process, const QString& refmes) {
    QString sql = GridSelect + data::sqlValue(subFolderId);
    if (!unit.trimmed().isEmpty()) sql += QStringLiteral(" and id_ges=") + data::sqlValue(unit);
    if (!process.trimmed().isEmpty())
        sql += QStringLiteral(" and processo containing ") + data::sqlValue(process);
    return sql + QStringLiteral(" and refmes=") + data::sqlValue(refmes) + GridOrder;
}

// No process filter is added, so the grid lists every process of the unit and month. A blank unit
// is read as "0".
QString gridQueryAll(int subFolderId, const QString& unit, const QString& refmes) {
    return GridSelect + data::sqlValue(subFolderId) + QStringLiteral(" and id_ges=") +
           data::sqlValue(unitOrZero(unit)) + QStringLiteral(" and refmes=") + data::sqlValue(refmes) +
           GridOrder;
}

} // namespace capture
