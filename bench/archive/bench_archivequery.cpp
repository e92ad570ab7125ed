// The archive query typed as an operator types it: a Credor substring over 200,000 ACERVO rows, from the
// query's run until its first 100 rows are shown in the grid, beside isql-fb fetching the first 100 rows
// of the same query from the same database, in one run. isql-fb's figure includes starting the program
// and attaching; its start-up alone (the same script with a one-row query) is printed too, so the ratio
// to its net time shows as well.
//
//   bench_archivequery [rows] [runs]        (default 200000 rows, 5 runs; the median counts)

#include "archive/acervomodel.h"
#include "archive/archivequery.h"
#include "archive/tfacervo.h"
#include "data/dados.h"
#include "data/firebird/fbclient.h"
#include "platform/cp1252.h"
#include "zelged-admin/initcommand.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Measures how long the archive screen takes to run a creditor-substring query and show at least
// 100 rows, against isql-fb fetching 100 rows of the identical SQL text from the same database.
// main initialises a new entity under a temporary directory and fills ACERVO through an isql
// script built by fillScript. It then builds the query from the screen's own filters, so both
// sides run the same text. Each run times the screen, then the query script and a start-up-only
// script; the medians of the three series give the plain ratio and the ratio against isql's time
// net of start-up.
const QString kYear = QStringLiteral("2024");
const QString kCredor = QStringLiteral("ACME");

// Takes the vector by value, so sorting leaves the caller's series untouched, and returns the
// upper middle element: sorted [1,2,3,4] gives 3. main only calls it after at least one run has
// pushed a value, so the vector is never empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs an isql-fb script; the elapsed milliseconds, or -1 when it failed.
double isql(const QString& scriptFile, QByteArray* output = nullptr) {
    // The timer starts before the process is launched, so the figure covers process start, attach,
    // the script itself and exit.
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    // -ch NONE attaches with character set NONE, so the cp1252 bytes written by writeScript pass
    // through without transliteration.
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("NONE"),
                                        QStringLiteral("-i"), scriptFile});
    // waitForFinished(-1) waits with no time limit. A nonzero exit code also counts as failure,
    // and both output streams are printed to show why.
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb: %s\n",
                     (p.readAllStandardOutput() + p.readAllStandardError()).constData());
        return -1;
    }
    // Elapsed time is taken before stdout is copied, so reading the output is not counted.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (output) *output = p.readAllStandardOutput();
    return ms;
}

