#pragma once

#include "platform/scanner/pageassembler.h"
#include "platform/scanner/sanedevice.h"

#include <QImage>
#include <QObject>
#include <functional>

class QSocketNotifier;
class QThread;

namespace scanner {

// How the pages of the last acquisition were read.
enum class ReadMode {
    None,
    SelectDescriptor, // non-blocking reads on the user-interface thread, woken by the device's descriptor
    WorkerThread,     // blocking reads on a worker thread that hands over each finished frame
};

// One acquisition on an open device, driven from the user-interface thread: the page (or, with a document
// feeder, every sheet) is read while the event loop keeps running, and each finished page is handed over
// by pageReady on that thread. sane_start, which may wait on the mechanism, always runs on a worker
// thread; reads run on the user-interface thread when the backend offers a select descriptor, otherwise on
// the worker. At most one page is held at a time: the next sheet is started only after pageReady returns.
class SaneTransfer : public QObject {
    Q_OBJECT
public:
    explicit SaneTransfer(SaneDevice* device, QObject* parent = nullptr);
    ~SaneTransfer() override;

    // Starts reading; `feeder` keeps on with the next sheet after each page until the device has none.
    void begin(bool feeder);
    // Ends the acquisition at once: the device is cancelled, a page being read is dropped and finished() is
    // not emitted. Waits for a worker that is inside the backend.
    void abort();

    bool running() const { return m_state != State::Idle; }
    // True while the device is being started or read (not while a page is being handed over).
    bool busy() const { return m_state == State::Starting || m_state == State::Reading; }
    ReadMode readMode() const { return m_mode; }
    int pages() const { return m_pages; }

signals:
    // A complete page. Setting `cancel` ends the acquisition after this page (finished(Cancelled)).
    void pageReady(const QImage& page, bool& cancel);
    // The acquisition ended: Ok (no more pages), Cancelled, or the device's failure. Pages already handed
    // over are the caller's.
    void finished(scanner::ScanStatus status, int pages);

private:
    enum class State { Idle, Starting, Reading, Delivering };

    void startFrame();
    void onStarted();
    void onReadable();
    void onWorkerFrame();
    void frameDone();
    void deliver();
    void readFailed(ScanStatus status);
    void startFailed(ScanStatus status);
    void end(ScanStatus status);
    void dropNotifier();
    void runJob(std::function<void()> work, void (SaneTransfer::*done)());

    SaneDevice* m_device;
    PageAssembler m_assembler;
    State m_state = State::Idle;
    ReadMode m_mode = ReadMode::None;
    bool m_feeder = false;
    int m_pages = 0;
    quint64 m_generation = 0;
    QThread* m_job = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    // Written by the worker, read on the user-interface thread after it finished.
    ScanStatus m_jobStatus = ScanStatus::Ok;
    FrameParameters m_params;
    int m_fd = -1;
};

} // namespace scanner
