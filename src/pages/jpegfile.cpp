/*
 * Encodes a QImage as a baseline JPEG in memory with libjpeg, and writeJpeg saves it. encodeJpeg
 * first brings the picture to one of three layouts: packed RGB, 8-bit grey, or MSB-first 1-bit
 * whose two colour-table entries become grey levels row by row. compress then runs libjpeg over a
 * Job prepared beforehand. A libjpeg error jumps back into compress through ErrorManager, which
 * keeps the formatted message for the caller.
 */
#include "pages/imagefiles.h"

#include <QSaveFile>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace pages {

namespace {

// base must stay the first member: jpegErrorExit casts libjpeg's error pointer back to the whole
// ErrorManager.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return, so this formats the message into the manager and jumps to
// compress's setjmp.
extern "C" void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings and trace messages are dropped instead of being printed.
extern "C" void jpegSilentMessage(j_common_ptr, int) {}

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

bool compress(Job& job, ErrorManager& errors) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegSilentMessage;
    errors.message[0] = '\0';
    // Reached again when jpegErrorExit jumps. Destroying frees libjpeg's working memory; the
    // output buffer stays in job and encodeJpeg frees it.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows this buffer itself and stores its pointer and size in job; it is
    // released with free().
    jpeg_mem_dest(&info, &job.output, &job.outputSize);
    const QImage& image = *job.image;
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = job.grey ? 1 : 3;
    info.in_color_space = job.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE limits every quantisation entry to 255, so the tables fit a baseline file.
    jpeg_set_quality(&info, job.quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    // For line art, rowBuffer holds width × 16 samples, exactly one batch of expanded rows.
    constexpr int Batch = 16;
    JSAMPROW rows[Batch];
    const int width = image.width();
    while (info.next_scanline < info.image_height) {
        const int first = int(info.next_scanline);
        // A 40-row page goes in batches of 16, 16 and 8.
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
                // RGB888 and Grayscale8 rows already have libjpeg's sample layout; the cast only
                // meets its non-const row type.
                rows[i] = const_cast<JSAMPROW>(line);
            }
        }
        jpeg_write_scanlines(&info, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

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
        // With fewer than two table colours, color(1) cannot be used, so the page goes through RGB
        // instead.
        grey = mono = image.colorCount() >= 2;
        if (!mono) image = image.convertToFormat(QImage::Format_RGB888);
        break;
    case QImage::Format_MonoLSB:
        // LSB-first rows become MSB-first so the bit test in compress applies.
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
    // A failed conversion also gives a null image.
    if (image.isNull() || image.width() > JPEG_MAX_DIMENSION || image.height() > JPEG_MAX_DIMENSION) {
        if (error) *error = QStringLiteral("imagem vazia ou grande demais para JPEG");
        return {};
    }
    std::vector<JSAMPLE> rowBuffer(mono ? size_t(image.width()) * 16 : 0);
    Job job{&image, grey, mono, quality, nullptr, 0, &rowBuffer};
    ErrorManager errors;
    const bool ok = compress(job, errors);
    QByteArray bytes;
    // The bytes are copied so that libjpeg's buffer can be freed on every path.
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
    // On any failure, cancelWriting discards the temporary file, so an older file at path stays as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace pages
