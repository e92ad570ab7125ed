#include "platform/termination.h"
#include "zelged-admin/commandline.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

// zelged-admin: makes a workstation (init, demo), imports a month of court-of-accounts files (import),
// scans pages into a document (scan), exports a document's pages (export), closes or reopens periods
// (month) and makes the management reports (report) without the program's windows.
int main(int argc, char* argv[]) {
    // Before the first database call, so that the database client leaves these signals to the program:
    // SIGTERM and SIGINT stop an import or a scan at its next file or page.
    platform::ignoreBrokenPipes();
    platform::installTerminationHandlers();
    // Reports draw text (PDF, graphics printing), which needs fonts and a platform: the offscreen one
    // unless the caller chose another, so a scheduler without a display can run them.
    const bool drawing = argc > 1 && qstrcmp(argv[1], "report") == 0;
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application(drawing ? new QGuiApplication(argc, argv)
                                                                : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("zelged-admin"));
    return admin::runCommandLine(QCoreApplication::arguments().mid(1), admin::Console::standard());
}
