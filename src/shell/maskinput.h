#pragma once

#include <QEvent>

class QObject;

// The masked-input convention: a screen about to ask for a password posts WM_MASKINPUT to itself and then
// opens the standard input prompt (Dialogs::input). The prompt's modal loop delivers the event to the
// screen, whose event() hands it to handleMaskInput(), which turns every single-line edit of the prompt
// into a password box showing "*".
//
//   bool TF_Gestora::event(QEvent* e) { return handleMaskInput(e) || QDialog::event(e); }
//   ...
//   postMaskInput(this);
//   Dialogs::instance().input(caption, prompt, password);

// The Windows message number (WM_USER + 123). Qt numbers user events from QEvent::User rather than from
// WM_USER (1024), so the event type keeps the same offset into that range.
constexpr int WM_MASKINPUT = 1147;
constexpr QEvent::Type MaskInputEvent = QEvent::Type(QEvent::User + (WM_MASKINPUT - 1024));

// Posts the mask-input event to `screen`; it is delivered by the next event loop that runs (the prompt's).
void postMaskInput(QObject* screen);

// Masks the edits of the topmost modal widget (or, with none, of the active window) when `e` is the
// mask-input event. Returns true when it was that event.
bool handleMaskInput(QEvent* e);
