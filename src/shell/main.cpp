#include "capture/cadace.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

// The screens each toolbar button and menu item opens, by key (see TF_menu::openScreen).
static void registerScreens(TF_menu& menu) {
    menu.registerScreen("cadace", [](QWidget* p) { return new TF_CadAce(p); });
}

int main(int argc, char** argv) { return RunProgram(argc, argv, registerScreens); }
