#pragma once

#include "reports/engine/reporttypes.h"

#include <QByteArray>

// Control codes of the printer models on the text routes.
namespace reports {

struct ControlCodes {
    QByteArray lpp6;       // line spacing 1/6 inch
    QByteArray lpp8;       // line spacing 1/8 inch
    QByteArray pageEject;  // next page
    QByteArray pageLength; // page length of the report's line count
    QByteArray bold;
    QByteArray italic;
    QByteArray underline;
    QByteArray pitch5;
    QByteArray pitch10;
    QByteArray pitch12;
    QByteArray pitch17;
    QByteArray pitch20;
    QByteArray reset;
    QByteArray initialise; // the printer's power-on state

    QByteArray pitch(Pitch p) const;
    QByteArray lineSpacing(Lpp lpp) const { return lpp == Lpp::Seis ? lpp6 : lpp8; }
    // Codes of a flag set: the pitch flags set from the narrowest to the widest (so the widest applies),
    // then underline, bold and italic as set.
    QByteArray forFlags(int flags) const;
};

// The codes of `model` for a page of `lines` lines whose default pitch is `defaultPitch` (the HP model's
// expanded pitch is half the default one). Grafico and Bobina have none; Personalizado takes `custom`.
ControlCodes controlCodes(Model model, int lines, Pitch defaultPitch, const CustomPrinterCodes& custom);

// "27 48" -> ESC '0': decimal byte values separated by blanks; anything that is not a number from 0 to
// 255 is left out.
QByteArray bytesOfCodeText(const QString& text);

} // namespace reports
