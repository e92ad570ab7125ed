#pragma once

#include "zelged-admin/console.h"

#include <QString>
#include <QStringList>

#include <optional>

// zelged-admin report: one of the management reports of the "Relatórios" menu made without windows, for
// scripts and schedulers, written to a file (of the preview's save types) or printed through CUPS.
namespace admin {

struct ReportOptions {
    QString kind;                   // "resumo", "nao-escaneados", "escaneados"
    std::optional<QString> month;   // the month question's answer (only for "resumo")
    std::optional<QString> to;      // target file: its extension gives the type (.RTX, .PRN, .TXT, .PDF)
    std::optional<QString> printer; // a CUPS queue
    std::optional<QString> model;   // epson, rima, hp, personalizado, bobina, grafico
};

// What is wrong with the values themselves, found before any database or file is touched. Empty when
// nothing.
QStringList reportOptionFaults(const ReportOptions& options);

// Makes the report on the open entity and year as the menu item does, then saves it exactly as the
// preview's save writes that type, or prints it on the queue by the model's route (default model: the
// mapping of the printer's name, the default printer's for a .PRN file). Prints what was written or sent.
// Refused (nothing made): bad values, no workstation, an unknown queue, a missing target folder. Failed:
// the year's database could not be read, the report could not be saved or printed; a file is then not
// written at all (never half), an older file of that name stays.
ExitCode runReport(const ReportOptions& options, const Console& console);

} // namespace admin
