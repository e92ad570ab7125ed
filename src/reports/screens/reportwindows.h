#pragma once

#include "reports/engine/reportui.h"

namespace reports {

// The engine's windows in the program: message boxes through the Dialogs service, the preview TDFMPrevi,
// the progress window TDFMProgr and graphics printing through Qt's print support.
class ReportWindows : public ReportUi {
public:
    void message(const QString& text) override;
    void preview(TRelTexto& engine) override;
    std::unique_ptr<ProgressSink> progress(const QString& caption, const QString& label, int total) override;
    std::unique_ptr<GraphicsPrinter> graphicsPrinter(const QString& printerName, const QString& title,
                                                     Orientation orientation, QString& error) override;

    static ReportWindows& instance();
};

} // namespace reports
