/*
 * Checks platform::shortDateIsValid against chosen locales, and platform::systemShortDateIsValid
 * against the system locale and today's date. The rows show which short formats pass: pt_BR's
 * day/month/four-digit-year form passes, while en_US, which drops leading zeros and shortens the
 * year, fails.
 */
#include "platform/shortdate.h"

#include <QTest>

class TestShortDate : public QObject {
    Q_OBJECT

private slots:
    void shortDateIsValid_data();
    void shortDateIsValid();
    void systemCheckUsesSystemLocaleAndToday();
};

void TestShortDate::shortDateIsValid_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("valid");

    QTest::newRow("pt_BR, 5 March") << "pt_BR" << QDate(2026, 3, 5) << true;
    QTest::newRow("pt_BR, 31 December") << "pt_BR" << QDate(2024, 12, 31) << true;
    QTest::newRow("en_US drops leading zeros") << "en_US" << QDate(2026, 3, 5) << false;
    QTest::newRow("en_US with two-digit year") << "en_US" << QDate(2024, 12, 31) << false;
}

void TestShortDate::shortDateIsValid() {
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(bool, valid);
    const QLocale chosen(locale);
    // The failure message prints the date as the chosen locale formats it, so a failing row shows
    // the exact string that was judged.
    QVERIFY2(platform::shortDateIsValid(chosen, date) == valid,
             qPrintable(chosen.toString(date, QLocale::ShortFormat)));
}

void TestShortDate::systemCheckUsesSystemLocaleAndToday() {
    // The expected value recomputes the rule directly: today's date in the system locale's short
    // format must be exactly ten characters long.
    QCOMPARE(platform::systemShortDateIsValid(),
             QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).size() == 10);
}

QTEST_GUILESS_MAIN(TestShortDate)
#include "tst_shortdate.moc"
