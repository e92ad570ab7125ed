#pragma once

#include <QString>

#include <stdexcept>

// The one-page PDF of a page file, as the archive's export writes it into the recipient folder.
namespace pages {

// A page that could not be turned into a PDF; what() is the Portuguese text for the standard error box,
// naming the file.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// When the target is written once the page is ready.
enum class WriteCondition {
    PictureExists, // "Enviar ->": always (the picture was just read), replacing an older target
    TargetMissing, // "Env.Todos->": only when nothing of the target's name exists yet (a folder or a
                   // file that appears while the page is converted included); it is never replaced
};

// The page size in PDF points of a picture `width` x `height` pixels: width x 0.76 and height x 0.75,
// each rounded to the nearest integer, halves to the even neighbour.
struct PdfPageSize {
    int width;
    int height;
};
PdfPageSize pdfPageSize(int width, int height);

// Reads the picture `picture` (JPEG or BMP, chosen by its extension) and writes `target` as a one-page
// PDF: the page sized by pdfPageSize, the picture drawn from the top-left corner at 0.75 point per pixel,
// embedded as a JPEG re-encoded at quality 50, content streams Flate-compressed, Author and Creator empty.
// A sequential grey or YCbCr JPEG page is re-encoded from its own DCT coefficients, rescaled to quality 50's
// tables (a page stored at quality 50 keeps every coefficient); any other page is decoded and compressed
// again. Both paths in Windows or native form. The target is written under a temporary name and renamed
// once complete and on disk, so a reader never sees half a file and no temporary file stays behind.
// Returns true when the target was written, false when `condition` said not to. The picture is read
// first, so a missing picture or one that cannot be read in full (a JPEG cut short or with corrupt data
// included) throws PdfError (the picture loader's kind of text) under either condition; so do a
// picture whose page falls outside PDF's page limits (3 to 14400 points a side) and a target that cannot
// be written. An older target then stays as it was. Pending window events are not processed here: a
// caller that sends many pages keeps its window painted between them.
bool PageToPdf(const QString& picture, const QString& target, WriteCondition condition);

} // namespace pages
