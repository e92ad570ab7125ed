/*
 * Tests how the next process code is chosen. Each test fills a fresh capture workstation with
 * processes under given codes, then asks for the next code for an initial letter or for a day, and
 * checks either the exact string or that a ConversionError is thrown. `init` and `cleanup` run
 * around every test function and every data row, so codes from one row never reach the next. The
 * last test checks which category name gives which initial, and which categories are numbered at
 * save.
 */
#include "capture/processcodes.h"
#include "capturefixture.h"

#include <QtTest>

// Codes of processes created on the capture screen, read from PASTA on a real database.
class TestProcessCodes : public QObject {
    Q_OBJECT

    std::unique_ptr<CaptureWorkstation> w;

    // Every process gets the same arguments apart from its code, so only the codes can change the
    // result.
    void addCodes(const QStringList& codes) {
        for (const QString& code : codes)
            w->addProcess(code, 1, 9, QStringLiteral("03/2024"), QStringLiteral("X"));
    }

private slots:
    void init() { w = std::make_unique<CaptureWorkstation>(); }
    void cleanup() { w.reset(); }

    void nextProcessCode_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("expected");
        // No existing code starts with the initial, so numbering starts at 1, padded to seven
        // digits.
        QTest::newRow("none of the initial") << QStringList{"P0000007", "F0000003"} << "O"
                                             << "O0000001";
        // The highest number (41) wins over the last one inserted (40), giving 41 + 1 = 42.
        QTest::newRow("highest plus one") << QStringList{"O0000003", "O0000041", "O0000040"} << "O"
                                          << "O0000042";
        QTest::newRow("initial F") << QStringList{"F0000009", "O0000041"} << "F"
                                   << "F0000010";
        // 9999999 + 1 = 10000000 has eight digits and is written in full, not cut back to seven.
        QTest::newRow("number longer than seven digits is kept") << QStringList{"P9999999"} << "P"
                                                                 << "P10000000";
        // Only the seven characters after the initial are read: "P000001234" gives "0000012" = 12,
        // so the result is 13, padded to "P0000013".
        QTest::newRow("characters 2 to 8 only") << QStringList{"P000001234"} << "P"
                                                << "P0000013";
    }
    void nextProcessCode() {
        QFETCH(QStringList, existing);
        QFETCH(QString, initial);
        QFETCH(QString, expected);
        addCodes(existing);
        QCOMPARE(capture::NextProcessCode(w->connection(), initial.at(0)), expected);
    }

    // A code with the right initial whose number part is not numeric makes the whole call throw;
    // it is not skipped.
    void nextProcessCodeStopsOnACodeWithoutNumber() {
        addCodes({"P0000001", "PAG-XYZ"});
        QVERIFY_THROWS_EXCEPTION(capture::ConversionError,
                                 capture::NextProcessCode(w->connection(), QLatin1Char('P')));
    }

    void dailyProcessCode_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // Codes are the initial, then month and day, then a counter. D0419007 is another day and
        // P0420001 another initial, so the counter starts at 001.
        QTest::newRow("first of the day") << QStringList{"D0419007", "P0420001"} << "D0420001";
        // The highest counter of 2024-04-20 is 009, so the next is 010. D0421001 belongs to the
        // next day and is ignored.
        QTest::newRow("next of the day") << QStringList{"D0420001", "D0420009", "D0421001"} << "D0420010";
        // The counter in "D042012" is "12", two digits wide; 13 keeps that width, giving
        // "D042013".
        QTest::newRow("width follows the existing code") << QStringList{"D042012"} << "D042013";
    }
    void dailyProcessCode() {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        addCodes(existing);
        QCOMPARE(capture::DailyProcessCode(w->connection(), QLatin1Char('D'), QDate(2024, 4, 20)), expected);
    }

    void dailyProcessCodeStopsOnACodeWithoutNumber() {
        addCodes({"D0420ABC"});
        QVERIFY_THROWS_EXCEPTION(
            capture::ConversionError,
            capture::DailyProcessCode(w->connection(), QLatin1Char('D'), QDate(2024, 4, 20)));
    }

    // Every initial is the first letter of its category name. The "outros" case shows that
    // `numbersAtSave` compares names case-sensitively.
    void initials() {
        QCOMPARE(capture::codeInitial(QStringLiteral("FATURAS")), QChar('F'));
        QCOMPARE(capture::codeInitial(QStringLiteral("OUTROS")), QChar('O'));
        QCOMPARE(capture::codeInitial(QStringLiteral("FOLHA")), QChar('F'));
        QCOMPARE(capture::codeInitial(QStringLiteral("DIARIAS")), QChar('D'));
        QVERIFY(capture::numbersAtSave(QStringLiteral("FATURAS")));
        QVERIFY(capture::numbersAtSave(QStringLiteral("OUTROS")));
        QVERIFY(!capture::numbersAtSave(QStringLiteral("FOLHA")));
        QVERIFY(!capture::numbersAtSave(QStringLiteral("outros")));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestProcessCodes)
#include "tst_processcodes.moc"
