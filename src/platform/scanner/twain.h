#pragma once

#include "platform/scanner/sanetransfer.h"
#include "platform/scanner/scanstatus.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace scanner {
class SaneDevice;
struct SaneDeviceInfo;

// The device's own settings window, which StartSource shows when asked to. This layer holds no widgets: the
// program installs a maker (TTwain::setSourceInterface). It gets the open device, its product name and
// whether the window is application-modal, shows the window, and calls `done` once, with true when the
// operator confirms and false when the window is closed otherwise. The object it returns is the window;
// it is closed through its close() slot when the acquisition stops first.
using SourceInterfaceMaker = std::function<QObject*(SaneDevice& device, const QString& productName,
                                                    bool modal, std::function<void(bool confirmed)> done)>;

// Blocking work for the device (listing, opening) on a worker thread of its own, its end handled back on
// the owner's thread.
class DeviceJob : public QObject {
    Q_OBJECT
public:
    explicit DeviceJob(QObject* parent = nullptr) : QObject(parent) {}
    ~DeviceJob() override;

    // Runs `work` on a new thread; `done` follows on this object's thread unless cancel() came first. One job
    // at a time: a job still running is cancelled (and waited for) first.
    void start(std::function<void()> work, std::function<void()> done);
    bool running() const { return m_thread != nullptr; }
    // Waits for the work to end (it cannot be interrupted inside the backend) and drops its `done`.
    void cancel();
    // Waits for the work to end and runs its `done` now, if it was still to come.
    void finish();

private:
    QThread* m_thread = nullptr;
    std::function<void()> m_done;
    quint64 m_generation = 0;
};

} // namespace scanner

class TTwain;

// One scanner as the capture screen knows it: a SANE device listed by the library (or the device named by
// SANE_DEFAULT_DEVICE). Owned by TTwain; a pointer stays valid until the next CloseManager or UnloadDriver.
class TTwainSource : public QObject {
    Q_OBJECT
public:
    ~TTwainSource() override;

    // Position in the source list; -1 for a default device the library does not list.
    int Index() const { return m_index; }
    QString DeviceName() const { return m_name; }
    // Vendor and model ("Noname frontend-tester"), at most 34 characters; the device name when unknown.
    QString ProductName() const;
    QString Vendor() const { return m_vendor; }
    QString Model() const { return m_model; }

    bool IsOpen() const;
    bool SourceActive() const { return m_active; }

    // Opens the device and gives it the choices the operator made in its dialog earlier in this run.
    bool OpenSource();
    // OpenSource on a worker thread, since opening a network scanner can take seconds; TTwain::OnSourceOpened
    // follows on this thread. A source already open is reported open (on the next turn of the event loop).
    // While it opens, the source is busy: options read nothing and take nothing.
    void OpenSourceAsync();
    bool Opening() const;
    // StopSource, then closes the device.
    void CloseSource();
    // Starts an acquisition; true when the source became active. With `showUI` the device's own dialog
    // comes first (application-modal with `modalUI`), and pages follow only when the operator confirms it;
    // cancelling the dialog stops the source. Pages then arrive as TTwain::OnTwainAcquire, one per page, all
    // sheets of a document feeder in one acquisition, while the caller's event loop runs.
    bool StartSource(bool showUI, bool modalUI);
    // Ends the acquisition (a page being read is dropped) and raises TTwain::OnSourceDisable. Nothing
    // happens when the source is not active.
    void StopSource();

    // Device options, by their SANE names ("mode", "resolution", "source", "tl-x" ...). GetOption gives bool,
    // int, double or QString (invalid when unknown or inactive). SetOption works while the source is open
    // and not reading a page, from OnTwainAcquire too (it then applies to the next sheet).
    QStringList OptionNames() const;
    QVariant GetOption(const QString& name) const;
    scanner::ScanStatus SetOption(const QString& name, const QVariant& value);

    // How the last acquisition read its pages, and whether a page is being read right now.
    scanner::ReadMode LastReadMode() const;
    bool Reading() const;

private:
    friend class TTwain;
    TTwainSource(TTwain* manager, int index, const QString& name, const QString& vendor,
                 const QString& model);

    void beginTransfer();
    void onPage(const QImage& page, bool& cancel);
    void onFinished(scanner::ScanStatus status, int pages);
    void closeInterface();

