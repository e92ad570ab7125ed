#include "archive/tfacervo.h"
#include "capture/cadace.h"
#include "import/tfimporta.h"
#include "reports/management/reportmenu.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

// The screens each toolbar button and menu item opens, by key (see TF_menu::openScreen).
static void registerScreens(TF_menu& menu) {
    menu.registerScreen("acervo", [](QWidget* p) { return new TF_Acervo(p); });
    menu.registerScreen("cadace", [](QWidget* p) { return new TF_CadAce(p); });
    // TFimporta_sagres for the entities that report through SAGRES, TFimporta_sim for the others.
    menu.registerScreen("importacao", [](QWidget* p) { return createImportScreen(p); });
    // "Relatórios": rel_resumo, rel_naoescaneados, rel_escaneados.
    reports::registerReportScreens(menu);
}

int main(int argc, char** argv) {
    return RunProgram(argc, argv, registerScreens);
}
