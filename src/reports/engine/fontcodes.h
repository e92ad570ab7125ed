#pragma once

#include "reports/engine/reporttypes.h"

// Font flags, the font code an entry stores and the pitch a text prints in.
namespace reports {

// The code stored in an entry for a flag set: the flags with bits 1 and 2 exchanged (bold is stored as 2,
// italic as 1), so that sorting the entries does not put italic before bold.
int fontCodeOfFlags(int flags);
// The flag set of a stored font code (the same exchange).
int flagsOfFontCode(int code);

// The flag set standing for the report's default pitch and style.
int defaultFlags(Pitch pitch, int styles);

// The flag of one pitch (Expandido for S05cpp, Normal10 for S10cpp, ...).
int pitchFlag(Pitch pitch);

// The pitch a text with `flags` prints in: among the pitch flags set, the one of fewest characters per
// inch (the widest letters); the default pitch when none is set.
Pitch pitchOfFlags(int flags, Pitch defaultPitch);

// Letter width relative to 10 characters per inch: 2.0, 1.0, 0.8333, 0.5848, 0.5.
double widthFactor(Pitch pitch);

// Characters per inch of a pitch: 5, 10, 12, 17, 20.
int charactersPerInch(Pitch pitch);

} // namespace reports
