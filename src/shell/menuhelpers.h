#pragma once

#include <QString>

// Helpers that belong to the main window and that other screens call.

// Number of directory entries (files and folders of any attribute) matching folder + mask.
int CountFiles(const QString& folder, const QString& mask);

// Asks the system to trim the process's working set (nothing to do on Linux), then processes pending
// user-interface events once.
void TrimWorkingSet();
