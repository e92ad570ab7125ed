#pragma once

#include <QImage>
#include <QString>

namespace pages {

// JPEG quality of every scanned page.
inline constexpr int PageJpegQuality = 50;

// Writes one scanned page into a document folder given in Windows form, as the capture screen always has:
// first <baseName>.bmp, then the JPEG of quality 50 to a temporary name in the folder, renamed to
// <baseName>.jpg once complete (an older page of that name is replaced only then), and finally the BMP is
// removed. Returns an error text in Portuguese naming the page; empty on success. On failure neither a
// half-written JPEG nor the BMP stays behind, and an older page of that name is untouched.
QString writeScannedPage(const QImage& page, const QString& windowsFolder, const QString& baseName);

} // namespace pages
