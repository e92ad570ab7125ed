/*
 * Opens a Qt printer for a graphics report and reports its unprintable margins. open resolves the
 * printer by name, or falls back to the default printer when no name is given. When none is found
 * it returns null with a message in error.
 */
#include "reports/screens/qtgraphicsprinter.h"

#include <QPageLayout>
#include <QPrinterInfo>

namespace reports {

std::unique_ptr<QtGraphicsPrinter> QtGraphicsPrinter::open(const QString& printerName, const QString& title,
                                                           Orientation orientation, QString& error) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    // An empty name means the default printer, so the error message tells apart having no printer
    // at all from an unknown name.
    if (info.isNull()) {
        error = printerName.isEmpty()
                    ? QStringLiteral("Não há impressora instalada.")
                    : QStringLiteral("A impressora \"%1\" não foi encontrada.").arg(printerName);
        return nullptr;
    }
    std::unique_ptr<QtGraphicsPrinter> printer(new QtGraphicsPrinter);
    QPrinter& p = printer->m_printer;
    p.setPrinterName(info.printerName());
    p.setDocName(title);
    p.setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait);
    // Coordinates from the paper's corner: the report's margins are measured from there.
    p.setFullPage(true);
    return printer;
}

QMarginsF QtGraphicsPrinter::unprintableMm() const {
    const QPageLayout layout = m_printer.pageLayout();
    // A copy is converted so the caller gets millimetres whatever units the printer's layout uses.
    QPageLayout mm = layout;
    mm.setUnits(QPageLayout::Millimeter);
    return mm.minimumMargins();
}

} // namespace reports
