#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Picture files of scanned pages. Paths here are native ones.
namespace pages {

// An uncompressed Windows bitmap, bottom-up: 24-bit for colour, 8-bit with a grey palette for grey pages,
// 1-bit with the page's two colours for line art.
bool writeBmp(const QImage& image, const QString& path, QString* error);

// JPEG through libjpeg-turbo at `quality`, every other setting the library's default. RGB888 and
// Grayscale8 pages are compressed straight from their rows; grey and line-art pages give one-component
// JPEGs, every other format is compressed as RGB.
QByteArray encodeJpeg(const QImage& image, int quality, QString* error);

// encodeJpeg, written to a temporary file in the destination's folder that replaces `path` only once it
// is complete and flushed to disk, so no reader ever sees half a page.
bool writeJpeg(const QImage& image, const QString& path, int quality, QString* error);

} // namespace pages
