/*
 * Turns a workstation into a demonstration one. When the base database already exists,
 * --if-missing either reports a damaged base or ends with nothing to do; otherwise the base must
 * serve no entity other than the demonstration one. Then runInit prepares the demonstration entity
 * and year, and sample SIM files for that year are written to the import screen's default folder.
 * A failure in init ends the command with init's code before any sample is written.
 */
#include "zelged-admin/democommand.h"

#include "data/firebird/fbclient.h"
#include "data/location.h"
#include "data/schema.h"
#include "platform/winpath.h"
#include "zelged-admin/initcommand.h"
#include "zelged-admin/simsamples.h"

#include <QDate>
#include <QStringList>

namespace admin {

namespace {

// Where the demonstration leaves its sample SIM month: the SIM import screen's default folder.
const QString kDemoSimFolder = QStringLiteral("C:\\ZELGED\\SIM");

// Opens its own connection to the base database and returns every COD_MUNC other than the
// demonstration entity, sorted and trimmed; fb::Error propagates to runDemo, which reports it as
// Failed.
QStringList otherEntities() {
    fb::Connection base;
    base.params = fb::standardParams(data::kBaseDatabase);
    base.open();
    QStringList codes;
    for (const auto& row :
         base.select(QStringLiteral("SELECT COD_MUNC FROM MUNICIPIO WHERE COD_MUNC <> ? ORDER BY COD_MUNC"),
                     {kDemoEntity}))
        codes << row.value(0).toString().trimmed();
    return codes;
}

} // namespace

ExitCode runDemo(const DemoOptions& options, const Console& console) {
    // With no base file, neither check applies and the command goes straight to runInit.
    if (platform::fileExists(data::kBaseDatabase)) {
        if (options.ifMissing) {
            // A base that an interrupted creation left incomplete is no workstation.
            const QString damage = data::databaseDamage(data::kBaseDatabase, data::Schema::Base);
            // An empty string from databaseDamage means the base looks whole; anything else is
            // printed with a hint to delete the file and rerun.
            if (!damage.isEmpty()) {
                console.error(damage +
                              QStringLiteral(" Se ele veio de uma criação interrompida, apague o arquivo "
                                             "%1 e rode o comando de novo.")
                                  .arg(platform::nativePath(data::kBaseDatabase)));
                return ExitCode::Failed;
            }
            console.info(
                QStringLiteral("Esta estação já tem a base %1; nada a fazer.").arg(data::kBaseDatabase));
            return ExitCode::Ok;
        }
        try {
            const QStringList others = otherEntities();
            // Refused, not Failed: nothing has been written yet, and the entity codes are listed,
            // e.g. "P231, P232".
            if (!others.isEmpty()) {
                console.error(
                    QStringLiteral("A base desta estação já atende outras entidades (%1); a demonstração não "
                                   "foi criada.")
                        .arg(others.join(QStringLiteral(", "))));
                return ExitCode::Refused;
            }
        } catch (const fb::Error& e) {
            console.error(QStringLiteral("Erro na base %1: %2").arg(data::kBaseDatabase, e.message()));
            return ExitCode::Failed;
        }
    }

    InitOptions init;
    init.entity = kDemoEntity;
    init.name = kDemoName;
    // Without --year the current year is used, e.g. "2025" when run during 2025.
    init.year = options.year.isEmpty() ? QString::number(QDate::currentDate().year()) : options.year;
    const InitReport report = runInit(init, console);
    // The samples are written only after init returned Ok, so a refused or failed init leaves the
    // sample folder untouched.
    if (report.code != ExitCode::Ok) return report.code;
    // A month of SIM files to import at once: January, the month the import screen opens on.
    try {
        SimSampleMonth month;
        month.year = init.year;
        const QStringList written = writeSimSamples(kDemoSimFolder, month);
        for (const QString& name : written)
            console.info(QStringLiteral("Arquivo de exemplo criado: %1\\%2").arg(kDemoSimFolder, name));
        // An empty list is reported as the files already being in place, and the command still
        // ends Ok.
        if (written.isEmpty())
            console.info(QStringLiteral("Os arquivos de exemplo já estão em %1.").arg(kDemoSimFolder));
    } catch (const Failure& e) {
        console.error(e.message());
        return ExitCode::Failed;
    }
    return report.code;
}

} // namespace admin
