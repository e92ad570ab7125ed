#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reading page pictures for display, without widgets. Page files are named in their Windows form and
// mapped to the native path only here, at the moment the file is read.
namespace pages {

// How a picture file is read, chosen by its extension alone (case-insensitive), never by its content:
// ".jpg" and ".jpeg" through the JPEG decoder, ".bmp" as a device-independent bitmap.
enum class PictureKind { Jpeg, Bitmap, Unsupported };
PictureKind pictureKindFor(const QString& fileName);

// The size a picture of `picture` is drawn at inside `box`: scaled down with its aspect ratio kept when it
// is larger than the box in either direction (fractions cut off, never below one pixel), its own size
// otherwise. Pictures are never enlarged.
QSize fitInside(const QSize& picture, const QSize& box);

struct PictureLoad {
    QImage image;   // null when the file could not be read
    QSize fullSize; // the picture's own size in the file (valid once the header was read)
    QString error;  // Portuguese text naming the file; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads the picture file `windowsPath`. With a valid `fitInto` the picture is decoded straight to the size
// fitInside() gives for that box (JPEG pages then decode at a fraction of their full size, so a preview of a
// 300 dpi page stays small in memory); otherwise at its own size. A missing file, an unsupported extension, a
// damaged or incomplete file (a JPEG or bitmap cut short included) gives a null image and the error text.
PictureLoad loadPicture(const QString& windowsPath, const QSize& fitInto = QSize());

// The message of the standard error box for a picture that could not be read.
QString pictureErrorText(const QString& windowsPath, const QString& reason);

// The page file of a page-list entry: the folder (trimmed) + "\" + the entry (trimmed). The whole entry is
// used, however long the process code that names it.
QString PageFilePath(const QString& folder, const QString& entry);

} // namespace pages
