#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types `text` into `widget` one key press at a time, as a user would. QTest::keyClicks can type only the
// characters that have a Qt::Key of their own (it stops the test on "é", "ç", "ã"); the others are sent as
// key events that carry the character as their text, which is what a keyboard layout delivers for them.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
