#include "data/schema.h"

#include "data/firebird/fbclient.h"

#include <QFile>
#include <QFileInfo>

// Resources of a static library are registered by hand.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace data {

namespace {

void refuseExisting(const QString& database) {
    if (!fb::Connection::isRemote(database) && QFileInfo::exists(fb::Connection::attachName(database)))
        throw fb::Error(QStringLiteral("O banco de dados já existe: %1").arg(database));
}

void create(const QString& database, Schema schema, fb::Connection& connection) {
    refuseExisting(database);
    fb::Connection::createDatabase(database, QStringLiteral("SYSDBA"), QStringLiteral("tulipfarm"));
    connection.params = fb::standardParams(database);
    connection.open();
    fb::runScript(connection, schemaScript(schema));
}

} // namespace

QString schemaScript(Schema schema) {
    initSchemaResources();
    const char* name = schema == Schema::Base       ? ":/schema/base.sql"
                       : schema == Schema::Document ? ":/schema/ged.sql"
                                                    : ":/schema/ged-older.sql";
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) throw fb::Error(QStringLiteral("Esquema %1 ausente.").arg(QLatin1String(name)));
    return QString::fromUtf8(file.readAll());
}

void createBaseDatabase(const QString& database) {
    fb::Connection connection;
    create(database, Schema::Base, connection);
}

void createDocumentDatabase(const QString& database, const QString& year, const QString& entityName) {
    fb::Connection connection;
    create(database, Schema::Document, connection);
    connection.execute(QStringLiteral("INSERT INTO EMPRESA (ID_EMP, NOME, VER, VERSAO) VALUES (1, ?, 'Vs.A05', 'Vs.A26')"),
                       {entityName.isEmpty() ? QVariant() : QVariant(entityName)});
    // The creditor every captured document names until the register holds the real one.
    connection.execute(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'GERAL')"));
    const QList<QPair<int, QString>> subFolders = {{0, QStringLiteral("TODAS")},
                                                   {1, QStringLiteral("PAGAMENTOS")},
                                                   {2, QStringLiteral("RECEITAS")},
                                                   {3, QStringLiteral("LICITAÇÕES")},
                                                   {9, QStringLiteral("OUTROS")}};
    for (const auto& [code, name] : subFolders)
        connection.execute(QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (?, ?)"), {code, name});
    connection.execute(QStringLiteral("INSERT INTO EXERCICIO (MESANO, SITUACAO, PROTECAO) VALUES (?, 'N', 'N')"), {year});
    for (int month = 1; month <= 12; ++month)
        connection.execute(QStringLiteral("INSERT INTO EXERCICIO (MESANO, SITUACAO, PROTECAO) VALUES (?, 'N', 'N')"),
                           {QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year)});
    connection.close();
}

void createOlderDocumentDatabase(const QString& database) {
    fb::Connection connection;
    create(database, Schema::OlderDocument, connection);
    connection.execute(QStringLiteral("INSERT INTO EMPRESA (ID_EMP, NOME) VALUES (1, 'ENTIDADE')"));
    connection.close();
}

} // namespace data
