#pragma once

#include <QString>
#include <QtTest>

// Types `text` into `widget` key by key, as a clerk would. QTest::keyClicks knows ASCII keys only; an
// accented letter ("é", "ç") is sent as the text of a key the keyboard has no code for, as an input method
// delivers it.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
