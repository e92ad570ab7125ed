/*
 * Drives the scanner library through a queue of requests and turns the pages it delivers into
 * numbered files. Each public request becomes a Pending entry in m_requests. runFront works only
 * on the front entry: it loads the library, opens the manager and lists sources asynchronously,
 * and onSourcesListed and onSourceOpened advance the entry's step until finishFront pops it, emits
 * started and schedules the next. Once a source opens, begin resets the per-acquisition state and
 * starts the source. TwainTwainAcquire then writes each page, onAcquireError and onAcquireCancel
 * record outcomes, and onSourceDisable reports the result once.
 */
#include "capture/scansession.h"

#include "capture/scanmessages.h"
#include "pages/pagefiles.h"
#include "pages/pagewriter.h"
#include "scannerui/sourcedialog.h"

#include <QTimer>
#include <utility>

using namespace scanner;

ScanSession::ScanSession(QObject* parent) : QObject(parent), m_twain(new TTwain(this)) {
    m_twain->setSourceInterface(scannerui::sourceOptionsDialog(nullptr));
    // A direct connection makes the slot run before the emit returns, so its write to `cancel`
    // reaches the library. A queued connection would deliver a copy later.
    connect(m_twain, &TTwain::OnTwainAcquire, this, &ScanSession::TwainTwainAcquire, Qt::DirectConnection);
    connect(m_twain, &TTwain::OnAcquireError, this, &ScanSession::onAcquireError);
    connect(m_twain, &TTwain::OnAcquireCancel, this, &ScanSession::onAcquireCancel);
    connect(m_twain, &TTwain::OnSourceDisable, this, &ScanSession::onSourceDisable);
    connect(m_twain, &TTwain::OnSourcesListed, this, &ScanSession::onSourcesListed);
    connect(m_twain, &TTwain::OnSourceOpened, this, &ScanSession::onSourceOpened);
}

ScanSession::~ScanSession() {
    // The acquisition ends with the session; nothing is reported any more.
    m_twain->disconnect(this);
    m_requests.clear();
    m_twain->UnloadDriver();
}

void ScanSession::setDialogParent(QWidget* parent) {
    m_twain->setSourceInterface(scannerui::sourceOptionsDialog(parent));
}

ScanStatus ScanSession::FormCreate() {
    // The library load is checked right away, so creation can return DriverMissing at once. The
    // listing is then queued with create set: it ends at the listing and emits no started.
    if (!m_twain->LoadDriver()) return ScanStatus::DriverMissing;
    Pending listing;
    listing.create = true;
    enqueue(std::move(listing));
    return ScanStatus::Ok;
}

ScanStatus ScanSession::btnScanearClick(const QString& folder, const QString& process, bool yearLocked) {
    if (yearLocked) {
        emit message(ScanStatus::MonthLocked, capture::scanmsg::MonthLocked);
        return ScanStatus::MonthLocked;
    }
    Pending request;
    request.request = ScanRequest::Scan;
    request.folder = folder;
    request.process = process;
    enqueue(std::move(request));
    return ScanStatus::Ok;
}

ScanStatus ScanSession::m1KeyPress(const QString& folder, const QString& process,
                                   const QString& selectedEntry) {
    const int selected = pages::pageNumberOf(selectedEntry);
    // A blank entry, or one in which pages::pageNumberOf finds no number (negative result), is
    // refused before anything is queued.
    if (selectedEntry.trimmed().isEmpty() || selected < 0) return ScanStatus::NoPageSelected;
    Pending request;
    request.request = ScanRequest::Rescan;
    request.folder = folder;
    request.process = process;
    request.afterPage = selected;
    enqueue(std::move(request));
    return ScanStatus::Ok;
}

ScanStatus ScanSession::StartAcquisition(const QString& folder, const QString& process, int afterPage) {
    Pending request;
    request.request = ScanRequest::Start;
    request.folder = folder;
    request.process = process;
    request.afterPage = afterPage;
    enqueue(std::move(request));
    return ScanStatus::Ok;
}

void ScanSession::EndAll() {
    m_requests.clear();
    m_running = false;
    m_unloadWhenDone = false;
    // The queue and flags are cleared before unloading, so any listing or opening callback
    // arriving during the unload finds m_running false and returns.
    m_twain->UnloadDriver(); // stops a running acquisition and waits for a listing or an opening
    m_acquiring = false;
}

// ---- requests --------------------------------------------------------------------------------------------

