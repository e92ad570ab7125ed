/*
 * Lists the CUPS queues and sends raw print jobs, each call over its own short-lived connection to
 * the configured server. Connection owns the http_t and closes it when it goes out of scope.
 * printerQueues is the one listing call, and defaultPrinterQueue and findPrinterQueue filter its
 * result. submitRawJob runs the job sequence of create, start document, write chunks and finish,
 * and cancels the job if any step fails.
 */
#include "platform/printing/cupsprinters.h"

#include <cups/cups.h>

namespace printing {

namespace {

// A connection to the configured server itself: asking through CUPS_HTTP_DEFAULT would also wait for
// printers announced on the network, which a report must not wait for.
struct Connection {
    http_t* http = nullptr;
    Connection() {
        // The connection is opened in blocking mode with a 5000 ms timeout; a failure leaves
        // `http` null, which each caller checks.
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    }
    ~Connection() {
        if (http) httpClose(http);
    }
};

QString lastError() {
    return QString::fromUtf8(cupsLastErrorString());
}

// The option values come from the destination's option list, so a queue without printer-info or
// device-uri gets an empty string.
PrinterQueue queueOf(const cups_dest_t& dest) {
    PrinterQueue queue;
    queue.name = QString::fromUtf8(dest.name);
    queue.info = QString::fromUtf8(cupsGetOption("printer-info", dest.num_options, dest.options));
    queue.deviceUri = QString::fromUtf8(cupsGetOption("device-uri", dest.num_options, dest.options));
    queue.isDefault = dest.is_default != 0;
    return queue;
}

} // namespace

QList<PrinterQueue> printerQueues(QString* error) {
    Connection connection;
    if (!connection.http) {
        if (error)
            *error = QStringLiteral("O servidor de impressão (CUPS) %1 não respondeu.")
                         .arg(QString::fromUtf8(cupsServer()));
        return {};
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.http, &dests);
    QList<PrinterQueue> queues;
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance) queues << queueOf(dests[i]);
    cupsFreeDests(count, dests);
    // An empty list counts as an error only when the last CUPS status is worse than the OK range;
    // an empty list with an OK status just means no queues.
    if (queues.isEmpty() && error && cupsLastError() > IPP_STATUS_OK_CONFLICTING) *error = lastError();
    return queues;
}

std::optional<PrinterQueue> defaultPrinterQueue() {
    // Each lookup fetches the whole list again over a new connection; a failure to connect gives
    // nullopt, the same as no match.
    for (const PrinterQueue& queue : printerQueues())
        if (queue.isDefault) return queue;
    return std::nullopt;
}

std::optional<PrinterQueue> findPrinterQueue(const QString& name) {
    for (const PrinterQueue& queue : printerQueues())
        if (queue.name == name) return queue;
    return std::nullopt;
}

PrintResult submitRawJob(const QString& queue, const QString& title, const QByteArray& bytes) {
    PrintResult result;
    Connection connection;
    if (!connection.http) {
        result.errorNumber = int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
        result.message = QStringLiteral("O servidor de impressão (CUPS) %1 não respondeu.")
                             .arg(QString::fromUtf8(cupsServer()));
        return result;
    }
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = cupsCreateJob(connection.http, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job <= 0) {
        result.errorNumber = int(cupsLastError());
        result.message = lastError();
        return result;
    }
    bool sent = cupsStartDocument(connection.http, name.constData(), job, jobTitle.constData(),
                                  CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    // Data goes out in 64 KiB pieces, so 150000 bytes are sent as 65536, 65536 and 18928. The loop
    // stops at the first write that is not answered with CONTINUE.
    constexpr qsizetype Chunk = 64 * 1024;
    for (qsizetype at = 0; sent && at < bytes.size(); at += Chunk)
        sent = cupsWriteRequestData(connection.http, bytes.constData() + at,
                                    size_t(qMin(Chunk, bytes.size() - at))) == HTTP_STATUS_CONTINUE;
    // The document is finished even after a failed write, so the request completes on the
    // connection before the cancel is sent.
    const ipp_status_t status = cupsFinishDocument(connection.http, name.constData());
    if (!sent || status > IPP_STATUS_OK_CONFLICTING) {
        // The status from finishing the document is preferred; when finishing succeeded, the
        // failure came from a write and cupsLastError gives its status.
        result.errorNumber = int(status > IPP_STATUS_OK_CONFLICTING ? status : cupsLastError());
        result.message = lastError();
        // A job that got part of the data must not print it.
        cupsCancelJob2(connection.http, name.constData(), job, 0);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace printing
