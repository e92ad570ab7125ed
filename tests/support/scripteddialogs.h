#pragma once

#include "shell/dialogs.h"

#include <QList>
#include <QStringList>
#include <optional>

// A Dialogs service for tests: nothing is shown. Every call appends one line to `log`:
//   "message: <text>"       "confirm: <text>"        "input: <prompt>"      "error: <text>"
//   "openFile: <caption>"   "saveFile: <caption>"    "chooseFolder: <caption>"
// and answers come from the queues, first in first out:
//   confirm       takes confirmAnswers; an empty queue answers Yes (true);
//   input         takes inputAnswers: a text is typed and OK pressed (value replaced, true), std::nullopt
//                 or an empty queue is Cancel (value untouched, false);
//   openFile, saveFile, chooseFolder take fileAnswers; an empty queue is Cancel ("");
//   saveFileAs also takes filterAnswers (the filter left selected); an empty queue keeps the one given.
//
//   ScriptedDialogsScope dialogs;                  // installed until the end of the scope
//   dialogs->confirmAnswers = {false};
//   dialogs->inputAnswers = {QStringLiteral("P231")};
//   ... run the screen ...
//   QCOMPARE(dialogs->log, QStringList{"confirm: Deseja excluir?", "input: Senha:"});
class ScriptedDialogs : public Dialogs {
public:
    QStringList log;
    QList<bool> confirmAnswers;
    QList<std::optional<QString>> inputAnswers;
    QStringList fileAnswers;
    // The caption and default button of the last confirm or OK/Cancel box.
    QString lastCaption;
    bool lastDefaultNo = false;
    // The caption of every input prompt, in order.
    QStringList inputCaptions;
    QList<int> filterAnswers;

    void message(const QString& text) override;
    bool confirm(const QString& text, const QString& caption = {}, bool defaultNo = false) override;
    // Logged as "message: <text>"; answers OK.
    bool messageOkCancel(const QString& text, const QString& caption) override;
    bool input(const QString& caption, const QString& prompt, QString& value) override;
    void error(const QString& text) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    QString saveFileAs(const QString& caption, const QString& folder, const QString& filter,
                       int& filterIndex) override;

private:
    QString nextFile();
};

// Installs a ScriptedDialogs for its lifetime and restores the real dialogs afterwards.
class ScriptedDialogsScope {
public:
    ScriptedDialogsScope() { Dialogs::install(&dialogs); }
    ~ScriptedDialogsScope() { Dialogs::install(nullptr); }
    ScriptedDialogsScope(const ScriptedDialogsScope&) = delete;
    ScriptedDialogsScope& operator=(const ScriptedDialogsScope&) = delete;

    ScriptedDialogs* operator->() { return &dialogs; }
    ScriptedDialogs dialogs;
};
