#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <unistd.h>

namespace platform {

namespace {

// The per-user runtime folder is private to the user; the temporary folder is the fallback when the session
// has none.
QString lockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable()) return runtime;
    return QDir::tempPath();
}

QString lockPath(const QString& title) {
    const QByteArray hash =
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return lockFolder() + QStringLiteral("/zelged-%1-%2.lock").arg(uint(::getuid())).arg(QLatin1String(hash));
}

} // namespace

SingleInstance::SingleInstance(const QString& title) : m_lock(std::make_unique<QLockFile>(lockPath(title))) {
    // Held for the whole run: age alone must never make it stale, only the death of its owner.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFileName() const {
    return m_lock->fileName();
}

bool SingleInstance::anotherIsRunning() {
    if (m_lock->isLocked() || m_lock->tryLock(0)) return false;
    if (m_lock->error() == QLockFile::LockFailedError) return true;
    qWarning("SingleInstance: cannot create the lock file %s (error %d); starting without the check",
             qUtf8Printable(m_lock->fileName()), int(m_lock->error()));
    return false;
}

} // namespace platform
