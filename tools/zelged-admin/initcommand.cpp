/*
 * Carries out zelged-admin init. validateInit normalises and checks the options. runInit refuses
 * with nothing created when the options are faulty or when databases.conf already maps the year's
 * alias to another file. Otherwise run makes, in order, the folders, a lock in the installation
 * root, the marker file, the year's document database, the base database (created whole or
 * completed with the entity and the year) and the alias line, and records each step in the
 * InitReport. Existing files and rows are kept unchanged and mismatches are only reported. An
 * error after the first folder ends as Failed, because whatever was already made stays.
 */
#include "zelged-admin/initcommand.h"

#include "data/firebird/fbclient.h"
#include "data/location.h"
#include "data/schema.h"
#include "platform/cp1252.h"
#include "platform/winpath.h"
#include "zelged-admin/databasesconf.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace admin {

namespace {

// These are the column widths validateInit enforces: the entity name is refused above 50
// characters and --server above 20.
constexpr int kNameLength = 50;   // MUNICIPIO.NOME
constexpr int kServerLength = 20; // MUNICIPIO.CGC

// This is a Windows-form path, resolved through platform::nativePath. Its existence is tested, but
// its contents are never read back.
const QString kMarker = QStringLiteral("C:\\ZELGED\\zelGed.exe");

// Used in messages to mark user text, so the name P231 prints as "P231", making trailing spaces or
// empty values visible.
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The installation root comes first, so a new tree is spelt "ZELGED" on disk and "C:\zelGed\base" and
// "C:\ZELGED\Base" then resolve to one folder, as on Windows.
QStringList folders(const InitOptions& o) {
    return {platform::installRoot(), QStringLiteral("C:\\ZELGED\\%1\\%2\\DADOS").arg(o.entity, o.year),
            QStringLiteral("C:\\zelGed\\base"), QStringLiteral("C:\\ZELGED\\Base")};
}

// Only missing folders are created, and each creation is logged. The first folder that cannot be
// made throws a Failure naming both its Windows form and its native path. Folders made before it
// stay in place.
void makeFolders(const InitOptions& o, const Console& console) {
    for (const QString& folder : folders(o)) {
        if (platform::dirExists(folder)) continue;
        if (!platform::makePath(folder))
            throw Failure(QStringLiteral("Não foi possível criar a pasta %1 (%2).")
                              .arg(folder, platform::nativePath(folder)));
        console.info(QStringLiteral("Pasta criada: %1").arg(folder));
    }
}

// Lets the share tests ("\\host\ZELGED\zelGed.exe") recognise this machine's installation folder. An
// existing file may be the real program copied from Windows: it is never replaced.
bool makeMarker() {
    // Returns false when the file is present, so the report counts only a marker made by this run.
    if (platform::fileExists(kMarker)) return false;
    QFile file(platform::nativePath(kMarker));
    const QByteArray text = "ZELGED: marcador da pasta de instalação (C:\\ZELGED\\zelGed.exe).\n";
    // NewOnly makes open fail if the file appeared after the existence test, so nothing is
    // overwritten even then. A short write or a failed flush is treated like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text) != text.size() ||
        !file.flush())
        throw Failure(QStringLiteral("Não foi possível criar o arquivo %1 (%2): %3")
                          .arg(kMarker, file.fileName(), file.errorString()));
    return true;
}

// A database is created under a temporary name and named only when complete, so a failure leaves nothing
// under its name to clean up.
[[noreturn]] void creationFailed(const QString& database, const fb::Error& error, const QString& what) {
    throw Failure(QStringLiteral("Não foi possível criar %1 %2: %3").arg(what, database, error.message()));
}

// An existing database that is not whole (left by an interrupted creation of an older version, say) is
// never taken as done: the message names it and what to do.
void refuseDamaged(const QString& database, data::Schema schema) {
    // An empty result means the database passed data::databaseDamage's checks for the given
    // schema, and the run goes on.
    const QString damage = data::databaseDamage(database, schema);
    if (damage.isEmpty()) return;
    throw Failure(damage + QStringLiteral(" Ele foi mantido sem alterações. Se ele veio de uma criação "
                                          "interrompida, apague o arquivo %1 e rode o comando de novo; se "
                                          "guardava dados, restaure a cópia de segurança.")
                               .arg(platform::nativePath(database)));
}

