/*
 * Reads and writes a device's settable option values, and keeps the operator's choices per device
 * name in one table for the rest of the program's run.
 */
#include "platform/scanner/sourcesettings.h"

#include "platform/scanner/sanedevice.h"

#include <QHash>

namespace scanner {

namespace {
QHash<QString, SourceSettings>& memory() {
    // Built on first use and shared by every caller, with no lock.
    static QHash<QString, SourceSettings> store;
    return store;
}
} // namespace

SourceSettings captureSettings(const SaneDevice& device) {
    SourceSettings settings;
    for (const SaneOption& o : device.options()) {
        // Buttons are actions with no value to keep, and groups only head the options that follow
        // them.
        if (o.name.isEmpty() || !o.active || !o.settable || o.type == OptionType::Group ||
            o.type == OptionType::Button)
            continue;
        const QVariant v = device.value(o);
        if (v.isValid()) settings.append({o.name, v});
    }
    return settings;
}

QStringList applySettings(SaneDevice& device, const SourceSettings& settings) {
    QStringList refused;
    for (const auto& [name, value] : settings) {
        // Looked up again for each entry, since setting an earlier option (a mode, say) can switch
        // this one on or off.
        const auto o = device.option(name);
        // An option may be inactive now (it belongs to another mode); the value it had then does not apply.
        if (!o || !o->active || !o->settable) continue;
        // Unchanged values are not sent, so the device is only touched for real changes.
        if (device.value(*o) == value) continue;
        if (device.setValue(*o, value) != ScanStatus::Ok) refused.append(name);
    }
    return refused;
}

void rememberSettings(const QString& deviceName, const SourceSettings& settings) {
    memory().insert(deviceName, settings);
}

std::optional<SourceSettings> rememberedSettings(const QString& deviceName) {
    const auto it = memory().constFind(deviceName);
    if (it == memory().constEnd()) return std::nullopt;
    return *it;
}

void forgetRememberedSettings() {
    memory().clear();
}

} // namespace scanner
