#pragma once

#include "reports/engine/reporttypes.h"

#include <QByteArray>
#include <QString>

// Texts of a report on their way to a printer or a plain file.
namespace reports {

// Box-drawing characters (U+2500..U+257F) as plain ones: horizontal lines "-", double horizontal lines
// "=", vertical lines "|", corners, tees and crossings "+". Other characters stay.
QString boxToPlain(const QString& text);

// The bytes a text route sends for `text`: Transliterate converts it to the DOS code page 850 (through
// iconv, letters without a place there transliterated, "?" for what has no transliteration); SemAcento
// first replaces accented letters by plain ones.
QByteArray printerBytes(const QString& text, AccentMode acentuacao);

// `text` without accents: each letter with a diacritic becomes its plain letter ("ç" -> "c", "Ã" -> "A").
QString withoutAccents(const QString& text);

// One character without its diacritics (a single character: "á" -> "a"), for searches.
QChar foldAccent(QChar c);

// Code page 850 through iconv, both ways ("?" for what has no place there).
QByteArray toCp850(const QString& text);
QString fromCp850(const QByteArray& bytes);

// Windows-1252 bytes of `text`, "?" for each character the code page lacks (plain text exports).
QByteArray toCp1252Lossy(const QString& text);

} // namespace reports