// Names the schema version of an existing year database, which refuseDamaged found whole.
QString describeDocument(const QString& database) {
    refuseDamaged(database, data::Schema::Document);
    try {
        fb::Connection connection;
        connection.params = fb::standardParams(database);
        connection.open();
        // This catalog query tells whether EMPRESA has a VERSAO column at all. A count of 0 means
        // a schema older than the version stamp, and no version is read.
        const auto stamp =
            connection.select(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                             "RDB$RELATION_NAME = 'EMPRESA' AND RDB$FIELD_NAME = 'VERSAO'"));
        if (stamp.value(0).value(0).toInt() == 0)
            return QStringLiteral("esquema anterior às versões; o programa o atualiza ao abrir");
        const auto rows =
            connection.select(QStringLiteral("SELECT FIRST 1 VERSAO FROM EMPRESA ORDER BY ID_EMP"));
        const QString version = rows.value(0).value(0).toString().trimmed();
        return version.isEmpty() ? QStringLiteral("sem versão") : QStringLiteral("esquema %1").arg(version);
    } catch (const fb::Error& e) {
        throw Failure(QStringLiteral("O banco do exercício %1 existe, mas não pôde ser aberto: %2")
                          .arg(database, e.message()));
    }
}

void addEntity(fb::Connection& base, const InitOptions& o) {
    // An empty server is stored as NULL in CGC. completeBase later reads that back as "this
    // machine's database".
    base.execute(QStringLiteral("INSERT INTO MUNICIPIO (COD_MUNC, CGC, NOME, MESANO) VALUES (?, ?, ?, ?)"),
                 {o.entity, o.server.isEmpty() ? QVariant() : QVariant(o.server), o.name, o.year});
}

void addYear(fb::Connection& base, const InitOptions& o) {
    base.execute(QStringLiteral("INSERT INTO EXERCICIO (MESANO) VALUES (?)"), {o.year});
}

void openBase(fb::Connection& base) {
    base.params = fb::standardParams(data::kBaseDatabase);
    base.open();
}

// createBaseDatabase runs the callback on the new base before finishing, so addEntity and addYear
// happen inside the creation.
void createBase(const InitOptions& o) {
    try {
        // The entity and the year go in before the base takes its name: a base is never seen without them.
        data::createBaseDatabase(data::kBaseDatabase, [&o](fb::Connection& base) {
            addEntity(base, o);
            addYear(base, o);
        });
    } catch (const fb::Error& e) {
        creationFailed(data::kBaseDatabase, e, QStringLiteral("a base"));
    }
}

// An existing base keeps every row it has; only the entity and the year are added when missing.
void completeBase(const InitOptions& o, InitReport& report, const Console& console) {
    // A damaged base stops the run before any row is read or added.
    refuseDamaged(data::kBaseDatabase, data::Schema::Base);
    try {
        fb::Connection base;
        openBase(base);
        const auto entity =
            base.select(QStringLiteral("SELECT NOME, CGC FROM MUNICIPIO WHERE COD_MUNC = ?"), {o.entity});
        // An existing entity row is never updated. Differences in name or server only produce
        // warnings.
        if (entity.isEmpty()) {
            addEntity(base, o);
            report.entityAdded = true;
            console.info(QStringLiteral("Entidade %1 cadastrada na base.").arg(o.entity));
        } else {
            console.info(
                QStringLiteral("Entidade %1 já cadastrada na base; mantida sem alterações.").arg(o.entity));
            // Both stored values are trimmed before being compared with the options, which
            // validateInit already trimmed.
            const QString name = entity[0].value(0).toString().trimmed();
            const QString server = entity[0].value(1).toString().trimmed();
            if (name != o.name)
                console.info(
                    QStringLiteral(
                        "Aviso: a entidade %1 está cadastrada como %2; o nome informado não foi gravado.")
                        .arg(o.entity, quoted(name)));
            // The server warning appears only when --server was given. An empty stored CGC is
            // described as this machine's database.
            if (!o.server.isEmpty() && server != o.server)
                console.info(
                    QStringLiteral("Aviso: a entidade %1 usa %2; o servidor informado não foi gravado.")
                        .arg(o.entity, server.isEmpty() ? QStringLiteral("o banco desta máquina")
                                                        : QStringLiteral("o servidor ") + quoted(server)));
        }
        const auto year =
            base.select(QStringLiteral("SELECT COUNT(*) FROM EXERCICIO WHERE MESANO = ?"), {o.year});
        // The year is added only when no EXERCICIO row has that MESANO, so a rerun never
        // duplicates it.
        if (year.value(0).value(0).toInt() == 0) {
            addYear(base, o);
            report.yearAdded = true;
            console.info(QStringLiteral("Exercício %1 incluído na base.").arg(o.year));
        } else {
            console.info(QStringLiteral("Exercício %1 já consta na base.").arg(o.year));
        }
    } catch (const fb::Error& e) {
        throw Failure(QStringLiteral("Erro na base %1: %2").arg(data::kBaseDatabase, e.message()));
    }
}

