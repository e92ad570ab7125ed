/*
 * Data-driven tests of the text helpers. In each pair of slots, the _data slot adds named columns
 * and rows, and the matching slot fetches them by name and compares the helper's result.
 * initTestCase switches the default locale to US English first, so that the Brazilian separators
 * expected here must come from the helpers themselves and not from the machine's locale.
 */
#include "text/helpers.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

class TestTextHelpers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void padZeros_data();
    void padZeros();
    void removeChar_data();
    void removeChar();
    void lastPos_data();
    void lastPos();
    void replaceChar_data();
    void replaceChar();
    void roundHalfEven_data();
    void roundHalfEven();
    void formatNumber_data();
    void formatNumber();
};

void TestTextHelpers::initTestCase() {
    // A machine whose own separators are the other way round: the results must stay Brazilian.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Confirms the locale switch took effect: 1234.5 shows as "1,234.50", with US separators.
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
}

void TestTextHelpers::padZeros_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // The text is trimmed and then left-padded with zeros: " 7 " becomes "7" and then "0007".
    // Empty or all-blank text gives "", and longer text is not cut.
    QTest::newRow("blanks around") << " 7 " << 4 << "0007";
    QTest::newRow("empty") << "" << 4 << "";
    QTest::newRow("all blank") << "    " << 4 << "";
    QTest::newRow("longer than width") << "12345" << 4 << "12345";
    QTest::newRow("exact width") << "1234" << 4 << "1234";
    QTest::newRow("zero width") << "7" << 0 << "7";
    // Only the outer blanks go: " a b " trims to "a b" (3 characters), which is padded to 5 as
    // "00a b".
    QTest::newRow("inner blank kept") << " a b " << 5 << "00a b";
}

void TestTextHelpers::padZeros() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(PadZeros(text, width), expected);
}

void TestTextHelpers::removeChar_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("c");
    QTest::addColumn<QString>("expected");
    QTest::newRow("server prefix") << " 192.168.0.1: " << QChar(':') << "192.168.0.1";
    QTest::newRow("every occurrence") << "02.01.003" << QChar('.') << "0201003";
    QTest::newRow("trimmed before") << " a b " << QChar(' ') << "ab";
    QTest::newRow("absent") << "abc" << QChar('x') << "abc";
    QTest::newRow("empty") << "" << QChar('x') << "";
}

void TestTextHelpers::removeChar() {
    QFETCH(QString, text);
    QFETCH(QChar, c);
    QFETCH(QString, expected);
    QCOMPARE(RemoveChar(text, c), expected);
}

void TestTextHelpers::lastPos_data() {
    QTest::addColumn<QChar>("c");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // The position is 1-based and 0 means absent: in "C:\A\B.pdf" the last backslash sits at index
    // 4, so 5 is expected.
    QTest::newRow("backslash in path") << QChar('\\') << "C:\\A\\B.pdf" << 5;
    QTest::newRow("absent") << QChar('\\') << "abc" << 0;
    QTest::newRow("empty text") << QChar('a') << "" << 0;
    QTest::newRow("first and only") << QChar('a') << "a" << 1;
    QTest::newRow("last character") << QChar('.') << "a.b." << 4;
}

void TestTextHelpers::lastPos() {
    QFETCH(QChar, c);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(LastPos(c, text), expected);
}

void TestTextHelpers::replaceChar_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("c");
    QTest::addColumn<QChar>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("slashes") << "C:/A/B" << QChar('/') << QChar('\\') << "C:\\A\\B";
    QTest::newRow("every one") << "aaa" << QChar('a') << QChar('b') << "bbb";
    QTest::newRow("absent") << "xyz" << QChar('a') << QChar('b') << "xyz";
    // Unlike RemoveChar, blanks are not trimmed here.
    QTest::newRow("blanks kept") << " a " << QChar('a') << QChar('b') << " b ";
    QTest::newRow("empty") << "" << QChar('a') << QChar('b') << "";
}

void TestTextHelpers::replaceChar() {
    QFETCH(QString, text);
    QFETCH(QChar, c);
    QFETCH(QChar, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceChar(text, c, replacement), expected);
}

void TestTextHelpers::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");
    // Exact halves go to the even neighbour (0.5→0, 2.5→2, 3.5→4), and negatives behave the same
    // way.
    QTest::newRow("0.5") << 0.5 << qint64(0);
    QTest::newRow("1.5") << 1.5 << qint64(2);
    QTest::newRow("2.5") << 2.5 << qint64(2);
    QTest::newRow("3.5") << 3.5 << qint64(4);
    QTest::newRow("-0.5") << -0.5 << qint64(0);
    QTest::newRow("-1.5") << -1.5 << qint64(-2);
    QTest::newRow("-2.5") << -2.5 << qint64(-2);
    // Values that are not exact halves round to the nearest integer as usual.
    QTest::newRow("just below half") << 2.4999999 << qint64(2);
    QTest::newRow("just above half") << 2.5000001 << qint64(3);
    QTest::newRow("negative above half") << -2.6 << qint64(-3);
    QTest::newRow("one third") << 100.0 / 3 << qint64(33);
    QTest::newRow("two thirds") << 200.0 / 3 << qint64(67);
    QTest::newRow("integer") << 7.0 << qint64(7);
    QTest::newRow("large") << 1e18 << qint64(1000000000000000000);
    // Out-of-range values clamp to the qint64 limits, and NaN gives 0.
    QTest::newRow("beyond range") << 1e300 << std::numeric_limits<qint64>::max();
    QTest::newRow("below range") << -1e300 << std::numeric_limits<qint64>::min();
    QTest::newRow("nan") << std::nan("") << qint64(0);
}

