/*
 * Reads and sets Windows-style attributes on a Linux folder. Read-only is mapped to the folder's
 * write permission bits, and the full bit set is stored in the Samba "user.DOSATTRIB" extended
 * attribute. Both entry points first open the folder itself with openFolder and then work through
 * that descriptor. encodeDosAttrib and decodeDosAttrib convert between DosAttributes and the
 * attribute's little-endian, NDR-aligned bytes, and the Reader does the bounds-checked decoding.
 * setFolderAttributes orders the two writes so that the attribute is always written while the
 * folder is still writable.
 */
#include "platform/folderattributes.h"

#include "platform/winpath.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr quint32 ValidAttrib = 0x01;     // XATTR_DOSINFO_ATTRIB
constexpr quint32 ValidCreateTime = 0x10; // XATTR_DOSINFO_CREATE_TIME
// These are the only bits setFolderAttributes takes from its argument; the directory bit is added
// back separately and the volume bit is dropped.
constexpr quint32 SettableBits = AttrReadOnly | AttrHidden | AttrSystem | AttrArchive;

// Least significant byte first, so 5 is appended as 05 00.
void putU16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void putU32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

void putU64(QByteArray& out, quint64 v) {
    for (int i = 0; i < 8; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// Pads with zero bytes up to the next multiple of `boundary`; a one-byte buffer aligned to 4 grows
// to 4 bytes.
void alignTo(QByteArray& out, int boundary) {
    while (out.size() % boundary)
        out.append('\0');
}

// Little-endian reads with NDR alignment; any read past the end marks the reader as failed.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    // Rounds the position up. With pos 1 and boundary 4 this gives (1+3)/4*4 = 4, and a position
    // already aligned is left unchanged.
    void align(int boundary) { m_pos = (m_pos + boundary - 1) / boundary * boundary; }
    // skip does no bounds check. A later read fails instead, or decodeDosAttrib's final position
    // check catches it.
    void skip(qsizetype n) { m_pos += n; }
    // A read past the end returns 0, leaves the position where it was, and sets ok() to false for
    // good; the callers check ok() only after a group of reads.
    quint64 read(int size) {
        if (m_pos + size > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        quint64 v = 0;
        for (int i = 0; i < size; ++i)
            v |= quint64(quint8(m_bytes.at(m_pos + i))) << (8 * i);
        m_pos += size;
        return v;
    }
    // A NUL-terminated text.
    void skipText() {
        const qsizetype end = m_bytes.indexOf('\0', m_pos);
        if (end < 0) {
            m_ok = false;
            return;
        }
        m_pos = end + 1;
    }

private:
    // The reader holds a reference, so the array must outlive it.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

mode_t processUmask() {
    // Read without changing it (umask() itself would have to set a value to read one).
    QFile status(QStringLiteral("/proc/self/status"));
    // The status line reads like "Umask:\t0022" and is parsed in octal, giving 022. When the file
    // cannot be read or has no such line, 022 is assumed.
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

// These errno values are taken to mean the file system keeps no extended attributes, which the
// callers treat as a harmless skip.
bool noExtendedAttributes(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// Opens the folder itself, refusing a symbolic link in its place.
int openFolder(const QString& windowsFolder, FolderAttributeResult& result) {
    const QString native = nativePath(windowsFolder);
    // O_NOFOLLOW makes a symbolic link fail with ELOOP and O_DIRECTORY makes a non-folder fail
    // with ENOTDIR. Both are reported as "not a folder"; ENOENT, from an empty or unresolved path,
    // becomes Missing.
    const int fd = native.isEmpty() ? -1
                                    : ::open(QFile::encodeName(native).constData(),
                                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    const int error = native.isEmpty() ? ENOENT : errno;
    if (error == ENOENT) {
        result.status = FolderAttributeResult::Missing;
    } else {
        result.status = FolderAttributeResult::Failed;
        result.error = error == ELOOP || error == ENOTDIR
                           ? QStringLiteral("%1 não é uma pasta (ou é um atalho).").arg(windowsFolder)
                           : QStringLiteral("%1: %2").arg(windowsFolder, systemError(error));
    }
    return -1;
}

std::optional<DosAttributes> readDosAttrib(int fd) {
    // A value longer than 256 bytes makes fgetxattr fail. That, or a missing attribute, gives
    // nullopt just as a damaged value does.
    char buffer[256];
    const ssize_t n = ::fgetxattr(fd, DosAttribName, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    return decodeDosAttrib(QByteArray(buffer, int(n)));
}

// Writes the DOS attributes; true when done or when the file system keeps no extended attributes.
bool writeDosAttrib(int fd, quint32 attrib, FolderAttributeResult& result, const QString& folder) {
    DosAttributes value;
    value.attrib = attrib;
    // The creation time is carried over from the current value, so changing the bits does not
    // erase a time Samba recorded.
    if (const auto previous = readDosAttrib(fd)) value.createTime = previous->createTime;
    const QByteArray bytes = encodeDosAttrib(value);
    if (::fsetxattr(fd, DosAttribName, bytes.constData(), size_t(bytes.size()), 0) == 0) {
        result.dosAttributesStored = true;
        return true;
    }
    const int error = errno;
    // On a file system without extended attributes the write counts as done, and
    // dosAttributesStored stays false.
    if (noExtendedAttributes(error)) return true;
    result.status = FolderAttributeResult::Failed;
    result.error = QStringLiteral("%1: %2").arg(folder, systemError(error));
    return false;
}

bool writeMode(int fd, mode_t mode, FolderAttributeResult& result, const QString& folder) {
    if (::fchmod(fd, mode) == 0) return true;
    result.status = FolderAttributeResult::Failed;
    result.error = QStringLiteral("%1: %2").arg(folder, systemError(errno));
    return false;
}

} // namespace

// Layout trace: the NUL is 1 byte, padding to 2 makes 2, the version and selector make 6, padding
// to 4 makes 8, flags make 12, attrib makes 16 and the creation time makes 24 bytes.
QByteArray encodeDosAttrib(const DosAttributes& attributes) {
    QByteArray out;
    out.append('\0'); // the attribute text, empty from version 4 on
    alignTo(out, 2);
    putU16(out, 5); // version
    putU16(out, 5); // the same, as the union's selector
    alignTo(out, 4);
    // ValidCreateTime is set only when a time is present; otherwise the time field is still
    // written, as zero, and marked invalid.
    putU32(out, ValidAttrib | (attributes.createTime ? ValidCreateTime : 0));
    putU32(out, attributes.attrib);
    putU64(out, attributes.createTime.value_or(0));
    return out;
}

std::optional<DosAttributes> decodeDosAttrib(const QByteArray& value) {
    Reader r(value);
    r.skipText();
    r.align(2);
    const quint64 version = r.read(2);
    const quint64 selector = r.read(2);
    r.align(4);
    // The version and the union selector must agree; a mismatch, or a header cut short, is taken
    // as a damaged value.
    if (!r.ok() || version != selector) return std::nullopt;
    quint32 flags = 0;
    DosAttributes result;
    quint64 createTime = 0;
    switch (version) {
    // Only attrib and create_time are kept; the size fields and change_time are skipped by their
    // widths (4, 8, 8, then 8).
    case 3: // flags, attrib, ea_size, size, alloc_size, create_time, change_time
        flags = quint32(r.read(4));
        result.attrib = quint32(r.read(4));
        r.skip(4 + 8 + 8);
        createTime = r.read(8);
        r.skip(8);
        break;
    case 4: // flags, attrib, itime, create_time
        flags = quint32(r.read(4));
        result.attrib = quint32(r.read(4));
        r.skip(8);
        createTime = r.read(8);
        break;
    case 5: // flags, attrib, create_time
        flags = quint32(r.read(4));
        result.attrib = quint32(r.read(4));
        createTime = r.read(8);
        break;
    default:
        return std::nullopt;
    }
    // The position check catches a value that ends inside a trailing skip, which no read would
    // notice. A value without the attrib-valid flag is rejected.
    if (!r.ok() || r.pos() > value.size() || !(flags & ValidAttrib)) return std::nullopt;
    // The stored time is used only when its valid flag is set, even if the field is non-zero.
    if (flags & ValidCreateTime) result.createTime = createTime;
    return result;
}

FolderAttributeResult setFolderAttributes(const QString& windowsFolder, quint32 attributes) {
    FolderAttributeResult result;
    const int fd = openFolder(windowsFolder, result);
    if (fd < 0) return result;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.status = FolderAttributeResult::Failed;
        result.error = QStringLiteral("%1: %2").arg(windowsFolder, systemError(errno));
        ::close(fd);
        return result;
    }
    // For example, 0x0B (read-only, hidden, volume) becomes 0x13: the volume bit is dropped and
    // the directory bit is added.
    const quint32 dos = (attributes & SettableBits) | AttrDirectory;
    const bool readOnly = attributes & AttrReadOnly;
    const mode_t mode = st.st_mode & 07777;
    // Read-only removes all write bits, so 0755 becomes 0555. Clearing it adds back only the write
    // bits the umask allows, so 0555 with umask 022 becomes 0755.
    const mode_t newMode = readOnly ? mode & ~mode_t(0222) : mode | (0222 & ~processUmask());
    // Extended attributes need write permission on the folder: written before it is taken away, after it
    // is given back.
    if (readOnly)
        writeDosAttrib(fd, dos, result, windowsFolder) && writeMode(fd, newMode, result, windowsFolder);
    else
        writeMode(fd, newMode, result, windowsFolder) && writeDosAttrib(fd, dos, result, windowsFolder);
    ::close(fd);
    return result;
}

// A folder that cannot be opened, or whose fstat fails, gives nullopt; a missing or unreadable
// DOSATTRIB value does not.
std::optional<quint32> folderAttributes(const QString& windowsFolder) {
    FolderAttributeResult ignored;
    const int fd = openFolder(windowsFolder, ignored);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    const auto stored = readDosAttrib(fd);
    ::close(fd);
    if (!statted) return std::nullopt;
    // The permission bits decide read-only over any stored bit. A stored 0x22 on a folder with
    // mode 0555 reports 0x23, and without a stored value it reports 0x11.
    const quint32 readOnly = (st.st_mode & 0222) ? 0 : quint32(AttrReadOnly);
    return ((stored ? stored->attrib : quint32(AttrDirectory)) & ~quint32(AttrReadOnly)) | readOnly;
}

} // namespace platform
