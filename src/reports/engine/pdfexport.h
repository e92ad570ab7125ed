#pragma once

#include "reports/engine/pagepainter.h"
#include "reports/engine/reporttypes.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace reports {

// The report as a PDF: every page on an A4 sheet in `orientation`, drawn as graphics printing draws it
// (the target rectangle of graphicsTargetMm with `margins` and no unprintable offsets), the texts as PDF
// text, so the file can be searched and copied from. `step` is called after each page; false stops the
// work and the result is empty with `cancelled` set.
QByteArray reportPdf(const PageSource& source, const QString& title, Orientation orientation,
                     const Margins& margins, Lpp lpp, const std::function<bool()>& step, bool& cancelled);

} // namespace reports
