/*
 * Writes and reads the report file. reportFileBytes emits the nine header lines through
 * appendLine, then one line per entry, each ended by CR LF. readReportFile splits the bytes back
 * into lines, checks the signature and every header field, and then decodes each entry line that
 * follows. Both functions share PitchNames to map pitches to their codes in either direction. Both
 * call the optional step once before each entry, so a caller can cancel partway. Box-drawing
 * entries pass through entryBytes and entryText, which keep the prefix in Windows-1252 and the
 * text after it in code page 850.
 */
#include "reports/engine/reportfile.h"

#include "platform/cp1252.h"
#include "reports/engine/entrystore.h"
#include "reports/engine/textencoding.h"

#include <array>

namespace reports {

namespace {

constexpr std::array<std::pair<Pitch, const char*>, 5> PitchNames{{
    {Pitch::S05cpp, "F05"},
    {Pitch::S10cpp, "F10"},
    {Pitch::S12cpp, "F12"},
    {Pitch::S17cpp, "F17"},
    {Pitch::S20cpp, "F20"},
}};

// The number is left-padded with zeros to six decimal digits: 42 gives "000042". The width is only
// a minimum, so 1234567 keeps all seven digits.
QString sixDigits(int value) {
    return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
}

// Returns false and leaves `out` unchanged when the line has a character Windows-1252 lacks.
// Otherwise it appends the bytes and CR LF.
bool appendLine(QByteArray& out, const QString& line) {
    QByteArray bytes;
    if (!platform::cp1252::encode(line, bytes)) return false;
    out += bytes;
    out += "\r\n";
    return true;
}

// The bytes of one entry line; a box-drawing entry's text goes as code page 850 bytes.
bool entryBytes(const QString& entry, QByteArray& out) {
    // Position 13 holds the entry's kind. An entry of 13 characters or fewer, or of another kind,
    // is encoded whole as Windows-1252.
    if (entry.size() > 13 && entry.at(13) == KindBox) {
        QByteArray prefix;
        if (!platform::cp1252::encode(entry.left(EntryPrefixLength), prefix)) return false;
        out = prefix + toCp850(entry.mid(EntryPrefixLength));
        return true;
    }
    return platform::cp1252::encode(entry, out);
}

// This mirrors entryBytes. Byte 13 is compared with KindBox's code; on a match, the first
// EntryPrefixLength bytes are read as Windows-1252 and the rest as code page 850.
QString entryText(const QByteArray& line) {
    if (line.size() > 13 && line.at(13) == char(KindBox.unicode()))
        return platform::cp1252::decode(line.left(EntryPrefixLength)) +
               fromCp850(line.mid(EntryPrefixLength));
    return platform::cp1252::decode(line);
}

// Surrounding blanks are allowed, so " 000066" gives 66. Any non-numeric text gives false.
bool sixDigitNumber(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

WriteResult reportFileBytes(const ReportFileContent& content, const EntryStep& step) {
    WriteResult result;
    const ReportFileHeader& h = content.header;
    // This default stays when the header's pitch is not in PitchNames.
    QString pitch = QStringLiteral("F10");
    for (const auto& [p, name] : PitchNames)
        if (p == h.pitch) pitch = QString::fromLatin1(name);
    QString styles;
    // The letters always come in the order N, I, S, so bold plus underline gives "NS" and no style
    // gives an empty line.
    if (h.styles & Snegrito) styles += QLatin1Char('N');
    if (h.styles & Sitalico) styles += QLatin1Char('I');
    if (h.styles & Ssublinhado) styles += QLatin1Char('S');
    const QStringList header{ReportFileSignature4,
                             ReportFileWarning,
                             sixDigits(int(content.entries.size())),
                             h.title,
                             sixDigits(h.lines),
                             sixDigits(h.columns),
                             h.lpp == Lpp::Seis ? QStringLiteral("6") : QStringLiteral("8"),
                             pitch,
                             styles};
    QByteArray out;
    // The first header line with no Windows-1252 form stops the write. The result then has empty
    // bytes, and that line's text goes in detail.
    for (const QString& line : header)
        if (!appendLine(out, line)) {
            result.status = FileStatus::HeaderUnwritable;
            result.detail = line;
            return result;
        }
    for (const QString& entry : content.entries) {
        // step is asked before every entry. When it returns false, the result is Cancelled and no
        // bytes are returned at all.
        if (step && !step()) {
            result.status = FileStatus::Cancelled;
            return result;
        }
        QByteArray bytes;
        if (!entryBytes(entry, bytes)) {
            result.status = FileStatus::EntryUnwritable;
            result.detail = entry;
            return result;
        }
        out += bytes;
        out += "\r\n";
    }
    result.bytes = out;
    return result;
}

ReadResult readReportFile(const QByteArray& bytes, const EntryStep& step) {
    ReadResult result;
    // The split is on LF alone and a trailing CR is chopped afterwards, so files with bare LF line
    // ends read the same way.
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    // The last line ends with CR LF too: what follows it is not a line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

    const auto bad = [&result] {
        result.status = FileStatus::BadFormat;
        return result;
    };
    // An empty file, or a first line matching neither signature, is BadFormat. The 3.0 signature
    // selects the older entry form.
    if (lines.isEmpty()) return bad();
    const QString signature = platform::cp1252::decode(lines.at(0));
    const bool older = signature == ReportFileSignature3;
    if (!older && signature != ReportFileSignature4) return bad();
    // All nine header lines must be present, even in a file with no entries.
    if (lines.size() < 9) return bad();

    ReportFileHeader& h = result.content.header;
    if (!sixDigitNumber(platform::cp1252::decode(lines.at(2)), result.declaredCount)) return bad();
    h.title = platform::cp1252::decode(lines.at(3));
    // Lines per page and columns must each lie in 1..999. A value such as "000000" or "abc" makes
    // the file BadFormat.
    if (!sixDigitNumber(platform::cp1252::decode(lines.at(4)), h.lines) || h.lines < 1 || h.lines > 999)
        return bad();
    if (!sixDigitNumber(platform::cp1252::decode(lines.at(5)), h.columns) || h.columns < 1 || h.columns > 999)
        return bad();
    // Any text other than "6", after trimming, gives eight lines per inch, so this field never
    // fails.
    h.lpp = platform::cp1252::decode(lines.at(6)).trimmed() == QLatin1String("6") ? Lpp::Seis : Lpp::Oito;
    // The code is trimmed and upper-cased, so " f12 " gives S12cpp.
    const QString pitch = platform::cp1252::decode(lines.at(7)).trimmed().toUpper();
    bool knownPitch = false;
    for (const auto& [p, name] : PitchNames)
        if (pitch == QLatin1String(name)) {
            h.pitch = p;
            knownPitch = true;
        }
    if (!knownPitch) return bad();
    // The style letters are accepted in any order and case, and other characters are ignored: "sn"
    // gives bold and underline.
    const QString styles = platform::cp1252::decode(lines.at(8)).toUpper();
    h.styles = (styles.contains(QLatin1Char('N')) ? Snegrito : 0) |
               (styles.contains(QLatin1Char('I')) ? Sitalico : 0) |
               (styles.contains(QLatin1Char('S')) ? Ssublinhado : 0);

    // Entries start at the tenth line, right after the header.
    result.content.entries.reserve(lines.size() - 9);
    for (qsizetype i = 9; i < lines.size(); ++i) {
        if (step && !step()) {
            result.status = FileStatus::Cancelled;
            return result;
        }
        QByteArray line = lines.at(i);
        // The older form has no colour: black is put after the kind.
        if (older && line.size() >= 14) line.insert(14, "000000");
        // Every entry line is counted, whether it decodes or not. The caller can therefore compare
        // entryLines with declaredCount and with the size of undecodable.
        ++result.entryLines;
        const QString entry = entryText(line);
        Entry decoded;
        // The decoded Entry is only a check and is discarded. The stored string is the line's
        // text, including the colour inserted for the older form.
        if (decodeEntry(entry, decoded))
            result.content.entries << entry;
        else
            result.undecodable << entry;
    }
    return result;
}

} // namespace reports
