/*
 * Runs a table of file names and mask lists through platform::matchesMask, pinning down its
 * DOS-style rules. Case is ignored, accented letters included, and a mask must cover the whole
 * name. Star and question mark are the only wildcards, and a list splits on semicolons.
 */
#include "platform/winpath.h"

#include <QTest>

class TestMasks : public QObject {
    Q_OBJECT

private slots:
    void matchesMask_data();
    void matchesMask();
};

void TestMasks::matchesMask_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("masks");
    QTest::addColumn<bool>("matches");

    // Case folding goes both ways: the mask may be lower case and the name upper, or the reverse
    // as in the page-number row.
    QTest::newRow("extension, other case") << "FOTO.JPG"
                                           << "*.jpg" << true;
    QTest::newRow("longer extension") << "foto.jpeg"
                                      << "*.jpg" << false;
    // Matching is anchored at both ends: a mask that fits only a prefix or only a suffix of the
    // name fails.
    QTest::newRow("extension is anchored") << "a.txt"
                                           << "*.tx" << false;
    QTest::newRow("name is anchored") << "xa.txt"
                                      << "a*.txt" << false;
    QTest::newRow("star matches empty") << ".jpg"
                                        << "*.jpg" << true;
    // A question mark takes exactly one character, never zero or two, so ?.jpg rejects both .jpg
    // and ab.jpg.
    QTest::newRow("question mark, one letter") << "a.jpg"
                                               << "?.jpg" << true;
    QTest::newRow("question mark, two letters") << "ab.jpg"
                                                << "?.jpg" << false;
    QTest::newRow("question mark, none") << ".jpg"
                                         << "?.jpg" << false;
    QTest::newRow("page numbers") << "P0000123_0004.jpg"
                                  << "P0000123_????.JPG" << true;
    QTest::newRow("page numbers, too short") << "P0000123_004.jpg"
                                             << "P0000123_????.jpg" << false;
    // The stars must backtrack: in aXbXc.d each star takes one X, c and the dot match, and ? takes
    // d; in abcd against a*c the star can reach c but d is left over, so the match fails.
    QTest::newRow("several stars backtrack") << "aXbXc.d"
                                             << "a*b*c.?" << true;
    QTest::newRow("several stars fail") << "abcd"
                                        << "a*c" << false;
    QTest::newRow("list, second matches") << "scan.BMP"
                                          << "*.jpg;*.bmp" << true;
    // Blanks around items are trimmed and empty items are skipped, so ;;*.png; behaves like *.png.
    QTest::newRow("list with blanks") << "scan.bmp"
                                      << " *.jpg ; *.bmp " << true;
    QTest::newRow("list, none matches") << "scan.png"
                                        << "*.jpg;*.bmp" << false;
    QTest::newRow("list with empty items") << "scan.png"
                                           << ";;*.png;" << true;
    QTest::newRow("star dot star, with dot") << "a.b.c"
                                             << "*.*" << true;
    // *.* also matches names without any dot, and base.* matches base itself, while *. matches
    // only names that have no extension.
    QTest::newRow("star dot star, without dot") << "README"
                                                << "*.*" << true;
    QTest::newRow("name dot star, without extension") << "base"
                                                      << "base.*" << true;
    QTest::newRow("name dot star, other name") << "based"
                                               << "base.*" << false;
    QTest::newRow("star dot, without extension") << "LEIAME"
                                                 << "*." << true;
    QTest::newRow("star dot, with extension") << "LEIAME.TXT"
                                              << "*." << false;
    // Brackets carry no meaning, so doc[1].pdf matches only itself.
    QTest::newRow("brackets are literal") << "doc[1].pdf"
                                          << "doc[1].pdf" << true;
    QTest::newRow("brackets are not a class") << "doc1.pdf"
                                              << "doc[1].pdf" << false;
    QTest::newRow("accents ignore case") << "LICITAÇÕES.TXT"
                                         << "licitações.*" << true;
    QTest::newRow("hidden name") << ".oculto"
                                 << "*" << true;
    QTest::newRow("exact name") << "GED.FDB"
                                << "ged.fdb" << true;
    // A mask list that is empty or holds only blanks and separators matches nothing.
    QTest::newRow("empty mask list") << "abc"
                                     << "" << false;
    QTest::newRow("blank mask list") << "abc"
                                     << " ; " << false;
}

void TestMasks::matchesMask() {
    QFETCH(QString, name);
    QFETCH(QString, masks);
    QFETCH(bool, matches);
    QCOMPARE(platform::matchesMask(name, masks), matches);
}

QTEST_GUILESS_MAIN(TestMasks)
#include "tst_masks.moc"
