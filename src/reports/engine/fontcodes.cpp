/*
 * Converts between font flag sets, the codes stored in report entries, and printer pitches with
 * their widths and characters per inch; the flags of an entry choose both its style and its pitch.
 */
#include "reports/engine/fontcodes.h"

namespace reports {

int fontCodeOfFlags(int flags) {
    flags &= 0xFF;
    // Swaps the values 1 and 2 and keeps the other bits: 1 becomes 2, 2 becomes 1, 3 stays 3, 5
    // becomes 6.
    return (flags & ~3) | ((flags & 1) << 1) | ((flags & 2) >> 1);
}

int flagsOfFontCode(int code) {
    // Swapping twice gives back the original flags, so one function serves both directions.
    return fontCodeOfFlags(code);
}

int pitchFlag(Pitch pitch) {
    switch (pitch) {
    case Pitch::S05cpp:
        return Expandido;
    case Pitch::S10cpp:
        return Normal10;
    case Pitch::S12cpp:
        return Comprimir12;
    case Pitch::S17cpp:
        return Comprimir17;
    case Pitch::S20cpp:
        return Comprimir20;
    }
    // Reached only for a value that is not one of the enum's named pitches.
    return Normal10;
}

int defaultFlags(Pitch pitch, int styles) {
    int flags = pitchFlag(pitch);
    if (styles & Snegrito) flags |= Negrito;
    if (styles & Sitalico) flags |= Italico;
    if (styles & Ssublinhado) flags |= Sublinhado;
    return flags;
}

Pitch pitchOfFlags(int flags, Pitch defaultPitch) {
    // From the widest letters to the narrowest: the first set flag wins.
    if (flags & Expandido) return Pitch::S05cpp;
    if (flags & Normal10) return Pitch::S10cpp;
    if (flags & Comprimir12) return Pitch::S12cpp;
    if (flags & Comprimir17) return Pitch::S17cpp;
    if (flags & Comprimir20) return Pitch::S20cpp;
    return defaultPitch;
}

double widthFactor(Pitch pitch) {
    switch (pitch) {
    case Pitch::S05cpp:
        return 2.0;
    case Pitch::S10cpp:
        return 1.0;
    case Pitch::S12cpp:
        return 0.8333;
    case Pitch::S17cpp:
        return 0.5848;
    case Pitch::S20cpp:
        return 0.5;
    }
    return 1.0;
}

int charactersPerInch(Pitch pitch) {
    switch (pitch) {
    case Pitch::S05cpp:
        return 5;
    case Pitch::S10cpp:
        return 10;
    case Pitch::S12cpp:
        return 12;
    case Pitch::S17cpp:
        return 17;
    case Pitch::S20cpp:
        return 20;
    }
    return 10;
}

} // namespace reports
