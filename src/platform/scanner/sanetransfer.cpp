#include "platform/scanner/sanetransfer.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <vector>

namespace scanner {

namespace {
constexpr int ChunkSize = 256 * 1024;
// Bytes read per wake-up of the descriptor before the event loop gets its turn again.
constexpr qint64 SliceBudget = 4 * 1024 * 1024;
} // namespace

SaneTransfer::SaneTransfer(SaneDevice* device, QObject* parent) : QObject(parent), m_device(device) {}

SaneTransfer::~SaneTransfer() {
    abort();
}

void SaneTransfer::begin(bool feeder) {
    abort();
    m_feeder = feeder;
    m_pages = 0;
    m_mode = ReadMode::None;
    m_assembler.clear();
    startFrame();
}

void SaneTransfer::abort() {
    ++m_generation;
    const bool active = m_state != State::Idle;
    if (active) m_device->cancel();
    if (m_job) {
        m_job->wait();
        m_job = nullptr;
    }
    dropNotifier();
    m_state = State::Idle;
    m_assembler.clear();
    if (active) m_device->cancel(); // a start that slipped in before the first cancel
}

void SaneTransfer::runJob(std::function<void()> work, void (SaneTransfer::*done)()) {
    const quint64 generation = m_generation;
    QThread* job = QThread::create(std::move(work));
    job->setParent(this);
    connect(job, &QThread::finished, this, [this, job, generation, done] {
        if (m_job == job) m_job = nullptr;
        job->deleteLater();
        if (generation == m_generation) (this->*done)();
    });
    m_job = job;
    job->start();
}

void SaneTransfer::startFrame() {
    m_state = State::Starting;
    m_fd = -1;
    runJob(
        [this] {
            m_jobStatus = m_device->start();
            if (m_jobStatus != ScanStatus::Ok) return;
            m_jobStatus = m_device->parameters(&m_params);
            if (m_jobStatus != ScanStatus::Ok) return;
            // The descriptor is offered only after sane_start, and only with non-blocking reads.
            if (m_device->setNonBlocking(true) == ScanStatus::Ok) {
                int fd = -1;
                if (m_device->selectDescriptor(&fd) == ScanStatus::Ok && fd >= 0)
                    m_fd = fd;
                else
                    m_device->setNonBlocking(false);
            }
        },
        &SaneTransfer::onStarted);
}

void SaneTransfer::onStarted() {
    if (m_jobStatus != ScanStatus::Ok) return startFailed(m_jobStatus);
    const ScanStatus accepted = m_assembler.beginFrame(m_params);
    if (accepted != ScanStatus::Ok) return end(accepted);
    m_state = State::Reading;
    if (m_fd >= 0) {
        m_mode = ReadMode::SelectDescriptor;
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        // Reads wait for the descriptor: backends may take "no data yet" on a frame's first read for its
        // end (the test backend of SANE 1.2 does).
        connect(m_notifier, &QSocketNotifier::activated, this, &SaneTransfer::onReadable);
        return;
    }
    m_mode = ReadMode::WorkerThread;
    runJob(
        [this] {
            std::vector<unsigned char> buffer(ChunkSize);
            for (;;) {
                int length = 0;
                bool atEnd = false;
                const ScanStatus s = m_device->read(buffer.data(), ChunkSize, &length, &atEnd);
                if (s != ScanStatus::Ok) {
                    m_jobStatus = s;
                    return;
                }
                if (atEnd) {
                    m_jobStatus = m_assembler.endFrame();
                    return;
                }
                if (length > 0)
                    m_assembler.append(buffer.data(), length);
                else
                    QThread::msleep(1); // a blocking backend that returned no data: do not spin
            }
        },
        &SaneTransfer::onWorkerFrame);
}

void SaneTransfer::onReadable() {
    if (m_state != State::Reading || !m_notifier) return;
    static thread_local std::vector<unsigned char> buffer(ChunkSize);
    qint64 budget = SliceBudget;
    while (budget > 0) {
        int length = 0;
        bool atEnd = false;
        const ScanStatus s = m_device->read(buffer.data(), ChunkSize, &length, &atEnd);
        if (s != ScanStatus::Ok) {
            dropNotifier();
            return readFailed(s);
        }
        if (atEnd) {
            dropNotifier();
            return frameDone();
        }
        if (length == 0) return; // nothing more until the descriptor wakes us again
        m_assembler.append(buffer.data(), length);
        budget -= length;
    }
}

void SaneTransfer::onWorkerFrame() {
    if (m_jobStatus != ScanStatus::Ok) return readFailed(m_jobStatus);
    if (!m_assembler.lastFrame()) return startFrame();
    deliver();
}

void SaneTransfer::frameDone() {
    const ScanStatus s = m_assembler.endFrame();
    if (s != ScanStatus::Ok) return end(s);
    if (!m_assembler.lastFrame()) return startFrame();
    deliver();
}

void SaneTransfer::deliver() {
    QImage page = m_assembler.takePage();
    ++m_pages;
    m_state = State::Delivering;
    bool cancel = false;
    QPointer<SaneTransfer> guard(this);
    emit pageReady(page, cancel);
    if (!guard || m_state != State::Delivering) return; // the receiver stopped or closed the source meanwhile
    if (cancel) return end(ScanStatus::Cancelled);
    if (m_feeder) return startFrame();
    end(ScanStatus::Ok);
}

void SaneTransfer::startFailed(ScanStatus status) {
    // A feeder that runs out between sheets ends the acquisition normally.
    if (status == ScanStatus::NoDocuments && m_assembler.pageBytes() == 0 && m_pages > 0)
        return end(ScanStatus::Ok);
    end(status);
}

void SaneTransfer::readFailed(ScanStatus status) {
    // Some backends report the empty feeder on the first read of the next sheet instead of at its start.
    if (status == ScanStatus::NoDocuments && m_assembler.pageBytes() == 0) return startFailed(status);
    end(status);
}

void SaneTransfer::end(ScanStatus status) {
    m_device->cancel(); // SANE ends every scan, finished or not, with sane_cancel
    dropNotifier();
    m_assembler.clear();
    m_state = State::Idle;
    emit finished(status, m_pages);
}

void SaneTransfer::dropNotifier() {
    if (!m_notifier) return;
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
}

} // namespace scanner
