/*
 * Wires the menu's three management reports to the shared RelTexto1 engine. Each click handler
 * hands a build function to runReport. runReport creates a ManagementReports over the open data,
 * shows the processing dialog, runs the build, then closes the dialog and shows the preview.
 * registerReportScreens exposes the handlers to the main window by screen name.
 */
#include "reports/management/reportmenu.h"

#include "data/dados.h"
#include "reports/engine/mapping.h"
#include "reports/engine/reltexto.h"
#include "reports/management/managementreports.h"
#include "reports/screens/reportwindows.h"
#include "shell/dialogs.h"
#include "shell/mainwindow.h"
#include "shell/msgprocess.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

#include <stdexcept>

namespace reports {

namespace {

// Runs one report on RelTexto1 under the processing dialog and shows its preview.
void runReport(const std::function<bool(ManagementReports&)>& build) {
    // Without open data no report can be built, so the run fails before touching the engine.
    if (!Dados) throw std::runtime_error("Os dados do exercício não estão abertos.");
    TRelTexto& engine = RelTexto1();
    ManagementReports reports(engine, *Dados);
    reports.processEvents = [] { QCoreApplication::processEvents(); };
    // The page event belongs to this run only.
    struct Release {
        TRelTexto& engine;
        ~Release() { engine.OnNewPage = nullptr; }
    } release{engine};

    // Held by QPointer because the dialog may be gone by the time it is closed; each close is
    // guarded.
    QPointer<TfrmMsgProcess> processing = TfrmMsgProcess::open(QStringLiteral("Aguarde..."));
    bool opened = false;
    try {
        opened = build(reports);
    } catch (...) {
        // Both closed, so the next report opens and the windows take input again.
        if (engine.isOpen()) engine.Descartar();
        if (processing) processing->closeDialog();
        throw;
    }
    if (processing) processing->closeDialog();
    // Fechar runs only when build opened the report; a false return means Abrir failed and the
    // engine has already reported why.
    if (opened) engine.Fechar();
}

} // namespace

void configureMainWindowEngine(TRelTexto& engine) {
    engine.TamanhoQteLinhas = 66;
    engine.TamanhoQteColunas = 96;
    engine.TamanhoQteLPP = Lpp::Seis;
    engine.FonteTamanhoPadrao = Pitch::S10cpp;
    engine.FonteEstiloPadrao = 0;
    engine.Orientacao = Orientation::Portrait;
    engine.Margens = Margins{};
    engine.NumerodeCopias = 1;
    engine.Impressora = Model::Epson;
    engine.PortaComunicacao.clear();
    engine.Mapeamento = defaultMapping();
    engine.UsaGerenciadorImpr = true;
    engine.Acentuacao = AccentMode::Transliterate;
    engine.MostrarProgresso = true;
    engine.TitulodoRelatorio = QStringLiteral("Relatório de Clientes com Quebra");
    engine.CaptionSetup = QStringLiteral("RelTexto Setup");
    // The button colour is read only under a widget application; a core-only application keeps the
    // engine's default colour.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        engine.CorForm = QApplication::palette().color(QPalette::Button);
    engine.CorFonte = Qt::black;
    engine.ImpressoraPersonalizada = CustomPrinterCodes{};
    engine.OpcoesPreview = PreviewOptions{};
}

TRelTexto& RelTexto1() {
    // Created on first use and never deleted, so it lasts until the process ends.
    static TRelTexto* engine = [] {
        auto* made = new TRelTexto;
        configureMainWindowEngine(*made);
        made->setUi(&ReportWindows::instance());
        return made;
    }();
    return *engine;
}

void ResumoQuantitativo1Click(QWidget*) {
    QString answer;
    // Cancelling gives the empty answer, which is no number either.
    if (!Dialogs::instance().input(QStringLiteral("Mês"), QStringLiteral("0=Todos ou Nº do Mês"), answer))
        answer.clear();
    int month = 0;
    if (!ManagementReports::monthAnswer(answer, month)) {
        // The message quotes the raw answer, which is empty after a cancel.
        Dialogs::instance().error(QStringLiteral("'%1' is not a valid integer value").arg(answer));
        return;
    }
    runReport([month](ManagementReports& reports) { return reports.ResumoQuantitativo(month); });
}

void astafazias1Click(QWidget*) {
    runReport([](ManagementReports& reports) { return reports.Processos(false); });
}

void ProcessosEscaneados1Click(QWidget*) {
    runReport([](ManagementReports& reports) { return reports.Processos(true); });
}

void registerReportScreens(TF_menu& menu) {
    // Adapts a plain report handler to the registry's signature, which expects a dialog in return.
    const auto screen = [](void (*report)(QWidget*)) {
        return [report](QWidget* parent) -> QDialog* {
            report(parent);
            return nullptr; // the report shows its own preview
        };
    };
    menu.registerScreen(QStringLiteral("rel_resumo"), screen(&ResumoQuantitativo1Click));
    menu.registerScreen(QStringLiteral("rel_naoescaneados"), screen(&astafazias1Click));
    menu.registerScreen(QStringLiteral("rel_escaneados"), screen(&ProcessosEscaneados1Click));
}

} // namespace reports
