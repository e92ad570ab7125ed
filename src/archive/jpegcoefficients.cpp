#include "archive/jpegcoefficients.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

namespace archive {

namespace {

// libjpeg's errors and warnings both end the job: a warning means data the decoder had to guess (a file cut
// short, corrupt entropy data), and a page is never exported from guessed pixels.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    int warning; // the code of the warning that stopped the job; 0 when an error did
};

extern "C" void pageJpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->warning = 0;
    std::longjmp(errors->jump, 1);
}

extern "C" void pageJpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return; // trace messages
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    ++errors->base.num_warnings;
    errors->warning = errors->base.msg_code;
    std::longjmp(errors->jump, 1);
}

// Largest magnitude a coefficient of an 8-bit baseline JPEG may have (10 bits; DC differences then fit in
// their 11).
constexpr long MaxCoefficient = 1023;

} // namespace

// Between setjmp and the libjpeg calls that may jump back, only plain members are touched, so a jump
// skips no destructor.
struct JpegCoefficients::State {
    using Read = JpegCoefficients::Read;

    State() {
        std::memset(&source_, 0, sizeof source_);
        std::memset(&target_, 0, sizeof target_);
        errors_.warning = 0;
        source_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = pageJpegErrorExit;
        errors_.base.emit_message = pageJpegMessage;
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

} // namespace archive
