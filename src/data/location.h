#pragma once

#include <QString>
#include <QStringList>

class TDados;
struct Session;

// Where the open entity, its server and its years are found, and where the year's database lives.
namespace data {

inline const QString kBaseDatabase = QStringLiteral("C:\\zelGed\\base\\base.gdb");

// Fills the entity code, the selected year and the entity name from the base database.
void EntityRead(TDados& dados);

// Before every connect of the document connection: server prefix and the connection string.
void BeforeConnect(TDados& dados);

// The document database's name as the connection sends it: server prefix + Windows path on the server.
QString DocumentDatabaseString(const Session& session);

// The years offered in the year box, in query order (reopens the base connection).
QStringList YearList(TDados& dados);

// The folder of the open entity's year, seen from this workstation: "C:\ZELGED\<entity>\<year>" when the
// database is local (no server, or the server is this workstation), else the same below the server's
// share ("\\host\c\ZELGED\..." when the server shares its drive C:, "\\host\ZELGED\..." otherwise).
QString YearFolder(const Session& session, const QString& localIp);

// The file whose existence proves the year's database is there, seen from this workstation.
QString ResolveDatabaseFile(const Session& session, const QString& localIp);
bool DatabaseFileExists(const Session& session, const QString& localIp);

// The import-variant flag from the first EMPRESA row.
void ImportVariantFlag(TDados& dados);

// The user picked another year: every MUNICIPIO row remembers it. Errors are swallowed.
void YearSwitch(TDados& dados, const QString& year);

} // namespace data
