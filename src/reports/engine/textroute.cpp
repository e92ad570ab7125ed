/*
 * Turns one page of stored entries into printer bytes or plain text. For the dot-matrix models,
 * TextRoute moves the print head with LF CR, blanks and backspaces, and switches fonts with the
 * model's ControlCodes. For the Bobina model it prints plain lines instead. documentStart and
 * documentEnd give the bytes around the pages. plainPageLines lays entries on a grid of character
 * lines, shared by receipt pages and the CR LF text export of textFilePage and textFileBytes.
 */
#include "reports/engine/textroute.h"

#include "reports/engine/fontcodes.h"
#include "reports/engine/textencoding.h"

namespace reports {

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char BS = '\b';

} // namespace

// The default font code is computed once, so page() can tell which entries need font codes around
// them.
TextRoute::TextRoute(const EntryStore& store, const TextRouteSettings& settings,
                     const PlaceholderValues& values)
    : m_store(store), m_settings(settings), m_values(values),
      m_defaultFontCode(fontCodeOfFlags(defaultFlags(settings.defaultPitch, settings.defaultStyles))) {}

AccentMode TextRoute::acentuacao() const {
    // The Rima model always prints without accents, whatever the setting says.
    return m_settings.model == Model::Rima ? AccentMode::SemAcento : m_settings.acentuacao;
}

QByteArray TextRoute::defaultCodes() const {
    return m_settings.codes.forFlags(defaultFlags(m_settings.defaultPitch, m_settings.defaultStyles));
}

QByteArray TextRoute::documentStart() const {
    if (m_settings.model == Model::Bobina) return {};
    const ControlCodes& codes = m_settings.codes;
    // Codes are sent in this order: line spacing, page length, reset, then the default font. The
    // Bobina model sends none of them.
    return codes.lineSpacing(m_settings.lpp) + codes.pageLength + codes.reset + defaultCodes();
}

QByteArray TextRoute::documentEnd() const {
    // A receipt ends with ReceiptTearFeed line feeds instead of the initialise code.
    if (m_settings.model == Model::Bobina) return QByteArray(ReceiptTearFeed, LF);
    return m_settings.codes.initialise;
}

QByteArray TextRoute::page(int page) const {
    if (m_settings.model == Model::Bobina) return receiptPage(page);
    const ControlCodes& codes = m_settings.codes;
    const QStringList& entries = m_store.entries();
    const EntryStore::Range range = m_store.pageRange(page);
    QByteArray out;
    // These track the head's position, counted from 1. The line only ever moves forward within a
    // page.
    int line = 1;
    int column = 1;
    Entry entry;
    for (qsizetype i = range.first; i < range.end; ++i) {
        // Entries that fail to decode, and mark entries, add no bytes at all.
        if (!decodeEntry(entries.at(i), entry) || entry.kind == KindMark) continue;
        for (; line < entry.line; ++line) {
            // Each line advance is LF then CR, which brings the head back to column 1.
            out += LF;
            out += CR;
            column = 1;
        }
        // The head reaches the entry's column with blanks forward or backspaces back. For example,
        // at column 5 an entry at column 3 adds two backspaces.
        if (entry.column > column)
            out += QByteArray(entry.column - column, ' ');
        else if (entry.column < column)
            out += QByteArray(column - entry.column, BS);
        column = entry.column;

        if (entry.kind == KindControl) {
            // A control entry's text is sent raw as Windows-1252, with no placeholders or font
            // codes. The column is not advanced.
            out += toCp1252Lossy(entry.text);
            continue;
        }
        const QByteArray text = printerBytes(replacePlaceholders(entry.text, m_values), acentuacao());
        const int flags = flagsOfFontCode(entry.fontCode);
        // Only an entry whose font differs from the default gets that font's codes before its
        // text, and reset plus the default codes after it.
        const bool otherFont = entry.fontCode != m_defaultFontCode;
        if (otherFont) out += codes.forFlags(flags);
        out += text;
        // When the text is in another pitch, its width in default columns is unknown. The head
        // therefore backspaces over the text's bytes, and the column stays where the text began.
        if (pitchOfFlags(flags, m_settings.defaultPitch) != m_settings.defaultPitch)
            out += QByteArray(text.size(), BS);
        else
            column += int(text.size());
        if (otherFont) out += codes.reset + defaultCodes();
    }
    // Every page ends with the eject code, even when it has no entries.
    out += codes.pageEject;
    return out;
}

QByteArray TextRoute::receiptPage(int page) const {
    QStringList lines = plainPageLines(m_store, page, 0, m_values);
    // Trailing empty lines are dropped so that a receipt feeds no blank paper; its pages are built
    // with minimumLines 0.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray out;
    for (const QString& line : std::as_const(lines)) {
        out += printerBytes(line, acentuacao());
        out += LF;
    }
    return out;
}

QStringList plainPageLines(const EntryStore& store, int page, int minimumLines,
                           const PlaceholderValues& values) {
    QStringList lines;
    // minimumLines empty lines come first, so a short page still has the full page length.
    for (int i = 0; i < minimumLines; ++i)
        lines << QString();
    const QStringList& entries = store.entries();
    const EntryStore::Range range = store.pageRange(page);
    Entry entry;
    for (qsizetype i = range.first; i < range.end; ++i) {
        if (!decodeEntry(entries.at(i), entry)) continue;
        if (entry.kind != KindText && entry.kind != KindBox) continue;
        while (lines.size() < entry.line)
            lines << QString();
        QString& line = lines[entry.line - 1];
        const QString text = boxToPlain(replacePlaceholders(entry.text, values));
        const int at = entry.column - 1;
        // A line is padded with blanks to reach the entry's end, and later entries overwrite
        // earlier ones where they overlap: "abc" at column 2 over "-----" gives "-abc-".
        if (line.size() < at + text.size()) line = line.leftJustified(at + text.size(), QLatin1Char(' '));
        line.replace(at, text.size(), text);
    }
    for (QString& line : lines) {
        qsizetype end = line.size();
        // Trailing blanks are trimmed, so padding-only lines end up empty.
        while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
            --end;
        line.truncate(end);
    }
    return lines;
}

QByteArray textFilePage(const EntryStore& store, int page, int linesPerPage,
                        const PlaceholderValues& values) {
    QByteArray out;
    for (const QString& line : plainPageLines(store, page, linesPerPage, values)) {
        // A character missing from Windows-1252 becomes "?" instead of failing the export.
        out += toCp1252Lossy(line);
        out += "\r\n";
    }
    return out;
}

QByteArray textFileBytes(const EntryStore& store, int linesPerPage, const PlaceholderValues& values) {
    QByteArray out;
    const int last = store.lastPage();
    // Pages 1 to lastPage are written, each padded to linesPerPage lines. A page with entries
    // beyond that line count stays longer.
    for (int page = 1; page <= last; ++page)
        out += textFilePage(store, page, linesPerPage, values);
    return out;
}

} // namespace reports
