#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// A private SANE configuration that lists only the "test" backend's devices (test:0 and test:1):
// SANE_CONFIG_DIR points at a folder holding dll.conf and a full copy of the system's test.conf with
// `overrides` appended (later lines win). With `withDevices` false dll.conf is empty and nothing is listed.
// The library reads both files each time it starts, so make the configuration before the first LoadDriver
// (a session or TTwain made afterwards) and let every holder of the library go before the next one.
// libsane keeps the first SANE_CONFIG_DIR it sees for the rest of the process, even across sane_exit, so
// there is one such folder per test process and each configuration rewrites its files.
class SaneTestConfig {
public:
    explicit SaneTestConfig(const QStringList& overrides = {}, bool withDevices = true);
    SaneTestConfig(const SaneTestConfig&) = delete;
    SaneTestConfig& operator=(const SaneTestConfig&) = delete;

    bool isValid() const { return m_valid; }
    static QString folder();

private:
    bool m_valid = false;
};

// Sets or clears SANE_DEFAULT_DEVICE for its lifetime.
class DefaultDeviceScope {
public:
    explicit DefaultDeviceScope(const QString& device);
    ~DefaultDeviceScope();

private:
    QByteArray m_old;
    bool m_had;
};

// What djpeg makes of a JPEG file.
struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0; // 1 grey, 3 colour
    QByteArray pixels;  // rows of samples as djpeg writes them
};
std::optional<DecodedJpeg> djpeg(const QString& path);

// Names of every entry of a native folder, sorted.
QStringList folderEntries(const QString& nativeFolder);
