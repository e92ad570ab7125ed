#pragma once

#include "platform/scanner/scanstatus.h"
#include "platform/scanner/twain.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

class QWidget;

// What the operator asked of the scanner.
enum class ScanRequest {
    Scan,   // "F9-Scanear"
    Rescan, // Enter in the page list
    Start,  // StartAcquisition
};

// Scanning as the capture screen does it, without widgets: the screen forwards "F9-Scanear", Enter in the
// page list and its check item, and shows what comes back. Folders are in Windows form (the screen's path
// line); the page files are <process>_NNNN.jpg in that folder.
//
// Listing the devices and opening one block inside the backend (seconds with network scanners), so they run
// off the user-interface thread: a request returns at once, and `started` tells how it went. Requests are
// handled one after the other, in the order they were made.
//
//   ScanSession scan;                                   // a member of the screen
//   scan.setDialogParent(this);
//   connect(&scan, &ScanSession::message, this,
//           [](scanner::ScanStatus, const QString& text) { Dialogs::instance().message(text); });
//   connect(&scan, &ScanSession::started, this, [this](ScanRequest, scanner::ScanStatus status) {
//       if (status == scanner::ScanStatus::Ok) RefreshPages(); });
//   connect(&scan, &ScanSession::pageAcquired, this, [this](const QImage& page, const QString&) {
//       preview->setImage(page); });
//   connect(&scan, &ScanSession::acquisitionFinished, this, [this] { RefreshPages(); });
//   scan.FormCreate();                                   // in the screen's creation
//   // F9:
//   scan.setShowInterface(ativarInterface->isChecked());
//   scan.btnScanearClick(caminhoE->text(), processo->text(), yearLocked);
//   // Enter on the page list:
//   scan.m1KeyPress(caminhoE->text(), processo->text(), m1->currentItem()->text());
class ScanSession : public QObject {
    Q_OBJECT
public:
    explicit ScanSession(QObject* parent = nullptr);
    ~ScanSession() override;

    TTwain& twain() { return *m_twain; }
    // Parent window of the device's own dialog (none at first).
    void setDialogParent(QWidget* parent);

    // "Ativar Interface ao Escanear" (off at first): the device's dialog before each scan.
    void setShowInterface(bool on) { m_showInterface = on; }
    bool showInterface() const { return m_showInterface; }

    // The scanner part of the screen's creation: starts the library (DriverMissing when it does not start)
    // and lists the sources; "Sem Conexao com Scanner" follows when none is listed. The screen stays usable
    // in every case.
    scanner::ScanStatus FormCreate();

    // "F9-Scanear": pages numbered after the highest page of `folder`. MonthLocked with "Mês Bloqueado !" at
    // once when the year is locked; otherwise Ok, and `started` follows: DriverMissing, NoScanner, OpenFailed
    // with their messages, or Ok when the source is active and pages will follow. When the default source
    // does not open, its "Erro ao Ler" is shown and the first source is used instead.
    scanner::ScanStatus btnScanearClick(const QString& folder, const QString& process, bool yearLocked);

    // Enter in the page list: the first page scanned replaces the page after `selectedEntry`, the next ones
    // the following pages or extend the document. NoPageSelected at once when the entry has no page number;
    // otherwise Ok, and `started` follows. The year lock is not checked here. When the default source does
    // not open, nothing is scanned.
    scanner::ScanStatus m1KeyPress(const QString& folder, const QString& process,
                                   const QString& selectedEntry);

    // Starts the default source (with its dialog when showInterface(), modal); the pages of this
    // acquisition are numbered afterPage + 1, afterPage + 2 ... Opens library, manager and source first
    // when needed. A running acquisition is stopped first (its pages stay). Ok, and `started` follows.
    scanner::ScanStatus StartAcquisition(const QString& folder, const QString& process, int afterPage);

    // Ends everything at once: requests waiting or under way are dropped, a running acquisition stops (its
    // pages stay) and the library is let go. What it reports then is the caller's to silence.
    void EndAll();

    // One page from the source (bound to TTwain::OnTwainAcquire): counted, written as the next page file,
    // handed on by pageAcquired. A page that cannot be written ends the acquisition (cancel), since each
    // further sheet would be lost too; the error is reported when it ends. With a blank folder the page is
    // only handed on.
    void TwainTwainAcquire(int sourceIndex, const QImage& page, bool& cancel);

    // From a request until its acquisition ends, or until the request ends without one.
    bool acquiring() const { return m_acquiring || !m_requests.empty(); }
    int pageBase() const { return m_pageBase; }
    int pagesDelivered() const { return m_delivered; }
    int pagesWritten() const { return m_written; }

signals:
    // A message for the operator (show it with Dialogs::message).
    void message(scanner::ScanStatus status, const QString& text);
    // A request reached its end: Ok when the source is active and pages will follow; otherwise why not
    // (DriverMissing, NoScanner, OpenFailed, Busy), its message already sent.
    void started(ScanRequest request, scanner::ScanStatus status);
    // A page arrived: for the preview, with its file in Windows form (empty when it was not written).
    void pageAcquired(const QImage& page, const QString& pageFile);
    // The acquisition ended (after its message, if any): the moment to rebuild the page list. Status Ok,
    // Cancelled (nothing reported), WriteFailed or the device's failure.
    void acquisitionFinished(scanner::ScanStatus status, int pagesWritten);

private:
    // One request, from its making to its end; `step` says what it waits for.
    struct Pending {
        bool create = false; // the listing of the screen's creation, which reports only "no source"
        ScanRequest request = ScanRequest::Start;
        enum class Step { None, ListDefault, OpenDefault, ListFirst, OpenFirst } step = Step::None;
        QString folder, process;
        int afterPage = 0;
        QString failedDevice; // the default device that did not open, for the fallback's message
        QPointer<TTwainSource> source;
    };

    void enqueue(Pending request);
    void runFront();
    void finishFront(scanner::ScanStatus status);
    void onSourcesListed(int count);
    void onSourceOpened(TTwainSource* source, bool opened);
    // The default source did not open: "F9-Scanear" goes on with the first listed source.
    void fallBackToFirst();
    scanner::ScanStatus begin(TTwainSource* source, bool modal, const QString& folder, const QString& process,
                              int afterPage);
    void stopRunning();
    void onAcquireError(int sourceIndex, scanner::ScanStatus status, const QString& text);
    void onAcquireCancel(int sourceIndex);
    void onSourceDisable(int sourceIndex);
    QString pagesNote() const;

    TTwain* m_twain;
    std::deque<Pending> m_requests; // the front one runs
    bool m_running = false;
    bool m_showInterface = false;
    bool m_acquiring = false;
    bool m_unloadWhenDone = false;
    QPointer<TTwainSource> m_source;
    QString m_folder, m_process;
    int m_pageBase = 0;
    int m_delivered = 0;
    int m_written = 0;
    QString m_writeError;
    scanner::ScanStatus m_deviceFailure = scanner::ScanStatus::Ok;
    QString m_deviceText;
    bool m_cancelled = false;
};
