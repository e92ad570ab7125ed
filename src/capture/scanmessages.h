#pragma once

#include <QString>

// What the capture screen tells the operator when a scan cannot start.
namespace capture::scanmsg {

inline const QString NoScanner = QStringLiteral("Sem Conexao com Scanner");
inline const QString DriverMissing = QStringLiteral("Drivers não encontrados, ou impressora não instalada !");
inline const QString MonthLocked = QStringLiteral("Mês Bloqueado !");
// "Erro ao Ler" + blank + the product name in double quotes.
inline QString readError(const QString& productName) {
    return QStringLiteral("Erro ao Ler \"") + productName + QLatin1Char('"');
}

} // namespace capture::scanmsg
