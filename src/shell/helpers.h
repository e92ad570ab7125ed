#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Process and widget helpers shared by the screens; the pure text and number helpers are in text/helpers.h.

// Runs `program` with `arguments` appended as given (they carry their own leading space) and waits for
// its end, in the program's own folder. showMode 0 runs it hidden, anything else in a normal window.
// Returns false only when it could not be started.
bool RunAndWait(const QString& program, const QString& arguments, int showMode);

// Rounds the corners of `panel` (20 x 20 corner ellipse over its client rectangle) and repaints it.
void RoundPanel(QWidget* panel);

// Descriptions and codes are upper case: the edit converts what is typed into it while typing.
void UpperCaseWhileTyping(QLineEdit* edit);
