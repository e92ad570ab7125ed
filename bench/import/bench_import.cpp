// A synthetic SIM month (January 2024) of N commitments (NE), N payment means (CP) and N payments (NP), plus
// its small units file, imported through the import screens' run control on the embedded database, beside
// `isql-fb` loading the very rows the import stored into the same tables of a fresh database from one SQL
// script, in the same run. Prints both times, their ratio and the peak memory of the import.
//
//   bench_import [lines] [runs]        (default 20000 lines of each type, 3 runs; the median counts)

#include "data/dados.h"
#include "data/firebird/fbclient.h"
#include "data/location.h"
#include "data/schema.h"
#include "import/filesets.h"
#include "import/importrun.h"
#include "platform/cp1252.h"
#include "platform/winpath.h"
#include "zelged-admin/initcommand.h"
#include "zelged-admin/simsamples.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times the import of a synthetic SIM month through ImportRun against isql-fb inserting the same
// stored rows into a new database, and records the import's peak resident memory. Each call to
// runOnce builds a fresh entity in its own temporary directory and writes sample files. It imports
// them with a silent host and checks the row counts, then reads every row of the listed tables
// back through loadScript into one INSERT script for a newly created database. main repeats
// runOnce, prints each run's figures, and compares the medians and the largest peak with the
// goals.
const QString kYear = QStringLiteral("2024");
const QString kFolder = QStringLiteral("C:\\ZELGED\\SIM");

// The tables the import writes, with their columns.
const QList<QPair<QString, QString>> kTables = {
    {QStringLiteral("GESTORA"), QStringLiteral("ID_GES, DESCRICAO, UNIDADE, EXERCICIO, ATUAL")},
    {QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE, ID_GES, NOME, UNIDADES, EXERCICIO")},
    {QStringLiteral("EMPENHO"),
     QStringLiteral("EMPENHO, REFMES, DOCUMENTO, NOME, DOTACAO, ELEMENTO, HISTORICO, UNIDADE, FICHA")},
    {QStringLiteral("DETALHES"),
     QStringLiteral("ID_CHE, ID_GES, PROCESSO, CHEQUE, AGENCIA, BANCO, CONTA, VALOR, REFMES")},
    {QStringLiteral("PASTA"),
     QStringLiteral("PROCESSO, ID_GES, DESCRICAO, VALOR, REFMES, DATA, EMPENHO, UNIDADE, "
                    "ID_SUB, DOCUMENTO, DOTACAO, ELEMENTO, HISTORICO, SUBEMP")},
};

// Answers nothing and shows nothing; counts the operator's messages.
class QuietHost : public importer::RunHost {
public:
    // Counts message calls. runOnce expects exactly one and prints a note for any other count.
    int messages = 0;
    // Holds the last refusal or failure text, printed when the import does not complete.
    QString ending;
    void message(const QString&) override { ++messages; }
    void refusal(const QString& text) override { ending = text; }
    void failure(const QString& text) override { ending = text; }
    // Every secret request gets an empty answer, so the run never waits for input.
    std::optional<QString> askSecret(importer::Secret, const QString&, const QString&) override { return {}; }
};

// Reads the VmHWM line from /proc/self/status and parses the number after the label: "VmHWM:
// 123456 kB" gives 123456. Returns -1 when the file or the line is missing.
long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a new peak-memory count (Linux: "5" to clear_refs resets VmHWM).
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // If clear_refs cannot be opened, the peak is not reset, and the later reading still includes
    // whatever peak came before.
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Turns one fetched value into SQL text: NULL, a quoted date, a number fixed at two decimals, a
// plain integer, or a quoted string with each quote doubled (O'BRIEN becomes 'O''BRIEN'). In the
// date format two quotes print one, so a date prints as '2024-01-05'.
QString literal(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("''yyyy-MM-dd''"));
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'f', 2);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toString();
    default:
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }
}

