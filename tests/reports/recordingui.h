#pragma once

#include "reports/engine/reltexto.h"
#include "reports/engine/reportui.h"

#include <QStringList>

#include <functional>

// A ReportUi for engine tests: messages and previews are recorded, progress steps are counted and can
// cancel after a number of steps, graphics printing goes to a factory the test sets (none by default).
class RecordingUi : public reports::ReportUi {
public:
    QStringList messages;
    QStringList progressCaptions; // "caption|label|total"
    int previews = 0;
    int steps = 0;
    int cancelAfterSteps = -1; // step number that answers "cancel"; -1 never
    std::function<void(reports::TRelTexto&)> onPreview;
    std::function<std::unique_ptr<reports::GraphicsPrinter>(const QString&, QString&)> printerFactory;

    void message(const QString& text) override { messages << text; }
    void preview(reports::TRelTexto& engine) override {
        ++previews;
        if (onPreview) onPreview(engine);
    }
    std::unique_ptr<reports::ProgressSink> progress(const QString& caption, const QString& label,
                                                    int total) override {
        progressCaptions << caption + QLatin1Char('|') + label + QLatin1Char('|') + QString::number(total);
        struct Sink : reports::ProgressSink {
            RecordingUi* ui;
            explicit Sink(RecordingUi* u) : ui(u) {}
            bool step() override { return ++ui->steps != ui->cancelAfterSteps; }
        };
        return std::make_unique<Sink>(this);
    }
    std::unique_ptr<reports::GraphicsPrinter> graphicsPrinter(const QString& printerName, const QString&,
                                                              reports::Orientation, QString& error) override {
        if (printerFactory) return printerFactory(printerName, error);
        error = QStringLiteral("sem impressora gráfica");
        return nullptr;
    }
};
