#pragma once

#include "reports/engine/reporttypes.h"

#include <QStringList>

// Which printer model drives a printer, from a fragment of its name.
namespace reports {

// The table of the main window's engine, lines "fragment=mode" in the order they are tried.
QStringList defaultMapping();

// The model for `printerName`: the first line of `table` (form fragment "=" mode; lines beginning "//"
// and lines without "=" are ignored, as are empty fragments) whose fragment occurs in the name, both in
// upper case, decides: EPSON or ESCP -> Epson; RIMA or EMILIA -> Rima; HP or PCL -> HP; GRAFICO or
// WINDOWS -> Grafico; CUSTOM, OUTRO or PERSONALIZADO -> Personalizado; BOBINA -> Bobina; any other mode,
// or no matching line -> Grafico.
Model mapPrinter(const QString& printerName, const QStringList& table);

} // namespace reports
