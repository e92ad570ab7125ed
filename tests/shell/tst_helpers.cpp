/*
 * Checks two shell helpers against the real system. RunAndWait blocks until the child ends, and
 * returns false for a program that does not exist. RoundPanel gives a widget a mask that keeps its
 * middle and the points just inside its edges but cuts away all four corners, and it accepts a
 * null widget.
 */
#include "shell/helpers.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void runAndWait();
    void roundPanel();
};

void TestHelpers::runAndWait() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The arguments travel as one string with a leading space, and the shell sleeps 0.2 s before
    // touching this marker.
    const QString marker = dir.filePath(QStringLiteral("ran"));
    // It waits: the file exists as soon as the call returns.
    QVERIFY(
        RunAndWait(QStringLiteral("/bin/sh"), QStringLiteral(" -c \"sleep 0.2; touch %1\"").arg(marker), 0));
    QVERIFY(QFile::exists(marker));
    QVERIFY(RunAndWait(QStringLiteral("/bin/true"), QString(), 1));
    QVERIFY(!RunAndWait(dir.filePath(QStringLiteral("no-such-program")), QString(), 0));
}

void TestHelpers::roundPanel() {
    QWidget panel;
    panel.resize(200, 100);
    RoundPanel(&panel);
    const QRegion mask = panel.mask();
    QVERIFY(!mask.isEmpty());
    // The mask stays inside the 200 by 100 rectangle yet covers points one pixel in from the top
    // and left edges at mid-length, so only the corners are rounded off.
    QVERIFY(panel.rect().contains(mask.boundingRect()));
    QVERIFY(mask.contains(QPoint(100, 50)));
    QVERIFY(mask.contains(QPoint(100, 1)));
    QVERIFY(mask.contains(QPoint(1, 50)));
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99)})
        QVERIFY2(!mask.contains(corner),
                 qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
    RoundPanel(nullptr); // nothing to round
}

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