void ScanSession::enqueue(Pending request) {
    m_requests.push_back(std::move(request));
    runFront();
}

void ScanSession::runFront() {
    // Only one request is in flight at a time; later ones wait until finishFront schedules them.
    if (m_running || m_requests.empty()) return;
    m_running = true;
    Pending& r = m_requests.front();
    if (!m_twain->LoadDriver()) {
        // At creation the missing library is only returned; later it is told.
        if (!r.create) emit message(ScanStatus::DriverMissing, capture::scanmsg::DriverMissing);
        return finishFront(ScanStatus::DriverMissing);
    }
    if (r.request == ScanRequest::Scan && !r.create) {
        // For a scan, the numbering base is read from the folder when the request runs, not when
        // it is made, so a queued scan numbers after the earlier one's pages. With pages up to
        // 0007 on disk, the first new page is 0008.
        r.afterPage = pages::highestPage(pages::pageEntries(r.folder));
        m_twain->CloseManager(); // also stops a source still scanning
    }
    m_twain->OpenManager();
    r.step = Pending::Step::ListDefault;
    m_twain->ListSourcesAsync();
}

void ScanSession::finishFront(ScanStatus status) {
    // The request is moved out before it is popped, because a slot connected to started may queue
    // another request.
    const Pending done = std::move(m_requests.front());
    m_requests.pop_front();
    m_running = false;
    if (!done.create) emit started(done.request, status);
    // The next request on the next turn of the event loop, after what this one's end set off.
    if (!m_requests.empty()) QTimer::singleShot(0, this, &ScanSession::runFront);
}

void ScanSession::onSourcesListed(int count) {
    if (!m_running) return;
    Pending& r = m_requests.front();
    // Listings that arrive while the front request is not waiting for one are ignored.
    if (r.step != Pending::Step::ListDefault && r.step != Pending::Step::ListFirst) return;
    TTwainSource* source =
        count > 0 ? m_twain->SourceAt(r.step == Pending::Step::ListDefault ? -1 : 0) : nullptr;
    if (!source) {
        emit message(ScanStatus::NoScanner, capture::scanmsg::NoScanner);
        return finishFront(ScanStatus::NoScanner);
    }
    // The listing made at creation ends here with Ok; no source is opened.
    if (r.create) return finishFront(ScanStatus::Ok);
    r.step = r.step == Pending::Step::ListDefault ? Pending::Step::OpenDefault : Pending::Step::OpenFirst;
    r.source = source;
    source->OpenSourceAsync();
}

void ScanSession::onSourceOpened(TTwainSource* source, bool opened) {
    if (!m_running) return;
    Pending& r = m_requests.front();
    // Openings from any source other than the one this request asked for are ignored. r.source is
    // a QPointer, so a destroyed source reads as null.
    if (!source || source != r.source) return;
    if (r.step == Pending::Step::OpenDefault) {
        if (opened) return finishFront(begin(source, true, r.folder, r.process, r.afterPage));
        emit message(ScanStatus::OpenFailed, capture::scanmsg::readError(source->ProductName()));
        m_twain->UnloadDriver();
        // Only "F9-Scanear" falls back to the first source; a rescan or StartAcquisition ends with
        // OpenFailed.
        if (r.request != ScanRequest::Scan) return finishFront(ScanStatus::OpenFailed);
        return fallBackToFirst();
    }
    if (r.step != Pending::Step::OpenFirst) return;
    if (opened) {
        const ScanStatus status = begin(source, false, r.folder, r.process, r.afterPage);
        // begin resets m_unloadWhenDone, so the fallback's unload-when-done is set only after
        // begin returns Ok.
        if (status == ScanStatus::Ok) m_unloadWhenDone = true;
        return finishFront(status);
    }
    // The same device failing twice is reported once.
    if (!r.failedDevice.isEmpty() && source->DeviceName() != r.failedDevice)
        emit message(ScanStatus::OpenFailed, capture::scanmsg::readError(source->ProductName()));
    m_twain->UnloadDriver();
    finishFront(ScanStatus::OpenFailed);
}

void ScanSession::fallBackToFirst() {
    // The default source did not open: the first listed one scans instead, and the library is let go when
    // it is done.
    Pending& r = m_requests.front();
    // The environment variable is taken as the name of the default device, to compare with the
    // device that opens next.
    r.failedDevice = qEnvironmentVariable("SANE_DEFAULT_DEVICE").trimmed();
    if (!m_twain->LoadDriver()) {
        emit message(ScanStatus::DriverMissing, capture::scanmsg::DriverMissing);
        return finishFront(ScanStatus::DriverMissing);
    }
    m_twain->OpenManager();
    r.step = Pending::Step::ListFirst;
    m_twain->ListSourcesAsync();
}

