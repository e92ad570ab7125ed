#pragma once

#include "import/importtypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TDados;
namespace fb {
class RowLock;
}

// The run control of the import screens and of `zelged-admin import`: the checks of the month, the
// questions, the clean-up before a month is imported again, the default creditor, the loaders under the
// processing dialog, and the commitment reload of F3. Nothing here shows UI: the questions and the
// processing dialog go through RunHost, which the screen answers with its dialogs and the administrator's
// tool from its command line.
namespace importer {

// The two import screens: SIM files, or SAGRES files.
enum class Variant { Sim, Sagres };

// SAGRES for an entity whose code holds "001" at characters 2-4 and for C162; SIM for every other.
Variant variantFor(const QString& entity);

// The texts of the run, as the operator sees them.
namespace runtext {
inline const QString NoFiles = QStringLiteral("Arquivos Não Encontrados...");
inline const QString InvalidMonth = QStringLiteral("Mês Inválido!");
inline const QString LockedMonth = QStringLiteral("Mês Bloqueado !");
inline const QString MonthExists = QStringLiteral("Mês já Existente no Banco !\n\nOperação Cancelada !");
inline const QString Done = QStringLiteral("Processo Concluido!");
inline const QString Importing = QStringLiteral("Importando...");
inline const QString EraseCaption = QStringLiteral("Senha");
inline const QString ErasePrompt = QStringLiteral("Apagar os dados:");
inline const QString AuthCaption = QStringLiteral("Autenticação");
inline const QString AuthPrompt = QStringLiteral("Informe sua senha:");
inline const QString DefaultCreditor = QStringLiteral("GERAL");
// A second import of the same entity and year while one runs, here or on another workstation.
inline const QString Busy = QStringLiteral(
    "Outra importação desta entidade e exercício está em andamento, nesta ou em outra estação. Aguarde o fim "
    "dela e importe de novo.");
// Added to the error that ended a run.
inline const QString Undone =
    QStringLiteral("A importação foi desfeita: nada dela foi gravado e o mês ficou como estava antes.");
} // namespace runtext

// The two questions a run may ask.
enum class Secret {
    EraseDatabase,  // "Apagar os dados:" before a January import empties the document tables
    Authentication, // "Informe sua senha:" before a month is imported again, and before F3
};

// What a run needs from whoever started it, beyond what the loaders report.
class RunHost : public ImportHost {
public:
    // A masked prompt with an empty default. No answer (cancelled, or none given) counts as a wrong one.
    virtual std::optional<QString> askSecret(Secret which, const QString& caption, const QString& prompt) = 0;
    // The message that refuses a run ("Mês Inválido!", ...). Shown like any message unless overridden.
    virtual void refusal(const QString& text) { message(text); }
    // The error that ended a run (a conversion error naming file, line and text; a database failure).
    virtual void failure(const QString& text) { message(text); }
    // The processing dialog. The loaders' status() sets its text while it is open.
    virtual void processingOpened(const QString& /*text*/) {}
    virtual void processingTotal(int /*total*/) {}
    virtual void processingStep() {}
    virtual void processingClosed() {}
};

enum class Outcome {
    NotStarted, // a check refused the run (another import of the year running, two files of one kind ...)
                // or the question was not answered right: nothing was touched
    Denied,     // the month exists and the authentication failed: nothing was touched, and the screen's
                // "Importar Arquivos" stays disabled until it is opened again
    Completed,
    Failed, // an error ended the run; it was rolled back whole, the database is as it was before it
};

struct RunResult {
    Outcome outcome = Outcome::NotStarted;
    QString message; // the last text shown for the run: the refusal, the error or "Processo Concluido!"
    RunSummary summary;
};

// One run control over the data module's document connection and the workstation's session (entity,
// year, import variant). The screen keeps one for its lifetime; the administrator's tool makes one.
class ImportRun {
public:
    ImportRun(TDados& dados, RunHost& host, Variant variant);

    Variant variant() const { return m_variant; }

    // "Importar Arquivos". `month` is the month field's text (MM/AAAA), `folder` the chosen folder in
    // Windows form, `importList` the import list's names in their order; `selected` tells whether an
    // entry of the list is selected. Everything the run writes (the emptied tables, the default creditor,
    // the month's document rows, the loaders' deletions and rows) is one transaction, committed only when
    // the run completes; while it runs it holds the year database's import lock, so a second import of the
    // same entity and year, from any process or workstation, is refused with runtext::Busy.
    RunResult importMonth(const QString& month, const QString& folder, const QStringList& importList,
                          bool selected);

    // F3: after authentication, every NE file of the import list replaces the month's commitments, and
    // the document histories whose commitment marker is not yet followed by text are completed. One
    // transaction under the import lock, as importMonth.
    RunResult reloadCommitments(const QString& month, const QString& folder, const QStringList& importList);

    // The month check: the text lies between "01/" + year and "12/" + year, compared as text.
    static bool monthAccepted(const QString& month, const QString& exercicio);
    // The file mask of the variant for a month text (MM/AAAA).
    static QString fileMask(Variant variant, const QString& month);
    static QString defaultFolder(Variant variant);

private:
    RunResult refuse(const QString& text, Outcome outcome = Outcome::NotStarted);
    // The import lock of the year database, or nothing when another run holds it.
    std::unique_ptr<fb::RowLock> lockImports();
    RunResult fail(const QString& text, bool processingOpen);
    bool emptyDatabaseAsked(const RunInputs& in);
    void emptyDatabase();
    void defaultCreditor();
    bool monthExists(const RunInputs& in);
    void clearMonthDocuments(const RunInputs& in);
    void completeHistories();
    bool answered(Secret which, const QString& caption, const QString& prompt, const QString& expected);

    TDados& m_dados;
    RunHost& m_host;
    Variant m_variant;
};

// A folder as the run takes it: a Windows-form path stays as it is; a native path below drive C: or the
// network root becomes its Windows form; any other native path is made absolute and kept.
QString windowsFolder(const QString& folder);

} // namespace importer
