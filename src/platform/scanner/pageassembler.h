#pragma once

#include "platform/scanner/sanedevice.h"

#include <QByteArray>
#include <QImage>

namespace scanner {

// Turns the frames SANE delivers into one page picture:
//   grey 8 bit -> Grayscale8; grey 1 bit (line art, 1 = black) -> Mono with a white/black table;
//   RGB 8 bit and three-pass red/green/blue frames -> RGB888; 16-bit samples keep their high byte.
// A device that does not know the height beforehand (lines == -1) gives as many rows as it sends.
class PageAssembler {
public:
    // A frame begins (after each sane_start). Unsupported for frame kinds that are no picture (JPEG, text).
    ScanStatus beginFrame(const FrameParameters& parameters);
    void append(const unsigned char* data, int length);
    // The device reported the end of the frame. IoError when not a single row arrived.
    ScanStatus endFrame();
    bool lastFrame() const { return m_params.lastFrame; }
    // Bytes received since the page began (all frames).
    qint64 pageBytes() const { return m_pageBytes; }
    // The finished page; the assembler is empty afterwards.
    QImage takePage();
    void clear();

private:
    FrameParameters m_params;
    QByteArray m_frame;
    QImage m_page;
    qint64 m_pageBytes = 0;
};

} // namespace scanner
