#pragma once

#include "zelged-admin/console.h"

#include <QString>

#include <optional>

// zelged-admin import: imports a month of court-of-accounts files into the open entity's selected year,
// with the same checks, questions and run sequence as the import screen (SIM or SAGRES by the entity
// code). The questions are answered from the options; a missing answer counts as a wrong one.
namespace admin {

struct ImportOptions {
    QString month;                        // MM/AAAA
    QString folder;                       // native folder or Windows-form path
    std::optional<QString> password;      // answer to "Informe sua senha:"
    std::optional<QString> erasePassword; // answer to "Apagar os dados:"
};

// Prints the messages the screen would show (questions and refusals included) and returns Ok when the run
// completed, Refused when it was refused before anything was touched, Failed when it ended on an error.
ExitCode runImport(const ImportOptions& options, const Console& console);

} // namespace admin
