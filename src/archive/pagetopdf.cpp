#include "archive/pagetopdf.h"

#include "archive/jpegcoefficients.h"

#include "pages/imagefiles.h"
#include "pages/pagewriter.h"
#include "pages/pictureload.h"
#include "platform/winpath.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include <hpdf.h>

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
    if (pages::pictureKindFor(picture) == pages::PictureKind::Jpeg) {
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
                fail(pages::pictureErrorText(picture,
                                             QStringLiteral("o arquivo está incompleto (imagem cortada)")));
            case JpegCoefficients::Read::Damaged:
                fail(pages::pictureErrorText(picture,
                                             QStringLiteral("o arquivo não é uma imagem JPEG válida")));
            case JpegCoefficients::Read::Unsuitable:
                break;
            }
            page.dct.reset();
            page.file.clear();
        }
    }
    pages::PictureLoad load = pages::loadPicture(picture);
    if (!load.ok()) fail(load.error);
    page.image = std::move(load.image);
    page.size = page.image.size();
}

// The page's JPEG at quality 50: re-encoded from its coefficients when it was read so, from its pixels
// otherwise (and when libjpeg refuses to write the coefficients read).
QByteArray pageJpeg(const QString& picture, PagePicture& page) {
    if (page.dct) {
        QByteArray jpeg = page.dct->encode(pages::PageJpegQuality);
        if (!jpeg.isEmpty()) return jpeg;
        page.dct.reset();
        pages::PictureLoad load = pages::loadPicture(picture);
        if (!load.ok()) fail(load.error);
        page.image = std::move(load.image);
    }
    QString reason;
    QByteArray jpeg = pages::encodeJpeg(page.image, pages::PageJpegQuality, &reason);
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