// The alias points at the absolute native path of the year's database, which is the nativePath
// form of e.g. C:\ZELGED\P231\2024\DADOS\GED.FDB.
QString aliasTarget(const InitOptions& o) {
    return QFileInfo(platform::nativePath(documentDatabase(o.entity, o.year))).absoluteFilePath();
}

// This runs before anything is made. A conflicting alias is a Refusal, so runInit ends as Refused
// with nothing created.
void checkAlias(const InitOptions& o) {
    const QString alias = documentDatabase(o.entity, o.year);
    QString current;
    if (findAlias(o.databasesConf, alias, aliasTarget(o), &current) == AliasState::Conflict)
        throw Refusal(
            QStringLiteral("%1 já tem o alias %2 apontando para outro arquivo (%3); nada foi feito.")
                .arg(o.databasesConf, alias, current));
}

// Called at the end of run. The same conflict here is a Failure, because folders and databases may
// already exist by then.
void writeAlias(const InitOptions& o, InitReport& report, const Console& console) {
    const QString alias = documentDatabase(o.entity, o.year);
    const QString target = aliasTarget(o);
    QString current;
    switch (findAlias(o.databasesConf, alias, target, &current)) {
    case AliasState::Present:
        console.info(
            QStringLiteral("O alias já consta em %1: %2").arg(o.databasesConf, aliasLine(alias, current)));
        return;
    case AliasState::Conflict:
        throw Failure(QStringLiteral("%1 já tem o alias %2 apontando para outro arquivo (%3).")
                          .arg(o.databasesConf, alias, current));
    case AliasState::Missing:
        appendAlias(o.databasesConf, alias, target);
        report.aliasAdded = true;
        console.info(
            QStringLiteral("Alias gravado em %1: %2").arg(o.databasesConf, aliasLine(alias, target)));
        return;
    }
}

// The steps are ordered so that the document database exists before the base can list its year.
void run(const InitOptions& o, InitReport& report, const Console& console) {
    makeFolders(o, console);
    // Two administrators' runs on one drive would race between "missing?" and "create". The lock lives in
    // the installation root, hence after the folders (creating a folder twice is harmless).
    QLockFile lock(platform::nativePath(platform::installRoot()) + QStringLiteral("/.zelged-admin.lock"));
    // A stale time of 0 keeps an old lock from being broken by its age.
    lock.setStaleLockTime(0);
    // lock() waits while another run holds the lock. Failing to obtain it ends the run as a
    // Failure.
    if (!lock.lock())
        throw Failure(QStringLiteral("Não foi possível obter a trava %1.").arg(lock.fileName()));

    report.markerCreated = makeMarker();
    if (report.markerCreated) console.info(QStringLiteral("Marcador criado: %1").arg(kMarker));

    const QString document = documentDatabase(o.entity, o.year);
    // An existing database is described, not recreated. describeDocument throws if the database is
    // damaged or cannot be opened.
    if (platform::fileExists(document)) {
        console.info(QStringLiteral("O banco do exercício já existe e foi mantido sem alterações: %1 (%2).")
                         .arg(document, describeDocument(document)));
    } else {
        try {
            data::createDocumentDatabase(document, o.year, o.name);
        } catch (const fb::Error& e) {
            creationFailed(document, e, QStringLiteral("o banco do exercício"));
        }
        // This is reached only after creation returned, because creationFailed always throws.
        report.documentCreated = true;
        console.info(QStringLiteral("Banco do exercício criado: %1").arg(document));
    }

    if (platform::fileExists(data::kBaseDatabase)) {
        completeBase(o, report, console);
    } else {
        createBase(o);
        // A new base already holds the entity and the year from createBase's callback, so all
        // three flags are set together.
        report.baseCreated = report.entityAdded = report.yearAdded = true;
        console.info(QStringLiteral("Base da estação criada: %1 (entidade %2, exercício %3).")
                         .arg(data::kBaseDatabase, o.entity, o.year));
    }

    // The alias is written only when --databases-conf names a file, that is, when this machine is
    // the server.
    if (!o.databasesConf.isEmpty()) writeAlias(o, report, console);
}

} // namespace

// Example: entity "P231" and year "2024" give C:\ZELGED\P231\2024\DADOS\GED.FDB.
QString documentDatabase(const QString& entity, const QString& year) {
    return QStringLiteral("C:\\ZELGED\\%1\\%2\\DADOS\\GED.FDB").arg(entity, year);
}

