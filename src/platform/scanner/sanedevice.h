#pragma once

#include "platform/scanner/scanstatus.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A Qt-typed face of libsane, so that <sane/sane.h> stays inside this folder's .cpp files. Everything here
// runs on the caller's thread; only SaneDevice::cancel() may be called while another thread is inside
// start() or read() on the same device.
namespace scanner {

struct SaneDeviceInfo {
    QString name; // as sane_open takes it ("test:0", "epson2:libusb:001:004")
    QString vendor;
    QString model;
    QString type;
};

// The SANE library, started once for the whole process and counted, so that several owners can hold it.
class SaneLibrary {
public:
    // sane_init on the first holder; true when the library is running.
    static bool acquire();
    // sane_exit when the last holder lets go.
    static void release();
    // The devices the library lists now (network backends included).
    static QList<SaneDeviceInfo> devices(ScanStatus* status = nullptr);
};

enum class OptionType { Bool, Int, Fixed, String, Button, Group };
enum class OptionUnit { None, Pixel, Bit, Mm, Dpi, Percent, Microsecond };
enum class OptionConstraint { None, Range, WordList, StringList };

// One option descriptor, copied out of the backend.
struct SaneOption {
    int index = 0;
    QString name; // empty for groups
    QString title;
    QString description;
    OptionType type = OptionType::Group;
    OptionUnit unit = OptionUnit::None;
    int count = 0; // values of an Int/Fixed/Bool option (more than 1 for arrays); bytes of a String
    bool active = false;
    bool settable = false; // soft-select: the program may set it
    bool readable = false; // soft-detect
    bool advanced = false;
    bool automatic = false;
    OptionConstraint constraint = OptionConstraint::None;
    double minimum = 0, maximum = 0, quant = 0; // Range (Fixed already unscaled)
    QList<double> words;                        // WordList
    QStringList strings;                        // StringList
};

// The shape of the frame about to be read, from sane_get_parameters after sane_start.
struct FrameParameters {
    enum class Format { Gray, Rgb, Red, Green, Blue, Other };
    Format format = Format::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0; // -1 when the device does not know the height beforehand (hand scanners)
    int depth = 8;
};

ScanStatus statusFromSane(int saneStatus);

class SaneDevice {
public:
    SaneDevice() = default;
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    ScanStatus open(const QString& name);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString name() const { return m_name; }

    // Options as the backend describes them now (index 0, the option count, is left out).
    QList<SaneOption> options() const;
    std::optional<SaneOption> option(const QString& name) const;
    // Bool -> bool, Int -> int, Fixed -> double, String -> QString, arrays -> QVariantList of those.
    // Invalid for groups, buttons and options that cannot be read now.
    QVariant value(const SaneOption& option) const;
    QVariant value(const QString& name) const;
    // `reload` is set when the backend asks for every option to be read again.
    ScanStatus setValue(const SaneOption& option, const QVariant& value, bool* reload = nullptr);
    ScanStatus setValue(const QString& name, const QVariant& value, bool* reload = nullptr);
    ScanStatus setAutomatic(const SaneOption& option, bool* reload = nullptr);
    ScanStatus press(const SaneOption& button, bool* reload = nullptr);

    // True when the selected paper source is a document feeder, whose sheets all belong to one acquisition.
    bool feederSelected() const;

    ScanStatus start();
    ScanStatus parameters(FrameParameters* parameters) const;
    // Reads up to `maximum` bytes. Ok with *atEnd set: the frame is complete. Ok with *length 0 and not at
    // the end: no data yet (non-blocking mode).
    ScanStatus read(unsigned char* buffer, int maximum, int* length, bool* atEnd);
    // Ends the current scan; safe from any thread.
    void cancel();
    ScanStatus setNonBlocking(bool on);
    ScanStatus selectDescriptor(int* fd);

private:
    void* m_handle = nullptr;
    QString m_name;
};

} // namespace scanner
