/*
 * Tests the progress dialog TfrmMsgProcess together with the global accessor frmMsgProcess().
 * Showing the dialog makes it the current one, resets its label, hides its bar and zeroes its
 * counters, and disables the other visible windows. Closing or deleting it re-enables those
 * windows and clears the current one. open() replaces any earlier dialog with a new one. Step()
 * raises a count and sets the bar to that count as a rounded percentage of the total. Tests may
 * leave a dialog open, so cleanup() closes it and flushes deferred deletes before the next test.
 */
#include "shell/msgprocess.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include <memory>

class TestMsgProcess : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void showSetsUp();
    void disablesOtherWindowsUntilClosed();
    void deletedWithoutCloseReenables();
    void openClosesThePreviousOne();
    void userCannotCloseIt();
    void step_data();
    void step();
    void stepWithoutTotalKeepsPosition();
    void setMessageShowsText();

private:
    // Runs the pending DeferredDelete events right away, so a dialog closed with closeDialog() is
    // destroyed before the test checks its QPointer.
    static void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Some tests, such as userCannotCloseIt, end with the dialog still up and other windows disabled;
// closing it here re-enables them so later tests start clean.
void TestMsgProcess::cleanup() {
    if (TfrmMsgProcess* dlg = frmMsgProcess()) dlg->closeDialog();
    deleteClosed();
}

void TestMsgProcess::showSetsUp() {
    // A QPointer lets the test see the dialog destroyed after closeDialog() without owning it.
    QPointer<TfrmMsgProcess> dlg = new TfrmMsgProcess;
    // The total is set before showDialog() to prove that showing resets it to zero (checked
    // below), just as it replaces the label text set by the constructor.
    dlg->setTotal(9);
    QCOMPARE(dlg->LabelMensagem->text(), QStringLiteral("Aguarde Processando Arquivo . . . . . ."));
    dlg->showDialog();
    QCOMPARE(frmMsgProcess(), dlg.data());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Processamento"));
    QCOMPARE(dlg->size(), QSize(448, 31));
    QVERIFY(dlg->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(dlg->LabelMensagem->text(), QStringLiteral("Aguarde! Lendo base de dados..."));
    QCOMPARE(dlg->LabelMensagem->geometry().topLeft(), QPoint(24, 7));
    QCOMPARE(dlg->ProgressBar1->geometry(), QRect(222, 6, 198, 14));
    QVERIFY(dlg->ProgressBar1->isHidden());
    QCOMPARE(dlg->ProgressBar1->minimum(), 0);
    QCOMPARE(dlg->ProgressBar1->maximum(), 100);
    QCOMPARE(dlg->ProgressBar1->value(), 0);
    QCOMPARE(dlg->total(), 0);
    QCOMPARE(dlg->count(), 0);

    dlg->closeDialog();
    QVERIFY(!dlg->isVisible());
    QCOMPARE(frmMsgProcess(), nullptr);
    deleteClosed();
    QVERIFY(dlg.isNull());
}

void TestMsgProcess::disablesOtherWindowsUntilClosed() {
    // hidden is never shown and must stay enabled; alreadyDisabled must still be disabled after
    // close, so only windows the dialog itself disabled are restored.
    QWidget screen, alreadyDisabled, hidden;
    screen.show();
    alreadyDisabled.show();
    alreadyDisabled.setEnabled(false);

    TfrmMsgProcess* dlg = TfrmMsgProcess::open();
    QVERIFY(dlg->isVisible());
    QVERIFY(dlg->isEnabled());
    QVERIFY(!screen.isEnabled());
    QVERIFY(!alreadyDisabled.isEnabled());

    dlg->closeDialog();
    QVERIFY(screen.isEnabled());
    QVERIFY(!alreadyDisabled.isEnabled());
    QVERIFY(hidden.isEnabled());
}

// Destroying the dialog without closeDialog() must still re-enable the screen and clear the
// current dialog.
void TestMsgProcess::deletedWithoutCloseReenables() {
    QWidget screen;
    screen.show();
    auto dlg = std::make_unique<TfrmMsgProcess>();
    dlg->showDialog();
    QVERIFY(!screen.isEnabled());
    dlg.reset();
    QVERIFY(screen.isEnabled());
    QCOMPARE(frmMsgProcess(), nullptr);
}

void TestMsgProcess::openClosesThePreviousOne() {
    QWidget screen;
    screen.show();
    QPointer<TfrmMsgProcess> first = TfrmMsgProcess::open();
    TfrmMsgProcess* second = TfrmMsgProcess::open(QStringLiteral("Aguarde... Importando"));
    // The first dialog may already be gone or only hidden; either way it is no longer on screen.
    QVERIFY(first.isNull() || !first->isVisible());
    QCOMPARE(frmMsgProcess(), second);
    QCOMPARE(second->LabelMensagem->text(), QStringLiteral("Aguarde... Importando"));
    QVERIFY(!screen.isEnabled());
    second->closeDialog();
    QVERIFY(screen.isEnabled());
    deleteClosed();
    QVERIFY(first.isNull());
}

void TestMsgProcess::userCannotCloseIt() {
    QWidget screen;
    screen.show();
    TfrmMsgProcess* dlg = TfrmMsgProcess::open();
    // close() returns false: the dialog refuses a close request, so only closeDialog() can end it.
    QVERIFY(!dlg->close());
    QVERIFY(dlg->isVisible());
    QVERIFY(!screen.isEnabled());
}

void TestMsgProcess::step_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("thirds") << 3 << QList<int>{33, 67, 100};
    // Eighths show the rounding: 1/8 is 12.5 and becomes 12, 3/8 is 37.5 and becomes 38, 5/8 is
    // 62.5 and becomes 62, 7/8 is 87.5 and becomes 88 (halves go to the even number). The last row
    // shows that steps past the total stay at 100.
    QTest::newRow("eighths, halves to even") << 8 << QList<int>{12, 25, 38, 50, 62, 75, 88, 100};
    QTest::newRow("one item") << 1 << QList<int>{100};
    QTest::newRow("more steps than announced") << 2 << QList<int>{50, 100, 100};
}

void TestMsgProcess::step() {
    QFETCH(int, total);
    QFETCH(QList<int>, positions);
    TfrmMsgProcess* dlg = TfrmMsgProcess::open();
    dlg->setTotal(total);
    dlg->ProgressBar1->setVisible(true);
    QList<int> seen;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        dlg->Step();
        seen << dlg->ProgressBar1->value();
    }
    QCOMPARE(seen, positions);
    QCOMPARE(dlg->count(), int(positions.size()));
    QCOMPARE(dlg->total(), total);
}

// The total is left at zero, so no percentage can be derived; the count still rises but the bar
// stays at 0.
void TestMsgProcess::stepWithoutTotalKeepsPosition() {
    TfrmMsgProcess* dlg = TfrmMsgProcess::open();
    dlg->Step();
    QCOMPARE(dlg->count(), 1);
    QCOMPARE(dlg->ProgressBar1->value(), 0);
}

void TestMsgProcess::setMessageShowsText() {
    TfrmMsgProcess* dlg = TfrmMsgProcess::open();
    // Each new message replaces the label text; after 500 calls only the last one shows.
    for (int i = 1; i <= 500; ++i)
        dlg->setMessage(QStringLiteral("Aguarde... P%1").arg(i));
    QCOMPARE(dlg->LabelMensagem->text(), QStringLiteral("Aguarde... P500"));
}

QTEST_MAIN(TestMsgProcess)
#include "tst_msgprocess.moc"
