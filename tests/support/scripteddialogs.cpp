/*
 * Implements the scripted Dialogs declared in the header. Each method first appends its log line,
 * then records the caption and default where it has them, and finally takes the next answer from
 * its own queue, front first. openFile, saveFile, saveFileAs and chooseFolder share one file queue
 * through nextFile.
 */
#include "scripteddialogs.h"

void ScriptedDialogs::message(const QString& text) {
    log << QStringLiteral("message: ") + text;
}

bool ScriptedDialogs::confirm(const QString& text, const QString& caption, bool defaultNo) {
    log << QStringLiteral("confirm: ") + text;
    lastCaption = caption;
    lastDefaultNo = defaultNo;
    // An unscripted confirm answers Yes.
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

// Uses the same "message: " prefix as message(), so the log alone does not tell the two apart. It
// always answers OK and resets lastDefaultNo to false.
bool ScriptedDialogs::messageOkCancel(const QString& text, const QString& caption) {
    log << QStringLiteral("message: ") + text;
    lastCaption = caption;
    lastDefaultNo = false;
    return true;
}

bool ScriptedDialogs::input(const QString& caption, const QString& prompt, QString& value) {
    log << QStringLiteral("input: ") + prompt;
    inputCaptions << caption;
    // A queued std::nullopt and an empty queue both mean Cancel, and in both cases value is left
    // unchanged.
    const std::optional<QString> answer = inputAnswers.isEmpty() ? std::nullopt : inputAnswers.takeFirst();
    if (!answer) return false;
    value = *answer;
    return true;
}

void ScriptedDialogs::error(const QString& text) {
    log << QStringLiteral("error: ") + text;
}

QString ScriptedDialogs::openFile(const QString& caption, const QString&, const QString&) {
    log << QStringLiteral("openFile: ") + caption;
    return nextFile();
}

QString ScriptedDialogs::saveFile(const QString& caption, const QString&, const QString&) {
    log << QStringLiteral("saveFile: ") + caption;
    return nextFile();
}

QString ScriptedDialogs::saveFileAs(const QString& caption, const QString&, const QString&,
                                    int& filterIndex) {
    log << QStringLiteral("saveFile: ") + caption;
    // filterIndex is overwritten only when a filter answer is queued; otherwise the caller's index
    // stays as it was.
    if (!filterAnswers.isEmpty()) filterIndex = filterAnswers.takeFirst();
    return nextFile();
}

QString ScriptedDialogs::chooseFolder(const QString& caption, const QString&) {
    log << QStringLiteral("chooseFolder: ") + caption;
    return nextFile();
}

// Returns an empty string on an empty queue, which callers treat as Cancel.
QString ScriptedDialogs::nextFile() {
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}
