/*
 * Turns a scanner status into the operator's Portuguese message, and tells statuses reported by a
 * device apart from the program's own refusals.
 */
#include "platform/scanner/scanstatus.h"

namespace scanner {

QString deviceStatusText(ScanStatus status) {
    switch (status) {
    case ScanStatus::Jammed:
        return QStringLiteral("Papel atolado no scanner. Retire o papel e escaneie novamente as páginas que "
                              "faltam.");
    case ScanStatus::CoverOpen:
        return QStringLiteral("Tampa do scanner aberta. Feche a tampa e escaneie novamente as páginas que "
                              "faltam.");
    case ScanStatus::NoDocuments:
        return QStringLiteral("Não há papel no alimentador do scanner.");
    case ScanStatus::DeviceBusy:
        return QStringLiteral("O scanner está ocupado. Aguarde e tente novamente.");
    case ScanStatus::IoError:
        return QStringLiteral("Erro de comunicação com o scanner.");
    case ScanStatus::NoMemory:
        return QStringLiteral("Memória insuficiente para escanear.");
    case ScanStatus::AccessDenied:
        return QStringLiteral("Acesso ao scanner negado.");
    case ScanStatus::Unsupported:
    // Both refusals share one message.
    case ScanStatus::InvalidValue:
        return QStringLiteral("O scanner recusou a operação.");
    case ScanStatus::WarmingUp:
        return QStringLiteral("A lâmpada do scanner ainda está aquecendo. Aguarde e tente novamente.");
    case ScanStatus::HardwareLocked:
        return QStringLiteral("O mecanismo do scanner está travado para transporte. Destrave-o e tente "
                              "novamente.");
    case ScanStatus::Busy:
        return QStringLiteral("O scanner já está escaneando.");
    // Ok, Cancelled and the program's refusals other than Busy get an empty text.
    default:
        return {};
    }
}

bool isDeviceFailure(ScanStatus status) {
    // Relies on the enum order: every status declared from Jammed on is a device status, so a new
    // non-device status must be declared before Jammed.
    return status >= ScanStatus::Jammed;
}

} // namespace scanner
