/*
 * Builds the byte sequences that drive each text-mode printer model. One builder per model fills a
 * ControlCodes with fixed escape sequences, and the custom builder converts user-entered decimal
 * code texts. controlCodes picks the builder by model. ControlCodes then maps a pitch or a set of
 * font flags to the bytes to send.
 */
#include "reports/engine/printercodes.h"

#include "reports/engine/fontcodes.h"

namespace reports {

namespace {

constexpr char ESC = '\x1b';
constexpr char SO = '\x0e';
constexpr char SI = '\x0f';
constexpr char DC2 = '\x12';
constexpr char DC4 = '\x14';
constexpr char RS = '\x1e';
constexpr char FF = '\x0c';

// ESC followed by the characters of `rest`, up to its terminating null.
QByteArray esc(const char* rest) {
    return QByteArray(1, ESC) + rest;
}

// The bytes given, one by one (QByteArray has no list constructor: braces would make a size and a fill).
QByteArray bytes(std::initializer_list<char> list) {
    return QByteArray(list.begin(), qsizetype(list.size()));
}

ControlCodes epsonCodes(int lines) {
    ControlCodes c;
    c.lpp6 = esc("2");
    c.lpp8 = esc("0");
    c.pageEject = QByteArray(1, FF);
    // The line count follows the sequence as one raw byte (66 lines: byte 66).
    c.pageLength = esc("C") + char(quint8(lines));
    c.bold = esc("G");
    c.italic = esc("4");
    c.underline = esc("-1");
    c.pitch5 = bytes({ESC, SO});
    c.pitch10 = QByteArray(1, DC2) + esc("P");
    c.pitch12 = QByteArray(1, DC2) + esc("M");
    c.pitch17 = esc("P") + bytes({ESC, SI});
    c.pitch20 = esc("M") + bytes({ESC, SI});
    c.reset = esc("P") + bytes({DC2, DC4}) + esc("5") + esc("H") + esc("-0");
    c.initialise = esc("@");
    return c;
}

ControlCodes rimaCodes(int lines) {
    ControlCodes c;
    c.lpp6 = esc("2");
    c.lpp8 = esc("0");
    c.pageEject = QByteArray(1, FF);
    c.pageLength = esc("C") + char(quint8(lines));
    c.bold = esc("E");
    c.italic = esc("4");
    c.underline = esc("-1");
    c.pitch5 = bytes({ESC, SO});
    c.pitch10 = QByteArray(1, RS) + "0";
    c.pitch12 = QByteArray(1, RS) + "2";
    c.pitch17 = QByteArray(1, RS) + "4";
    c.pitch20 = QByteArray(1, RS) + "5";
    c.reset = QByteArray(1, RS) + "0" + esc("5") + esc("F") + esc("-0");
    c.initialise = esc("@");
    return c;
}

ControlCodes hpCodes(int lines, Pitch defaultPitch) {
    ControlCodes c;
    c.lpp6 = esc("&l6D");
    c.lpp8 = esc("&l8D");
    c.pageEject = esc("&l0H");
    // HP takes the count as decimal digits instead: 66 lines give ESC "&l66P".
    c.pageLength = esc("&l") + QByteArray::number(lines) + "P";
    c.bold = esc("(s3B");
    c.italic = esc("(s1S");
    c.underline = esc("&d0D");
    // The expanded pitch is chosen from the default one; 10 cpp and any pitch not listed take the
    // default case.
    switch (defaultPitch) {
    case Pitch::S12cpp:
        c.pitch5 = esc("(s6H");
        break;
    case Pitch::S17cpp:
        c.pitch5 = esc("(s8.33H");
        break;
    case Pitch::S20cpp:
        c.pitch5 = esc("(s10H");
        break;
    default:
        c.pitch5 = esc("(s5H");
        break;
    }
    c.pitch10 = esc("(s10H");
    c.pitch12 = esc("(s12H");
    c.pitch17 = esc("(s16.67H");
    c.pitch20 = esc("(s20H");
    c.reset = esc("(s0B") + esc("(s0S") + esc("&d@") + esc("(s10H") + esc("(12U") + esc("&l0L");
    c.initialise = esc("E");
    return c;
}

// Each field comes from the matching user code text. A text with no valid numbers gives an empty
// sequence, so that function sends nothing.
ControlCodes customCodes(const CustomPrinterCodes& p) {
    ControlCodes c;
    c.lpp6 = bytesOfCodeText(p.AvancaSextos);
    c.lpp8 = bytesOfCodeText(p.AvancaOitavos);
    c.pageEject = bytesOfCodeText(p.SaltoPagina);
    c.pageLength = bytesOfCodeText(p.TamanhoPagina);
    c.bold = bytesOfCodeText(p.Negrito);
    c.italic = bytesOfCodeText(p.Italico);
    c.underline = bytesOfCodeText(p.Sublinhado);
    c.pitch5 = bytesOfCodeText(p.Expandido);
    c.pitch10 = bytesOfCodeText(p.Normal10);
    c.pitch12 = bytesOfCodeText(p.Comprimir12);
    c.pitch17 = bytesOfCodeText(p.Comprimir17);
    c.pitch20 = bytesOfCodeText(p.Comprimir20);
    c.reset = bytesOfCodeText(p.Reset);
    c.initialise = bytesOfCodeText(p.Inicializar);
    return c;
}

} // namespace

QByteArray ControlCodes::pitch(Pitch p) const {
    switch (p) {
    case Pitch::S05cpp:
        return pitch5;
    case Pitch::S10cpp:
        return pitch10;
    case Pitch::S12cpp:
        return pitch12;
    case Pitch::S17cpp:
        return pitch17;
    case Pitch::S20cpp:
        return pitch20;
    }
    // Reached only by a value outside the listed pitches; 10 cpp is the fallback.
    return pitch10;
}

QByteArray ControlCodes::forFlags(int flags) const {
    QByteArray codes;
    // For example, Comprimir17 plus Expandido plus Negrito sends pitch17, then pitch5, then bold.
    if (flags & Comprimir20) codes += pitch20;
    if (flags & Comprimir17) codes += pitch17;
    if (flags & Comprimir12) codes += pitch12;
    if (flags & Normal10) codes += pitch10;
    if (flags & Expandido) codes += pitch5;
    if (flags & Sublinhado) codes += underline;
    if (flags & Negrito) codes += bold;
    if (flags & Italico) codes += italic;
    return codes;
}

// Grafico and Bobina fall out of the switch and get a ControlCodes with every sequence empty, as
// does any unlisted model.
ControlCodes controlCodes(Model model, int lines, Pitch defaultPitch, const CustomPrinterCodes& custom) {
    switch (model) {
    case Model::Epson:
        return epsonCodes(lines);
    case Model::Rima:
        return rimaCodes(lines);
    case Model::HP:
        return hpCodes(lines, defaultPitch);
    case Model::Personalizado:
        return customCodes(custom);
    case Model::Grafico:
    case Model::Bobina:
        break;
    }
    return {};
}

QByteArray bytesOfCodeText(const QString& text) {
    QByteArray bytes;
    // Only spaces separate values, and each part must parse wholly as a decimal int. "27 300 x 48"
    // gives bytes 27 and 48, and "27,48" gives nothing.
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // Negative values are dropped too, which keeps each byte within 0..255 before the
        // narrowing cast.
        if (ok && value >= 0 && value <= 255) bytes += char(quint8(value));
    }
    return bytes;
}

} // namespace reports
