#pragma once

#include "platform/scanner/scanstatus.h"
#include "platform/scanner/twain.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Scanning as the capture screen does it, without widgets: the screen forwards "F9-Scanear", Enter in the
// page list and its check item, and shows what comes back. Folders are in Windows form (the screen's path
// line); the page files are <process>_NNNN.jpg in that folder.
//
//   ScanSession scan;                                   // a member of the screen
//   scan.setDialogParent(this);
//   connect(&scan, &ScanSession::message, this,
//           [](scanner::ScanStatus, const QString& text) { Dialogs::instance().message(text); });
//   connect(&scan, &ScanSession::pageAcquired, this, [this](const QImage& page, const QString&) {
//       preview->setImage(page); });
//   connect(&scan, &ScanSession::acquisitionFinished, this, [this] { RefreshPages(); });
//   scan.FormCreate();                                   // in the screen's creation
//   // F9:
//   scan.setShowInterface(ativarInterface->isChecked());
//   btnFinalizar->setText("Voltar");
//   if (scan.btnScanearClick(caminhoE->text(), processo->text(), yearLocked) == scanner::ScanStatus::Ok)
//       { disable "Cancelar", "&Excluir", "Gravar"; RefreshPages(); }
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

    // The scanner part of the screen's creation: starts the library and the manager. NoScanner (with
    // "Sem Conexao com Scanner") when no source is listed; the screen stays usable in every case.
    scanner::ScanStatus FormCreate();

    // "F9-Scanear": pages numbered after the highest page of `folder`. MonthLocked with "Mês Bloqueado !"
    // when the year is locked; DriverMissing, NoScanner, OpenFailed with their messages. When the default
    // source does not open, its "Erro ao Ler" is shown and the first source is used instead. Ok: the source
    // is active and pages will follow.
    scanner::ScanStatus btnScanearClick(const QString& folder, const QString& process, bool yearLocked);

    // Enter in the page list: the first page scanned replaces the page after `selectedEntry`, the next ones
    // the following pages or extend the document. NoPageSelected when the entry has no page number. The
    // year lock is not checked here. When the default source does not open, nothing is scanned.
    scanner::ScanStatus m1KeyPress(const QString& folder, const QString& process,
                                   const QString& selectedEntry);

    // Starts the default source (with its dialog when showInterface(), modal); the pages of this
    // acquisition are numbered afterPage + 1, afterPage + 2 ... Opens library, manager and source first
    // when needed. A running acquisition is stopped first (its pages stay).
    scanner::ScanStatus StartAcquisition(const QString& folder, const QString& process, int afterPage);

    // One page from the source (bound to TTwain::OnTwainAcquire): counted, written as the next page file,
    // handed on by pageAcquired. A page that cannot be written ends the acquisition (cancel), since each
    // further sheet would be lost too; the error is reported when it ends. With a blank folder the page is
    // only handed on.
    void TwainTwainAcquire(int sourceIndex, const QImage& page, bool& cancel);

    bool acquiring() const { return m_acquiring; }
    int pageBase() const { return m_pageBase; }
    int pagesDelivered() const { return m_delivered; }
    int pagesWritten() const { return m_written; }

signals:
    // A message for the operator (show it with Dialogs::message).
    void message(scanner::ScanStatus status, const QString& text);
    // A page arrived: for the preview, with its file in Windows form (empty when it was not written).
    void pageAcquired(const QImage& page, const QString& pageFile);
    // The acquisition ended (after its message, if any): the moment to rebuild the page list. Status Ok,
    // Cancelled (nothing reported), WriteFailed or the device's failure.
    void acquisitionFinished(scanner::ScanStatus status, int pagesWritten);

private:
    scanner::ScanStatus openDefault(bool closeManagerFirst, TTwainSource** source);
    scanner::ScanStatus begin(TTwainSource* source, bool modal, const QString& folder, const QString& process,
                              int afterPage);
    void stopRunning();
    void onAcquireError(int sourceIndex, scanner::ScanStatus status, const QString& text);
    void onAcquireCancel(int sourceIndex);
    void onSourceDisable(int sourceIndex);
    QString pagesNote() const;

    TTwain* m_twain;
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