// The rows the import stored, as one isql script that inserts them into `target` in one transaction.
QByteArray loadScript(fb::Connection& source, const QString& target, int* rowCount) {
    // The script attaches to target, inserts every row of every kTables table in order, and
    // commits once at the end.
    QString script = QStringLiteral("CONNECT '%1' USER 'SYSDBA' PASSWORD 'tulipfarm';\n")
                         .arg(fb::Connection::attachName(target));
    *rowCount = 0;
    for (const auto& [table, columns] : kTables) {
        const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns +
                             QStringLiteral(") VALUES (");
        // No WHERE clause, so each table's full content is copied, not only the month's lines.
        for (const QVariantList& row :
             source.select(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table)) {
            QStringList values;
            for (const QVariant& v : row)
                values << literal(v);
            script += head + values.join(QStringLiteral(", ")) + QStringLiteral(");\n");
            // Counts script rows for the caller. runOnce compares this count with what the
            // baseline database holds after isql.
            ++*rowCount;
        }
    }
    script += QStringLiteral("COMMIT;\n");
    QByteArray bytes;
    // Encoded as cp1252 to go with isql's -ch NONE attach.
    platform::cp1252::encode(script, bytes);
    return bytes;
}

int countRows(fb::Connection& db) {
    int n = 0;
    for (const auto& table : kTables)
        n += db.select(QStringLiteral("SELECT COUNT(*) FROM ") + table.first).first().first().toInt();
    return n;
}

struct RunFigures {
    // Time of importMonth alone.
    double importMs = 0;
    // Time of the isql process alone, after its script has been written.
    double isqlMs = 0;
    // VmHWM in kB, read right after the import.
    long peakKb = 0;
    // Rows written into the baseline script.
    int rows = 0;
};

// Each call works in its own temporary directory, so runs share no database or files. Returns
// false on any failure; in some cases the reason goes to stderr first.
bool runOnce(int lines, RunFigures& figures) {
    QTemporaryDir drive;
    if (!drive.isValid()) return false;
    qputenv("ZELGED_DRIVE_C", QFile::encodeName(drive.path()));
    qputenv("ZELGED_NETWORK", QFile::encodeName(drive.filePath(QStringLiteral("net"))));

    admin::InitOptions init;
    init.entity = QStringLiteral("P231");
    init.name = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
    init.year = kYear;
    const admin::Console silent{[](const QString&) {},
                                [](const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); }};
    if (admin::runInit(init, silent).code != admin::ExitCode::Ok) return false;
    // Commitments and payments both get lines, so each of EMPENHO, DETALHES and PASTA is expected
    // to hold exactly lines rows after the import.
    admin::SimSampleMonth month;
    month.year = kYear;
    month.commitments = lines;
    month.payments = lines;
    month.others = false;
    admin::writeSimSamples(kFolder, month);

    TDados dados;
    dados.SQLConexaoBase.open();
    dados.DataModuleCreate();
    // Opens SQLConexao only if DataModuleCreate left it closed.
    if (!dados.SQLConexao.isOpen()) dados.SQLConexao.open();
    data::ImportVariantFlag(dados);
    const QStringList list = importer::importList(
        kFolder, importer::ImportRun::fileMask(importer::Variant::Sim, QStringLiteral("01/2024")));

    QuietHost host;
    importer::ImportRun run(dados, host, importer::Variant::Sim);
    // Reset just before the timer, so the peak measured afterwards starts from the resident size
    // at this point.
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const importer::RunResult result = run.importMonth(QStringLiteral("01/2024"), kFolder, list, true);
    figures.importMs = timer.nsecsElapsed() / 1e6;
    // Read before the checks and the baseline, which would otherwise add to the peak.
    figures.peakKb = peakRssKb();
    if (result.outcome != importer::Outcome::Completed) {
        std::fprintf(stderr, "import: %s\n", qPrintable(host.ending));
        return false;
    }
    const int expected[] = {lines, lines, lines};
    const char* const checked[] = {"EMPENHO", "DETALHES", "PASTA"};
    for (int i = 0; i < 3; ++i) {
        const int n =
            dados.SQLConexao.select(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(checked[i]))
                .first()
                .first()
                .toInt();
        if (n != expected[i]) {
            std::fprintf(stderr, "%s holds %d rows, not %d\n", checked[i], n, expected[i]);
            return false;
        }
    }
    // Any other number of messages only prints a note; it does not fail the run.
    if (host.messages != 1) std::fprintf(stderr, "note: %d messages during the import\n", host.messages);

    // The baseline: the same rows into the same (empty) tables of a fresh database.
    const QString target = QStringLiteral("C:\\ZELGED\\BASELINE\\GED.FDB");
    platform::makePath(QStringLiteral("C:\\ZELGED\\BASELINE"));
    // A fresh database whose tables start empty, so the baseline inserts meet no existing rows.
    data::createDocumentDatabase(target, kYear);
    // The script is built from what the import stored, outside the timed span.
    const QByteArray script = loadScript(dados.SQLConexao, target, &figures.rows);
    const QString scriptFile = drive.filePath(QStringLiteral("load.sql"));
    QFile out(scriptFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(script) != script.size()) return false;
    out.close();
    // Restarted after the script is on disk, so only the isql process is timed.
    timer.restart();
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"),
                                           QStringLiteral("NONE"), QStringLiteral("-i"), scriptFile});
    // A start or wait failure returns false with no message. The exit code is checked below,
    // together with the loaded row count.
    if (!isql.waitForStarted() || !isql.waitForFinished(-1)) return false;
    figures.isqlMs = timer.nsecsElapsed() / 1e6;
    const QByteArray isqlOut = isql.readAllStandardOutput() + isql.readAllStandardError();
    fb::Connection baseline;
    baseline.params = fb::standardParams(target);
    baseline.open();
    // Opens the baseline directly and counts its rows, which must equal the number of script rows.
    const int loaded = countRows(baseline);
    if (isql.exitCode() != 0 || loaded != figures.rows) {
        std::fprintf(stderr, "isql-fb loaded %d of %d rows: %s\n", loaded, figures.rows,
                     isqlOut.left(400).constData());
        return false;
    }
    return true;
}

