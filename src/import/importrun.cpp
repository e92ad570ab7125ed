/*
 * Drives "Importar Arquivos" from the screen's inputs to a RunResult. importMonth checks the
 * month, the list and the session's lbsituacao, may empty the document tables before a January
 * import, ensures a creditor exists, and clears a month that is imported again once the user is
 * authenticated. It then hands the list to the SIM or SAGRES loader while the processing dialog is
 * open. Each refusal, denial, failure or completion is shown through the host and returned with
 * its outcome. windowsFolder converts a native path into the Windows form the run uses.
 */
#include "import/importrun.h"

#include "data/dados.h"
#include "data/sqltext.h"
#include "import/filesets.h"
#include "import/sagresimporter.h"
#include "import/simimporter.h"
#include "import/textrules.h"
#include "platform/winpath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace importer {

using data::QuotedStr;

namespace {

// The tables a January import may start from empty, in the order they are emptied.
const char* const kEmptiedTables[] = {"PASTA", "ACERVO", "DETALHES", "EMPENHO", "GESTORA", "UNIDADE"};

// The entity whose months are imported again without a question.
const QString kFreeEntity = QStringLiteral("P999");

} // namespace

Variant variantFor(const QString& entity) {
    const QString code = entity.trimmed();
    // For example, "M001" and "C162" give Sagres, while "M151" gives Sim.
    if (code.mid(1, 3) == QLatin1String("001") || code == QLatin1String("C162")) return Variant::Sagres;
    return Variant::Sim;
}

ImportRun::ImportRun(TDados& dados, RunHost& host, Variant variant)
    : m_dados(dados), m_host(host), m_variant(variant) {}

bool ImportRun::monthAccepted(const QString& month, const QString& exercicio) {
    const QString text = month.trimmed();
    const QString year = exercicio.trimmed();
    // Compared as text: only months 01 to 12 written with two digits pass.
    return !(text > QStringLiteral("12/") + year || text < QStringLiteral("01/") + year);
}

QString ImportRun::fileMask(Variant variant, const QString& month) {
    // Assumes the MM/AAAA layout: "03/2024" gives mm "03" and yyyy "2024".
    const QString mm = month.left(2);
    const QString yyyy = month.mid(3, 4);
    return variant == Variant::Sagres ? sagresFileMask(mm, yyyy) : simFileMask(mm, yyyy);
}

QString ImportRun::defaultFolder(Variant variant) {
    return variant == Variant::Sagres ? QStringLiteral("C:\\ZELGED\\SAGRES")
                                      : QStringLiteral("C:\\ZELGED\\SIM");
}

RunResult ImportRun::refuse(const QString& text, Outcome outcome) {
    m_host.refusal(text);
    return {outcome, text, {}};
}

RunResult ImportRun::fail(const QString& text, bool processingOpen) {
    // The processing dialog goes first, so the error shows over a usable screen.
    if (processingOpen) m_host.processingClosed();
    m_host.failure(text);
    return {Outcome::Failed, text, {}};
}

bool ImportRun::answered(Secret which, const QString& caption, const QString& prompt,
                         const QString& expected) {
    const std::optional<QString> answer = m_host.askSecret(which, caption, prompt);
    // A cancelled prompt returns no value, which counts as a wrong answer.
    return answer.has_value() && *answer == expected;
}

RunResult ImportRun::importMonth(const QString& month, const QString& folder, const QStringList& importList,
                                 bool selected) {
    const Session& session = m_dados.session;
    // A month that cannot exist has no files either: naming the month is the useful answer.
    if (!monthAccepted(month, session.exercicio)) return refuse(runtext::InvalidMonth);
    if (!selected || importList.isEmpty()) return refuse(runtext::NoFiles);
    // A month is locked when lbsituacao contains its text followed by "S", for example "03/2024S".
    if (session.lbsituacao.contains(month.trimmed() + QLatin1Char('S'))) return refuse(runtext::LockedMonth);

    const RunInputs in = RunInputs::make(month, session, folder);
    // Tracks whether the processing dialog is up, so fail() closes it only when it was actually
    // opened.
    bool processingOpen = false;
    try {
        // This question comes before the month check, so once PASTA has been emptied monthExists
        // finds nothing and no authentication is asked.
        if (emptyDatabaseAsked(in)) {
            // The expected answer depends on the variant.
            const QString password =
                m_variant == Variant::Sagres ? QStringLiteral("VORTE") : QStringLiteral("729");
            // A wrong answer deletes nothing and the run goes on.
            if (answered(Secret::EraseDatabase, runtext::EraseCaption, runtext::ErasePrompt, password))
                emptyDatabase();
        }
        // Runs on every import that passes the checks, even when the month is then denied.
        defaultCreditor();
        if (monthExists(in)) {
            // A month of kFreeEntity that already exists is neither questioned nor cleared here
            // before the loaders run.
            if (in.lbdir != kFreeEntity) {
                m_host.message(runtext::MonthExists);
                if (!answered(Secret::Authentication, runtext::AuthCaption, runtext::AuthPrompt, in.lbdir))
                    return {Outcome::Denied, runtext::MonthExists, {}};
                clearMonthDocuments(in);
            }
        }

        m_host.processingOpened(runtext::Importing);
        processingOpen = true;
        RunResult result;
        result.summary = m_variant == Variant::Sagres
                             ? RunSagresImport(m_dados.SQLConexao, in, importList, m_host)
                             : RunSimImport(m_dados.SQLConexao, in, importList, m_host);
        m_host.processingClosed();
        processingOpen = false;
        m_host.message(runtext::Done);
        result.outcome = Outcome::Completed;
        result.message = runtext::Done;
        return result;
    } catch (const ImportError& e) {
        return fail(e.message(), processingOpen);
    } catch (const fb::Error& e) {
        return fail(e.message(), processingOpen);
    }
}

