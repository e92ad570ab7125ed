/*
 * Creates Firebird databases from SQL scripts kept as Qt resources and checks existing ones
 * against those scripts. create is the shared path: it refuses an existing local file, then either
 * creates a remote database in place or builds a local one under a temporary name, runs the schema
 * script and the caller's build callback, closes it and moves it to its final name with
 * renameNoReplace. schemaScript picks the resource for a Schema value. schemaTables extracts table
 * names from that script, and databaseDamage compares them with RDB$RELATIONS on an opened
 * database.
 */
#include "data/schema.h"

#include "data/firebird/fbclient.h"
#include "platform/leftovers.h"
#include "platform/winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Resources of a static library are registered by hand.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace data {

namespace {

QString nativeOf(const QString& database) {
    return fb::Connection::attachName(database);
}

// Remote names are not checked: the server's file is not visible from here.
void refuseExisting(const QString& database) {
    if (!fb::Connection::isRemote(database) && QFileInfo::exists(nativeOf(database)))
        throw fb::Error(QStringLiteral("O banco de dados já existe: %1").arg(database));
}

// Gives the complete file its final name; never replaces a file that appeared there meanwhile.
void renameNoReplace(const QString& from, const QString& to, const QString& database) {
    // Paths go to the system calls in the file system's encoding.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // With RENAME_NOREPLACE the kernel refuses atomically with EEXIST when the target already
    // exists.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        // File systems without the flag: a hard link fails on an existing name just as well.
        if (errno != EINVAL && errno != ENOSYS) {
            // errno is saved before any Qt call can overwrite it.
            const int error = errno;
            throw fb::Error(error == EEXIST
                                ? QStringLiteral("O banco de dados já existe: %1").arg(database)
                                : QStringLiteral("Não foi possível dar ao banco %1 o seu nome: %2")
                                      .arg(database, QString::fromLocal8Bit(std::strerror(error))));
        }
        // On success both names refer to the file; removing the temporary name then leaves only
        // the final one.
        if (::link(source.constData(), target.constData()) != 0) {
            const int error = errno;
            throw fb::Error(error == EEXIST
                                ? QStringLiteral("O banco de dados já existe: %1").arg(database)
                                : QStringLiteral("Não foi possível dar ao banco %1 o seu nome: %2")
                                      .arg(database, QString::fromLocal8Bit(std::strerror(error))));
        }
        ::unlink(source.constData());
    }
    // The new name reaches the disk with the folder.
    const int dir =
        ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    // If the folder cannot be opened the rename stands without the folder sync.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Builds the database with `build` (which gets it open) and gives it its final name when complete.
void create(const QString& database, Schema schema, const std::function<void(fb::Connection&)>& build) {
    // Reports an existing file before any work; for local files renameNoReplace still guards
    // against one that appears during the build.
    refuseExisting(database);
    if (fb::Connection::isRemote(database)) { // a server's file cannot be renamed from here
        fb::Connection::createDatabase(database, QStringLiteral("SYSDBA"), QStringLiteral("tulipfarm"));
        fb::Connection connection;
        connection.params = fb::standardParams(database);
        connection.open();
        fb::runScript(connection, schemaScript(schema));
        build(connection);
        return;
    }
    const QFileInfo target(nativeOf(database));
    platform::removeDeadTemporaries(target.absolutePath());
    // The temporary lives in the target's folder, so the final rename stays on the same file
    // system.
    const QString temp = platform::temporaryName(target.absoluteFilePath());
    QFile::remove(temp); // a leftover of a process that had this number before
    try {
        fb::Connection::createDatabase(temp, QStringLiteral("SYSDBA"), QStringLiteral("tulipfarm"));
        {
            // Scoped so the connection is gone before the file is renamed.
            fb::Connection connection;
            connection.params = fb::standardParams(temp);
            connection.open();
            fb::runScript(connection, schemaScript(schema));
            build(connection);
            // Closed explicitly so the engine no longer holds the file when it takes its final
            // name.
            connection.close();
        }
        renameNoReplace(temp, target.absoluteFilePath(), database);
    } catch (...) {
        // Any failure, from creation, the script, build or the rename, removes the temporary
        // before the exception goes on.
        QFile::remove(temp);
        throw;
    }
}

} // namespace

QString schemaScript(Schema schema) {
    initSchemaResources();
    // Every value other than Base and Document selects the older document script.
    const char* name = schema == Schema::Base       ? ":/schema/base.sql"
                       : schema == Schema::Document ? ":/schema/ged.sql"
                                                    : ":/schema/ged-older.sql";
    QFile file(QString::fromLatin1(name));
    // A missing resource is reported as fb::Error like any database failure.
    if (!file.open(QIODevice::ReadOnly)) throw fb::Error(QStringLiteral("Esquema %1 ausente.").arg(QLatin1String(name)));
    return QString::fromUtf8(file.readAll());
}

