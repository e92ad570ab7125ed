/*
 * Runs one scan at a time for the capture screen on top of the TTwain wrapper. Each entry point
 * (btnScanearClick, m1KeyPress, StartAcquisition) opens a source through openDefault, then starts
 * it through begin, which resets the per-acquisition counters. Pages arrive in TwainTwainAcquire,
 * where each is named from m_pageBase and written to the folder. Device errors and cancels only
 * record their cause; onSourceDisable, raised when the source stops, turns that cause into at most
 * one message and an acquisitionFinished. Events that carry another source's index, or that arrive
 * when no acquisition is running, are ignored.
 */
#include "platform/scanner/scansession.h"

#include "pages/pagefiles.h"
#include "pages/pagewriter.h"

#include <QTimer>
#include <utility>

using namespace scanner;

ScanSession::ScanSession(QObject* parent) : QObject(parent), m_twain(new TTwain(this)) {
    // Direct, so that a `cancel` set in the handler after a failed write reaches the source that
    // emitted the page. The other signals keep the default connection.
    connect(m_twain, &TTwain::OnTwainAcquire, this, &ScanSession::TwainTwainAcquire, Qt::DirectConnection);
    connect(m_twain, &TTwain::OnAcquireError, this, &ScanSession::onAcquireError);
    connect(m_twain, &TTwain::OnAcquireCancel, this, &ScanSession::onAcquireCancel);
    connect(m_twain, &TTwain::OnSourceDisable, this, &ScanSession::onSourceDisable);
}

ScanSession::~ScanSession() {
    // The acquisition ends with the session; nothing is reported any more.
    m_twain->disconnect(this);
    // Unloading closes the manager, which stops the source; without the disconnect above, this
    // would call onSourceDisable on a session being destroyed.
    m_twain->UnloadDriver();
}

void ScanSession::setDialogParent(QWidget* parent) {
    m_twain->setDialogParent(parent);
}

ScanStatus ScanSession::FormCreate() {
    // Unlike openDefault, a missing library is returned here without a message.
    if (!m_twain->LoadDriver()) return ScanStatus::DriverMissing;
    m_twain->OpenManager();
    if (m_twain->SourceCount() == 0) {
        emit message(ScanStatus::NoScanner, messages::NoScanner);
        return ScanStatus::NoScanner;
    }
    return ScanStatus::Ok;
}

// On any failure `*source` stays null. OpenFailed also unloads the library, so a caller that
// retries must load it again; NoScanner leaves it loaded.
ScanStatus ScanSession::openDefault(bool closeManagerFirst, TTwainSource** source) {
    *source = nullptr;
    if (!m_twain->LoadDriver()) {
        emit message(ScanStatus::DriverMissing, messages::DriverMissing);
        return ScanStatus::DriverMissing;
    }
    if (closeManagerFirst) m_twain->CloseManager(); // also stops a source still scanning
    m_twain->OpenManager();
    if (m_twain->SourceCount() == 0) {
        emit message(ScanStatus::NoScanner, messages::NoScanner);
        return ScanStatus::NoScanner;
    }
    TTwainSource* defaultSource = m_twain->SourceAt(-1);
    if (!defaultSource->OpenSource()) {
        emit message(ScanStatus::OpenFailed, messages::readError(defaultSource->ProductName()));
        m_twain->UnloadDriver();
        return ScanStatus::OpenFailed;
    }
    *source = defaultSource;
    return ScanStatus::Ok;
}

ScanStatus ScanSession::btnScanearClick(const QString& folder, const QString& process, bool yearLocked) {
    if (yearLocked) {
        emit message(ScanStatus::MonthLocked, messages::MonthLocked);
        return ScanStatus::MonthLocked;
    }
    // New pages are numbered after the highest one already in the folder: with pages up to 12, the
    // first scanned page becomes 13.
    const int base = pages::highestPage(pages::pageEntries(folder));
    TTwainSource* source = nullptr;
    ScanStatus status = openDefault(true, &source);
    if (status == ScanStatus::Ok) return begin(source, true, folder, process, base);
    if (status != ScanStatus::OpenFailed) return status;

    // The default source did not open: the first listed one scans instead, and the library is let go when
    // it is done.
    const QString failedDevice = qEnvironmentVariable("SANE_DEFAULT_DEVICE").trimmed();
    // Loaded again because openDefault unloaded the library on OpenFailed.
    if (!m_twain->LoadDriver()) {
        emit message(ScanStatus::DriverMissing, messages::DriverMissing);
        return ScanStatus::DriverMissing;
    }
    m_twain->OpenManager();
    TTwainSource* first = m_twain->SourceAt(0);
    if (!first) {
        emit message(ScanStatus::NoScanner, messages::NoScanner);
        return ScanStatus::NoScanner;
    }
    if (!first->OpenSource()) {
        // The same device failing twice is reported once.
        if (!failedDevice.isEmpty() && first->DeviceName() != failedDevice)
            emit message(ScanStatus::OpenFailed, messages::readError(first->ProductName()));
        m_twain->UnloadDriver();
        return ScanStatus::OpenFailed;
    }
    status = begin(first, false, folder, process, base);
    // Set only after a successful begin, because begin clears the flag; only this fallback scan
    // lets the library go at its end.
    if (status == ScanStatus::Ok) m_unloadWhenDone = true;
    return status;
}

