#include "archive/pagetopdf.h"

#include "capture/imageview.h"
#include "platform/scanner/imagefiles.h"
#include "platform/scanner/pagewriter.h"
#include "platform/winpath.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include <hpdf.h>
#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

namespace archive {

namespace {

// Picture pixels to PDF points: a pixel of a 96 dpi screen is 72/96 of a point.
constexpr double PointsPerPixel = 0.75;

// n / d rounded to the nearest integer, halves to the even neighbour, in integers so that no binary fraction
// of 0.76 or 0.75 decides a tie. d > 0.
qint64 roundHalfEven(qint64 n, qint64 d) {
    qint64 q = n / d, r = n % d;
    if (r < 0) { // floor division
        q -= 1;
        r += d;
    }
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return q;
}

// libharu reports a failure through this handler and the failed call's result; the first one is kept.
struct HaruErrors {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

extern "C" void haruError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
    auto* errors = static_cast<HaruErrors*>(data);
    if (errors->error == HPDF_OK) {
        errors->error = error;
        errors->detail = detail;
    }
}

struct HaruFree {
    void operator()(HPDF_Doc pdf) const { HPDF_Free(pdf); }
};

QString haruReason(const HaruErrors& errors) {
    if (errors.error == HPDF_PAGE_INVALID_SIZE)
        return QStringLiteral("tamanho de página fora dos limites do formato PDF");
    return QStringLiteral("erro 0x%1 (detalhe %2) da biblioteca PDF")
        .arg(QString::number(qulonglong(errors.error), 16).toUpper())
        .arg(qulonglong(errors.detail));
}

// The whole one-page document for the JPEG `jpeg` of a picture of `pixels`, in memory. Empty, with
// `reason` set, when libharu refuses any step.
QByteArray onePagePdf(const QByteArray& jpeg, const QSize& pixels, QString* reason) {
    HaruErrors errors;
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, HaruFree> doc(HPDF_New(haruError, &errors));
    const auto failed = [&] {
        *reason = doc ? haruReason(errors) : QStringLiteral("memória insuficiente");
        return QByteArray();
    };
    if (!doc) return failed();
    HPDF_Doc pdf = doc.get();
    if (HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL) != HPDF_OK ||
        HPDF_SetInfoAttr(pdf, HPDF_INFO_AUTHOR, "") != HPDF_OK ||
        HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "") != HPDF_OK)
        return failed();
    // The JPEG goes in as it is: a DCT image stream, never decoded again here.
    HPDF_Image image = HPDF_LoadJpegImageFromMem(pdf, reinterpret_cast<const HPDF_BYTE*>(jpeg.constData()),
                                                 HPDF_UINT(jpeg.size()));
    if (!image) return failed();
    HPDF_Page page = HPDF_AddPage(pdf);
    if (!page) return failed();
    const PdfPageSize size = pdfPageSize(pixels.width(), pixels.height());
    const double drawnWidth = pixels.width() * PointsPerPixel;
    const double drawnHeight = pixels.height() * PointsPerPixel;
    // PDF measures from the bottom-left corner: the picture's top edge lies on the page's top edge.
    if (HPDF_Page_SetWidth(page, HPDF_REAL(size.width)) != HPDF_OK ||
        HPDF_Page_SetHeight(page, HPDF_REAL(size.height)) != HPDF_OK ||
        HPDF_Page_DrawImage(page, image, 0, HPDF_REAL(size.height - drawnHeight), HPDF_REAL(drawnWidth),
                            HPDF_REAL(drawnHeight)) != HPDF_OK ||
        HPDF_SaveToStream(pdf) != HPDF_OK)
        return failed();
    QByteArray bytes(qsizetype(HPDF_GetStreamSize(pdf)), Qt::Uninitialized);
    HPDF_UINT32 read = HPDF_UINT32(bytes.size());
    const HPDF_STATUS status = HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &read);
    // The whole stream in one read ends with HPDF_STREAM_EOF.
    if ((status != HPDF_OK && status != HPDF_STREAM_EOF) || read != HPDF_UINT32(bytes.size())) {
        if (errors.error == HPDF_OK) errors.error = status;
        return failed();
    }
    return bytes;
}

[[noreturn]] void fail(const QString& text) {
    throw PdfError(text.toStdString());
}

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

// A JPEG page read as its quantised DCT coefficients and written again at another quality by rescaling
// them, without going through pixels: a page stored at the target quality keeps every coefficient, and
// neither an inverse nor a forward DCT is computed. Only sequential Huffman-coded 8-bit grey or YCbCr
// JPEGs are taken; read() leaves anything else to the pixel path.
//
// Between setjmp and the libjpeg calls that may jump back, only plain members are touched, so a jump
// skips no destructor.
class JpegCoefficients {
public:
    enum class Read {
        Ready,      // read in full, nothing guessed
        Incomplete, // the data ends too early
        Damaged,    // libjpeg warned about the data
        Unsuitable, // not taken here (format, or an error the pixel decoder is to judge)
    };

