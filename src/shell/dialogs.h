#pragma once

#include <QString>

// The one way to every message box, Yes/No confirmation, input prompt and file chooser. The program uses
// QtDialogs (the real Qt dialogs); tests install a scripted one (tests/support/scripteddialogs.h) that
// records each call and answers from queues, so screens run offscreen without blocking.
//
// Folders given and paths returned are native paths; the caller converts from and to the Windows form.
// Captions left empty show the application's display name (the application title).
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The installed service; QtDialogs unless a test installed another.
    static Dialogs& instance();
    // Installs `dialogs` (not owned); nullptr restores QtDialogs.
    static void install(Dialogs* dialogs);

    // Plain message box (no icon, an OK button), captioned with the application title.
    virtual void message(const QString& text) = 0;
    // Yes/No box with the question icon; true for Yes. `defaultNo` makes No the default button.
    virtual bool confirm(const QString& text, const QString& caption = {}, bool defaultNo = false) = 0;
    // A box with its own caption and the buttons OK and Cancel; true for OK. Services that do not replace
    // it show the plain message box instead (a scripted one logs "message: <text>").
    virtual bool messageOkCancel(const QString& text, const QString& caption);
    // The standard modal input prompt showing `value`; true and `value` replaced on OK, false and `value`
    // untouched on cancel. A password prompt is masked by posting WM_MASKINPUT first (shell/maskinput.h).
    virtual bool input(const QString& caption, const QString& prompt, QString& value) = 0;
    // The standard error box for errors nobody caught: critical icon, application title.
    virtual void error(const QString& text) = 0;
    // File choosers; `filter` in Qt's form ("PDF (*.pdf);;Todos (*)"). An empty result means cancelled.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;
    // A save chooser that also tells which of the filters was chosen: `filterIndex` (from 0, in the
    // filter's ";;" order) is the one selected at opening and, on return, the one the user left selected.
    // Default: saveFile(), the index unchanged.
    virtual QString saveFileAs(const QString& caption, const QString& folder, const QString& filter,
                               int& filterIndex) {
        Q_UNUSED(filterIndex);
        return saveFile(caption, folder, filter);
    }
};

// The real dialogs, modal over the active window.
class QtDialogs : public Dialogs {
public:
    void message(const QString& text) override;
    bool confirm(const QString& text, const QString& caption = {}, bool defaultNo = false) override;
    bool messageOkCancel(const QString& text, const QString& caption) override;
    bool input(const QString& caption, const QString& prompt, QString& value) override;
    void error(const QString& text) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    QString saveFileAs(const QString& caption, const QString& folder, const QString& filter,
                       int& filterIndex) override;
};
