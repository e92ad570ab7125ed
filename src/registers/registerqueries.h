#pragma once

#include "data/firebird/fbclient.h"

#include <QString>
#include <QVariant>

// The statements of the standard register form, built from the register's table name (GRUPO, GESTORA,
// CREDOR, SUBPASTA, and SUBGRUPO as another table). Table and column names come from the program, never
// from the user: a name that is not a plain SQL identifier throws std::invalid_argument. What the user
// types goes in as a bound parameter.
namespace registers {

// "GRUPOS ", "GESTORAS ", "CREDORES ", "SUBPASTAS ": the trimmed table name + "S ", or + "ES " when it
// ends in "OR".
QString PluralTitle(const QString& table);

// The key column's suffix after "ID_": the first 3 characters of the table name, 6 for SUBPASTA.
QString KeySuffix(const QString& table);

// The list: `baseListQuery` + " order by id_" + key suffix.
QString ListQuery(const QString& baseListQuery, const QString& table);

// Prefix search on the sort column, in upper case as the search box holds it: the rows whose `sortField`
// starts with the bound parameter :texto (the typed text followed by "%"), ordered by that column.
QString SearchQuery(const QString& table, const QString& sortField);
// The value bound to :texto for the typed `text`.
QString SearchPattern(const QString& text);

// "SELECT MAX(ID_<suffix>) AS COD FROM <table>"; the suffix is the first 3 characters of `table`, or 6
// when the register's own table `ownTable` is SUBPASTA.
QString NextCodeQuery(const QString& table, const QString& ownTable);
// The largest code (COD) read now from the database; null for an empty table.
QVariant NextCode(fb::Connection& connection, const QString& table, const QString& ownTable);

// True when a process (PASTA) is filed under sub-folder `subFolder`.
bool SubFolderInUse(fb::Connection& connection, const QVariant& subFolder);

// COD + 1, a null COD counting as 0.
int CodeAfter(const QVariant& cod);

} // namespace registers
