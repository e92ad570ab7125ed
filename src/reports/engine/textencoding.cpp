/*
 * Converts report text into the byte forms of printers and plain files. convert wraps iconv and
 * backs toCp850 and fromCp850. boxToPlain, withoutAccents and foldAccent simplify characters
 * beforehand. printerBytes chains boxToPlain, the optional accent removal and toCp850 for the text
 * routes. toCp1252Lossy falls back to converting character by character.
 */
#include "reports/engine/textencoding.h"

#include "platform/cp1252.h"

#include <cerrno>
#include <iconv.h>

namespace reports {

namespace {

// One conversion through iconv; an input sequence the target cannot take becomes "?" (after iconv's own
// transliteration, when asked for) and the conversion goes on.
QByteArray convert(const char* to, const char* from, const QByteArray& input, int inputUnit) {
    // A conversion pair iconv cannot open yields an empty array, not an error.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    QByteArray output;
    output.reserve(input.size() * 2 + 16);
    char buffer[4096];
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        // Each call fills at most the 4096-byte buffer, and whatever it produced is kept before
        // errno is examined. E2BIG only means the buffer filled, so the loop goes round again.
        const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, qsizetype(out - buffer));
        if (done != size_t(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip one input character.
        output.append('?');
        // inputUnit is the width of one input character: 4 for UTF-32LE and 1 for code page 850. A
        // bad character is skipped whole, but never past the end of the input.
        const size_t skip = qMin(size_t(inputUnit), inLeft);
        in += skip;
        inLeft -= skip;
    }
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    // Calling iconv with null input writes out any pending shift sequence before the descriptor is
    // closed.
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.append(buffer, qsizetype(out - buffer));
    iconv_close(cd);
    return output;
}

char plainBox(char16_t c) {
    switch (c) {
    case 0x2500: // light and heavy horizontals, dashed ones included
    case 0x2501:
    case 0x2504:
    case 0x2505:
    case 0x2508:
    case 0x2509:
    case 0x254C:
    case 0x254D:
    case 0x2574:
    case 0x2576:
    case 0x2578:
    case 0x257A:
    case 0x257C:
    case 0x257E:
        return '-';
    case 0x2550:
        return '=';
    case 0x2502:
    case 0x2503:
    case 0x2506:
    case 0x2507:
    case 0x250A:
    case 0x250B:
    case 0x254E:
    case 0x254F:
    case 0x2551:
    case 0x2575:
    case 0x2577:
    case 0x2579:
    case 0x257B:
    case 0x257D:
    case 0x257F:
        return '|';
    default:
        // Every code of U+2500..U+257F not listed above becomes '+', so corners, tees, crossings
        // and double-line joints all print as '+'.
        return '+';
    }
}

} // namespace

QString boxToPlain(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c.unicode() >= 0x2500 && c.unicode() <= 0x257F) c = QLatin1Char(plainBox(c.unicode()));
    return result;
}

QChar foldAccent(QChar c) {
    if (c.unicode() < 0x80) return c;
    // NFD puts the base letter first: "á" becomes "a" followed by a combining acute, and the "a"
    // is returned. A character with no decomposition comes back unchanged.
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    return decomposed.isEmpty() ? c : decomposed.at(0);
}

QString withoutAccents(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            result += c;
            continue;
        }
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        for (const QChar d : decomposed)
            if (d.category() != QChar::Mark_NonSpacing) result += d;
    }
    return result;
}

QByteArray toCp850(const QString& text) {
    if (text.isEmpty()) return {};
    // In UCS-4 a surrogate pair becomes a single 4-byte unit, matching the inputUnit of 4 that
    // convert skips on an error.
    const QList<uint> ucs4 = text.toUcs4();
    const QByteArray utf32(reinterpret_cast<const char*>(ucs4.constData()), ucs4.size() * 4);
    return convert("CP850//TRANSLIT", "UTF-32LE", utf32, 4);
}

QString fromCp850(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    // iconv's UTF-8 output is turned back into a QString here.
    return QString::fromUtf8(convert("UTF-8", "CP850", bytes, 1));
}

QByteArray printerBytes(const QString& text, AccentMode acentuacao) {
    const QString plain = boxToPlain(text);
    // Box characters are replaced in both modes. With SemAcento, accents are removed before the
    // code page conversion.
    return toCp850(acentuacao == AccentMode::SemAcento ? withoutAccents(plain) : plain);
}

QByteArray toCp1252Lossy(const QString& text) {
    QByteArray bytes;
    // Fast path: the whole text is encoded at once. Only when that fails is each QChar encoded
    // alone, and each one that fails adds a single "?".
    if (platform::cp1252::encode(text, bytes)) return bytes;
    bytes.clear();
    bytes.reserve(text.size());
    for (const QChar c : text) {
        QByteArray one;
        bytes += platform::cp1252::encode(QString(c), one) ? one : QByteArray("?");
    }
    return bytes;
}

} // namespace reports
