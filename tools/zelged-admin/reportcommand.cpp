/*
 * Carries out zelged-admin report. reportOptionFaults checks the kind, month, destination and
 * model options. runReport then resolves any CUPS queue and builds the report with
 * ManagementReports into a TRelTexto engine whose UI is ConsoleReportUi. It then either saves the
 * report to a file typed by its extension or prints it. The engine is configured before the
 * workstation is opened, and the model from --model is applied only after the report is built,
 * just before the output step. Option faults and an unknown queue give Refused before the database
 * is opened; a failed build, save or print gives Failed.
 */
#include "zelged-admin/reportcommand.h"

#include "zelged-admin/stationsupport.h"

#include "data/dados.h"
#include "platform/printing/cupsprinters.h"
#include "platform/winpath.h"
#include "reports/engine/mapping.h"
#include "reports/engine/reltexto.h"
#include "reports/management/managementreports.h"
#include "reports/management/reportmenu.h"
#include "reports/screens/qtgraphicsprinter.h"

#include <QFileInfo>

namespace admin {

namespace {

using reports::Model;
using reports::SaveType;

// The engine's messages go to the console; no preview, no progress; graphics printing through Qt.
class ConsoleReportUi : public reports::ReportUi {
public:
    explicit ConsoleReportUi(const Console& console) : m_console(console) {}
    void message(const QString& text) override {
        // Engine messages go to the error stream, so standard output keeps only the final summary
        // line.
        m_console.error(text);
        ++messages;
    }
    void preview(reports::TRelTexto&) override {}
    std::unique_ptr<reports::ProgressSink> progress(const QString&, const QString&, int) override {
        // Returning no sink leaves the engine without a progress display.
        return nullptr;
    }
    std::unique_ptr<reports::GraphicsPrinter> graphicsPrinter(const QString& printerName,
                                                              const QString& title,
                                                              reports::Orientation orientation,
                                                              QString& error) override {
        return reports::QtGraphicsPrinter::open(printerName, title, orientation, error);
    }
    int messages = 0;

private:
    const Console& m_console;
};

// Backslashes become slashes so QFileInfo finds the suffix of a Windows-form path too:
// "C:\REL\resumo.pdf" gives "PDF" and SaveType::Pdf. toUpper makes the match case-insensitive. An
// unknown suffix leaves the type untouched and returns false.
bool saveTypeOf(const QString& file, SaveType& type) {
    const QString suffix =
        QFileInfo(file.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'))).suffix().toUpper();
    const QList<std::pair<QString, SaveType>> types{{QStringLiteral("RTX"), SaveType::Rtx},
                                                    {QStringLiteral("PRN"), SaveType::Prn},
                                                    {QStringLiteral("TXT"), SaveType::Txt},
                                                    {QStringLiteral("PDF"), SaveType::Pdf}};
    for (const auto& [name, t] : types)
        if (suffix == name) {
            type = t;
            return true;
        }
    return false;
}

// Any kind other than the two named ones gets the scanned-processes title. This relies on the kind
// having been validated first.
QString kindTitle(const QString& kind) {
    if (kind == QLatin1String("resumo")) return QStringLiteral("Resumo Quantitativo");
    if (kind == QLatin1String("nao-escaneados")) return QStringLiteral("Processos não Escaneados");
    return QStringLiteral("Processos Escaneados");
}

} // namespace

QStringList reportOptionFaults(const ReportOptions& options) {
    // Every fault is gathered, so one call reports all problems with the options at once.
    QStringList faults;
    const QString kind = options.kind.trimmed();
    const bool summary = kind == QLatin1String("resumo");
    if (!summary && kind != QLatin1String("nao-escaneados") && kind != QLatin1String("escaneados"))
        faults << QStringLiteral(
                      "Tipo de relatório inválido em --kind: \"%1\". Use resumo, nao-escaneados ou "
                      "escaneados.")
                      .arg(options.kind);
    // The summary needs --month, and monthAnswer must accept it; 0 asks for all months. The other
    // kinds refuse a month.
    if (summary && !options.month)
        faults << QStringLiteral("O resumo pergunta o mês: informe --month (0 = todos os meses).");
    int month = 0;
    if (summary && options.month && !reports::ManagementReports::monthAnswer(*options.month, month))
        faults << QStringLiteral("'%1' is not a valid integer value").arg(*options.month);
    if (!summary && options.month) faults << QStringLiteral("--month vale só para --kind resumo.");
    // Equal presence means both destinations or neither was given. Exactly one of --to and
    // --printer is allowed.
    if (options.to.has_value() == options.printer.has_value())
        faults << QStringLiteral("Informe o destino: --to ARQUIVO ou --printer FILA (um dos dois).");
    SaveType type = SaveType::Rtx;
    if (options.to) {
        const QString native = platform::nativePath(options.to->trimmed());
        // An empty native path means the text is neither a Linux path nor a C: drive path.
        if (options.to->trimmed().isEmpty() || native.isEmpty())
            faults << QStringLiteral(
                          "Arquivo inválido em --to: \"%1\". Use um caminho do Linux ou do drive C:.")
                          .arg(*options.to);
        else if (!saveTypeOf(*options.to, type))
            faults << QStringLiteral(
                "O tipo do arquivo vem da extensão em --to: use .RTX, .PRN, .TXT ou .PDF.");
        else if (!QFileInfo(QFileInfo(native).absolutePath()).isDir())
            faults << QStringLiteral("A pasta de %1 não existe.").arg(native);
    }
    if (options.printer && options.printer->trimmed().isEmpty())
        faults << QStringLiteral("Informe a fila de impressão em --printer.");
    Model model = Model::Epson;
    // The model is only validated here. runReport applies it after the report is built.
    if (options.model && !reports::modelFromKey(*options.model, model))
        faults << QStringLiteral(
                      "Modelo inválido em --model: \"%1\". Use epson, rima, hp, personalizado, bobina ou "
                      "grafico.")
                      .arg(*options.model);
    return faults;
}

ExitCode runReport(const ReportOptions& options, const Console& console) {
    if (reportFaults(reportOptionFaults(options), console) || !requireBaseDatabase(console))
        return ExitCode::Refused;
    const QString kind = options.kind.trimmed();

    std::optional<printing::PrinterQueue> queue;
    if (options.printer) {
        // The queue is looked up before the database is opened, so an unknown queue refuses
        // without touching it.
        queue = printing::findPrinterQueue(options.printer->trimmed());
        if (!queue) {
            console.error(
                QStringLiteral("A fila de impressão \"%1\" não existe no CUPS (veja: lpstat -p). Nada foi "
                               "impresso.")
                    .arg(options.printer->trimmed()));
            return ExitCode::Refused;
        }
    }

    TDados dados;
    dados.showMessage = console.error;
    ConsoleReportUi ui(console);
    reports::TRelTexto engine;
    reports::configureMainWindowEngine(engine);
    engine.setUi(&ui);
    engine.MostrarProgresso = false;
    engine.OpcoesPreview.Preview = false;
    if (queue) {
        engine.printerName = queue->name;
        // A port set keeps the engine from taking the default printer at open.
        engine.PortaComunicacao = queue->deviceUri.isEmpty() ? queue->name : queue->deviceUri;
        // The model starts as the engine's mapping for the queue name. --model may replace it
        // later.
        engine.Impressora = reports::mapPrinter(queue->name, engine.Mapeamento);
    }

    bool opened = false;
    try {
        openWorkstation(dados);
        reports::ManagementReports report(engine, dados);
        if (kind == QLatin1String("resumo")) {
            int month = 0;
            // The month was validated by reportOptionFaults, so this second parse goes unchecked.
            reports::ManagementReports::monthAnswer(*options.month, month);
            opened = report.ResumoQuantitativo(month);
        } else {
            // The flag is true only for kind escaneados.
            opened = report.Processos(kind == QLatin1String("escaneados"));
        }
    } catch (const Refusal& e) {
        console.error(e.message());
        return ExitCode::Refused;
    } catch (const fb::Error& e) {
        engine.Descartar();
        console.error(QStringLiteral("Não foi possível ler o banco do exercício: %1").arg(e.message()));
        return ExitCode::Failed;
    }
    // A report that could not be built ends as Failed with no message of its own here.
    if (!opened) return ExitCode::Failed;
    engine.OnNewPage = nullptr;
    Model model = engine.Impressora;
    // The already validated --model overrides the mapped model. setupControlCodes is called only
    // after the final model is set.
    if (options.model) reports::modelFromKey(*options.model, model);
    engine.Impressora = model;
    engine.setupControlCodes();

    // The page count goes into the summary line, e.g. with counted's singular and plural forms.
    const int pages = engine.pageCount();
    const QString what = QStringLiteral("%1 de %2/%3 (%4)")
                             .arg(kindTitle(kind), dados.session.lbdir, dados.session.exercicio.trimmed(),
                                  counted(pages, "página", "páginas"));
    bool done = false;
    QString where;
    if (options.to) {
        SaveType type = SaveType::Rtx;
        saveTypeOf(*options.to, type);
        // A relative --to path is made absolute against the current directory before saving.
        const QString native = QFileInfo(platform::nativePath(options.to->trimmed())).absoluteFilePath();
        where = reports::fileNameForType(native, type);
        done = engine.Salvar(native, type);
    } else {
        where = QStringLiteral("a impressora %1 (%2)").arg(queue->name, reports::modelStatusName(model));
        done = engine.Imprimir();
    }
    // The engine is discarded whether saving or printing succeeded or not.
    engine.Descartar();
    if (!done) {
        console.error(options.to ? QStringLiteral("O relatório não foi gravado.")
                                 : QStringLiteral("O relatório não foi impresso."));
        return ExitCode::Failed;
    }
    console.info(what + (options.to ? QStringLiteral(" gravado em ") : QStringLiteral(" enviado para ")) +
                 where + QLatin1Char('.'));
    return ExitCode::Ok;
}

} // namespace admin
