/*
 * Shared steps of the station commands: printing option faults, checking that the base database
 * exists, opening the data module on the selected entity and year, and wording counts.
 */
#include "zelged-admin/stationsupport.h"

#include "data/dados.h"
#include "data/location.h"
#include "platform/winpath.h"

namespace admin {

bool reportFaults(const QStringList& faults, const Console& console) {
    for (const QString& fault : faults)
        console.error(fault);
    // True when anything was printed, so callers can refuse with a single test.
    return !faults.isEmpty();
}

bool requireBaseDatabase(const Console& console) {
    if (platform::fileExists(data::kBaseDatabase)) return true;
    console.error(QStringLiteral("Esta estação não tem a base %1; crie-a com zelged-admin init.")
                      .arg(data::kBaseDatabase));
    return false;
}

void openWorkstation(TDados& dados) {
    dados.SQLConexaoBase.open();
    dados.DataModuleCreate();
    if (dados.session.lbdir.isEmpty())
        throw Refusal(
            QStringLiteral("A base %1 não tem entidade com exercício selecionado.").arg(data::kBaseDatabase));
    // The year's connection is opened only if DataModuleCreate left it closed.
    if (!dados.SQLConexao.isOpen()) dados.SQLConexao.open();
}

QString counted(qsizetype n, const char* one, const char* many) {
    // Only 1 takes the singular: counted(1, ...) gives "1 página gravada.", while 0 takes the
    // plural.
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

} // namespace admin
