#include "platform/process.h"

#include "platform/winpath.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <clocale>
#include <csignal>
#include <locale.h>
#include <sys/prctl.h>

namespace platform {

namespace {

bool localeExists(const QByteArray& name) {
    const locale_t locale = ::newlocale(LC_ALL_MASK, name.constData(), locale_t(nullptr));
    if (!locale) return false;
    ::freelocale(locale);
    return true;
}

bool namesUtf8(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    return lower.contains("utf-8") || lower.contains("utf8");
}

} // namespace

QString childLocale() {
    // The locale the user chose, when it is a UTF-8 one that is installed; the first of LC_ALL, LC_CTYPE
    // and LANG that is set is the one in force.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (value.isEmpty()) continue;
        if (namesUtf8(value) && localeExists(value)) return QString::fromLatin1(value);
        break;
    }
    if (localeExists("pt_BR.UTF-8")) return QStringLiteral("pt_BR.UTF-8");
    return QStringLiteral("C.UTF-8");
}

QProcessEnvironment childEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString locale = childLocale();
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return environment;
}

namespace {

bool isBareName(const QString& program) {
    return !program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\')) &&
           !program.contains(QLatin1Char(':'));
}

struct Runnable {
    QString file;
    QString folder;
};

// The file to run and its current folder; empty when there is nothing that can run.
Runnable runnable(const QString& program) {
    if (program.isEmpty()) return {};
    if (isBareName(program)) {
        const QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty()) return {};
        return {found, QDir::currentPath()};
    }
    const QFileInfo info(nativePath(program));
    if (info.filePath().isEmpty() || !info.isFile() || !info.isExecutable()) return {};
    return {info.absoluteFilePath(), info.absolutePath()};
}

} // namespace

bool startDetached(const QString& windowsProgramPath, const QStringList& args) {
    const QFileInfo info(nativePath(windowsProgramPath));
    if (info.filePath().isEmpty() || !info.isFile() || !info.isExecutable()) return false;
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(args);
    process.setWorkingDirectory(info.absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessEnvironment(childEnvironment());
    return process.startDetached();
}

namespace {

// Like a program in its own console: its output is shown, not collected (a pipe nobody reads would fill
// up), and it gets no input to wait for.
// A program we wait for ends with us: killed or not, the program never leaves an orphan behind.
void runInConsole(QProcess& process) {
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessEnvironment(childEnvironment());
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start();
}

} // namespace

bool runAndWait(const QString& program, const QString& argumentText, ShowMode mode) {
    // A process here has no window of its own to show or hide: the mode changes nothing.
    Q_UNUSED(mode);
    const Runnable target = runnable(program);
    if (target.file.isEmpty()) return false;

    // The program path is taken whole rather than re-split from the quoted command line, so a quote or a
    // space inside it cannot shift the arguments.
    QProcess process;
    process.setProgram(target.file);
    process.setArguments(QProcess::splitCommand(argumentText));
    process.setWorkingDirectory(target.folder);
    runInConsole(process);
    if (!process.waitForStarted(-1)) return false;
    process.waitForFinished(-1);
    return true;
}

RunResult runProgram(const QString& program, const QStringList& arguments,
                     const QString& windowsWorkingFolder) {
    RunResult result;
    const Runnable target = runnable(program);
    if (target.file.isEmpty()) return result;
    QProcess process;
    process.setProgram(target.file);
    process.setArguments(arguments);
    process.setWorkingDirectory(windowsWorkingFolder.isEmpty() ? target.folder
                                                               : nativePath(windowsWorkingFolder));
    runInConsole(process);
    if (!process.waitForStarted(-1)) return result;
    result.started = true;
    process.waitForFinished(-1);
    result.normalExit = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

QDateTime programFileDate() {
    const QFileInfo info(QCoreApplication::applicationFilePath());
    if (!info.exists()) return {};
    return info.lastModified();
}

void shellPrint(const QString& windowsFile) {
    const QString native = nativePath(windowsFile);
    if (native.isEmpty()) return;
    // Errors are ignored on purpose: the print action is fire-and-forget and the callers go on with the next
    // file whatever happens. CUPS reports a job's own failures to the user. An absolute path can never be
    // taken for an option of lp.
    QProcess lp;
    lp.setProgram(QStringLiteral("lp"));
    lp.setArguments({QFileInfo(native).absoluteFilePath()});
    lp.setProcessEnvironment(childEnvironment());
    if (!lp.startDetached()) qWarning("shellPrint: lp could not be started for %s", qUtf8Printable(native));
}

void trimWorkingSet() {
    // Windows lets a program hand its resident pages back to the system; Linux reclaims unused pages by
    // itself and offers no such request, so there is nothing to do here.
}

} // namespace platform
