#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The system's printers as CUPS knows them (the server named by CUPS_SERVER or the client configuration).
namespace printing {

struct PrinterQueue {
    QString name;      // queue name, as lp -d takes it
    QString info;      // description shown to people (printer-info), may be empty
    QString deviceUri; // where the queue sends its jobs: the "port" of the printer
    bool isDefault = false;
};

// Every queue of the server, in the server's order. Empty when the server cannot be reached; `error` then
// says why.
QList<PrinterQueue> printerQueues(QString* error = nullptr);

// The default queue (the user's lpoptions choice, else the server's), or nothing when there is none.
std::optional<PrinterQueue> defaultPrinterQueue();

// The queue of that name, or nothing.
std::optional<PrinterQueue> findPrinterQueue(const QString& name);

// Outcome of handing bytes to a printer.
struct PrintResult {
    bool ok = false;
    int errorNumber = 0; // the CUPS status (ipp_status_t) or errno behind a failure
    QString message;     // why it failed, in Portuguese
};

// Sends `bytes` to `queue` as one job of raw data (no filtering: the printer receives them unchanged),
// titled `title`. Nothing is sent when the queue refuses the job.
PrintResult submitRawJob(const QString& queue, const QString& title, const QByteArray& bytes);

} // namespace printing
