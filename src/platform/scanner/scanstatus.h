#pragma once

#include <QString>

namespace scanner {

// Outcome of a scanner operation or of a whole acquisition. The device statuses mirror SANE's; the others
// are the refusals of the scanning that drives the device (the capture screen's, capture/scansession.h).
enum class ScanStatus {
    Ok,
    Cancelled,     // the device or the program cancelled the acquisition; nothing is reported
    NoScanner,     // "Sem Conexao com Scanner": no source listed
    DriverMissing, // "Drivers não encontrados, ou impressora não instalada !": the library did not start
    OpenFailed,    // "Erro ao Ler "<product>"": the source could not be opened
    MonthLocked,   // "Mês Bloqueado !"
    NoPageSelected,
    Busy,        // the source is already scanning
    WriteFailed, // a page could not be written to the document folder
    // Reported by the device
    Jammed,
    CoverOpen,
    NoDocuments,
    DeviceBusy,
    IoError,
    NoMemory,
    AccessDenied,
    Unsupported,
    InvalidValue,
    WarmingUp,
    HardwareLocked,
};

// The operator's text for a device status (Portuguese); empty for Ok and Cancelled, which show nothing.
QString deviceStatusText(ScanStatus status);

// True for statuses a device reports during a scan (Jammed .. HardwareLocked).
bool isDeviceFailure(ScanStatus status);

} // namespace scanner