// ---- the acquisition -------------------------------------------------------------------------------------

ScanStatus ScanSession::begin(TTwainSource* source, bool modal, const QString& folder, const QString& process,
                              int afterPage) {
    // Any running acquisition is stopped first; the pages it already wrote stay on disk.
    stopRunning();
    if (source->SourceActive()) source->StopSource();
    m_folder = folder.trimmed();
    m_process = process.trimmed();
    m_pageBase = afterPage;
    m_delivered = 0;
    m_written = 0;
    m_writeError.clear();
    m_deviceFailure = ScanStatus::Ok;
    m_deviceText.clear();
    m_cancelled = false;
    m_unloadWhenDone = false;
    m_source = source;
    m_acquiring = true;
    // When the source cannot start, Busy is both emitted and returned, and m_source is cleared so
    // late callbacks are ignored.
    if (!source->StartSource(m_showInterface, modal)) {
        m_acquiring = false;
        m_source = nullptr;
        emit message(ScanStatus::Busy, deviceStatusText(ScanStatus::Busy));
        return ScanStatus::Busy;
    }
    return ScanStatus::Ok;
}

void ScanSession::stopRunning() {
    if (m_acquiring && m_source) m_source->StopSource();
    m_acquiring = false;
}

void ScanSession::TwainTwainAcquire(int sourceIndex, const QImage& page, bool& cancel) {
    // Each library callback is filtered by source index, so events from another acquisition change
    // nothing here.
    if (!m_acquiring || !m_source || m_source->Index() != sourceIndex)
        return; // an acquisition this session did not start
    ++m_delivered;
    // With m_pageBase 7, the third page delivered is named pages::pageBaseName(process, 10).
    const QString name = pages::pageBaseName(m_process, m_pageBase + m_delivered);
    if (m_folder.isEmpty()) {
        emit pageAcquired(page, {});
        return;
    }
    const QString error = pages::writeScannedPage(page, m_folder, name);
    if (!error.isEmpty()) {
        m_writeError = error;
        // Setting cancel stops the source. The error is held until onSourceDisable, which reports
        // it together with the page count.
        cancel = true;
        emit pageAcquired(page, {});
        return;
    }
    ++m_written;
    // The path is in Windows form, matching the page file name produced by pageFileName.
    emit pageAcquired(page, m_folder + QLatin1Char('\\') + name + QStringLiteral(".jpg"));
}

void ScanSession::onAcquireError(int sourceIndex, ScanStatus status, const QString& text) {
    if (!m_acquiring || !m_source || m_source->Index() != sourceIndex) return;
    m_deviceFailure = status;
    m_deviceText = text;
}

void ScanSession::onAcquireCancel(int sourceIndex) {
    if (!m_acquiring || !m_source || m_source->Index() != sourceIndex) return;
    m_cancelled = true;
}

QString ScanSession::pagesNote() const {
    return QStringLiteral(" Páginas gravadas nesta digitalização: %1.").arg(m_written);
}

void ScanSession::onSourceDisable(int sourceIndex) {
    if (!m_acquiring || !m_source || m_source->Index() != sourceIndex) return;
    m_acquiring = false;
    ScanStatus status = ScanStatus::Ok;
    // A write error outranks a device failure, which outranks a cancel; a cancel alone sends no
    // message.
    if (!m_writeError.isEmpty()) {
        status = ScanStatus::WriteFailed;
        emit message(status, m_writeError + pagesNote());
    } else if (m_deviceFailure != ScanStatus::Ok) {
        status = m_deviceFailure;
        emit message(status, m_deviceText + pagesNote());
    } else if (m_cancelled) {
        status = ScanStatus::Cancelled;
    }
    // std::exchange reads the flag and clears it in one step, so the unload is armed only for this
    // acquisition.
    const bool unload = std::exchange(m_unloadWhenDone, false);
    emit acquisitionFinished(status, m_written);
    if (unload)
        QTimer::singleShot(0, this, [this] {
            // The unload is deferred until after the library's own callback has returned. It is
            // skipped if a new request or acquisition has begun in the meantime.
            if (!acquiring()) m_twain->UnloadDriver();
        });
}