    TTwain* m_manager;
    int m_index;
    QString m_name, m_vendor, m_model;
    std::unique_ptr<scanner::SaneDevice> m_device;
    scanner::SaneTransfer* m_transfer = nullptr;
    scanner::DeviceJob* m_opening = nullptr;
    bool m_opened = false; // written by the opening job, read once it ended
    QPointer<QObject> m_interface;
    quint64 m_interfaceToken = 0;
    bool m_active = false;
};

// The scanner layer the capture screen drives, with the operations and events of a TWAIN source manager,
// on SANE: the "driver" is the SANE library, the "manager" its device list, a "source" a device. Lives on
// the user-interface thread; every event is raised there. Listing and opening block inside the backend
// (seconds with network scanners): their *Async forms run them on a worker thread and report by a signal,
// the plain forms wait.
//
// Connect OnTwainAcquire directly (the default for receivers on the same thread): its `cancel` flag is
// read back when the handler returns.
class TTwain : public QObject {
    Q_OBJECT
public:
    explicit TTwain(QObject* parent = nullptr);
    ~TTwain() override; // UnloadDriver

    // Starts the SANE library (shared by every TTwain of the process); true when it runs.
    bool LoadDriver();
    // CloseManager, then lets the library go.
    void UnloadDriver();
    bool LibraryLoaded() const { return m_loaded; }
    // The property form: true runs LoadDriver, false UnloadDriver.
    void SetLibraryLoaded(bool loaded);

    // Opens the manager (only while the library is loaded); the source list is read on first use.
    bool OpenManager();
    // Closes every open source and discards the source list; the next SourceCount lists afresh.
    void CloseManager();
    bool SourceManagerLoaded() const { return m_managerOpen; }
    // The property form: true runs OpenManager, false CloseManager (only while the library is loaded).
    void SetSourceManagerLoaded(bool loaded);

    // Number of listed sources; 0 while driver or manager is not loaded. Lists the devices first when they
    // were not listed yet (waiting for a listing under way).
    int SourceCount();
    // Lists the devices on a worker thread; OnSourcesListed follows on this thread. A list already read is
    // reported on the next turn of the event loop; with the driver or manager not loaded, 0 is reported.
    void ListSourcesAsync();
    bool Listing() const;
    // Source `index` of the list, or for -1 the default source: the device named by SANE_DEFAULT_DEVICE
    // when set, else the first listed. nullptr when there is none (nothing listed, index out of range).
    TTwainSource* SourceAt(int index);

    // What shows a device's own settings window (see SourceInterfaceMaker); without one, StartSource with
    // showUI scans at once.
    void setSourceInterface(scanner::SourceInterfaceMaker maker) { m_interfaceMaker = std::move(maker); }
    const scanner::SourceInterfaceMaker& sourceInterface() const { return m_interfaceMaker; }

signals:
    // Once per page read, with the page and a cancel flag (false); a handler that sets it ends the
    // acquisition after this page.
    void OnTwainAcquire(int sourceIndex, const QImage& page, bool& cancel);
    // After StopSource, including the end of every acquisition.
    void OnSourceDisable(int sourceIndex);
    // The acquisition was cancelled by the device or by a handler. Raised before OnSourceDisable.
    void OnAcquireCancel(int sourceIndex);
    // The device failed during the acquisition (paper jam, cover open, empty feeder, I/O error ...), with
    // the operator's text in Portuguese. Pages already raised are complete. Raised before OnSourceDisable.
    void OnAcquireError(int sourceIndex, scanner::ScanStatus status, const QString& text);
    // After ListSourcesAsync: the number of sources listed.
    void OnSourcesListed(int count);
    // After OpenSourceAsync: whether `source` opened.
    void OnSourceOpened(TTwainSource* source, bool opened);

private:
    friend class TTwainSource;
    void listSources();
    void takeDevices(const QList<scanner::SaneDeviceInfo>& devices, scanner::ScanStatus status);
    // Ends every listing and opening job under way, without their reports.
    void dropJobs();
    // Runs `report` on the next turn of the event loop, unless the manager closes first.
    void reportLater(std::function<void()> report);

    bool m_loaded = false;
    bool m_managerOpen = false;
    bool m_listed = false;
    std::vector<TTwainSource*> m_sources;
    TTwainSource* m_namedDefault = nullptr;
    scanner::DeviceJob* m_listing = nullptr;
    quint64 m_reports = 0;
    scanner::SourceInterfaceMaker m_interfaceMaker;
};
