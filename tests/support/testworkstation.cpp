/*
 * Builds a workstation's databases on the temporary drive using Windows-style paths, which the
 * platform and data layers resolve. Its static helpers run single statements through a fresh
 * connection each time. createBase must run before anything reads MUNICIPIO or EXERCICIO.
 */
#include "testworkstation.h"

#include "data/firebird/fbclient.h"
#include "data/location.h"
#include "data/schema.h"
#include "platform/winpath.h"

QString TestWorkstation::baseDatabase() { return data::kBaseDatabase; }

QString TestWorkstation::documentDatabase(const QString& entity, const QString& year) {
    return QStringLiteral("C:\\ZELGED\\%1\\%2\\DADOS\\GED.FDB").arg(entity, year);
}

void TestWorkstation::createBase(const QString& entity, const QString& year, const QString& name, const QVariant& cgc) {
    // The folder is created before the database file is made inside it.
    platform::makePath(QStringLiteral("C:\\zelGed\\base"));
    data::createBaseDatabase(baseDatabase());
    // The parameters are bound in column order: entity, cgc, name, year. cgc defaults to an empty
    // QVariant.
    exec(baseDatabase(), QStringLiteral("INSERT INTO MUNICIPIO (COD_MUNC, CGC, NOME, MESANO) VALUES (?, ?, ?, ?)"),
         {entity, cgc, name, year});
    exec(baseDatabase(), QStringLiteral("INSERT INTO EXERCICIO (MESANO) VALUES (?)"), {year});
}

// The older layout is created without the year, while the current layout receives it.
void TestWorkstation::createDocument(const QString& entity, const QString& year, bool older) {
    platform::makePath(QStringLiteral("C:\\ZELGED\\%1\\%2\\DADOS").arg(entity, year));
    if (older)
        data::createOlderDocumentDatabase(documentDatabase(entity, year));
    else
        data::createDocumentDatabase(documentDatabase(entity, year), year);
}

// Each call opens its own connection, which goes out of scope when the function returns.
void TestWorkstation::exec(const QString& database, const QString& sql, const QVariantList& params) {
    fb::Connection c;
    c.params = fb::standardParams(database);
    c.open();
    c.execute(sql, params);
}

QList<QVariantList> TestWorkstation::select(const QString& database, const QString& sql, const QVariantList& params) {
    fb::Connection c;
    c.params = fb::standardParams(database);
    c.open();
    return c.select(sql, params);
}
