#pragma once

#include "reports/engine/reporttypes.h"

#include <QMarginsF>
#include <QString>

#include <memory>

class QPagedPaintDevice;

namespace reports {

class TRelTexto;

// Progress of a print, save or load, stepped once per page or entry.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // One more page or entry done; false once the user chose to cancel (the operation then stops).
    virtual bool step() = 0;
};

// A printer opened for graphics printing: painting starts at the paper's top-left corner, a new page
// through the device's newPage(), the job goes to the printer when the painter ends.
class GraphicsPrinter {
public:
    virtual ~GraphicsPrinter() = default;
    virtual QPagedPaintDevice* device() = 0;
    // The printer's unprintable offsets on each side, in millimetres.
    virtual QMarginsF unprintableMm() const = 0;
    // Discards the job begun (nothing is printed).
    virtual void abort() = 0;
};

// What the engine asks of the windows around it. The engine itself has no widgets: the report screens
// give it the preview, progress and setup windows and the system's printers (reports/screens), a command
// line its console.
class ReportUi {
public:
    virtual ~ReportUi() = default;
    // A message box (the engine's messages that OnErro does not take).
    virtual void message(const QString& text) = 0;
    // Shows the finished report, modally; the report stays open meanwhile.
    virtual void preview(TRelTexto& engine) = 0;
    // Progress of a long operation, or nullptr to show none.
    virtual std::unique_ptr<ProgressSink> progress(const QString& caption, const QString& label,
                                                   int total) = 0;
    // A system printer ready for graphics printing, or nullptr with `error` saying why.
    virtual std::unique_ptr<GraphicsPrinter> graphicsPrinter(const QString& printerName, const QString& title,
                                                             Orientation orientation, QString& error) = 0;
};

// Without windows: messages go to the standard error output, the preview shows nothing, no progress, no
// graphics printing.
class HeadlessReportUi : public ReportUi {
public:
    void message(const QString& text) override;
    void preview(TRelTexto& engine) override;
    std::unique_ptr<ProgressSink> progress(const QString& caption, const QString& label, int total) override;
    std::unique_ptr<GraphicsPrinter> graphicsPrinter(const QString& printerName, const QString& title,
                                                     Orientation orientation, QString& error) override;

    static HeadlessReportUi& instance();
};

} // namespace reports
