/*
 * Builds one page picture from the raw bytes of one or more SANE frames. beginFrame checks the
 * frame's shape and empties the byte buffer, append collects bytes as they arrive, and endFrame
 * turns the whole buffer into rows of m_page. Single-colour frames each fill one channel of a
 * shared RGB888 page, so m_page outlives a frame and is reset only by takePage or clear.
 * m_pageBytes counts every appended byte across all frames of the page and is likewise reset only
 * by clear.
 */
#include "platform/scanner/pageassembler.h"

#include <cstring>

namespace scanner {

namespace {

using Format = FrameParameters::Format;

// One sample of a line as 8 bits: 16-bit samples are in the host's byte order; single bits are 0 or 255.
inline uchar sample(const uchar* line, int i, int depth) {
    // For depth 16 the sample index becomes a byte offset of 2*i. memcpy avoids an unaligned read,
    // and the shift keeps the high byte, so 0xABCD becomes 0xAB.
    switch (depth) {
    case 16: {
        quint16 v;
        std::memcpy(&v, line + 2 * i, 2);
        return uchar(v >> 8);
    }
    case 1:
        // Sample 0 is the top bit of byte 0. Sample 10, for example, is byte 1 under mask 0x80 >>
        // 2 = 0x20.
        return (line[i >> 3] & (0x80 >> (i & 7))) ? 255 : 0;
    default:
        return line[i];
    }
}

// Red maps to byte 0, Green to 1 and anything else (Blue) to 2, which is the component order
// inside an RGB888 pixel.
int channelOf(Format f) {
    return f == Format::Red ? 0 : f == Format::Green ? 1 : 2;
}

} // namespace

ScanStatus PageAssembler::beginFrame(const FrameParameters& p) {
    m_frame.clear();
    m_params = p;
    // m_params is stored before the checks, so lastFrame() reflects even a rejected frame.
    if (p.format == Format::Other || p.pixelsPerLine <= 0 || p.bytesPerLine <= 0)
        return ScanStatus::Unsupported;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) return ScanStatus::Unsupported;
    const int samplesPerLine = p.pixelsPerLine * (p.format == Format::Rgb ? 3 : 1);
    // A line must hold every sample. 100 RGB pixels at 16 bits need 100*3*16 = 4800 bits, so
    // bytesPerLine must be at least 600; the 64-bit products keep large values from overflowing.
    if (qint64(p.bytesPerLine) * 8 < qint64(samplesPerLine) * p.depth) return ScanStatus::Unsupported;
    // Space is reserved only when the height is known; with lines == -1 the buffer grows as data
    // arrives.
    if (p.lines > 0) m_frame.reserve(qint64(p.bytesPerLine) * p.lines);
    return ScanStatus::Ok;
}

void PageAssembler::append(const unsigned char* data, int length) {
    m_frame.append(reinterpret_cast<const char*>(data), length);
    m_pageBytes += length;
}

ScanStatus PageAssembler::endFrame() {
    const FrameParameters& p = m_params;
    // Integer division drops a trailing partial line. When the height is known, rows sent beyond
    // it are ignored.
    qint64 rows = m_frame.size() / p.bytesPerLine;
    if (p.lines > 0) rows = qMin<qint64>(rows, p.lines);
    if (rows <= 0 || rows > 1000000) return ScanStatus::IoError;
    const int width = p.pixelsPerLine;
    const int height = int(rows);
    const auto* raw = reinterpret_cast<const uchar*>(m_frame.constData());

    if (p.format == Format::Gray) {
        if (p.depth == 1) {
            m_page = QImage(width, height, QImage::Format_Mono);
            // Index 0 is white and index 1 is black, so a set bit, which SANE line art uses for
            // black, draws black.
            m_page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
            // Only the bytes the pixels need are copied per row; any padding at the end of a
            // device line is skipped.
            const int bytes = (width + 7) / 8;
            for (int y = 0; y < height; ++y)
                std::memcpy(m_page.scanLine(y), raw + qint64(y) * p.bytesPerLine, bytes);
        } else {
            m_page = QImage(width, height, QImage::Format_Grayscale8);
            for (int y = 0; y < height; ++y) {
                const uchar* line = raw + qint64(y) * p.bytesPerLine;
                uchar* out = m_page.scanLine(y);
                if (p.depth == 8)
                    std::memcpy(out, line, width);
                else
                    for (int x = 0; x < width; ++x)
                        out[x] = sample(line, x, p.depth);
            }
        }
    } else if (p.format == Format::Rgb) {
        m_page = QImage(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            const uchar* line = raw + qint64(y) * p.bytesPerLine;
            uchar* out = m_page.scanLine(y);
            if (p.depth == 8)
                std::memcpy(out, line, qsizetype(width) * 3);
            else
                for (int i = 0; i < width * 3; ++i)
                    out[i] = sample(line, i, p.depth);
        }
    } else {
        // Three-pass scanners send one colour per frame; the first frame fixes the page's size.
        if (m_page.isNull() || m_page.format() != QImage::Format_RGB888) {
            m_page = QImage(width, height, QImage::Format_RGB888);
            m_page.fill(Qt::black);
        }
        const int channel = channelOf(p.format);
        // A later colour frame of another size writes only where it overlaps the page the first
        // frame created.
        const int w = qMin(width, m_page.width());
        const int h = qMin(height, m_page.height());
        for (int y = 0; y < h; ++y) {
            const uchar* line = raw + qint64(y) * p.bytesPerLine;
            // Starting at the channel's byte and stepping 3 bytes writes one component of each
            // pixel.
            uchar* out = m_page.scanLine(y) + channel;
            for (int x = 0; x < w; ++x)
                out[3 * x] = sample(line, x, p.depth);
        }
    }
    m_frame.clear();
    m_frame.squeeze();
    // A QImage that could not allocate its pixels is null, which is reported as NoMemory.
    return m_page.isNull() ? ScanStatus::NoMemory : ScanStatus::Ok;
}

QImage PageAssembler::takePage() {
    // Moving out first lets clear() reset the buffer, the page and m_pageBytes without touching
    // the returned image.
    QImage page = std::move(m_page);
    clear();
    return page;
}

void PageAssembler::clear() {
    m_frame.clear();
    m_frame.squeeze();
    m_page = QImage();
    m_pageBytes = 0;
}

} // namespace scanner
