/*
 * Tests the order in which platform::localIpAddress picks its answer. A value set through
 * setLocalIpAddressForTesting comes first, then the ZELGED_LOCAL_IP variable, then a lookup that
 * must yield an IPv4 address. init and cleanup clear the override around each case, and they save
 * and restore the variable.
 */
#include "platform/workstation.h"

#include <QHostAddress>
#include <QTest>

using namespace platform;

class TestWorkstation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lookupGivesAnIpv4Address();
    void environmentWinsOverLookup();
    void setterWinsOverEnvironment();

private:
    QByteArray m_oldEnvironment;
};

void TestWorkstation::init() {
    m_oldEnvironment = qgetenv("ZELGED_LOCAL_IP");
    qunsetenv("ZELGED_LOCAL_IP");
    // An empty string clears the override, which setterWinsOverEnvironment also relies on.
    setLocalIpAddressForTesting(QString());
}

void TestWorkstation::cleanup() {
    setLocalIpAddressForTesting(QString());
    if (m_oldEnvironment.isNull())
        qunsetenv("ZELGED_LOCAL_IP");
    else
        qputenv("ZELGED_LOCAL_IP", m_oldEnvironment);
}

void TestWorkstation::lookupGivesAnIpv4Address() {
    const QString ip = localIpAddress();
    QHostAddress address;
    QVERIFY2(address.setAddress(ip), qPrintable(ip));
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    // Only the last resort may be a loopback address, and then it is the one Windows would give.
    if (address.isLoopback()) QCOMPARE(ip, QStringLiteral("127.0.0.1"));
}

void TestWorkstation::environmentWinsOverLookup() {
    // The spaces around the value must be trimmed away.
    qputenv("ZELGED_LOCAL_IP", " 192.168.0.10 ");
    QCOMPARE(localIpAddress(), QStringLiteral("192.168.0.10"));
}

void TestWorkstation::setterWinsOverEnvironment() {
    qputenv("ZELGED_LOCAL_IP", "192.168.0.10");
    setLocalIpAddressForTesting(QStringLiteral("10.0.0.7"));
    QCOMPARE(localIpAddress(), QStringLiteral("10.0.0.7"));
    setLocalIpAddressForTesting(QString());
    QCOMPARE(localIpAddress(), QStringLiteral("192.168.0.10"));
}

QTEST_GUILESS_MAIN(TestWorkstation)
#include "tst_workstation.moc"
