/*
 * Walks folders with POSIX directory calls and returns file paths in Windows form. readFolder
 * splits one folder's entries into regular files and folders. collect sorts each list
 * case-insensitively, adds the matching files under the Windows-form prefix, then recurses into
 * the folders while carrying the native path alongside. A timer shared across the whole recursion
 * decides when the optional pump runs.
 */
#include "reports/management/collectfiles.h"

#include "platform/winpath.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace reports {

namespace {

struct Listing {
    QStringList files;
    QStringList folders;
};

// One read of a native folder: regular files and folders apart, links and the rest left out.
Listing readFolder(const QString& nativeFolder) {
    Listing listing;
    const QByteArray path = QFile::encodeName(nativeFolder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) return listing;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips the "." and ".." entries.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        unsigned char type = entry->d_type;
        // Some file systems leave d_type unset. The entry is then stat'ed without following links,
        // and anything that is neither a folder nor a regular file is marked as a link so it is
        // left out.
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
        }
        if (type == DT_REG)
            listing.files << QFile::decodeName(name);
        else if (type == DT_DIR)
            listing.folders << QFile::decodeName(name);
    }
    ::closedir(dir);
    return listing;
}

bool windowsOrder(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void collect(QStringList& list, const QString& windowsFolder, const QString& nativeFolder,
             const QString& mask, const std::function<void()>& pump, QElapsedTimer& sincePump) {
    Listing listing = readFolder(nativeFolder);
    // Only one backslash joins folder and name: a folder given with or without its trailing
    // backslash yields the same prefix.
    const QString prefix =
        windowsFolder.endsWith(QLatin1Char('\\')) ? windowsFolder : windowsFolder + QLatin1Char('\\');
    std::sort(listing.files.begin(), listing.files.end(), windowsOrder);
    for (const QString& name : std::as_const(listing.files))
        if (platform::matchesMask(name, mask)) list << prefix + name;
    // The timer is shared by the whole walk, so the pump runs at most once per 40 ms however many
    // folders are read, and only after a folder's files are listed.
    if (pump && sincePump.elapsed() > 40) {
        pump();
        sincePump.restart();
    }
    std::sort(listing.folders.begin(), listing.folders.end(), windowsOrder);
    for (const QString& name : std::as_const(listing.folders))
        if (!name.startsWith(QLatin1Char('.')))
            collect(list, prefix + name, nativeFolder + QLatin1Char('/') + name, mask, pump, sincePump);
}

} // namespace

void CollectFiles(QStringList& list, const QString& folder, const QString& mask,
                  const std::function<void()>& pump) {
    const QString native = platform::nativePath(folder);
    if (native.isEmpty()) return;
    QElapsedTimer sincePump;
    sincePump.start();
    collect(list, folder, native, mask, pump, sincePump);
}

QStringList subfolderNames(const QString& nativeFolder) {
    QStringList names = readFolder(nativeFolder).folders;
    std::sort(names.begin(), names.end(), windowsOrder);
    return names;
}

// Unlike readFolder, this counts every entry type, links and folders included, matching the mask
// against the bare name.
int countEntries(const QString& nativeFolder, const QString& mask) {
    const QByteArray path = QFile::encodeName(nativeFolder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        if (platform::matchesMask(QFile::decodeName(name), mask)) ++count;
    }
    ::closedir(dir);
    return count;
}

} // namespace reports
