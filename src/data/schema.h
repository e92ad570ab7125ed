#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace fb {
class Connection;
}

// Creating the databases: the program itself only opens them; zelged-admin and the tests make them.
//
// A local database is built whole under a temporary name in its own folder ("GED.FDB.~zelged-<pid>.tmp")
// and takes its final name only when complete, by a rename that never replaces a file: a creation that
// fails or is killed leaves no database under the final name. Temporaries of creations whose process has
// ended are removed by the next creation in that folder.
namespace data {

enum class Schema { Base, Document, OlderDocument };

QString schemaScript(Schema schema);
// The tables a database of the schema has, upper case, in the script's order.
QStringList schemaTables(Schema schema);

// Runs on the new database, still under its temporary name, after its tables and starting rows.
using Fill = std::function<void(fb::Connection&)>;

// Creates the workstation's base database with its tables; `fill` adds its rows. Refuses an existing file.
void createBaseDatabase(const QString& database, const Fill& fill = {});

// Creates a year's document database at the current schema with its starting rows: the version stamps,
// the default sub-folders, the creditor 1 "GERAL" that captured documents name, one EMPRESA row and the
// EXERCICIO rows of the year and its twelve months.
// Refuses an existing file.
void createDocumentDatabase(const QString& database, const QString& year, const QString& entityName = {});

// A document database in the layout it had before the version stamps (for the upgrade's tests).
void createOlderDocumentDatabase(const QString& database);

// What makes an existing database unusable as one of the schema, in Portuguese, naming the file; empty
// when it opens and holds every table of the schema (and, for a document database, its EMPRESA row,
// which carries the version stamps). A database the older layout describes is whole.
QString databaseDamage(const QString& database, Schema schema);

} // namespace data
