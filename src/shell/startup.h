#pragma once

#include <QString>

#include <functional>

class TDados;
class TF_menu;

inline const QString ApplicationTitle = QStringLiteral("ZELGED - Sistema de Gestão de Documentos Eletrônicos");
inline const QString DateFormatMessage = QStringLiteral(
    "CONFIGURE A DATA DE SEU COMPUTADOR, PARA QUE O PROGRAMA FUNCIONE CORRETAMENTE. Vá em Painel de controle "
    ">>Configurações Regionais. Configure a Data para dd/MM/aaaa.");
inline const QString BaseDatabaseMessage = QStringLiteral(
    "Não foi possível abrir o banco de dados da estação %1.\nCrie-o com \"zelged-admin init\" ou "
    "restaure uma cópia.\n\n%2");
inline const QString MissingYearMessage = QStringLiteral("Exercicio Inexistente ");

// The program: single instance, splash, main window and data module, date check, message loop. Returns the
// process exit code. `registerScreens` gives the main window the screens its buttons and menu open.
int RunProgram(int& argc, char** argv, const std::function<void(TF_menu&)>& registerScreens = {});

// Connects the main window to the data module: reconnect before each screen, the show handler (year
// list, database check, import variant), the year switch and the close.
void ConnectMainWindow(TF_menu& menu, TDados& dados);

// The main window's show handler.
void MainWindowShow(TF_menu& menu, TDados& dados);
