/*
 * Routes the program's message boxes, questions, text input and file choosers through a
 * replaceable Dialogs object. instance returns the object given to install, or else a QtDialogs
 * that shows Qt's standard dialogs. Every Qt dialog here takes dialogParent as its parent, and the
 * message boxes are all shown through runBox.
 */
#include "shell/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Set by install; while it is null, instance hands out the built-in QtDialogs.
Dialogs* installed = nullptr;

// Over the topmost window that takes input. A disabled window (one the processing dialog disabled)
// would pass its state on to the box and leave it unanswerable, so then the box stands alone.
QWidget* dialogParent() {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    return parent && parent->isEnabled() ? parent : nullptr;
}

// An empty caption falls back to the application's display name.
QString orTitle(const QString& caption) {
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

int runBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, orTitle(caption), text, buttons, dialogParent());
    box.setDefaultButton(defaultButton);
    // The Portuguese captions of the buttons, whatever translations are loaded.
    if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("&Sim"));
    if (QAbstractButton* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("&Não"));
    // Returns exec's result, which is the StandardButton that closed the box.
    return box.exec();
}

} // namespace

Dialogs& Dialogs::instance() {
    // Created on the first call and kept for the rest of the program, even while another object is
    // installed.
    static QtDialogs real;
    return installed ? *installed : real;
}

void Dialogs::install(Dialogs* dialogs) {
    // Not owned. install(nullptr) returns to the Qt dialogs.
    installed = dialogs;
}

void QtDialogs::message(const QString& text) {
    runBox(QMessageBox::NoIcon, {}, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::confirm(const QString& text, const QString& caption, bool defaultNo) {
    return runBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                  defaultNo ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

// Default for implementations without a two-button box: shows the text through message and always
// answers Ok.
bool Dialogs::messageOkCancel(const QString& text, const QString&) {
    message(text);
    return true;
}

bool QtDialogs::messageOkCancel(const QString& text, const QString& caption) {
    return runBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                  QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtDialogs::input(const QString& caption, const QString& prompt, QString& value) {
    // A real modal dialog with its own event loop: a posted WM_MASKINPUT reaches the calling screen
    // while it runs.
    QInputDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancelling leaves value untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue();
    return true;
}

void QtDialogs::error(const QString& text) {
    runBox(QMessageBox::Critical, {}, text, QMessageBox::Ok, QMessageBox::Ok);
}

QString QtDialogs::openFile(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(dialogParent(), caption, folder, filter);
}

QString QtDialogs::saveFile(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getSaveFileName(dialogParent(), caption, folder, filter);
}

QString QtDialogs::saveFileAs(const QString& caption, const QString& folder, const QString& filter,
                              int& filterIndex) {
    const QStringList filters = filter.split(QStringLiteral(";;"));
    QString selected = filters.value(filterIndex);
    const QString chosen = QFileDialog::getSaveFileName(dialogParent(), caption, folder, filter, &selected);
    // filterIndex is updated only when a file was chosen and the selected filter is one of the
    // list; cancelling leaves it as it was.
    if (!chosen.isEmpty() && filters.contains(selected)) filterIndex = int(filters.indexOf(selected));
    return chosen;
}

QString QtDialogs::chooseFolder(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
}
