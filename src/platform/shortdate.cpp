/*
 * Only the length of the short date is tested, so any ten-character format passes, not just
 * dd/MM/yyyy.
 */
#include "platform/shortdate.h"

namespace platform {

bool shortDateIsValid(const QLocale& locale, const QDate& date) {
    return locale.toString(date, QLocale::ShortFormat).size() == 10;
}

bool systemShortDateIsValid() {
    return shortDateIsValid(QLocale::system(), QDate::currentDate());
}

} // namespace platform
