/*
 * Thin wrappers over the platform layer; TrimWorkingSet also processes pending user-interface
 * events once after trimming.
 */
#include "shell/menuhelpers.h"

#include "platform/process.h"
#include "platform/winpath.h"

#include <QCoreApplication>

int CountFiles(const QString& folder, const QString& mask) {
    return platform::countFiles(folder, mask);
}

void TrimWorkingSet() {
    platform::trimWorkingSet();
    QCoreApplication::processEvents();
}
