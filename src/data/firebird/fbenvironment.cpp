/*
 * Builds a private Firebird configuration root in the user's cache folder and points the client
 * library at it through the FIREBIRD and FIREBIRD_LOCK environment variables.
 * prepareFirebirdEnvironment works out the root and lock paths, has buildRoot make the root,
 * creates the lock folder, sets both variables and stores the paths in file-level globals for the
 * two getters. buildRoot assembles the root in a per-process work folder and renames it into
 * place. A marker file written last tells a finished root from one left by an interrupted start.
 */
#include "data/firebird/fbenvironment.h"

#include "data/firebird/fbclient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace fb {

namespace {

// Default engine folder; engineDir replaces it with ZELGED_FIREBIRD_LIB when that variable is set
// and not empty.
const char kEngineDir[] = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
// System configuration folder; each of its files is used in preference to the engine folder's
// copy.
const char kConfigDir[] = "/etc/firebird/3.0";
// Bumped whenever the layout of the root changes, so older roots are rebuilt.
const char kMarker[] = "zelged-root-1";

// Falls back to the temporary folder when Qt reports no writable generic cache location.
QString cacheBase() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    return base + QStringLiteral("/zelged");
}

QString engineDir() {
    const QByteArray custom = qgetenv("ZELGED_FIREBIRD_LIB");
    // Environment bytes are in the locale's encoding, hence fromLocal8Bit.
    return custom.isEmpty() ? QString::fromLatin1(kEngineDir) : QString::fromLocal8Bit(custom);
}

bool copyFile(const QString& from, const QString& to) {
    // QFile::copy refuses to overwrite an existing destination, so any old file is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

void buildRoot(const QString& root) {
    // A root that already has its marker is complete and is reused as it is.
    if (QFile::exists(root + QLatin1Char('/') + QLatin1String(kMarker))) return;
    const QString engine = engineDir();
    const QString config = QString::fromLatin1(kConfigDir);
    // The pid keeps processes that build at the same moment apart, e.g. ".../firebird3" with pid
    // 4321 builds in ".../firebird3.tmp-4321".
    const QString work = root + QStringLiteral(".tmp-%1").arg(QCoreApplication::applicationPid());
    // Clears a work folder left by an earlier process that had the same pid.
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work + QStringLiteral("/intl")))
        throw Error(QStringLiteral("Não foi possível criar a pasta de configuração do Firebird: %1").arg(work));

    QFile conf(work + QStringLiteral("/firebird.conf"));
    QFile source(QFile::exists(config + QStringLiteral("/firebird.conf")) ? config + QStringLiteral("/firebird.conf")
                                                                          : engine + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly)) throw Error(QStringLiteral("Não foi possível gravar %1").arg(conf.fileName()));
    // If no source file opens, firebird.conf holds only the appended ServerMode line.
    if (source.open(QIODevice::ReadOnly)) conf.write(source.readAll());
    conf.write("\n# Several processes of this workstation open the same database files.\nServerMode = SuperClassic\n");
    conf.close();

    const QString plugins = QFile::exists(config + QStringLiteral("/plugins.conf")) ? config + QStringLiteral("/plugins.conf")
                                                                                   : engine + QStringLiteral("/plugins.conf");
    if (QFile::exists(plugins)) copyFile(plugins, work + QStringLiteral("/plugins.conf"));
    // With no databases.conf to copy, an empty one is created so the root always has the file.
    if (QFile::exists(config + QStringLiteral("/databases.conf")))
        copyFile(config + QStringLiteral("/databases.conf"), work + QStringLiteral("/databases.conf"));
    else
        QFile(work + QStringLiteral("/databases.conf")).open(QIODevice::WriteOnly);
    // The character-set library must be a real copy: through a link the engine does not find it.
    for (const QFileInfo& f : QDir(engine + QStringLiteral("/intl")).entryInfoList(QDir::Files))
        copyFile(f.canonicalFilePath(), work + QStringLiteral("/intl/") + f.fileName());
    // These entries become links into the engine folder rather than copies; any entry the engine
    // lacks is skipped.
    for (const char* name : {"plugins", "lib", "UDF", "include", "firebird.msg"}) {
        const QString target = engine + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(target)) QFile::link(target, work + QLatin1Char('/') + QLatin1String(name));
    }
    // The marker is written last, so its presence shows that every earlier step ran.
    QFile marker(work + QLatin1Char('/') + QLatin1String(kMarker));
    marker.open(QIODevice::WriteOnly);
    marker.close();

    // Another process may have finished the same work meanwhile; its root is then kept. A root without
    // its marker is a leftover of an interrupted start.
    if (QFileInfo::exists(root) && !QFile::exists(root + QLatin1Char('/') + QLatin1String(kMarker)))
        QDir(root).removeRecursively();
    // The rename fails when another process already put its root there; that is a success only if
    // that root has its marker.
    if (!QDir().rename(work, root)) {
        QDir(work).removeRecursively();
        if (!QFile::exists(root + QLatin1Char('/') + QLatin1String(kMarker)))
            throw Error(QStringLiteral("Não foi possível preparar a configuração do Firebird em %1").arg(root));
    }
}

// Stay empty until prepareFirebirdEnvironment succeeds; a non-empty g_root makes later calls
// return at once.
QString g_root;
QString g_lock;

} // namespace

void prepareFirebirdEnvironment() {
    if (!g_root.isEmpty()) return;
    const QString base = cacheBase();
    const QString root = base + QStringLiteral("/firebird3");
    const QString lock = base + QStringLiteral("/firebird-lock");
    // The root is built before any variable is set, so a throw leaves the environment and g_root
    // untouched and a later call tries again.
    buildRoot(root);
    QDir().mkpath(lock);
    // encodeName gives the path in the file system's encoding, as the variables need.
    qputenv("FIREBIRD", QFile::encodeName(root));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    g_root = root;
    g_lock = lock;
}

// Both return empty strings until prepareFirebirdEnvironment has completed.
QString firebirdRoot() { return g_root; }
QString firebirdLockFolder() { return g_lock; }

} // namespace fb
