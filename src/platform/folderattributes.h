#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Windows folder attributes on Linux. Read-only is the folder's write permission: without it nothing can be
// added to or removed from the folder. Hidden, system and archive have no Linux counterpart; where the file
// system keeps extended attributes they are stored as Samba stores DOS attributes ("user.DOSATTRIB"), so a
// Windows workstation reading the folder through a Samba share sees them as a Windows machine would.
namespace platform {

// Windows file attribute bits.
enum FileAttribute : quint32 {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrVolume = 0x08,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
};

// The extended attribute in which Samba keeps a file's DOS attributes.
inline constexpr char DosAttribName[] = "user.DOSATTRIB";

// What Samba keeps in "user.DOSATTRIB": the attribute bits and, when known, the creation time (Windows
// FILETIME: 100 ns units since 1601).
struct DosAttributes {
    quint32 attrib = 0;
    std::optional<quint64> createTime;
};

// Samba's encoding, version 5 (as Samba 4.15 and later write it): an empty attribute text, the version
// twice, the valid-field flags, the attribute bits and the creation time, little-endian with NDR alignment.
QByteArray encodeDosAttrib(const DosAttributes& attributes);
// Reads versions 3, 4 and 5 (those Samba 4 writes); nullopt for anything else or a damaged value.
std::optional<DosAttributes> decodeDosAttrib(const QByteArray& value);

struct FolderAttributeResult {
    enum Status {
        Done,    // the attributes are set
        Missing, // no such folder: nothing changed
        Failed,  // the folder is there but could not be changed (see `error`)
    } status = Done;
    QString error;
    // True when the hidden, system and archive bits were stored too (the file system keeps extended
    // attributes); false when only the write permission could carry the change.
    bool dosAttributesStored = false;
};

// Sets the attributes of a folder as Windows' SetFileAttributes does: `attributes` replaces every settable
// bit (the directory and volume bits in it are ignored; a folder keeps its directory bit).
//  - AttrReadOnly set: no write permission for anyone on the folder. Cleared: write permission given back
//    as a folder made now would have it (the process's umask).
//  - Hidden, system, archive and read-only are written into "user.DOSATTRIB" (keeping a creation time
//    Samba stored there before); a file system without extended attributes skips this part.
// The folder is reached without following a symbolic link at its end: a link is refused (Failed).
FolderAttributeResult setFolderAttributes(const QString& windowsFolder, quint32 attributes);

// The folder's attributes as Windows would report them: the stored DOS attributes when there are any
// (with read-only taken from the write permission), else directory plus read-only from the write
// permission. nullopt when the folder cannot be read.
std::optional<quint32> folderAttributes(const QString& windowsFolder);

} // namespace platform
