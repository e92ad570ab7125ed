/*
 * Turns a printer port name into a device or file path and writes a job there without the spooler.
 * portDevicePath maps DOS port names and local device URIs to Linux paths and treats anything else
 * as a path. writeToPort then chooses by what is at that path: a missing name or regular file goes
 * through writeFileReplacing, while a device or pipe is opened and written directly. Every failure
 * becomes a PrintResult with the errno and the port name in the message.
 */
#include "platform/printing/printerport.h"

#include "platform/atomicwrite.h"
#include "platform/winpath.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printing {

namespace {

PrintResult portFailure(const QString& port, int errorNumber) {
    return {false, errorNumber, QStringLiteral("%1: %2").arg(port, qt_error_string(errorNumber))};
}

// Writes everything to an open descriptor; false with errno set on failure.
bool writeAll(int fd, const QByteArray& bytes) {
    // Short writes are continued from where they stopped, and EINTR retries the same write.
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
    }
    return true;
}

} // namespace

QString portDevicePath(const QString& port) {
    const QString name = port.trimmed();
    if (name.isEmpty()) return {};
    static const QRegularExpression dosPort(QStringLiteral("^(LPT|USB|COM)([0-9]+):?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = dosPort.match(name);
    // For example, "lpt2:" gives /dev/lp1 and "COM1" gives /dev/ttyS0. A matched name outside
    // these ranges, such as LPT4 or USB0, falls through and is treated as a path.
    if (match.hasMatch()) {
        const QString kind = match.captured(1).toUpper();
        const int number = match.captured(2).toInt();
        if (kind == QLatin1String("LPT") && number >= 1 && number <= 3)
            return QStringLiteral("/dev/lp%1").arg(number - 1);
        if (kind == QLatin1String("USB") && number >= 1)
            return QStringLiteral("/dev/usb/lp%1").arg(number - 1);
        if (kind == QLatin1String("COM") && number >= 1) return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    for (const char* scheme : {"parallel:", "serial:", "file:"}) {
        const QLatin1String prefix(scheme);
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        QString path = name.mid(prefix.size());
        if (path.startsWith(QLatin1String("//"))) path = path.mid(2); // file:///path
        const qsizetype options = path.indexOf(QLatin1Char('?'));
        if (options >= 0) path.truncate(options);
        return path;
    }
    if (name.startsWith(QLatin1Char('/'))) return name;
    // A name that is neither a port nor an absolute native path is read as a Windows path.
    return platform::nativePath(name);
}

PrintResult writeToPort(const QString& port, const QByteArray& bytes) {
    const QString path = portDevicePath(port);
    if (path.isEmpty()) return portFailure(port, ENOENT);
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    const bool present = ::lstat(encoded.constData(), &info) == 0;
    if (present && S_ISLNK(info.st_mode)) return portFailure(port, ELOOP);
    // A missing name is created as a regular file; that and an existing regular file are replaced
    // as a whole.
    if (!present || S_ISREG(info.st_mode)) {
        const platform::WriteOutcome written = platform::writeFileReplacing(path, bytes);
        if (!written.ok) return portFailure(port, written.errorNumber);
        return {true, 0, {}};
    }
    // A device (printer port, serial line) or a pipe: written as it is, never created.
    const int fd = ::open(encoded.constData(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return portFailure(port, errno);
    const bool ok = writeAll(fd, bytes);
    // The write's errno is saved before close, which may change it. A failing close is reported
    // only when the write itself succeeded.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) return portFailure(port, writeError);
    if (!closed) return portFailure(port, errno);
    return {true, 0, {}};
}

} // namespace printing
