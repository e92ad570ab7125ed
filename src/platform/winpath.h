#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// Windows paths on Linux. The program and its databases keep every path in its Windows form
// ("C:\ZELGED\P231\2024\03", "\\192.168.0.10\ZELGED\..."), so databases stay interchangeable with Windows
// workstations; these functions turn such a path into a native one at the moment of a file-system call.
namespace platform {

// Native folder standing for drive C: ($ZELGED_DRIVE_C, else defaultDriveCRoot()).
QString driveCRoot();

// $XDG_DATA_HOME/zelged/drive_c, by default ~/.local/share/zelged/drive_c.
QString defaultDriveCRoot();

// Native folder under which the servers' shares are mounted, one folder per host ($ZELGED_NETWORK, else
// /mnt/zelged).
QString networkRoot();

// The program's own folder in Windows form: "C:\ZELGED\".
QString installRoot();

// Windows path -> native path.
// - "C:\..." / "c:/..." -> driveCRoot()/...; "\..." (root of the current drive, always C:) likewise.
// - "\\host\share\rest" -> networkRoot()/host/share/rest.
// - "\" and "/" both separate; "." and ".." are folded as Windows does.
// - Each component is matched case-insensitively against the existing entries (an exact spelling wins);
//   a missing component keeps the given spelling.
// - A native absolute path (starting with "/") is only cleaned.
// - A relative path is taken from the current folder.
// - Other drive letters have no place on this system: the result is empty, so every file call fails.
// No trailing separator; empty in, empty out.
QString nativePath(const QString& path);

// Creates the folder and its missing parents; true when it exists afterwards.
bool makePath(const QString& windowsFolder);

// `name` inside `folder`, joined the way the folder is written: "\" for a Windows-form folder, "/" for a
// native one; no second separator when the folder ends with one.
QString joinPath(const QString& folder, const QString& name);

// True for an existing entry that is not a folder.
bool fileExists(const QString& windowsPath);
bool dirExists(const QString& windowsPath);

// Windows wildcard masks: case-insensitive, "*" any run, "?" one character, several masks joined with ";".
// As on Windows, a mask ending in ".*" also matches names without that dot ("*.*" matches every name) and a
// mask ending in "." matches only names without a dot. An empty mask list matches nothing.
bool matchesMask(const QString& fileName, const QString& masks);

// Names (no "." and "..") of the folder's entries that pass `filters` and match `masks`, sorted by `sort`.
QStringList entryList(const QString& windowsFolder, const QString& masks, QDir::Filters filters = QDir::Files,
                      QDir::SortFlags sort = QDir::Name | QDir::IgnoreCase);

// Number of directory entries (files and folders, hidden and system ones included, not "." and "..")
// matching folder + mask, as a Windows listing of that text would count them. A separator is put between
// folder and mask when the folder lacks one.
int countFiles(const QString& windowsFolder, const QString& mask);

// The PDF toolkit: native path of "c:\ZELGED\pdftk.exe" when that file exists and can run, else "pdftk"
// from the PATH.
QString pdftkProgram();

} // namespace platform
