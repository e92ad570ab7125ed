#pragma once

#include "zelged-admin/console.h"

#include <QStringList>

// Collects a command's messages instead of printing them.
struct CapturedConsole {
    QStringList info;
    QStringList error;

    admin::Console console() {
        return {[this](const QString& line) { info << line; },
                [this](const QString& line) { error << line; }};
    }
    void clear() {
        info.clear();
        error.clear();
    }
};
