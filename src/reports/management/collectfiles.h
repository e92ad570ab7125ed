#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Page files of the management reports, found on disk.
namespace reports {

// Adds to `list` the full path (Windows form: folder + "\" + name) of every file of `folder` matching
// `mask` (Windows wildcards, case-insensitive; "\" is put after the folder when it lacks one), then does
// the same for every subfolder whose name does not begin with ".", recursively. Files and subfolders are
// taken in name order, as Windows lists them. Symbolic links are not followed. A missing folder adds nothing.
// `pump` (optional) is called now and then while a large tree is walked, so the windows stay painted.
void CollectFiles(QStringList& list, const QString& folder, const QString& mask,
                  const std::function<void()>& pump = {});

// The subfolders of a native folder (hidden ones included, links left out), in name order as Windows lists
// them (case-insensitive); empty for a missing folder.
QStringList subfolderNames(const QString& nativeFolder);

// Number of entries (files and folders of any attribute) of a native folder matching `mask`.
int countEntries(const QString& nativeFolder, const QString& mask);

} // namespace reports
