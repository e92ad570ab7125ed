#include "archive/tfacervo.h"
#include "capture/cadace.h"
#include "import/tfimporta.h"
#include "protection/tffechamento.h"
#include "registers/tfcredor.h"
#include "registers/tfgestora.h"
#include "registers/tfgrupo.h"
#include "registers/tfpadrao.h"
#include "registers/tfsubpasta.h"
#include "reports/management/reportmenu.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

// The screens each toolbar button and menu item opens, by key (see TF_menu::openScreen).
static void registerScreens(TF_menu& menu) {
    menu.registerScreen("acervo", [](QWidget* p) { return new TF_Acervo(p); });
    menu.registerScreen("cadace", [](QWidget* p) { return new TF_CadAce(p); });
    menu.registerScreen("credor", [](QWidget* p) { return new TF_Credor(p); });
    menu.registerScreen("gestora", [](QWidget* p) { return new TF_Gestora(p); });
    menu.registerScreen("grupo", [](QWidget* p) { return new TF_Grupo(p); });
    menu.registerScreen("fechamento", [](QWidget* p) { return new TFfechamento(p); });
    menu.registerScreen("subpasta", [](QWidget* p) { return new TF_SubPasta(p); });
    // TFimporta_sagres for the entities that report through SAGRES, TFimporta_sim for the others.
    menu.registerScreen("importacao", [](QWidget* p) { return createImportScreen(p); });
    // "Relatórios": rel_resumo, rel_naoescaneados, rel_escaneados.
    reports::registerReportScreens(menu);
    // The standard register form itself, created once at start-up and never shown; the main window owns it.
    (new TF_padrao(&menu))->hide();
}

int main(int argc, char** argv) {
    return RunProgram(argc, argv, registerScreens);
}
