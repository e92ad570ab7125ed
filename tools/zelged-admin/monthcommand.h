#pragma once

#include "zelged-admin/console.h"

#include <QString>

#include <optional>

// zelged-admin month: lists, closes and reopens the periods of the open entity's selected year as the
// month protection screen does ("Fechar"), so that a closing can be scheduled. A closed year locks the
// capture of its documents ("Mês Bloqueado !").
namespace admin {

struct MonthOptions {
    enum class Action { List, Close, Open } action = Action::List;
    QString period;                  // "2024" or "03/2024" of the open year (close, open)
    std::optional<QString> password; // the reopening's password (open)
};

// List: prints every period of the year in order with its state. Close: closes the period (Ok, also when
// it was closed already). Open: reopens it with the password (Ok, also when it was open already).
// Refused, with nothing changed: a period not of the open year or not in EXERCICIO, a missing or wrong
// password, no workstation. Failed: a database error.
ExitCode runMonth(const MonthOptions& options, const Console& console);

} // namespace admin
