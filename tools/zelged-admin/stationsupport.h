#pragma once

#include "zelged-admin/console.h"

#include <QString>
#include <QStringList>

class TDados;

// What the commands working on the open entity and year share: refusing before anything is touched,
// opening the workstation as the program does, and counting in their messages.
namespace admin {

// Prints each fault; true when there was one (the command is then refused).
bool reportFaults(const QStringList& faults, const Console& console);

// True when this station has its base database; otherwise says how to make one.
bool requireBaseDatabase(const Console& console);

// The data module as the program has it after its start: entity and year read, schema brought up to date.
// Throws Refusal when the base names no entity with a selected year, fb::Error on a database error.
void openWorkstation(TDados& dados);

// "1 página", "3 páginas".
QString counted(qsizetype n, const char* one, const char* many);

} // namespace admin
