#pragma once

#include <QByteArray>
#include <QSize>

#include <memory>

namespace pages {

// A JPEG page read as its quantised DCT coefficients and written again at another quality by rescaling
// them, without going through pixels: a page stored at the target quality keeps every coefficient, and
// neither an inverse nor a forward DCT is computed. Only sequential Huffman-coded 8-bit grey or YCbCr
// JPEGs are taken; read() leaves anything else to the pixel path.
class JpegCoefficients {
public:
    enum class Read {
        Ready,      // read in full, nothing guessed
        Incomplete, // the data ends too early
        Damaged,    // libjpeg warned about the data
        Unsuitable, // not taken here (format, or an error the pixel decoder is to judge)
    };

    JpegCoefficients();
    ~JpegCoefficients();
    JpegCoefficients(const JpegCoefficients&) = delete;
    JpegCoefficients& operator=(const JpegCoefficients&) = delete;

    // Reads every coefficient of the JPEG file content `bytes`, which must outlive this object.
    Read read(const QByteArray& bytes);
    QSize size() const;
    // The page as a baseline JPEG whose quantisation tables are libjpeg's for `quality`, sampling and
    // colour as read. Empty when libjpeg refuses (a coefficient of a crafted file out of range, say).
    QByteArray encode(int quality);

private:
    struct State; // libjpeg's structures stay inside the library
    std::unique_ptr<State> d;
};

} // namespace pages