    JpegCoefficients() {
        std::memset(&source_, 0, sizeof source_);
        std::memset(&target_, 0, sizeof target_);
        errors_.warning = 0;
        source_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = pageJpegErrorExit;
        errors_.base.emit_message = pageJpegMessage;
        target_.err = &errors_.base;
    }
    ~JpegCoefficients() {
        std::free(output_);
        jpeg_destroy_decompress(&source_); // no-op when never created
    }
    JpegCoefficients(const JpegCoefficients&) = delete;
    JpegCoefficients& operator=(const JpegCoefficients&) = delete;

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

private:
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

// The picture of a page, read and checked in full: a JPEG page as its coefficients when the DCT path takes
// it, any other page decoded to pixels.
struct PagePicture {
    QByteArray file;                       // the JPEG file the coefficients were read from
    std::unique_ptr<JpegCoefficients> dct; // null on the pixel path
    QImage image;                          // the decoded picture on the pixel path
    QSize size;
};

// Reads `picture`, throwing PdfError with the picture loader's kind of text when it is missing or cannot be
// read in full.
void readPicture(const QString& picture, PagePicture& page) {
    if (capture::pictureKindFor(picture) == capture::PictureKind::Jpeg) {
        const QString native = platform::nativePath(picture);
        QFile file(native);
        // A file that cannot be opened or is empty is left to the loader below, which says why.
        if (!native.isEmpty() && QFileInfo(native).isFile() && file.open(QIODevice::ReadOnly))
            page.file = file.readAll();
        if (!page.file.isEmpty()) {
            page.dct = std::make_unique<JpegCoefficients>();
            switch (page.dct->read(page.file)) {
            case JpegCoefficients::Read::Ready:
                page.size = page.dct->size();
                return;
            case JpegCoefficients::Read::Incomplete:
                fail(capture::pictureErrorText(picture,
                                               QStringLiteral("o arquivo está incompleto (imagem cortada)")));
            case JpegCoefficients::Read::Damaged:
                fail(capture::pictureErrorText(picture,
                                               QStringLiteral("o arquivo não é uma imagem JPEG válida")));
            case JpegCoefficients::Read::Unsuitable:
                break;
            }
            page.dct.reset();
            page.file.clear();
        }
    }
    capture::PictureLoad load = capture::loadPicture(picture);
    if (!load.ok()) fail(load.error);
    page.image = std::move(load.image);
    page.size = page.image.size();
}

// The page's JPEG at quality 50: re-encoded from its coefficients when it was read so, from its pixels
// otherwise (and when libjpeg refuses to write the coefficients read).
QByteArray pageJpeg(const QString& picture, PagePicture& page) {
    if (page.dct) {
        QByteArray jpeg = page.dct->encode(scanner::PageJpegQuality);
        if (!jpeg.isEmpty()) return jpeg;
        page.dct.reset();
        capture::PictureLoad load = capture::loadPicture(picture);
        if (!load.ok()) fail(load.error);
        page.image = std::move(load.image);
    }
    QString reason;
    QByteArray jpeg = scanner::encodeJpeg(page.image, scanner::PageJpegQuality, &reason);
    if (jpeg.isEmpty())
        fail(QStringLiteral("Não foi possível converter a imagem \"%1\" em JPEG: %2.").arg(picture, reason));
    return jpeg;
}

QString writeErrorText(const QString& target, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(target, reason);
}

} // namespace

PdfPageSize pdfPageSize(int width, int height) {
    return {int(roundHalfEven(qint64(width) * 76, 100)), int(roundHalfEven(qint64(height) * 75, 100))};
}

bool PageToPdf(const QString& picture, const QString& target, WriteCondition condition) {
    // The picture first: a missing or unreadable page is an error even when the target need not be written.
    PagePicture page;
    readPicture(picture, page);

    const QString native = platform::nativePath(target);
    if (native.isEmpty()) fail(writeErrorText(target, QStringLiteral("caminho inválido")));
    const QFileInfo targetInfo(native);
    // Anything of that name counts as present, a dangling link included.
    const auto targetPresent = [&] {
        QFileInfo now(native);
        return now.exists() || now.isSymLink();
    };
    if (condition == WriteCondition::TargetMissing && targetPresent()) return false;

    const QByteArray jpeg = pageJpeg(picture, page);
    QString reason;
    const QByteArray pdf = onePagePdf(jpeg, page.size, &reason);
    if (pdf.isEmpty())
        fail(QStringLiteral("Não foi possível gerar o PDF \"%1\" da imagem \"%2\": %3.")
                 .arg(target, picture, reason));

    // A hidden temporary file beside the target (the recipient list shows only *.PDF and *.JPG), renamed
    // over the target once complete and on disk; on any failure it is removed and an older target stays.
    QTemporaryFile temp(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) fail(writeErrorText(target, temp.errorString()));
    if (temp.write(pdf) != pdf.size() || !temp.flush()) fail(writeErrorText(target, temp.errorString()));
    if (::fsync(temp.handle()) != 0) fail(writeErrorText(target, qt_error_string(errno)));
    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    if (condition == WriteCondition::PictureExists) {
        temp.close();
        if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                        QFile::encodeName(native).constData()) != 0)
            fail(writeErrorText(target, qt_error_string(errno)));
    } else if (!temp.rename(native)) { // never replaces an existing file
        // A file of that name that appeared while the page was converted is kept as well.
        if (targetPresent()) return false;
        fail(writeErrorText(target, temp.errorString()));
    }
    temp.setAutoRemove(false); // the file now carries the target's name
    return true;
}

} // namespace archive
