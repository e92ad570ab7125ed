#pragma once

#include "platform/printing/cupsprinters.h"

#include <QByteArray>
#include <QString>

// Printer ports written directly, without the spooler.
namespace printing {

// The file a port name stands for: "LPT1".."LPT3" are /dev/lp0../dev/lp2, "USB1".. /dev/usb/lp0..,
// "COM1".. /dev/ttyS0..; the device URIs of local ports ("parallel:/dev/lp0", "serial:/dev/ttyS0?baud=9600",
// "file:/path") their path; anything else is a path (native or in Windows form). Empty for an empty name.
QString portDevicePath(const QString& port);

// Writes `bytes` to the port. A device is opened for writing as it is; a regular file is written under a
// temporary name in its folder and renamed over the name once complete, so no reader sees half a job.
// A symbolic link is never followed. On failure `errorNumber` holds the errno.
PrintResult writeToPort(const QString& port, const QByteArray& bytes);

} // namespace printing