void TestTextHelpers::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(qint64, expected);
    QCOMPARE(RoundHalfEven(value), expected);
}

void TestTextHelpers::formatNumber_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("width");
    QTest::addColumn<QChar>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const QChar d('D'), e('E'), c('C');
    // In mode D the number is right-aligned to the width, with '.' between thousands and ','
    // before decimals: "1.234" is 5 characters, so 15 blanks make up 20.
    QTest::newRow("D count") << 0 << 20 << d << 1234.0 << QString(15, ' ') + "1.234";
    QTest::newRow("D zero count") << 0 << 20 << d << 0.0 << QString(19, ' ') + "0";
    QTest::newRow("D amount") << 2 << 12 << d << 1234.5 << "    1.234,50";
    QTest::newRow("D millions") << 2 << 12 << d << 1234567.891 << "1.234.567,89";
    // A result wider than the width is kept whole and not cut.
    QTest::newRow("D wider than width") << 2 << 12 << d << 12345678.9 << "12.345.678,90";
    QTest::newRow("D negative") << 2 << 12 << d << -1234.56 << "   -1.234,56";
    QTest::newRow("D negative millions") << 2 << 12 << d << -1234567.891 << "-1.234.567,89";
    QTest::newRow("D no padding") << 2 << 2 << d << 0.5 << "0,50";
    // The double nearest 2.675 lies just below it, yet "2,68" is expected; the same holds for
    // 1.005, which gives "1,01".
    QTest::newRow("D amount half up") << 2 << 12 << d << 2.675 << "        2,68";
    QTest::newRow("D binary just below half") << 2 << 0 << d << 1.005 << "1,01";
    // 999.995 rounds up to 1000,00, which adds a thousands group: "1.000,00" is 8 characters plus
    // 4 blanks, making 12.
    QTest::newRow("D carry into thousands") << 2 << 12 << d << 999.995 << "    1.000,00";
    // A negative value that rounds to zero shows no minus sign.
    QTest::newRow("D negative rounds to zero") << 2 << 0 << d << -0.001 << "0,00";
    QTest::newRow("D three decimals") << 3 << 0 << d << 1234567.125 << "1.234.567,125";
    QTest::newRow("D hundreds") << 0 << 0 << d << 999.0 << "999";
    QTest::newRow("D quadrillion") << 0 << 0 << d << 1e15 << "1.000.000.000.000.000";
    QTest::newRow("D small fraction") << 4 << 0 << d << 0.00015 << "0,0002";
    // In mode E the width is ignored and no padding is added. Decimals 1 shows one decimal, and
    // any other count shows two (see the decimals-0 row).
    QTest::newRow("E one decimal") << 1 << 0 << e << 1234.56 << "1.234,6";
    QTest::newRow("E one decimal below one") << 1 << 30 << e << 0.05 << "0,1";
    QTest::newRow("E two decimals") << 2 << 30 << e << 1234.5 << "1.234,50";
    QTest::newRow("E other decimals are two") << 0 << 0 << e << 1234567.0 << "1.234.567,00";
    QTest::newRow("E negative") << 2 << 0 << e << -0.5 << "-0,50";
    // In mode C blanks are added before the number only: "1.234,56" is 8 characters, so width 12
    // leaves 4 spare columns and 2 blanks precede it. Width 13 gives 3 blanks and width 11 gives
    // 1.
    QTest::newRow("C centred") << 2 << 12 << c << 1234.56 << "  1.234,56";
    QTest::newRow("C small amount") << 2 << 20 << c << 5.0 << QString(8, ' ') + "5,00";
    QTest::newRow("C half to even down") << 2 << 13 << c << 1234.56 << "   1.234,56";
    QTest::newRow("C half to even up") << 2 << 11 << c << 1234.56 << " 1.234,56";
    // Mode C always shows two decimals, whatever decimals is.
    QTest::newRow("C one decimal still shows two") << 1 << 12 << c << 1234.56 << "  1.234,56";
    QTest::newRow("C narrower than amount") << 2 << 5 << c << 1234.56 << "1.234,56";
    QTest::newRow("C negative") << 2 << 12 << c << -12.5 << "   -12,50";
    // Only upper-case D, E and C are recognised; any other mode gives an empty string.
    QTest::newRow("unknown mode") << 2 << 12 << QChar('X') << 1234.5 << "";
    QTest::newRow("lower-case mode") << 2 << 12 << QChar('d') << 1234.5 << "";
}

void TestTextHelpers::formatNumber() {
    QFETCH(int, decimals);
    QFETCH(int, width);
    QFETCH(QChar, mode);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // decimals and width are narrowed to quint8 for the call.
    QCOMPARE(FormatNumber(quint8(decimals), quint8(width), mode, value), expected);
}

QTEST_MAIN(TestTextHelpers)
#include "tst_helpers.moc"
