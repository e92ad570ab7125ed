#pragma once

#include <QString>

// The run-time values of the open entity and year, shown and kept by the main window and read by every
// screen: entity code, server prefix, selected year, entity name, import-variant flag.
struct Session {
    QString lbdir;       // entity code, such as P231
    QString lbip;        // database server followed by ":", or empty for this machine
    QString exercicio;   // selected fiscal year, four digits
    QString lbentidade;  // entity name followed by two spaces
    QString lbnossa = QStringLiteral("N");
    QString lbsituacao = QStringLiteral("     ");
};
