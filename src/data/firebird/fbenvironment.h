#pragma once

#include <QString>

namespace fb {

// Makes the embedded engine usable by several processes of this workstation at once (the program and
// zelged-admin): a private configuration root with ServerMode SuperClassic, named by FIREBIRD, and one
// shared lock folder, named by FIREBIRD_LOCK. Must run before the client library's first call; later
// calls do nothing. Throws fb::Error when the root cannot be made.
void prepareFirebirdEnvironment();

// The configuration root and lock folder in use (after prepareFirebirdEnvironment()).
QString firebirdRoot();
QString firebirdLockFolder();

} // namespace fb
