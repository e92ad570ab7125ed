#pragma once

class QDialog;
class QWidget;
class TF_menu;

namespace reports {

class TRelTexto;

// The main window's report engine (RelTexto1): 66 lines of 96 columns at 6 lines per inch, 10 characters
// per inch, Epson model until the default printer's mapping replaces it, the main window's printer
// mapping, preview with fit-width zoom, zebra bands and continuous paper. It lives for the whole run.
TRelTexto& RelTexto1();

// The main window's settings, on any engine (the command line's too).
void configureMainWindowEngine(TRelTexto& engine);

// The "Relatórios" menu items. Each reconnects (done by the main window), runs its report on RelTexto1
// while the processing dialog shows "Aguarde...", and shows the preview. After a failure part-way the
// engine's report and the processing dialog are both closed and the error propagates, so the next report
// opens.
void ResumoQuantitativo1Click(QWidget* parent);
void astafazias1Click(QWidget* parent);
void ProcessosEscaneados1Click(QWidget* parent);

// Registers the three reports with the main window: "rel_resumo", "rel_naoescaneados", "rel_escaneados".
void registerReportScreens(TF_menu& menu);

} // namespace reports
