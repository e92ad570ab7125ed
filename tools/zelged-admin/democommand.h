#pragma once

#include "zelged-admin/console.h"

#include <QString>

// zelged-admin demo: a demonstration workstation, so that a fresh machine opens a working main window.
namespace admin {

inline const QString kDemoEntity = QStringLiteral("P999");
inline const QString kDemoName = QStringLiteral("PREFEITURA MUNICIPAL DE DEMONSTRAÇÃO");

struct DemoOptions {
    bool ifMissing = false; // do nothing when the workstation already has its base database
    QString year;           // empty: the current year
};

// Prepares the demonstration entity and year as `init` does. Without ifMissing it refuses a base that
// already serves other entities, so a real workstation never gets a demonstration entity by mistake.
ExitCode runDemo(const DemoOptions& options, const Console& console);

} // namespace admin
