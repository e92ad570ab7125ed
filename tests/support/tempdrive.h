#pragma once

#include <QString>
#include <QTemporaryDir>

// A private drive C: for one test: ZELGED_DRIVE_C and ZELGED_NETWORK point into a temporary folder that
// is removed with the object.
class TempDrive {
public:
    TempDrive();
    ~TempDrive();
    bool isValid() const { return m_dir.isValid(); }
    QString driveC() const;      // native folder standing for C:
    QString network() const;     // native folder standing for the network root
    QString native(const QString& relative) const { return driveC() + '/' + relative; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDrive, m_oldNetwork;
};
