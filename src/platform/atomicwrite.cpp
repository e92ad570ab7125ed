/*
 * Writes a byte array to a path by filling a hidden temporary file in the same folder and renaming
 * it over the name, so the name never shows a partial file. Each failure is turned into a
 * WriteOutcome that carries the errno and the system's text for it.
 */
#include "platform/atomicwrite.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// `opened` tells the caller whether the temporary file already existed when the step failed.
WriteOutcome failed(int errorNumber, bool opened = false) {
    return {false, opened, errorNumber, qt_error_string(errorNumber)};
}

} // namespace

WriteOutcome writeFileReplacing(const QString& nativePath, const QByteArray& bytes) {
    // An empty path cannot name a file, so it is reported as a missing file before any system
    // call.
    if (nativePath.isEmpty()) return failed(ENOENT);
    const QByteArray encoded = QFile::encodeName(nativePath);
    struct stat existing {};
    // lstat does not follow a link, so a symbolic link at the name is seen as a link and refused,
    // not resolved to its target.
    const bool present = ::lstat(encoded.constData(), &existing) == 0;
    if (present && S_ISLNK(existing.st_mode)) return failed(ELOOP);
    if (present && S_ISDIR(existing.st_mode)) return failed(EISDIR);

    const QFileInfo info(nativePath);
    // The temporary file stays in the target's own folder because rename only replaces a name
    // within one file system.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    // errno is cleared first so that a value left over from an earlier call is never reported;
    // EACCES stands in when the open set none.
    errno = 0;
    if (!temp.open()) return failed(errno ? errno : EACCES);
    errno = 0;
    if (temp.write(bytes) != bytes.size() || !temp.flush()) return failed(errno ? errno : EIO, true);
    if (::fsync(temp.handle()) != 0) return failed(errno, true);
    // A file that is replaced keeps its permission bits, for example 0640 stays 0640. A new file
    // gets 0644, so it does not keep the temporary file's own mode.
    const mode_t mode = present ? (existing.st_mode & 07777) : 0644;
    if (::fchmod(temp.handle(), mode) != 0) return failed(errno, true);
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), encoded.constData()) != 0)
        return failed(errno, true);
    temp.setAutoRemove(false); // the file now carries the final name
    return {true, true, 0, {}};
}

} // namespace platform