// Every fault is collected instead of stopping at the first, so one run lists them all. The
// options are normalised in place even when faults are found.
QStringList validateInit(InitOptions& o) {
    QStringList faults;
    const QString entity = o.entity.trimmed();
    // The empty check and the quoted message use the trimmed text as typed. The pattern is matched
    // on the upper-case form, so "p231" passes and is stored as "P231", while "P23" or "PP231"
    // fails.
    o.entity = entity.toUpper();
    o.name = o.name.trimmed();
    o.year = o.year.trimmed();
    o.server = o.server.trimmed();
    o.databasesConf = o.databasesConf.trimmed();

    static const QRegularExpression entityPattern(QStringLiteral("^[A-Z][0-9]{3}$"));
    static const QRegularExpression yearPattern(QStringLiteral("^[0-9]{4}$"));
    static const QRegularExpression serverPattern(QStringLiteral("^[A-Za-z0-9._-]+$"));

    if (entity.isEmpty())
        faults << QStringLiteral(
            "Informe o código da entidade: --entity, uma letra seguida de três dígitos (ex.: P231).");
    else if (!entityPattern.match(o.entity).hasMatch())
        faults << QStringLiteral(
                      "Código de entidade inválido: %1. Use uma letra seguida de três dígitos (ex.: P231).")
                      .arg(quoted(entity));

    if (o.year.isEmpty())
        faults << QStringLiteral("Informe o exercício: --year, o ano com quatro dígitos (ex.: 2024).");
    else if (!yearPattern.match(o.year).hasMatch())
        faults << QStringLiteral("Exercício inválido: %1. Use o ano com quatro dígitos (ex.: 2024).")
                      .arg(quoted(o.year));

    // The name goes into VARCHAR(50) columns of Windows-1252 text: refused here rather than half-way.
    QByteArray bytes;
    QString codePageFault;
    // The name checks run in the order empty, length, code page, so only the first one that
    // applies is reported. For example, a 51-character name gets the length message, even if it
    // also has a character outside Windows-1252.
    if (o.name.isEmpty())
        faults << QStringLiteral("Informe o nome da entidade: --name \"PREFEITURA MUNICIPAL DE ...\".");
    else if (o.name.size() > kNameLength)
        faults << QStringLiteral("Nome da entidade longo demais: %1 caracteres (no máximo %2).")
                      .arg(o.name.size())
                      .arg(kNameLength);
    else if (!platform::cp1252::encode(o.name, bytes, &codePageFault))
        faults << QStringLiteral("Nome da entidade inválido. %1").arg(codePageFault);

    // The host goes before ":" in the database string, so it may hold no ":" and no spaces.
    if (!o.server.isEmpty() && (o.server.size() > kServerLength || !serverPattern.match(o.server).hasMatch()))
        faults
            << QStringLiteral(
                   "Servidor inválido: %1. Informe o nome ou o endereço IP do servidor (até %2 caracteres: "
                   "letras, dígitos, ponto, hífen).")
                   .arg(quoted(o.server))
                   .arg(kServerLength);
    // An empty list means the options may be used.
    return faults;
}

// The options are taken by value, so validateInit's normalisation changes only this copy.
InitReport runInit(InitOptions options, const Console& console) {
    InitReport report;
    const QStringList faults = validateInit(options);
    try {
        // All faults travel as one Refusal joined by newlines. checkAlias runs only when the
        // options are valid.
        if (!faults.isEmpty()) throw Refusal(faults.join(QLatin1Char('\n')));
        if (!options.databasesConf.isEmpty()) checkAlias(options);
    } catch (const Refusal& refusal) {
        console.error(refusal.message());
        console.error(QStringLiteral("Nada foi criado."));
        report.code = ExitCode::Refused;
        return report;
    }
    try {
        run(options, report, console);
    } catch (const Failure& failure) {
        console.error(failure.message());
        report.code = ExitCode::Failed;
        return report;
    } catch (const Refusal& refusal) { // the alias file changed meanwhile; what was made stays
        console.error(refusal.message());
        report.code = ExitCode::Failed;
        return report;
    } catch (const fb::Error& e) {
        console.error(e.message());
        report.code = ExitCode::Failed;
        return report;
    }
    console.info(QStringLiteral("Pronto: entidade %1, exercício %2 (C:\\ = %3).")
                     .arg(options.entity, options.year, platform::driveCRoot()));
    return report;
}

} // namespace admin
