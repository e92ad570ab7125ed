#pragma once

#include <QString>

// Creating the databases: the program itself only opens them; zelged-admin and the tests make them.
namespace data {

enum class Schema { Base, Document, OlderDocument };

QString schemaScript(Schema schema);

// Creates the workstation's base database with its tables (no rows). Refuses an existing file.
void createBaseDatabase(const QString& database);

// Creates a year's document database at the current schema with its starting rows: the version stamps,
// the default sub-folders, the creditor 1 "GERAL" that captured documents name, one EMPRESA row and the
// EXERCICIO rows of the year and its twelve months.
// Refuses an existing file.
void createDocumentDatabase(const QString& database, const QString& year, const QString& entityName = {});

// A document database in the layout it had before the version stamps (for the upgrade's tests).
void createOlderDocumentDatabase(const QString& database);

} // namespace data