// Encodes the whole script as cp1252 before writing. Returns false when the file cannot be opened
// or the write comes up short.
bool writeScript(const QString& file, const QString& text) {
    QByteArray bytes;
    platform::cp1252::encode(text, bytes);
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// ACERVO rows as the capture screen leaves them; one row in 200 names the creditor searched for.
QString fillScript(const QString& database, int rows) {
    // A single EXECUTE BLOCK loops inside the server, so the fill is one statement, not one per
    // row. SET TERM switches the terminator to ^ so the semicolons inside the block do not end it
    // early. CREDOR gets the searched name when MOD(i, 200) = 0 (i = 200, 400, ...), so 200,000
    // rows hold 1,000 matches; every other row gets one of 997 supplier names.
    return QStringLiteral(
               "CONNECT '%1' USER 'SYSDBA' PASSWORD 'tulipfarm';\n"
               "SET TERM ^ ;\n"
               "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN\n"
               "  WHILE (i <= %2) DO BEGIN\n"
               "    INSERT INTO ACERVO (ID_ACE, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, PROCESSO, "
               "EMPENHO,\n"
               "      VALOR, DATINC, DATDOC, DESCRICAO, HISTORICO, CAMINHO, REFMES, ID_SUBPAS, DOTACAO, "
               "ELEMENTO,\n"
               "      CREDOR) VALUES (:i, MOD(:i, 20) + 1, 1, 1, 1, 1, 'P' || LPAD(:i, 7, '0'),\n"
               "      'P' || LPAD(:i, 7, '0'), LPAD(MOD(:i, 5000), 5, '0'), MOD(:i, 100000) / 100.0,\n"
               "      '2024-05-10', '2024-05-10', 'PAGAMENTO', 'PAGAMENTO Con 00001' || LPAD(MOD(:i, "
               "100000), 5, '0')\n"
               "      || ' Che 123.' || LPAD(MOD(:i, 1000), 3, '0') || ' His.Emp: MATERIAL DE EXPEDIENTE',\n"
               "      'C:\\ZELGED\\P231\\2024\\05', LPAD(MOD(:i, 12) + 1, 2, '0') || '/2024', 1, "
               "'02.01.10.122',\n"
               "      '339030',\n"
               "      IIF(MOD(:i, 200) = 0, 'ACME COMERCIO LTDA', 'FORNECEDOR ' || MOD(:i, 997)));\n"
               "    i = i + 1;\n"
               "  END\n"
               "END^\n"
               "SET TERM ; ^\n"
               "COMMIT;\n")
        .arg(fb::Connection::attachName(database))
        .arg(rows);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 200000;
    // Run count is floored at 1, so median always has a value. atoi gives 0 for a non-number,
    // which the floors then raise.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    // The temporary directory is removed when drive leaves scope at the end of main. Both
    // variables are set before runInit and TDados run.
    QTemporaryDir drive;
    if (!drive.isValid()) return 1;
    qputenv("ZELGED_DRIVE_C", QFile::encodeName(drive.path()));
    qputenv("ZELGED_NETWORK", QFile::encodeName(drive.filePath(QStringLiteral("net"))));
    admin::InitOptions init;
    init.entity = QStringLiteral("P231");
    init.name = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
    init.year = kYear;
    // The first callback drops ordinary output; only the second stream's text reaches stderr.
    const admin::Console silent{[](const QString&) {},
                                [](const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); }};
    if (admin::runInit(init, silent).code != admin::ExitCode::Ok) return 1;

    TDados dados;
    dados.SQLConexaoBase.open();
    dados.DataModuleCreate();
    // The path comes from the open connection's parameters, so the isql scripts attach to the very
    // file the screen queries.
    const QString database = dados.SQLConexao.param(QStringLiteral("Database"));
    const QString fill = drive.filePath(QStringLiteral("fill.sql"));
    // The fill is committed before the screen is created, so the screen's first query already sees
    // every row.
    if (!writeScript(fill, fillScript(database, rows)) || isql(fill) < 0) return 1;

    TF_Acervo screen;
    screen.show();
    // Lets the newly shown screen handle its pending events before the filter is typed in.
    QApplication::processEvents();
    screen.db_idCre->setText(kCredor);
    // The filter goes in through the screen's own field, and the SQL is generated from
    // screen.filters(). That makes the text isql runs the same text the screen runs.
    const QString sql = archive::ArchiveQueryText(screen.filters());

    const QString connect =
        QStringLiteral("CONNECT '%1' USER 'SYSDBA' PASSWORD 'tulipfarm';\nSET ROWCOUNT 100;\n")
            .arg(fb::Connection::attachName(database));
    const QString query = drive.filePath(QStringLiteral("query.sql"));
    const QString startup = drive.filePath(QStringLiteral("startup.sql"));
    // The start-up script only attaches and selects one row from RDB$DATABASE. Its time
    // approximates isql's fixed cost and is subtracted for the net ratio.
    if (!writeScript(query, connect + sql + QStringLiteral(";\n")) ||
        !writeScript(startup, connect + QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n")))
        return 1;

    std::printf("ACERVO of %d rows, Credor containing '%s' (1 row in 200); first 100 rows; %d runs\n", rows,
                qPrintable(kCredor), runs);
    std::printf("%-5s %14s %12s %14s %8s %10s\n", "run", "program (ms)", "isql (ms)", "isql start (ms)",
                "ratio", "net ratio");
    std::vector<double> programs, isqls, starts;
    for (int r = 1; r <= runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        screen.RunArchiveQuery();
        // repaint() paints immediately rather than scheduling an update, so drawing falls inside
        // the timed span.
        screen.b2->repaint();
        const double programMs = timer.nsecsElapsed() / 1e6;
        // A result with fewer than 100 rows ends the benchmark with exit code 1 instead of
        // recording a time.
        if (screen.results().rowCount() < 100) {
            std::fprintf(stderr, "the grid shows %d rows\n", screen.results().rowCount());
            return 1;
        }
        QByteArray out;
        const double isqlMs = isql(query, &out);
        const double startMs = isql(startup);
        // Each of the 100 listed rows should print the full creditor name once; any other count
        // stops the run.
        if (isqlMs < 0 || startMs < 0 || out.count("ACME COMERCIO LTDA") != 100) {
            std::fprintf(stderr, "isql-fb did not list 100 rows\n");
            return 1;
        }
        programs.push_back(programMs);
        isqls.push_back(isqlMs);
        starts.push_back(startMs);
        // The net ratio divides by isql time minus start-up, floored at 0.1 ms so it never divides
        // by zero or a negative. Example: program 120, isql 150 and start 60 give ratios 0.80 and
        // 1.33.
        std::printf("%-5d %14.1f %12.1f %14.1f %8.2f %10.2f\n", r, programMs, isqlMs, startMs,
                    programMs / isqlMs, programMs / std::max(0.1, isqlMs - startMs));
    }
    // Each series gets its own median, so the final ratios are ratios of medians, not medians of
    // the per-run ratios.
    const double p = median(programs), i = median(isqls), s = median(starts);
    std::printf("median %13.1f %12.1f %14.1f %8.2f %10.2f   (goal: ratio at most 1.3)\n", p, i, s, p / i,
                p / std::max(0.1, i - s));
    return 0;
}
