#include "shell/maskinput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>

namespace {

// 42 is "*"; the style's own password character differs between styles. A sheet of bare declarations
// takes one more declaration, a sheet of rules one more rule.
QString withAsterisk(const QString& sheet) {
    if (sheet.contains(QLatin1String("lineedit-password-character"))) return sheet;
    if (sheet.contains(QLatin1Char('{')))
        return sheet + QStringLiteral("\nQLineEdit { lineedit-password-character: 42; }");
    QString result = sheet.trimmed();
    if (!result.isEmpty() && !result.endsWith(QLatin1Char(';'))) result += QLatin1Char(';');
    return result + QStringLiteral(" lineedit-password-character: 42;");
}

} // namespace

void postMaskInput(QObject* screen) {
    if (screen) QCoreApplication::postEvent(screen, new QEvent(MaskInputEvent));
}

bool handleMaskInput(QEvent* e) {
    if (!e || e->type() != MaskInputEvent) return false;
    QWidget* top = QApplication::activeModalWidget();
    if (!top) top = QApplication::activeWindow();
    if (!top) return true;
    QList<QLineEdit*> edits = top->findChildren<QLineEdit*>();
    if (auto* edit = qobject_cast<QLineEdit*>(top)) edits.append(edit);
    for (QLineEdit* edit : std::as_const(edits)) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(withAsterisk(edit->styleSheet()));
        edit->update();
    }
    return true;
}
