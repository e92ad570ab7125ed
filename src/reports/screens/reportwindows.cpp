/*
 * Connects each ReportUi hook the report engine calls to one of the program's windows. Messages go
 * to the shared Dialogs service, a preview runs a modal TDFMPrevi, progress hands back a
 * ProgressWindow whose lifetime is the lifetime of the progress dialog, and graphics printing
 * opens a QtGraphicsPrinter.
 */
#include "reports/screens/reportwindows.h"

#include "reports/screens/qtgraphicsprinter.h"
#include "reports/screens/tdfmprevi.h"
#include "reports/screens/tdfmprogr.h"
#include "shell/dialogs.h"

#include <QApplication>

namespace reports {

void ReportWindows::message(const QString& text) {
    Dialogs::instance().message(text);
}

void ReportWindows::preview(TRelTexto& engine) {
    // The preview is parented to the active window so it stacks above it, and exec blocks until
    // the preview is closed.
    TDFMPrevi preview(engine, QApplication::activeWindow());
    preview.exec();
}

std::unique_ptr<ProgressSink> ReportWindows::progress(const QString& caption, const QString& label,
                                                      int total) {
    return std::make_unique<ProgressWindow>(caption, label, total);
}

std::unique_ptr<GraphicsPrinter> ReportWindows::graphicsPrinter(const QString& printerName,
                                                                const QString& title, Orientation orientation,
                                                                QString& error) {
    return QtGraphicsPrinter::open(printerName, title, orientation, error);
}

// The function-local static is built on the first call and is the one shared instance afterwards.
ReportWindows& ReportWindows::instance() {
    static ReportWindows windows;
    return windows;
}

} // namespace reports
