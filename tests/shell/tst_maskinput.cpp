#include "shell/dialogs.h"
#include "shell/maskinput.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// A screen that asks for passwords: its event() hands the mask-input event on.
class Screen : public QWidget {
public:
    int maskEvents = 0;

protected:
    bool event(QEvent* e) override {
        if (handleMaskInput(e)) {
            ++maskEvents;
            return true;
        }
        return QWidget::event(e);
    }
};

// What the prompt showed while the operator typed.
struct Seen {
    bool found = false;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString displayed;
};

} // namespace

class TestMaskInput : public QObject {
    Q_OBJECT
private slots:
    void eventNumber();
    void otherEventsPassThrough();
    void promptShowsAsterisks_data();
    void promptShowsAsterisks();
};

void TestMaskInput::eventNumber() {
    QCOMPARE(WM_MASKINPUT, 0x400 + 123);
    QCOMPARE(int(MaskInputEvent), int(QEvent::User) + 123);
}

void TestMaskInput::otherEventsPassThrough() {
    QEvent other(QEvent::User);
    QVERIFY(!handleMaskInput(&other));
    QVERIFY(!handleMaskInput(nullptr));
}

void TestMaskInput::promptShowsAsterisks_data() {
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("typed");
    QTest::newRow("masked") << true << "P231";
    QTest::newRow("plain") << false << "P231";
}

void TestMaskInput::promptShowsAsterisks() {
    QFETCH(bool, masked);
    QFETCH(QString, typed);

    Screen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    // Posted before the prompt opens, as a screen does; the prompt's own loop delivers it.
    if (masked) postMaskInput(&screen);
    Seen seen;
    // The operator types once the prompt is up (a zero timer is delivered after the event posted above).
    QTimer::singleShot(0, this, [&] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!prompt) return;
        if (auto* edit = prompt->findChild<QLineEdit*>()) {
            edit->clear();
            QTest::keyClicks(edit, typed);
            seen.found = true;
            seen.echo = edit->echoMode();
            seen.displayed = edit->displayText();
        }
        prompt->accept();
    });

    QString value = QStringLiteral("anterior");
    QtDialogs dialogs;
    QVERIFY(dialogs.input(QStringLiteral("Senha"), QStringLiteral("Informe a senha:"), value));

    QVERIFY(seen.found);
    QCOMPARE(value, typed);
    QCOMPARE(screen.maskEvents, masked ? 1 : 0);
    QCOMPARE(seen.echo, masked ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(seen.displayed, masked ? QString(typed.size(), QLatin1Char('*')) : typed);
}

QTEST_MAIN(TestMaskInput)
#include "tst_maskinput.moc"
