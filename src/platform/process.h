#pragma once

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace platform {

// Starts the program (Windows or native path) without waiting, in its own folder, only when the file exists
// and can run; false otherwise. Used for "C:\ZELGED\AnyDesk.exe", whose absence is not an error.
bool startDetached(const QString& windowsProgramPath, const QStringList& args = {});

// Window show mode asked of a started program. A Linux process has no window to show or hide, so the mode
// is accepted and ignored.
enum class ShowMode { Normal, Hidden };

// Runs "\"" + program + "\"" + argumentText and waits for its end with no time limit. The argument text
// brings its own leading space and is split like a shell command line (double quotes group words; no
// backslash escapes, so Windows paths pass unchanged). The program is a Windows or native path (run in its
// own folder) or a bare name searched in the PATH (run in the current folder). Its output goes to ours; it
// reads nothing. True when it started and ended (whatever its exit code), false when it could not start.
bool runAndWait(const QString& program, const QString& argumentText, ShowMode mode = ShowMode::Normal);

// How a program run by runProgram ended.
struct RunResult {
    bool started = false;    // false: it could not be started
    bool normalExit = false; // false: it crashed or was killed
    int exitCode = -1;
    bool ok() const { return started && normalExit && exitCode == 0; }
};

// Runs the program (as runAndWait finds it) with each argument passed as it stands, so a path holding
// blanks stays one argument, in `windowsWorkingFolder` (the program's own folder when empty), and waits for
// its end with no time limit. Its output goes to ours; it reads nothing.
RunResult runProgram(const QString& program, const QStringList& arguments,
                     const QString& windowsWorkingFolder = {});

// The locale child programs run in: the user's when it is an installed UTF-8 locale, else pt_BR.UTF-8 when
// installed, else C.UTF-8 (always present). pdftk (Java) cannot open a file whose name holds an accent under
// a locale that is not installed.
QString childLocale();

// Our environment with LANG and LC_ALL set to childLocale(): every child program gets it.
QProcessEnvironment childEnvironment();

// Last-modified time of the running program's file; invalid when that file is gone.
QDateTime programFileDate();

// The shell's print action: `lp <file>` started detached.
void shellPrint(const QString& windowsFile);

// Trimming the working set has no Linux equivalent; does nothing.
void trimWorkingSet();

} // namespace platform
