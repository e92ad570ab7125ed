/*
 * Picks the printer model for a printer by matching fragments of its name against a table of
 * fragment=mode lines, and supplies a built-in default table.
 */
#include "reports/engine/mapping.h"

namespace reports {

namespace {

Model modelOfMode(const QString& mode) {
    // Modes are compared trimmed and in upper case; GRAFICO and every unrecognised mode fall
    // through to Grafico.
    const QString m = mode.trimmed().toUpper();
    if (m == QLatin1String("EPSON") || m == QLatin1String("ESCP")) return Model::Epson;
    if (m == QLatin1String("RIMA") || m == QLatin1String("EMILIA")) return Model::Rima;
    if (m == QLatin1String("HP") || m == QLatin1String("PCL")) return Model::HP;
    if (m == QLatin1String("CUSTOM") || m == QLatin1String("OUTRO") || m == QLatin1String("PERSONALIZADO"))
        return Model::Personalizado;
    if (m == QLatin1String("BOBINA")) return Model::Bobina;
    return Model::Grafico;
}

} // namespace

QStringList defaultMapping() {
    QStringList table;
    const auto add = [&](std::initializer_list<const char*> fragments, const char* mode) {
        for (const char* fragment : fragments)
            table << QString::fromLatin1(fragment) + QLatin1Char('=') + QString::fromLatin1(mode);
    };
    // Order matters because the first matching line wins: "EPSON STYLUS" matches STYLUS here
    // before EPSON below and gets GRAFICO, and so does any name containing USB.
    add({"GRAFICO", "HP", "DESKJET", "LASERJET", "INKJET", "STYLUS", "EPL", "USB"}, "GRAFICO");
    add({"EPSON", "GENERICO", "LX-300", "LX-810", "FX-2170", "FX-1170", "LQ-1170", "LQ-2170", "OKIDATA"},
        "EPSON");
    add({"RIMA", "EMILIA"}, "RIMA");
    add({"PCL"}, "HP");
    add({"DARUMA", "SIGTRON", "SWEDA", "BEMATECH"}, "BOBINA");
    return table;
}

Model mapPrinter(const QString& printerName, const QStringList& table) {
    const QString name = printerName.toUpper();
    for (const QString& line : table) {
        if (line.startsWith(QLatin1String("//"))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString fragment = line.left(equals).trimmed().toUpper();
        // A plain substring test on the upper-cased name.
        if (fragment.isEmpty() || !name.contains(fragment)) continue;
        // The mode is everything after the first '='.
        return modelOfMode(line.mid(equals + 1));
    }
    return Model::Grafico;
}

} // namespace reports
