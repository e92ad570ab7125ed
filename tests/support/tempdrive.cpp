/*
 * Creates "c" and "net" folders inside a temporary directory and points ZELGED_DRIVE_C and
 * ZELGED_NETWORK at them. The destructor puts back whatever the two variables held before.
 */
#include "tempdrive.h"

#include <QDir>

// qgetenv returns a null array when a variable is unset, which keeps "unset" distinct from "set
// but empty".
TempDrive::TempDrive() : m_oldDrive(qgetenv("ZELGED_DRIVE_C")), m_oldNetwork(qgetenv("ZELGED_NETWORK")) {
    QDir(m_dir.path()).mkpath(QStringLiteral("c"));
    QDir(m_dir.path()).mkpath(QStringLiteral("net"));
    qputenv("ZELGED_DRIVE_C", driveC().toLocal8Bit());
    qputenv("ZELGED_NETWORK", network().toLocal8Bit());
}

TempDrive::~TempDrive() {
    // A variable that was unset before is removed again, not left set to an empty value.
    if (m_oldDrive.isNull()) qunsetenv("ZELGED_DRIVE_C"); else qputenv("ZELGED_DRIVE_C", m_oldDrive);
    if (m_oldNetwork.isNull()) qunsetenv("ZELGED_NETWORK"); else qputenv("ZELGED_NETWORK", m_oldNetwork);
}

QString TempDrive::driveC() const { return m_dir.path() + QStringLiteral("/c"); }
QString TempDrive::network() const { return m_dir.path() + QStringLiteral("/net"); }
