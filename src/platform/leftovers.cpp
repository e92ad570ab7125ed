/*
 * Names the temporary files written by this process and clears out those left by processes that
 * have ended. Each name embeds the writer's pid between a fixed marker and suffix.
 * removeDeadTemporaries parses that pid back out and probes it with kill(pid, 0).
 */
#include "platform/leftovers.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace platform {

namespace {
const QString kMarker = QStringLiteral(".~zelged-");
const QString kSuffix = QStringLiteral(".tmp");
} // namespace

// For example, "/data/x.db" written by pid 1234 becomes "/data/x.db.~zelged-1234.tmp".
QString temporaryName(const QString& nativePath) {
    return nativePath + kMarker + QString::number(::getpid()) + kSuffix;
}

void removeDeadTemporaries(const QString& nativeFolder) {
    const QDir folder(nativeFolder);
    for (const QString& name : folder.entryList({QLatin1Char('*') + kMarker + QLatin1Char('*') + kSuffix},
                                                QDir::Files | QDir::System)) {
        // The last occurrence of the marker is used, so a final name that itself contains the
        // marker still yields the pid.
        const qsizetype at = name.lastIndexOf(kMarker);
        bool ok = false;
        const qint64 pid =
            name.mid(at + kMarker.size(), name.size() - at - kMarker.size() - kSuffix.size()).toLongLong(&ok);
        // A name whose middle part is not a positive number, or that carries this process's own
        // pid, is left alone.
        if (!ok || pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 only probes for the process. EPERM means it exists but belongs to another user,
        // so its file is kept too.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue; // still being written
        QFile::remove(folder.filePath(name));
    }
}

} // namespace platform
