#pragma once

#include "zelged-admin/console.h"

#include <QString>
#include <QStringList>

// zelged-admin init: prepares one entity and fiscal year on this workstation. It creates what is missing
// and never overwrites or drops anything, so running it again is safe.
namespace admin {

struct InitOptions {
    QString entity;        // a letter and three digits; stored upper case
    QString name;          // the entity's name (MUNICIPIO.NOME, at most 50 characters)
    QString year;          // four digits
    QString server;        // database server host for a new MUNICIPIO row (CGC); empty: this machine
    QString databasesConf; // this machine is the Firebird server: its databases.conf gets the year's alias
};

// What init found and did.
struct InitReport {
    ExitCode code = ExitCode::Ok;
    bool markerCreated = false;
    bool documentCreated = false;
    bool baseCreated = false;
    bool entityAdded = false;
    bool yearAdded = false;
    bool aliasAdded = false;
};

// The year's document database in the Windows form the program uses: C:\ZELGED\<entity>\<year>\DADOS\GED.FDB.
QString documentDatabase(const QString& entity, const QString& year);

// Trims the options and puts the entity code in upper case; returns one Portuguese message per fault.
QStringList validateInit(InitOptions& options);

// Checks the options, then makes what is missing, in this order: folders and the marker file, the year's
// document database, the base database with the entity and the year, the server's alias line. The year
// reaches the base only after its database exists, so the base never offers a year without one.
InitReport runInit(InitOptions options, const Console& console);

} // namespace admin
