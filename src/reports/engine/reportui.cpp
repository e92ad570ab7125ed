/*
 * Implements the windowless ReportUi. Messages go to standard error in the local 8-bit encoding,
 * one per line. The preview does nothing, no progress sink is given, and every graphics printer
 * request fails with a message naming the printer.
 */
#include "reports/engine/reportui.h"

#include <cstdio>

namespace reports {

void HeadlessReportUi::message(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void HeadlessReportUi::preview(TRelTexto&) {}

std::unique_ptr<ProgressSink> HeadlessReportUi::progress(const QString&, const QString&, int) {
    return nullptr;
}

std::unique_ptr<GraphicsPrinter> HeadlessReportUi::graphicsPrinter(const QString& printerName, const QString&,
                                                                   Orientation, QString& error) {
    error = QStringLiteral("A impressão gráfica na impressora \"%1\" não está disponível sem a interface "
                           "gráfica.")
                .arg(printerName);
    return nullptr;
}

// One shared instance is created on the first call and then reused.
HeadlessReportUi& HeadlessReportUi::instance() {
    static HeadlessReportUi ui;
    return ui;
}

} // namespace reports
