#pragma once

#include <QString>

namespace platform {

// The workstation's own IPv4 address, compared with the database server's host to decide whether the
// year's database is local. Order: the value set by setLocalIpAddressForTesting(), then $ZELGED_LOCAL_IP,
// then the first non-loopback IPv4 address of the host name, then the first non-loopback IPv4 address of
// the network interfaces, else "127.0.0.1".
QString localIpAddress();

// Overrides localIpAddress() for tests; an empty text removes the override.
void setLocalIpAddressForTesting(const QString& ip);

} // namespace platform
