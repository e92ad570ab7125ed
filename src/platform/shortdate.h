#pragma once

#include <QDate>
#include <QLocale>

namespace platform {

// The program needs dates written dd/MM/yyyy: the locale's short date of `date` must be exactly 10
// characters long.
bool shortDateIsValid(const QLocale& locale, const QDate& date);

// The same check on the system locale and today.
bool systemShortDateIsValid();

} // namespace platform
