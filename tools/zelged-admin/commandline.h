#pragma once

#include "zelged-admin/console.h"

#include <QStringList>

namespace admin {

// The usage text shown by --help.
QString helpText();

// Runs one command line (the arguments after the program's name) and returns the process exit status
// (see ExitCode).
int runCommandLine(const QStringList& arguments, const Console& console);

} // namespace admin
