/*
 * Thin helpers over the platform process call and Qt widgets: one maps the numeric show mode onto
 * the platform's own, one clips a panel to a rounded rectangle, and one keeps a line edit upper
 * case.
 */
#include "shell/helpers.h"

#include "platform/process.h"

#include <QLineEdit>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

bool RunAndWait(const QString& program, const QString& arguments, int showMode) {
    return platform::runAndWait(program, arguments,
                                showMode == 0 ? platform::ShowMode::Hidden : platform::ShowMode::Normal);
}

void RoundPanel(QWidget* panel) {
    if (!panel) return;
    QPainterPath path;
    // A 20 x 20 corner ellipse is a corner radius of 10.
    path.addRoundedRect(QRectF(panel->rect()), 10, 10);
    panel->setMask(QRegion(path.toFillPolygon().toPolygon()));
    panel->update();
}

void UpperCaseWhileTyping(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        // Returning when nothing changed avoids a needless setText; setText itself does not emit
        // textEdited, so the handler does not run again on its own change.
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}
