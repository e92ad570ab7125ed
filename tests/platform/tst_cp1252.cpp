/*
 * Checks the cp1252 encoder, decoder and canEncode against each other. Sample texts must map to
 * known bytes and back, and all 256 byte values must survive a decode and re-encode. Characters
 * the code page lacks must make encode fail, be named in the error and leave the output empty.
 */
#include "platform/cp1252.h"

#include <QTest>

using namespace platform;

class TestCp1252 : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void everyByteSurvives();
    void refusesCharactersOutsideTheCodePage_data();
    void refusesCharactersOutsideTheCodePage();
};

void TestCp1252::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // The literal is split because a single "\xD5ES" would read the E as one more hex digit of the
    // escape.
    QTest::newRow("accented capitals") << QStringLiteral("LICITAÇÕES")
                                       << QByteArray("LICITA\xC7\xD5"
                                                     "ES");
    QTest::newRow("euro sign") << QStringLiteral("€") << QByteArray("\x80");
    QTest::newRow("typographic quotes and dash")
        << QStringLiteral("“Sí” – ok") << QByteArray("\x93S\xED\x94 \x96 ok");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCp1252::roundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QByteArray encoded;
    QString error;
    QVERIFY(cp1252::encode(text, encoded, &error));
    QCOMPARE(encoded, bytes);
    QVERIFY(error.isEmpty());
    QCOMPARE(cp1252::decode(bytes), text);
    QVERIFY(cp1252::canEncode(text));
}

// Each byte from 0 to 255 must decode to exactly one character and encode back unchanged, so
// decode never drops or merges bytes.
void TestCp1252::everyByteSurvives() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString decoded = cp1252::decode(all);
    QCOMPARE(decoded.size(), 256);
    QByteArray again;
    QVERIFY(cp1252::encode(decoded, again));
    QCOMPARE(again, all);
}

void TestCp1252::refusesCharactersOutsideTheCodePage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    QTest::newRow("Polish l") << QStringLiteral("Łódź ł") << QStringLiteral("\"Ł\" (U+0141)");
    // The emoji lies beyond U+FFFF, so the error must name its single code point, not its two
    // UTF-16 halves.
    QTest::newRow("emoji") << QStringLiteral("ok 😀") << QStringLiteral("\"😀\" (U+1F600)");
    QTest::newRow("Cyrillic") << QStringLiteral("Ж") << QStringLiteral("\"Ж\" (U+0416)");
}

void TestCp1252::refusesCharactersOutsideTheCodePage() {
    QFETCH(QString, text);
    QFETCH(QString, named);
    // The buffer starts non-empty to show that a failed encode clears it rather than leaving old
    // or partial bytes behind.
    QByteArray out("left over");
    QString error;
    QVERIFY(!cp1252::encode(text, out, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY(out.isEmpty());
    QVERIFY(!cp1252::canEncode(text));
}

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