bool ImportRun::emptyDatabaseAsked(const RunInputs& in) {
    // Only a January import can offer to empty the database.
    if (in.month() != QLatin1String("01")) return false;
    // For SIM the question depends only on the entity code; for SAGRES it is asked only when PASTA
    // holds at least one row.
    if (m_variant == Variant::Sim) return in.lbdir.mid(1, 3) == QLatin1String("151");
    if (!m_dados.SQLConexao.isOpen()) m_dados.SQLConexao.open();
    return !m_dados.SQLConexao.select(QStringLiteral("SELECT FIRST 1 PROCESSO FROM PASTA")).isEmpty();
}

void ImportRun::emptyDatabase() {
    // Tables are emptied in the order of kEmptiedTables, each in a separate statement.
    for (const char* table : kEmptiedTables) {
        try {
            m_dados.runStatement(QStringLiteral("delete from ") + QLatin1String(table));
        } catch (const fb::Error&) {
            // Each table is emptied on its own; one that cannot be emptied leaves the others emptied.
        }
    }
}

void ImportRun::defaultCreditor() {
    data::ClientDataSet& credor = m_dados.cdsCredor;
    credor.close();
    credor.setCommandText(QStringLiteral("SELECT * FROM CREDOR ORDER BY ID_CRE"));
    credor.open();
    // A creditor with ID_CRE 1 is added only when the table is empty; existing rows are left
    // untouched.
    if (credor.isEmpty()) {
        credor.append();
        credor.setValue(QStringLiteral("ID_CRE"), 1);
        credor.setValue(QStringLiteral("DESCRICAO"), runtext::DefaultCreditor);
        credor.post();
        credor.applyUpdates();
    }
    // No cursor stays open over the run's deletions and inserts.
    credor.close();
}

bool ImportRun::monthExists(const RunInputs& in) {
    if (!m_dados.SQLConexao.isOpen()) m_dados.SQLConexao.open();
    return !m_dados.SQLConexao
                .select(QStringLiteral("SELECT FIRST 1 PROCESSO FROM PASTA WHERE REFMES = ?"), {in.refmes})
                .isEmpty();
}

void ImportRun::clearMonthDocuments(const RunInputs& in) {
    // The month's document rows of imported processes go; those of processes made by users ("O", "F")
    // stay. The page files on disk are not touched.
    m_dados.runStatement(QStringLiteral("Delete from ACERVO where refmes not containing ") +
                         QuotedStr(in.yearDigit));
    // The month is passed as a bound parameter, while the two process patterns are quoted into the
    // text.
    m_dados.SQLConexao.execute(QStringLiteral("Delete from ACERVO where refmes=? and processo not like ") +
                                   QuotedStr(QStringLiteral("O%")) +
                                   QStringLiteral(" and processo not like ") +
                                   QuotedStr(QStringLiteral("F%")),
                               {in.refmes});
}

QString windowsFolder(const QString& folder) {
    const QString text = folder.trimmed();
    // An empty folder stays empty rather than being resolved to the working directory.
    if (text.isEmpty()) return text;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // A path with a drive letter or a leading backslash is treated as already in Windows form and
    // returned unchanged.
    if (drive.match(text).hasMatch() || text.startsWith(QLatin1Char('\\'))) return text;

    // A relative path is resolved against the current working directory and cleaned before the
    // roots are compared.
    const QString native = QDir::cleanPath(QFileInfo(text).absoluteFilePath());
    auto below = [&native](const QString& root) -> std::optional<QString> {
        const QString base = QDir::cleanPath(root);
        // The root itself yields an empty rest: for drive C it becomes "C:\", but for the network
        // root it is rejected by the test below.
        if (native == base) return QString();
        if (native.startsWith(base + QLatin1Char('/'))) return native.mid(base.size() + 1);
        return std::nullopt;
    };
    if (const auto rest = below(platform::driveCRoot()))
        return QStringLiteral("C:\\") + QString(*rest).replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (const auto rest = below(platform::networkRoot()); rest && !rest->isEmpty())
        return QStringLiteral("\\\\") + QString(*rest).replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Any other path is returned in its cleaned, absolute native form.
    return native;
}

} // namespace importer
