#include "platform/workstation.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace platform {

namespace {

QString& testOverride() {
    static QString value;
    return value;
}

bool usable(const QHostAddress& address) {
    return address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback();
}

} // namespace

void setLocalIpAddressForTesting(const QString& ip) {
    testOverride() = ip.trimmed();
}

QString localIpAddress() {
    if (!testOverride().isEmpty()) return testOverride();
    const QString fromEnvironment = qEnvironmentVariable("ZELGED_LOCAL_IP").trimmed();
    if (!fromEnvironment.isEmpty()) return fromEnvironment;

    // Debian maps the host name to 127.0.1.1 in /etc/hosts; a loopback address would never equal the
    // server's address, so a workstation that is itself the server would look for its database on the
    // network share. Loopback answers are skipped for that reason.
    const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& address : host.addresses())
        if (usable(address)) return address.toString();
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (usable(address)) return address.toString();
    return QStringLiteral("127.0.0.1");
}

} // namespace platform
