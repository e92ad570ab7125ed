#pragma once

#include <QString>

// The alias lines of a Firebird server's databases.conf. Workstations send a year database's name in its
// Windows form ("C:\ZELGED\P231\2024\DADOS\GED.FDB"); a Linux server finds the file through an alias with
// exactly that name. Aliases are case-sensitive; "/" and "\" match each other.
namespace admin {

// The server's alias file on Debian (firebird3.0-server).
inline const QString kServerDatabasesConf = QStringLiteral("/etc/firebird/3.0/databases.conf");

enum class AliasState {
    Missing,  // no line with that alias
    Present,  // the alias names the same file
    Conflict, // the alias names another file
};

// "alias = target"
QString aliasLine(const QString& alias, const QString& target);

// Looks the alias up. Throws Refusal when the file is missing, is not readable and writable, or when the
// target cannot be written in it. `currentTarget` receives the file the alias names now, if any.
AliasState findAlias(const QString& confPath, const QString& alias, const QString& target,
                     QString* currentTarget = nullptr);

// Appends the alias line, starting a new line when the file does not end with one. Throws Failure.
void appendAlias(const QString& confPath, const QString& alias, const QString& target);

} // namespace admin
