#include "zelged-admin/commandline.h"

#include <QCoreApplication>

// zelged-admin: creates a workstation's databases and folders (init) or a demonstration workstation (demo).
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelged-admin"));
    return admin::runCommandLine(QCoreApplication::arguments().mid(1), admin::Console::standard());
}
