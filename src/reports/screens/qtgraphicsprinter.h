#pragma once

#include "reports/engine/reportui.h"

#include <QPrinter>

#include <memory>

namespace reports {

// Graphics printing through Qt's print support on a CUPS queue: the whole paper is the painting area,
// the queue's hardware margins are the unprintable offsets, the job carries the report title.
class QtGraphicsPrinter : public GraphicsPrinter {
public:
    // Null, with `error` saying why, when there is no such queue (or no queue at all for an empty name).
    static std::unique_ptr<QtGraphicsPrinter> open(const QString& printerName, const QString& title,
                                                   Orientation orientation, QString& error);

    QPagedPaintDevice* device() override { return &m_printer; }
    QMarginsF unprintableMm() const override;
    void abort() override { m_printer.abort(); }

    QPrinter& printer() { return m_printer; }

private:
    QtGraphicsPrinter() : m_printer(QPrinter::HighResolution) {}
    QPrinter m_printer;
};

} // namespace reports
