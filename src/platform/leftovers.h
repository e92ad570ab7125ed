#pragma once

#include <QString>

// Temporary files of our own that take a file's place only when complete (databases, sample files) carry
// the name "<final name>.~zelged-<pid>.tmp": recognisable, and naming the process that writes them, so the
// next run in the folder can tell a leftover of a killed process from one still being written.
namespace platform {

// The temporary name this process writes `nativePath` under.
QString temporaryName(const QString& nativePath);

// Removes from `nativeFolder` the temporaries whose process has ended; others are left alone.
void removeDeadTemporaries(const QString& nativeFolder);

} // namespace platform