// Returns the upper middle of the sorted copy. main calls it only after at least one run.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Both arguments are floored at 1; atoi gives 0 for a non-number, which the floor then raises.
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    std::printf("SIM month of %d NE, %d CP and %d NP lines (January 2024, with its units file); %d runs\n",
                lines, lines, lines, runs);
    std::printf("%-5s %12s %12s %8s %10s %10s\n", "run", "import (ms)", "isql (ms)", "ratio", "rows",
                "peak (MB)");
    std::vector<double> imports, isqls;
    long peak = 0;
    for (int r = 1; r <= runs; ++r) {
        RunFigures f;
        if (!runOnce(lines, f)) {
            std::fprintf(stderr, "run %d failed\n", r);
            return 1;
        }
        imports.push_back(f.importMs);
        isqls.push_back(f.isqlMs);
        // The reported peak is the largest over all runs.
        peak = std::max(peak, f.peakKb);
        std::printf("%-5d %12.0f %12.0f %8.2f %10d %10.1f\n", r, f.importMs, f.isqlMs, f.importMs / f.isqlMs,
                    f.rows, f.peakKb / 1024.0);
    }
    // A ratio of medians: 3000 ms import against 2500 ms for isql gives 1.20, which meets the 1.50
    // goal.
    const double ratio = median(imports) / median(isqls);
    std::printf("median: import %.0f ms, isql-fb %.0f ms, ratio %.2f (goal: at most 1.50) %s\n",
                median(imports), median(isqls), ratio, ratio <= 1.5 ? "met" : "NOT MET");
    // peak is in kB, so 200 * 1024 is the 200 MB limit.
    std::printf("peak memory of the import: %.1f MB (goal: under 200 MB) %s\n", peak / 1024.0,
                peak < 200 * 1024 ? "met" : "NOT MET");
    return 0;
}
