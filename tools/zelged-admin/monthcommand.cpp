/*
 * Carries out zelged-admin month on the open workstation's selected year. runMonth opens the
 * workstation, checks the period's form and, for a reopening, the password. It then opens the
 * year's period list from protection::ListQuery. List prints each row through describe. Close and
 * Open locate the period's row, hand it to protection::ClosePeriod or ReopenPeriod, and map the
 * Result to an exit code. A Refusal thrown anywhere in this sequence ends as Refused, and a
 * database error as Failed.
 */
#include "zelged-admin/monthcommand.h"

#include "zelged-admin/stationsupport.h"

#include "data/dados.h"
#include "protection/monthprotection.h"

#include <QRegularExpression>

namespace admin {

namespace {

const QString MesAno = QStringLiteral("MESANO");

// Builds one aligned line. The period is padded to seven characters, so "2024   " lines up with
// "03/2024". "aberto " is padded to the width of "fechado".
QString describe(const data::ClientDataSet& cds) {
    return QStringLiteral("%1  %2  %3")
        .arg(cds.asString(MesAno).trimmed().leftJustified(7),
             protection::IsClosed(cds.value(QStringLiteral("SITUACAO"))) ? QStringLiteral("fechado")
                                                                         : QStringLiteral("aberto "),
             protection::IsHidden(cds.value(QStringLiteral("PROTECAO"))) ? QStringLiteral("oculto")
                                                                         : QStringLiteral("visível"));
}

// The period's form: the year itself or a month of it, of the open year.
void checkPeriod(const QString& period, const QString& year) {
    // Group 1 is an optional month from 01 to 12 and group 2 the year. "03/2024" and "2024" match;
    // "13/2024" and "3/2024" do not.
    static const QRegularExpression form(QStringLiteral("^(?:(0[1-9]|1[0-2])/)?(\\d{4})$"));
    const auto match = form.match(period);
    if (!match.hasMatch())
        throw Refusal(QStringLiteral("Período inválido: \"%1\". Use o ano (%2) ou um mês do ano (03/%2).")
                          .arg(period, year));
    // Only the year part is compared, so "03/2023" is refused in year 2024 even though its form is
    // valid.
    if (match.captured(2) != year)
        throw Refusal(
            QStringLiteral("O período %1 não é do exercício aberto nesta estação (%2).").arg(period, year));
}

void list(data::ClientDataSet& cds, const QString& year, const Console& console) {
    console.info(
        QStringLiteral("Exercício %1 (pasta protegida %2):").arg(year, protection::ProtectedFolder(year)));
    int count = 0;
    // The count tells an empty list apart, so an empty list prints a line instead of nothing.
    for (cds.first(); !cds.eof(); cds.next()) {
        console.info(describe(cds));
        ++count;
    }
    if (count == 0) console.info(QStringLiteral("Nenhum período cadastrado."));
}

ExitCode change(data::ClientDataSet& cds, const MonthOptions& options, const Console& console) {
    // locate positions the dataset on the row whose MESANO equals the period text exactly as
    // given.
    if (!cds.locate(MesAno, options.period))
        throw Refusal(
            QStringLiteral("O período %1 não existe no exercício: nada foi alterado.").arg(options.period));
    const bool close = options.action == MonthOptions::Action::Close;
    const protection::Result result =
        close ? protection::ClosePeriod(cds)
              : protection::ReopenPeriod(cds, options.password.value_or(QString()));
    switch (result.status) {
    case protection::Result::Changed:
        console.info(QStringLiteral("%1 %2.").arg(options.period, close ? QStringLiteral("fechado")
                                                                        : QStringLiteral("reaberto")));
        return ExitCode::Ok;
    case protection::Result::Unchanged:
        console.info(QStringLiteral("%1 já estava %2: nada foi alterado.")
                         .arg(options.period, close ? QStringLiteral("fechado") : QStringLiteral("aberto")));
        return ExitCode::Ok;
    case protection::Result::WrongPassword:
        throw Refusal(QStringLiteral("Senha incorreta: %1 continua fechado.").arg(options.period));
    case protection::Result::Refused:
        console.error(
            QStringLiteral("O banco recusou a alteração de %1: %2").arg(options.period, result.message));
        return ExitCode::Failed;
    }
    // Reached only for a status outside the cases listed above.
    return ExitCode::Failed;
}

} // namespace

ExitCode runMonth(const MonthOptions& options, const Console& console) {
    // When requireBaseDatabase reports false, the command ends as Refused before any connection is
    // made.
    if (!requireBaseDatabase(console)) return ExitCode::Refused;
    TDados dados;
    dados.showMessage = console.info;
    try {
        openWorkstation(dados);
        const QString year = dados.session.exercicio.trimmed();
        // List needs no period, so --period is ignored for it.
        if (options.action != MonthOptions::Action::List) checkPeriod(options.period, year);
        // The password is checked before anything is read: a wrong one changes nothing, whatever the period.
        if (options.action == MonthOptions::Action::Open &&
            options.password.value_or(QString()) != protection::Password)
            throw Refusal(QStringLiteral("Senha incorreta: nada foi alterado."));
        data::ClientDataSet cds(dados.SQLConexao, protection::ListQuery(year));
        cds.open();
        if (options.action == MonthOptions::Action::List) {
            list(cds, year, console);
            return ExitCode::Ok;
        }
        return change(cds, options, console);
    } catch (const Refusal& e) {
        console.error(e.message());
        return ExitCode::Refused;
    } catch (const fb::Error& e) {
        console.error(QStringLiteral("Erro no banco do exercício: %1").arg(e.message()));
        return ExitCode::Failed;
    }
}

} // namespace admin
