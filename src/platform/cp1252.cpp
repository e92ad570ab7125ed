/*
 * Converts between bytes in the Windows-1252 code page and QString, one character per byte in both
 * directions. decode reads each byte through a 32-entry table for 0x80..0x9F and takes every other
 * byte as the code point of the same value. encode reverses this using a lazily built hash of that
 * table, and fails on the first character outside the page.
 */
#include "platform/cp1252.h"

#include <QHash>

namespace platform::cp1252 {

namespace {

// 0x80..0x9F; the five positions Windows leaves undefined map to the C1 control of the same value,
// as Windows' own conversion does, so every byte survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The hash is built once, on first use, from the same table that decode uses. Because the
// undefined positions hold their own C1 values, 0x81 encodes back to byte 0x81.
const QHash<char16_t, char>& reverseHigh() {
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> m;
        for (int i = 0; i < 32; ++i) m.insert(kHigh[i], char(0x80 + i));
        return m;
    }();
    return map;
}

} // namespace

// The output has exactly `size` characters. For example, byte 0x41 gives U+0041, byte 0xE9 gives
// U+00E9, and byte 0x80 gives whatever kHigh[0] holds.
QString decode(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

bool encode(const QString& text, QByteArray& out, QString* error) {
    // Every character that can be encoded becomes a single byte, so the output is sized to the
    // text's UTF-16 length.
    out.resize(text.size());
    char* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Code points below 0x80 and from 0xA0 to 0xFF are the same in this page, so they are
        // stored directly. 0x80..0x9F must pass through the hash, because those bytes stand for
        // other characters here.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            dst[i] = char(c);
            continue;
        }
        const auto it = reverseHigh().constFind(c);
        if (it != reverseHigh().constEnd()) {
            dst[i] = *it;
            continue;
        }
        if (error) {
            QString shown = text.mid(i, 1);
            uint code = c;
            // A character outside the BMP arrives as two UTF-16 units. It is reported as one code
            // point, for example U+1F600, rather than as a lone surrogate. Codes are padded to
            // four hex digits, so 0x3A9 prints as 03A9.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                shown = text.mid(i, 2);
                code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            }
            *error = QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado: o texto aceita apenas os "
                                    "caracteres da página de código Windows-1252.")
                         .arg(shown, QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
        // On failure the output is cleared, so the caller never receives a partial encoding.
        out.clear();
        return false;
    }
    return true;
}

// Runs a full encode into a buffer that is then thrown away, with no error text requested.
bool canEncode(const QString& text) {
    QByteArray ignored;
    return encode(text, ignored);
}

} // namespace platform::cp1252
