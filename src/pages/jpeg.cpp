#include "pages/imagefiles.h"
#include "pages/jpegcoefficients.h"

#include <QSaveFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

// The program's one wrapper of libjpeg: pages compressed from pixels, and pages re-encoded from their DCT
// coefficients. libjpeg's structures never leave this file.
namespace pages {

namespace {

// The one error manager of every libjpeg job here. An error ends the job with a jump back to the setjmp of
// the call that started it, its text kept in `message`. A warning (data the decoder had to guess: a file cut
// short, corrupt entropy data) ends the job too when `warningsFail` is set, and is ignored otherwise.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool warningsFail = false;
    int warning = 0; // the code of the warning that stopped the job; 0 when an error did
    char message[JMSG_LENGTH_MAX];
};

extern "C" void jpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    errors->warning = 0;
    std::longjmp(errors->jump, 1);
}

extern "C" void jpegMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level >= 0 || !errors->warningsFail) return; // trace messages, and warnings a job lets pass
    ++errors->base.num_warnings;
    errors->warning = errors->base.msg_code;
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Sets `errors` up for a job: libjpeg's standard manager with the handlers above.
jpeg_error_mgr* useErrors(JpegErrors& errors, bool warningsFail) {
    jpeg_error_mgr* base = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegMessage;
    errors.warningsFail = warningsFail;
    errors.warning = 0;
    errors.message[0] = '\0';
    return base;
}

// Everything libjpeg touches between setjmp and longjmp is plain data prepared beforehand, so the jump
// skips no destructor.
struct Job {
    const QImage* image;
    bool grey;
    bool mono;
    int quality;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    std::vector<JSAMPLE>* rowBuffer;
};

