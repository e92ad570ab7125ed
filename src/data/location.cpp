/*
 * Reads where the open entity and its year live from the base connection's MUNICIPIO and EXERCICIO
 * tables into dados.session, and turns those session values into the document database's
 * connection string and file paths. EntityRead and BeforeConnect take the first MUNICIPIO row by
 * code. DocumentDatabaseString, YearFolder and ResolveDatabaseFile build names from the session
 * alone. YearSwitch writes a chosen year back to MUNICIPIO and to the session.
 */
#include "data/location.h"

#include "data/dados.h"
#include "data/sqltext.h"
#include "platform/winpath.h"

namespace data {

void EntityRead(TDados& dados) {
    if (!dados.SQLConexaoBase.isOpen()) dados.SQLConexaoBase.open();
    // Only rows with a non-empty MESANO count; with several, the lowest code wins.
    const auto rows = dados.SQLConexaoBase.select(QStringLiteral("SELECT COD_MUNC, MESANO, NOME FROM MUNICIPIO where mesano <>") +
                                                  QuotedStr(QString()) + QStringLiteral(" order by cod_munc"));
    if (rows.isEmpty()) return; // the connection string then lacks entity and year; the connect reports it
    // Columns are read by position, in the SELECT's order: code, year, name.
    dados.session.lbdir = rows.first().at(0).toString().trimmed();
    dados.session.exercicio = rows.first().at(1).toString().trimmed();
    dados.session.lbentidade = rows.first().at(2).toString().trimmed() + QStringLiteral("  ");
}

void BeforeConnect(TDados& dados) {
    if (!dados.SQLConexaoBase.isOpen()) dados.SQLConexaoBase.open();
    // The dataset's first row after the reopen supplies the server; its CGC column holds the host
    // name.
    ClientDataSet& base = dados.CDSbase;
    base.close();
    base.setCommandText(QStringLiteral("select * from MUNICIPIO  Where mesano<>") + QuotedStr(QString()) +
                        QStringLiteral(" order by COD_MUNC "));
    base.open();
    base.first();
    // An empty table or a null CGC gives an empty prefix, so the connection uses the local path.
    QString host = base.isEmpty() || base.isNull(QStringLiteral("CGC")) ? QString() : base.asString(QStringLiteral("CGC")).trimmed();
    // The colon is only added to a real host, e.g. CGC "srv" gives "srv:" and the string
    // "srv:C:\ZELGED\P231\<year>\DADOS\GED.FDB".
    if (!host.isEmpty()) host += QLatin1Char(':');
    dados.session.lbip = host;
    dados.SQLConexao.setParam(QStringLiteral("Database"), DocumentDatabaseString(dados.session));
}

QString DocumentDatabaseString(const Session& session) {
    // The path is always the Windows path on the server, whatever machine this runs on.
    return session.lbip.trimmed() + QStringLiteral("C:\\ZELGED\\") + session.lbdir + QLatin1Char('\\') +
           session.exercicio.trimmed() + QStringLiteral("\\DADOS\\GED.FDB");
}

QStringList YearList(TDados& dados) {
    // Closing and reopening makes the query run on a fresh attachment.
    dados.SQLConexaoBase.close();
    dados.SQLConexaoBase.open();
    QStringList years;
    // The query leaves out month rows such as "03/<year>"; the size check below keeps only
    // four-character entries.
    const auto rows = dados.SQLConexaoBase.select(QStringLiteral("SELECT * FROM EXERCICIO where  mesano not containing ") +
                                                  QuotedStr(QStringLiteral("/")) + QStringLiteral(" order by mesano"));
    for (const QVariantList& row : rows) {
        const QString year = row.first().toString().trimmed();
        if (year.size() == 4) years << year;
    }
    return years;
}

QString YearFolder(const Session& session, const QString& localIp) {
    const QString entity = session.lbdir.trimmed();
    const QString year = session.exercicio.trimmed();
    // Strips the colon BeforeConnect appended, e.g. "srv:" becomes "srv".
    const QString host = QString(session.lbip.trimmed()).remove(QLatin1Char(':')).trimmed();
    // Equal text is required: the comparison is of trimmed strings, not of resolved addresses.
    if (host.isEmpty() || localIp.trimmed() == host) return QStringLiteral("C:\\ZELGED\\") + entity + QLatin1Char('\\') + year;
    // The server shares either its whole drive C: as "c" or its installation folder as "ZELGED".
    const QString share = platform::fileExists(QStringLiteral("\\\\") + host + QStringLiteral("\\c\\ZELGED\\zelGed.exe"))
                              ? QStringLiteral("\\c\\ZELGED\\")
                              : QStringLiteral("\\ZELGED\\");
    return QStringLiteral("\\\\") + host + share + entity + QLatin1Char('\\') + year;
}

QString ResolveDatabaseFile(const Session& session, const QString& localIp) {
    return YearFolder(session, localIp) + QStringLiteral("\\DADOS\\GED.FDB");
}

bool DatabaseFileExists(const Session& session, const QString& localIp) {
    // For a remote server this probes a network path, which may be slow when the share is
    // unreachable.
    return platform::fileExists(ResolveDatabaseFile(session, localIp));
}

void ImportVariantFlag(TDados& dados) {
    ClientDataSet& empresa = dados.CDSempresa;
    empresa.close();
    empresa.open();
    empresa.first();
    // With no EMPRESA row the flag keeps its earlier value.
    if (empresa.isEmpty()) return;
    const QVariant idLog = empresa.value(QStringLiteral("ID_LOG"));
    // Any other ID_LOG leaves lbnossa as it was (the Session default is "N"); it is never reset
    // here.
    if (idLog.isNull() || idLog.toInt() == 1) dados.session.lbnossa = QStringLiteral("S");
}

void YearSwitch(TDados& dados, const QString& year) {
    try {
        dados.SQLConexaoBase.close();
        dados.SQLConexaoBase.open();
        // The UPDATE has no WHERE, so every row gets the year; QuotedStr doubles any quote in it.
        dados.SQLConexaoBase.execute(QStringLiteral("UPDATE MUNICIPIO SET MESANO=") + QuotedStr(year));
    } catch (const std::exception&) {
        // The switch never complains: the next screen's connect reports a year without its database.
    }
    // Outside the try, so the session follows the user's choice even when the update failed.
    dados.session.exercicio = year;
}

} // namespace data