QStringList schemaTables(Schema schema) {
    // Static so the pattern is compiled once; it takes only unquoted names made of word
    // characters.
    static const QRegularExpression table(QStringLiteral(R"(CREATE\s+TABLE\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString& statement : fb::splitScript(schemaScript(schema))) {
        const auto m = table.match(statement);
        // The match must start the statement, so CREATE TABLE text inside other statements is
        // ignored; upper case matches how the catalogue stores unquoted names.
        if (m.hasMatch() && m.capturedStart() == 0) names << m.captured(1).toUpper();
    }
    return names;
}

void createBaseDatabase(const QString& database, const Fill& fill) {
    create(database, Schema::Base, [&](fb::Connection& connection) {
        // An empty Fill is skipped, so the base database then has only its tables.
        if (fill) fill(connection);
    });
}

void createDocumentDatabase(const QString& database, const QString& year, const QString& entityName) {
    create(database, Schema::Document, [&](fb::Connection& connection) {
        // The stamps equal the last data step and the last schema step of SchemaUpgrade, so a new
        // database starts with nothing left to upgrade; an empty entityName stores NULL.
        connection.execute(
            QStringLiteral(
                "INSERT INTO EMPRESA (ID_EMP, NOME, VER, VERSAO) VALUES (1, ?, 'Vs.A05', 'Vs.A26')"),
            {entityName.isEmpty() ? QVariant() : QVariant(entityName)});
        // The creditor every captured document names until the register holds the real one.
        connection.execute(QStringLiteral("INSERT INTO CREDOR (ID_CRE, DESCRICAO) VALUES (1, 'GERAL')"));
        // The same codes and names the data upgrade writes for its Vs.A02 step.
        const QList<QPair<int, QString>> subFolders = {{0, QStringLiteral("TODAS")},
                                                       {1, QStringLiteral("PAGAMENTOS")},
                                                       {2, QStringLiteral("RECEITAS")},
                                                       {3, QStringLiteral("LICITAÇÕES")},
                                                       {9, QStringLiteral("OUTROS")}};
        for (const auto& [code, name] : subFolders)
            connection.execute(QStringLiteral("INSERT INTO SUBPASTA (ID_SUBPAS, DESCRICAO) VALUES (?, ?)"),
                               {code, name});
        connection.execute(
            QStringLiteral("INSERT INTO EXERCICIO (MESANO, SITUACAO, PROTECAO) VALUES (?, 'N', 'N')"),
            {year});
        // Twelve month rows follow the year row, each zero-padded, e.g. month 3 gives "03/<year>".
        for (int month = 1; month <= 12; ++month)
            connection.execute(
                QStringLiteral("INSERT INTO EXERCICIO (MESANO, SITUACAO, PROTECAO) VALUES (?, 'N', 'N')"),
                {QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year)});
    });
}

void createOlderDocumentDatabase(const QString& database) {
    create(database, Schema::OlderDocument, [](fb::Connection& connection) {
        // Leaves VER and VERSAO out, as the older layout has no stamp columns.
        connection.execute(QStringLiteral("INSERT INTO EMPRESA (ID_EMP, NOME) VALUES (1, 'ENTIDADE')"));
    });
}

QString databaseDamage(const QString& database, Schema schema) {
    try {
        fb::Connection connection;
        connection.params = fb::standardParams(database);
        connection.open();
        QStringList missing;
        // The upgrade adds what the older layout lacks; every other table must be there.
        const QStringList older =
            schema == Schema::Base ? QStringList() : schemaTables(Schema::OlderDocument);
        for (const QString& table : schemaTables(schema)) {
            if (schema != Schema::Base && !older.contains(table)) continue;
            const auto found = connection.select(
                QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {table});
            // A count of zero means the catalogue has no relation by that name.
            if (found.value(0).value(0).toInt() == 0) missing << table;
        }
        // Names every missing table, joined by commas, with the singular or plural wording.
        if (!missing.isEmpty())
            return QStringLiteral("O banco %1 está incompleto: %2 %3.")
                .arg(database,
                     missing.size() == 1 ? QStringLiteral("falta a tabela")
                                         : QStringLiteral("faltam as tabelas"),
                     missing.join(QStringLiteral(", ")));
        // Only document databases need the EMPRESA row, which holds the stamps the upgrade reads.
        if (schema != Schema::Base &&
            connection.select(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).value(0).value(0).toInt() == 0)
            return QStringLiteral(
                       "O banco %1 está incompleto: a tabela EMPRESA não tem registro (nem a versão do "
                       "banco).")
                .arg(database);
        // Empty means whole.
        return {};
    } catch (const fb::Error& e) {
        // Failures to open or query become the message; exceptions other than fb::Error pass
        // through.
        return QStringLiteral("O banco %1 não pôde ser aberto: %2").arg(database, e.message());
    }
}

} // namespace data
