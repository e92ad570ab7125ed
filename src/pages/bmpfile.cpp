/*
 * Writes a QImage as an uncompressed Windows bitmap. It chooses 1, 8 or 24 bits and a palette from
 * the image's format, works out the padded row size and the total size, and builds the file
 * header, the 40-byte info header and the palette in one buffer. Pixel rows then go out bottom row
 * first, in blocks. If the file cannot be opened, written or flushed, it is closed and removed,
 * and the reason goes to `error` when one is given.
 */
#include "pages/imagefiles.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace pages {

namespace {

void put16(uchar*& p, quint16 v) {
    qToLittleEndian(v, p);
    p += 2;
}

void put32(uchar*& p, quint32 v) {
    qToLittleEndian(v, p);
    p += 4;
}

} // namespace

bool writeBmp(const QImage& source, const QString& path, QString* error) {
    QImage image = source;
    int bits = 24;
    QList<QRgb> palette;
    // Both 1-bit formats become MSB-first Format_Mono, the bit order a BMP expects, so rows can be
    // copied as they are. A colour table shorter than two entries is padded with black.
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        image = image.convertToFormat(QImage::Format_Mono);
        bits = 1;
        palette = image.colorTable();
        palette.resize(2, qRgb(0, 0, 0));
    } else if (image.format() == QImage::Format_Grayscale8) {
        bits = 8;
        for (int i = 0; i < 256; ++i)
            palette.append(qRgb(i, i, i));
    } else if (image.format() != QImage::Format_RGB888) {
        image = image.convertToFormat(QImage::Format_RGB888);
    }
    if (image.isNull()) {
        if (error) *error = QStringLiteral("imagem vazia");
        return false;
    }
    const int width = image.width();
    const int height = image.height();
    // Rows are padded to a multiple of 4 bytes: a width of 10 takes (240+31)/32*4 = 32 bytes at 24
    // bits and 4 bytes at 1 bit.
    const qint64 rowBytes = ((qint64(width) * bits + 31) / 32) * 4;
    // 14-byte file header, 40-byte info header and 4 bytes per palette entry: a grey page gives 54
    // + 1024 = 1078.
    const quint32 headerBytes = 14 + 40 + quint32(palette.size()) * 4;
    const qint64 fileBytes = headerBytes + rowBytes * height;
    // The size field in the header has only 32 bits.
    if (fileBytes > 0xFFFFFFFFLL) {
        if (error) *error = QStringLiteral("imagem grande demais para um bitmap");
        return false;
    }

    QByteArray header(int(headerBytes), '\0');
    uchar* p = reinterpret_cast<uchar*>(header.data());
    *p++ = 'B';
    *p++ = 'M';
    put32(p, quint32(fileBytes));
    put32(p, 0);
    put32(p, headerBytes);
    put32(p, 40);
    put32(p, quint32(width));
    put32(p, quint32(height)); // positive: bottom-up rows
    put16(p, 1);
    put16(p, quint16(bits));
    put32(p, 0); // no compression
    put32(p, quint32(rowBytes * height));
    put32(p, quint32(qMax(0, image.dotsPerMeterX())));
    put32(p, quint32(qMax(0, image.dotsPerMeterY())));
    put32(p, quint32(palette.size()));
    put32(p, 0);
    for (QRgb c : palette) {
        *p++ = uchar(qBlue(c));
        *p++ = uchar(qGreen(c));
        *p++ = uchar(qRed(c));
        *p++ = 0;
    }

    QFile file(path);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        file.close();
        file.remove();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(header) != header.size()) return fail(file.errorString());

    // Rows go out in blocks of about a megabyte, bottom row first.
    const int rowsPerBlock = int(qMax<qint64>(1, (1 << 20) / rowBytes));
    QByteArray block(int(rowBytes * rowsPerBlock), '\0');
    // y goes down inside the inner loop, once per row copied.
    for (int y = height - 1; y >= 0;) {
        const int rows = qMin(rowsPerBlock, y + 1);
        uchar* out = reinterpret_cast<uchar*>(block.data());
        for (int r = 0; r < rows; ++r, --y, out += rowBytes) {
            const uchar* in = image.constScanLine(y);
            if (bits == 24) {
                for (int x = 0; x < width; ++x) {
                    // RGB888 stores red, green, blue, while a BMP stores blue, green, red.
                    out[3 * x] = in[3 * x + 2];
                    out[3 * x + 1] = in[3 * x + 1];
                    out[3 * x + 2] = in[3 * x];
                }
            } else {
                // Only the bytes holding pixels are copied; the padding at the end of each row
                // keeps the zeros the block was filled with.
                std::memcpy(out, in, size_t((qint64(width) * bits + 7) / 8));
            }
        }
        const qint64 length = rowBytes * rows;
        if (file.write(block.constData(), length) != length) return fail(file.errorString());
    }
    if (!file.flush()) return fail(file.errorString());
    file.close();
    return true;
}

} // namespace pages
