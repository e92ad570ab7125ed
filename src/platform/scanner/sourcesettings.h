#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace scanner {

class SaneDevice;

// Option values of a device, in the device's own order (mode before resolution, and so on), so that they
// can be set again on a fresh handle.
using SourceSettings = QList<QPair<QString, QVariant>>;

// Every active option the program may set (buttons left out).
SourceSettings captureSettings(const SaneDevice& device);
// Sets each value in order. Returns the names of the options the device refused.
QStringList applySettings(SaneDevice& device, const SourceSettings& settings);

// The operator's choices in a device's own dialog, kept per device name for the rest of the program's run,
// so that each later scan opens the device with them.
void rememberSettings(const QString& deviceName, const SourceSettings& settings);
std::optional<SourceSettings> rememberedSettings(const QString& deviceName);
void forgetRememberedSettings();

} // namespace scanner
