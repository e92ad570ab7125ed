/*
 * Builds the standard Console: each callback writes a line to standard output or standard error
 * through a QTextStream made on first use, and Qt::endl flushes it.
 */
#include "zelged-admin/console.h"

#include <QTextStream>

namespace admin {

Console Console::standard() {
    return {[](const QString& line) {
                static QTextStream out(stdout);
                out << line << Qt::endl;
            },
            [](const QString& line) {
                static QTextStream err(stderr);
                err << line << Qt::endl;
            }};
}

} // namespace admin
