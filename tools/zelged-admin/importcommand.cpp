/*
 * Runs one month's data import from the command line. Blank month or folder values are refused
 * before the workstation is opened; the month's shape is checked after, through the run's own
 * refusal text. The files matching the variant's mask for that month are listed and handed to
 * ImportRun::importMonth, whose questions CommandLineHost answers from the options and whose
 * messages it prints. Each file's report is printed and the run's outcome becomes the exit code.
 */
#include "zelged-admin/importcommand.h"

#include "zelged-admin/stationsupport.h"

#include "data/dados.h"
#include "data/location.h"
#include "import/filesets.h"
#include "import/importrun.h"
#include "platform/winpath.h"

#include <QRegularExpression>

namespace admin {

namespace {

// The run's questions answered from the command line; its messages printed.
class CommandLineHost : public importer::RunHost {
public:
    // Holds references only: the options and console must outlive the host, as they do inside
    // runImport.
    CommandLineHost(const ImportOptions& options, const Console& console)
        : m_options(options), m_console(console) {}

    void message(const QString& text) override { m_console.info(text); }
    void refusal(const QString& text) override { m_console.error(text); }
    void failure(const QString& text) override { m_console.error(text); }

    // Authentication prompts get --password, any other secret the erase password; a missing option
    // returns nullopt, answering the run with no password.
    std::optional<QString> askSecret(importer::Secret which, const QString&, const QString& prompt) override {
        const std::optional<QString>& answer =
            which == importer::Secret::Authentication ? m_options.password : m_options.erasePassword;
        // The answer is never printed: it is a password.
        m_console.info(
            prompt + QLatin1Char(' ') +
            (answer ? QString(answer->size(), QLatin1Char('*')) : QStringLiteral("(sem resposta)")));
        return answer;
    }

private:
    const ImportOptions& m_options;
    const Console& m_console;
};

// Records written are appended minus refused, e.g. appended 10 and refused 2 print "8 registros
// gravados, 2 recusados pelo banco"; refused, skipped and updated counts of zero are left out.
QString report(const importer::FileReport& f) {
    QString text = QStringLiteral("%1 (%2): %3, %4")
                       .arg(f.fileName, f.loader, counted(f.lines, "linha", "linhas"),
                            counted(f.appended - f.refused, "registro gravado", "registros gravados"));
    if (f.refused > 0)
        text += QStringLiteral(", ") + counted(f.refused, "recusado pelo banco", "recusados pelo banco");
    if (f.skipped > 0)
        text += QStringLiteral(", ") + counted(f.skipped, "deixado de fora", "deixados de fora");
    if (f.updated > 0) text += QStringLiteral(", ") + counted(f.updated, "atualização", "atualizações");
    return text;
}

// The data module as the program has it after its start: entity and year read, schema brought up to
// date, import variant known.
void openImportWorkstation(TDados& dados) {
    // The variant flag is read only after openWorkstation has the entity, year and schema ready.
    openWorkstation(dados);
    data::ImportVariantFlag(dados);
}

} // namespace

ExitCode runImport(const ImportOptions& options, const Console& console) {
    QStringList faults;
    if (options.month.trimmed().isEmpty()) faults << QStringLiteral("Informe o mês em --month (MM/AAAA).");
    if (options.folder.trimmed().isEmpty())
        faults << QStringLiteral("Informe a pasta dos arquivos em --folder.");
    // Both blank-value faults are reported together before any database is opened.
    if (reportFaults(faults, console) || !requireBaseDatabase(console)) return ExitCode::Refused;

    TDados dados;
    dados.showMessage = console.info;
    try {
        openImportWorkstation(dados);
    } catch (const Refusal& e) {
        console.error(e.message());
        return ExitCode::Refused;
    } catch (const fb::Error& e) {
        console.error(QStringLiteral("Não foi possível abrir o banco do exercício: %1").arg(e.message()));
        return ExitCode::Failed;
    }

    const Session& session = dados.session;
    const QString month = options.month.trimmed();
    const QString folder = importer::windowsFolder(options.folder);
    // The variant follows the open entity, and it decides both the file mask and the label
    // printed.
    const importer::Variant variant = importer::variantFor(session.lbdir);
    console.info(
        QStringLiteral("Entidade %1, exercício %2: importação %3 do mês %4 da pasta %5")
            .arg(session.lbdir, session.exercicio,
                 variant == importer::Variant::Sagres ? QStringLiteral("SAGRES") : QStringLiteral("SIM"),
                 month, folder));

    CommandLineHost host(options, console);
    // The screen's month field holds two digits, "/" and four digits, nothing else.
    static const QRegularExpression monthField(QStringLiteral("^\\d\\d/\\d\\d\\d\\d$"));
    if (!monthField.match(month).hasMatch()) {
        host.refusal(importer::runtext::InvalidMonth);
        return ExitCode::Refused;
    }
    const QStringList list = importer::importList(folder, importer::ImportRun::fileMask(variant, month));
    importer::ImportRun run(dados, host, variant);
    // The last argument tells the run whether any matching file was found in the folder.
    const importer::RunResult result = run.importMonth(month, folder, list, !list.isEmpty());
    // The per-file reports are printed whatever the outcome, so a failure still shows the files
    // handled before it.
    for (const importer::FileReport& f : result.summary.files)
        console.info(report(f));
    switch (result.outcome) {
    case importer::Outcome::Completed:
        return ExitCode::Ok;
    case importer::Outcome::Failed:
        return ExitCode::Failed;
    // A run that never started or was denied falls through to the shared refusal message below.
    case importer::Outcome::NotStarted:
    case importer::Outcome::Denied:
        break;
    }
    console.error(QStringLiteral("Importação recusada: nada foi apagado nem importado."));
    return ExitCode::Refused;
}

} // namespace admin
