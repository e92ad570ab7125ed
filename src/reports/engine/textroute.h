#pragma once

#include "reports/engine/entrystore.h"
#include "reports/engine/placeholders.h"
#include "reports/engine/printercodes.h"
#include "reports/engine/reporttypes.h"

#include <QByteArray>
#include <QStringList>

// The bytes of the text routes (Epson, Rima, HP, Personalizado, Bobina) and the plain text of a page.
namespace reports {

struct TextRouteSettings {
    Model model = Model::Epson;
    ControlCodes codes;
    Lpp lpp = Lpp::Seis;
    Pitch defaultPitch = Pitch::S10cpp;
    int defaultStyles = 0;
    AccentMode acentuacao = AccentMode::Transliterate;
};

// Number of line feeds after the last line on a receipt printer, so the paper can be torn off below it.
constexpr int ReceiptTearFeed = 5;

// A document for one printer, written page by page:
//   documentStart() + page(p1) + page(p2) + ... + documentEnd()
// Control-code models: the document starts with the line spacing, the page length, the reset and the
// default pitch and style codes, and ends with the initialise code. A page is written entry by entry in
// store order: LF CR pairs down to the entry's line (a new line starts at column 1), blanks to its
// column or BS back to it, the codes of its font when that is not the default, the text (box-drawing
// characters plain, accents as `acentuacao` says, always without accents on Rima), one BS per character
// after a text in another pitch so the position stays at its column, and after a text in a non-default
// font the reset and default codes; control entries go out raw and do not move the position; marked
// search hits are left out (they repeat a text). After the page's last entry comes the page eject.
// Bobina (receipt printers): no control codes at all; each page is its plain text lines (as
// plainPageLines, trailing blank lines dropped) each ended by LF, and the document ends with
// ReceiptTearFeed line feeds.
class TextRoute {
public:
    TextRoute(const EntryStore& store, const TextRouteSettings& settings, const PlaceholderValues& values);

    QByteArray documentStart() const;
    QByteArray page(int page) const;
    QByteArray documentEnd() const;

private:
    QByteArray defaultCodes() const;
    QByteArray receiptPage(int page) const;
    AccentMode acentuacao() const;

    const EntryStore& m_store;
    TextRouteSettings m_settings;
    PlaceholderValues m_values;
    int m_defaultFontCode;
};

// The plain text lines of a page: every text and box-drawing entry (box-drawing characters plain) laid at
// its column, a later entry overwriting an earlier one where they meet; control entries and marked hits
// left out; lines right-trimmed. At least `minimumLines` lines (more when an entry lies further down).
QStringList plainPageLines(const EntryStore& store, int page, int minimumLines,
                           const PlaceholderValues& values);

// One page of the plain text file: `linesPerPage` lines (more when an entry lies further down), each
// ended by CR LF, in Windows-1252 ("?" for a character it lacks).
QByteArray textFilePage(const EntryStore& store, int page, int linesPerPage, const PlaceholderValues& values);

// The report as a plain text file: every page as `linesPerPage` lines (more when an entry lies further
// down), each ended by CR LF, in Windows-1252 ("?" for a character it lacks).
QByteArray textFileBytes(const EntryStore& store, int linesPerPage, const PlaceholderValues& values);

} // namespace reports
