#include "platform/termination.h"
#include "zelged-admin/commandline.h"

#include <QCoreApplication>

// zelged-admin: makes a workstation (init, demo), imports a month of court-of-accounts files (import),
// scans pages into a document (scan), exports a document's pages (export) and closes or reopens periods
// (month) without the program's windows.
int main(int argc, char* argv[]) {
    // Before the first database call, so that the database client leaves these signals to the program:
    // SIGTERM and SIGINT stop an import or a scan at its next file or page.
    platform::ignoreBrokenPipes();
    platform::installTerminationHandlers();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelged-admin"));
    return admin::runCommandLine(QCoreApplication::arguments().mid(1), admin::Console::standard());
}
