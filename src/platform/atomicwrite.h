#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

struct WriteOutcome {
    bool ok = false;
    bool opened = false; // the temporary file was made: a failure after it is one of writing
    int errorNumber = 0; // errno of the failing call
    QString reason;      // the system's text for it
};

// Writes `bytes` as the file `nativePath` so that the name only ever shows a complete file: a hidden
// temporary file is created exclusively in the same folder, written, flushed to disk and renamed over the
// name (replacing a file of that name, whose permissions the new file keeps). A symbolic link or a folder
// at that name is refused, never written through. On failure the temporary file is removed and an older
// file stays as it was.
WriteOutcome writeFileReplacing(const QString& nativePath, const QByteArray& bytes);

} // namespace platform