ScanStatus ScanSession::m1KeyPress(const QString& folder, const QString& process,
                                   const QString& selectedEntry) {
    const int selected = pages::pageNumberOf(selectedEntry);
    // Pages are numbered after the selected one: selecting page 4 makes the first scanned page 5.
    // An empty or unnumbered entry returns NoPageSelected without a message.
    if (selectedEntry.trimmed().isEmpty() || selected < 0) return ScanStatus::NoPageSelected;
    TTwainSource* source = nullptr;
    const ScanStatus status = openDefault(false, &source);
    if (status != ScanStatus::Ok) return status;
    return begin(source, true, folder, process, selected);
}

ScanStatus ScanSession::StartAcquisition(const QString& folder, const QString& process, int afterPage) {
    TTwainSource* source = nullptr;
    const ScanStatus status = openDefault(false, &source);
    if (status != ScanStatus::Ok) return status;
    return begin(source, true, folder, process, afterPage);
}

ScanStatus ScanSession::begin(TTwainSource* source, bool modal, const QString& folder, const QString& process,
                              int afterPage) {
    // A running acquisition of this session is stopped first. Because m_acquiring is still true at
    // that point, its end is reported through onSourceDisable before the fields below are reset.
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
    // Set before StartSource so that events raised while it runs are taken as this acquisition's.
    m_acquiring = true;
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
    if (!m_acquiring || !m_source || m_source->Index() != sourceIndex)
        return; // an acquisition this session did not start
    ++m_delivered;
    // With m_pageBase 12, the third page delivered is named for page 15. Without a folder the page
    // is only passed on, with an empty path.
    const QString name = pages::pageBaseName(m_process, m_pageBase + m_delivered);
    if (m_folder.isEmpty()) {
        emit pageAcquired(page, {});
        return;
    }
    const QString error = pages::writeScannedPage(page, m_folder, name);
    if (!error.isEmpty()) {
        m_writeError = error;
        // Ends the scan after this page; the write error is reported once the source is disabled.
        cancel = true;
        emit pageAcquired(page, {});
        return;
    }
    ++m_written;
    // The path is built with a backslash and a .jpg suffix. m_written counts only pages that
    // reached the folder, while m_delivered counts every page.
    emit pageAcquired(page, m_folder + QLatin1Char('\\') + name + QStringLiteral(".jpg"));
}

void ScanSession::onAcquireError(int sourceIndex, ScanStatus status, const QString& text) {
    if (!m_acquiring || !m_source || m_source->Index() != sourceIndex) return;
    // Only recorded here: the source reports its failure before it is disabled, and
    // onSourceDisable shows it.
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
    // At most one message, by priority: a write error first, then the device's failure, then a
    // silent Cancelled. A cancel alone shows nothing.
    if (!m_writeError.isEmpty()) {
        status = ScanStatus::WriteFailed;
        emit message(status, m_writeError + pagesNote());
    } else if (m_deviceFailure != ScanStatus::Ok) {
        status = m_deviceFailure;
        emit message(status, m_deviceText + pagesNote());
    } else if (m_cancelled) {
        status = ScanStatus::Cancelled;
    }
    const bool unload = std::exchange(m_unloadWhenDone, false);
    emit acquisitionFinished(status, m_written);
    // Deferred so that handlers of acquisitionFinished can start another scan first; the library
    // is kept if one is then running.
    if (unload)
        QTimer::singleShot(0, this, [this] {
            if (!m_acquiring) m_twain->UnloadDriver();
        });
}