bool compress(Job& job, JpegErrors& errors) {
    jpeg_compress_struct info;
    info.err = useErrors(errors, false);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job.output, &job.outputSize);
    const QImage& image = *job.image;
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = job.grey ? 1 : 3;
    info.in_color_space = job.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, job.quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    constexpr int Batch = 16;
    JSAMPROW rows[Batch];
    const int width = image.width();
    while (info.next_scanline < info.image_height) {
        const int first = int(info.next_scanline);
        const int count = qMin(Batch, int(info.image_height) - first);
        for (int i = 0; i < count; ++i) {
            const uchar* line = image.constScanLine(first + i);
            if (job.mono) {
                // Line art: 1 bits through the page's own two colours, as grey levels.
                JSAMPLE* out = job.rowBuffer->data() + size_t(i) * size_t(width);
                const QRgb c0 = image.color(0), c1 = image.color(1);
                const JSAMPLE g0 = JSAMPLE(qGray(c0)), g1 = JSAMPLE(qGray(c1));
                for (int x = 0; x < width; ++x)
                    out[x] = (line[x >> 3] & (0x80 >> (x & 7))) ? g1 : g0;
                rows[i] = out;
            } else {
                rows[i] = const_cast<JSAMPROW>(line);
            }
        }
        jpeg_write_scanlines(&info, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Largest magnitude a coefficient of an 8-bit baseline JPEG may have (10 bits; DC differences then fit in
// their 11).
constexpr long MaxCoefficient = 1023;

} // namespace

QByteArray encodeJpeg(const QImage& source, int quality, QString* error) {
    QImage image = source;
    bool grey = false, mono = false;
    switch (image.format()) {
    case QImage::Format_RGB888:
        break;
    case QImage::Format_Grayscale8:
        grey = true;
        break;
    case QImage::Format_Mono:
        grey = mono = image.colorCount() >= 2;
        if (!mono) image = image.convertToFormat(QImage::Format_RGB888);
        break;
    case QImage::Format_MonoLSB:
        image = image.convertToFormat(QImage::Format_Mono);
        grey = mono = image.colorCount() >= 2;
        if (!mono) image = image.convertToFormat(QImage::Format_RGB888);
        break;
    case QImage::Format_Grayscale16:
        image = image.convertToFormat(QImage::Format_Grayscale8);
        grey = true;
        break;
    default:
        if (image.isGrayscale() && image.format() == QImage::Format_Indexed8) {
            image = image.convertToFormat(QImage::Format_Grayscale8);
            grey = true;
        } else {
            image = image.convertToFormat(QImage::Format_RGB888);
        }
        break;
    }
    if (image.isNull() || image.width() > JPEG_MAX_DIMENSION || image.height() > JPEG_MAX_DIMENSION) {
        if (error) *error = QStringLiteral("imagem vazia ou grande demais para JPEG");
        return {};
    }
    std::vector<JSAMPLE> rowBuffer(mono ? size_t(image.width()) * 16 : 0);
    Job job{&image, grey, mono, quality, nullptr, 0, &rowBuffer};
    JpegErrors errors;
    const bool ok = compress(job, errors);
    QByteArray bytes;
    if (ok && job.output)
        bytes = QByteArray(reinterpret_cast<const char*>(job.output), qsizetype(job.outputSize));
    std::free(job.output);
    if (!ok && error) *error = QString::fromLocal8Bit(errors.message);
    return bytes;
}

bool writeJpeg(const QImage& image, const QString& path, int quality, QString* error) {
    const QByteArray bytes = encodeJpeg(image, quality, error);
    if (bytes.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// Between setjmp and the libjpeg calls that may jump back, only plain members are touched, so a jump
// skips no destructor.
struct JpegCoefficients::State {
    using Read = JpegCoefficients::Read;

    State() {
        std::memset(&source_, 0, sizeof source_);
        std::memset(&target_, 0, sizeof target_);
        // A page is never exported from guessed pixels: warnings end the job too.
        source_.err = useErrors(errors_, true);
        target_.err = &errors_.base;
    }
    ~State() {
        std::free(output_);
        jpeg_destroy_decompress(&source_); // no-op when never created
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Reads every coefficient of the JPEG file content `bytes`, which must outlive this object.
    Read read(const QByteArray& bytes) {
        if (setjmp(errors_.jump)) {
            if (errors_.warning == JWRN_JPEG_EOF) return Read::Incomplete;
            return errors_.warning != 0 ? Read::Damaged : Read::Unsuitable;
        }
        jpeg_create_decompress(&source_);
        jpeg_mem_src(&source_, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&source_, TRUE);
        const bool grey = source_.num_components == 1 && source_.jpeg_color_space == JCS_GRAYSCALE;
        const bool colour = source_.num_components == 3 && source_.jpeg_color_space == JCS_YCbCr;
        if (source_.data_precision != 8 || source_.progressive_mode || source_.arith_code ||
            !(grey || colour))
            return Read::Unsuitable;
        coefficients_ = jpeg_read_coefficients(&source_); // the whole file, up to its end marker
        if (!coefficients_) return Read::Unsuitable;
        for (int c = 0; c < source_.num_components; ++c)
            if (!source_.comp_info[c].quant_table) return Read::Unsuitable;
        return Read::Ready;
    }

    QSize size() const { return QSize(int(source_.image_width), int(source_.image_height)); }

    // The page as a baseline JPEG whose quantisation tables are libjpeg's for `quality`, sampling and
    // colour as read. Empty when libjpeg refuses (a coefficient of a crafted file out of range, say).
    QByteArray encode(int quality) {
        if (setjmp(errors_.jump)) {
            jpeg_destroy_compress(&target_);
            std::free(output_);
            output_ = nullptr;
            return QByteArray();
        }
        jpeg_create_compress(&target_);
        jpeg_copy_critical_parameters(&source_, &target_);
        // After the copy, which brings the source's tables: tables 0 and 1 become those of `quality`, the
        // first component quantised with table 0 and the others with table 1, as a fresh encoder would.
        jpeg_set_quality(&target_, quality, TRUE);
        for (int c = 0; c < target_.num_components; ++c)
            target_.comp_info[c].quant_tbl_no = c == 0 ? 0 : 1;
        requantize();
        jpeg_mem_dest(&target_, &output_, &outputSize_);
        jpeg_write_coefficients(&target_, coefficients_);
        jpeg_finish_compress(&target_);
        jpeg_destroy_compress(&target_);
        QByteArray jpeg(reinterpret_cast<const char*>(output_), qsizetype(outputSize_));
        std::free(output_);
        output_ = nullptr;
        return jpeg;
    }

    // Each coefficient from the source's step to the target's at its position, rounded to nearest (halves
    // away from zero). A component whose table is unchanged keeps its coefficients as they are.
    void requantize() {
        for (int c = 0; c < source_.num_components; ++c) {
            const jpeg_component_info& component = source_.comp_info[c];
            const UINT16* from = component.quant_table->quantval;
            const JQUANT_TBL* table = target_.quant_tbl_ptrs[target_.comp_info[c].quant_tbl_no];
            if (!table) ERREXIT1(&target_, JERR_NO_QUANT_TABLE, target_.comp_info[c].quant_tbl_no);
            const UINT16* to = table->quantval;
            if (std::equal(from, from + DCTSIZE2, to)) continue;
            for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
                JBLOCKROW blocks = (*source_.mem->access_virt_barray)(
                    reinterpret_cast<j_common_ptr>(&source_), coefficients_[c], row, 1, TRUE)[0];
                for (JDIMENSION b = 0; b < component.width_in_blocks; ++b) {
                    JCOEF* block = blocks[b];
                    for (int k = 0; k < DCTSIZE2; ++k) {
                        if (block[k] == 0) continue;
                        const long scaled = long(block[k]) * long(from[k]);
                        const long magnitude =
                            std::min((std::labs(scaled) + long(to[k]) / 2) / long(to[k]), MaxCoefficient);
                        block[k] = JCOEF(scaled < 0 ? -magnitude : magnitude);
                    }
                }
            }
        }
    }

    JpegErrors errors_;
    jpeg_decompress_struct source_;
    jpeg_compress_struct target_;
    jvirt_barray_ptr* coefficients_ = nullptr;
    unsigned char* output_ = nullptr;
    unsigned long outputSize_ = 0;
};

JpegCoefficients::JpegCoefficients() : d(std::make_unique<State>()) {}
JpegCoefficients::~JpegCoefficients() = default;
JpegCoefficients::Read JpegCoefficients::read(const QByteArray& bytes) {
    return d->read(bytes);
}
QSize JpegCoefficients::size() const {
    return d->size();
}
QByteArray JpegCoefficients::encode(int quality) {
    return d->encode(quality);
}

} // namespace pages
