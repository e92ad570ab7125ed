/*
 * Builds the two kinds of management report on a shared text engine by walking the year's page
 * folders and looking up names in the database. ResumoQuantitativo counts page files per month, or
 * per unit of one month, and handles page breaks itself: pageChange starts a new page and reprints
 * summaryHeading once reportLine passes LastLine. Processos lists process folders by whether their
 * "1" subfolder holds pages, and leaves the heading to the engine's OnNewPage callback,
 * RelTexto1NewPage. Both use reportLine as the next line to print, and each keeps its database
 * reads in one transaction committed at the end.
 */
#include "reports/management/managementreports.h"

#include "data/dados.h"
#include "data/location.h"
#include "platform/winpath.h"
#include "platform/workstation.h"
#include "reports/engine/reltexto.h"
#include "reports/management/collectfiles.h"
#include "text/helpers.h"

#include <array>

namespace reports {

namespace {

// Short names for the engine's style values used in the layout calls; D passes the style value 0.
constexpr int E = Expandido;
constexpr int N = Normal10;
constexpr int B = Negrito;
constexpr int C12 = Comprimir12;
constexpr int D = 0;

const QString PageMask = QStringLiteral("*.jpg");
constexpr int LastLine = 65;
constexpr int FirstSummaryLine = 7;
constexpr int FirstProcessLine = 6;

// `text` placed at 1-based character positions of a line `width` characters wide.
QString laidOut(int width, std::initializer_list<std::pair<int, const char*>> parts) {
    QString line(width, QLatin1Char(' '));
    for (const auto& [at, text] : parts) {
        const QString part = QString::fromUtf8(text);
        // Positions are 1-based: {83, "Quantidade"} in a 92-wide line writes its 10 characters at
        // indexes 82 to 91, ending exactly at the line's end.
        line.replace(at - 1, part.size(), part);
    }
    return line;
}

// One row of a query prepared once for the whole report; empty values when there is no row.
QVariantList firstRow(fb::Statement& query) {
    query.execute();
    QVariantList row;
    // No row gives an empty list, which textAt turns into empty text for every column.
    if (!query.fetch(row)) return {};
    query.close();
    return row;
}

int columnIndex(const fb::Statement& query, const QString& name) {
    const QList<fb::Column> columns = query.columns();
    // Matched case-insensitively; -1 when the column is absent, which textAt and the value read
    // treat as missing.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString textAt(const QVariantList& row, int column) {
    return column >= 0 && column < row.size() ? row.at(column).toString() : QString();
}

} // namespace

ManagementReports::ManagementReports(TRelTexto& engine, TDados& dados) : m_engine(engine), m_dados(dados) {}

bool ManagementReports::monthAnswer(const QString& text, int& month) {
    // Only leading blanks are skipped; a blank anywhere after the first non-blank rejects the
    // answer. Example: "  7" gives 7 and true, while "7 " and "" give false.
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    const QString number = text.mid(start);
    if (number.isEmpty() || number.contains(QLatin1Char(' '))) return false;
    bool ok = false;
    month = number.toInt(&ok);
    return ok;
}

QString ManagementReports::monthName(int month) {
    static const std::array<const char*, 12> names{"JANEIRO/",  "FEVEREIRO/", "MARÇO/",    "ABRIL/",
                                                   "MAIO/",     "JUNHO/",     "JULHO/",    "AGOSTO/",
                                                   "SETEMBRO/", "OUTUBRO/",   "NOVEMBRO/", "DEZEMBRO/"};
    if (month < 1 || month > 12) return {};
    // Month 3 gives index 2, "MARÇO/", to which the caller appends the year.
    return QString::fromUtf8(names[size_t(month - 1)]);
}

void ManagementReports::pump() const {
    if (processEvents) processEvents();
}

void ManagementReports::summaryHeading(bool allMonths) {
    m_engine.ImpF(1, 1, Qt::black, E, m_dados.session.lbentidade);
    m_engine.ImpF(2, 1, Qt::black, E, QStringLiteral("RESUMO QUANTITATIVO DE ARQUIVOS"));
    m_engine.ImpF(3, 1, Qt::black, N, QString(92, QLatin1Char('-')));
    if (allMonths) {
        m_engine.ImpF(4, 1, Qt::black, N, laidOut(92, {{83, "Quantidade"}}));
        m_engine.ImpF(5, 1, Qt::black, N, laidOut(92, {{1, "Pasta"}, {83, "de Páginas"}}));
    } else {
        m_engine.ImpF(4, 1, Qt::black, N, laidOut(92, {{10, "Unidade"}, {83, "Quantidade"}}));
        m_engine.ImpF(5, 1, Qt::black, N,
                      laidOut(92, {{2, "Mês"}, {10, "Gestora / Pasta"}, {83, "de Páginas"}}));
    }
    m_engine.ImpF(6, 1, Qt::black, N, QString(92, QLatin1Char('-')));
    reportLine = FirstSummaryLine;
}

void ManagementReports::pageChange(bool allMonths) {
    // Checked after each printed line, so the break comes only once reportLine has moved past 65.
    if (reportLine <= LastLine) return;
    m_engine.NovaPagina();
    summaryHeading(allMonths);
}

bool ManagementReports::ResumoQuantitativo(int month) {
    const Session& session = m_dados.session;
    const QString year = session.exercicio.trimmed();
    const QString yearFolder = data::YearFolder(session, platform::localIpAddress());
    // Shown paths use this fixed local root with the session folder and year, while the scan
    // itself reads yearFolder.
    const QString localYear = QStringLiteral("C:\\ZELGED\\") + session.lbdir + QLatin1Char('\\') + year;
    const auto scanPump = [this] { pump(); };
    const bool allMonths = month == 0;

    m_engine.OnNewPage = nullptr; // the summary prints its own heading
    if (!m_engine.Abrir()) return false;
    summaryHeading(allMonths);

    if (!allMonths) {
        if (!m_dados.SQLConexao.isOpen()) m_dados.SQLConexao.open();
        // One transaction for the report's reads: a transaction of its own per read would cost a write of
        // the database header each.
        fb::Transaction reads(m_dados.SQLConexao);
        fb::Statement unitQuery(reads, QStringLiteral("SELECT * FROM GESTORA WHERE ID_GES = ?"));
        const int unitDescription = columnIndex(unitQuery, QStringLiteral("DESCRICAO"));
        // Months are two-digit folder names: month 3 scans "\03\1" to "\03\25" under the year
        // folder.
        const QString monthFolder = PadZeros(QString::number(month), 2);
        qint64 monthTotal = 0;
        bool firstUnit = true;
        for (int unit = 1; unit <= 25; ++unit) {
            const QString unitFolder =
                QLatin1Char('\\') + monthFolder + QLatin1Char('\\') + QString::number(unit);
            QStringList files;
            CollectFiles(files, yearFolder + unitFolder, PageMask, scanPump);
            if (files.isEmpty()) continue;
            // The month line is printed only above the first unit that holds pages, so a month
            // with no pages prints nothing, not even its total.
            if (firstUnit) {
                // A month without a name leaves its line blank.
                m_engine.ImpF(reportLine, 2, Qt::black, B,
                              monthName(month).isEmpty() ? QString() : monthName(month) + year);
                ++reportLine;
                firstUnit = false;
            }
            // December prints no unit name line; its unit lines carry only the path and the count.
            if (month != 12) {
                unitQuery.bind(0, unit);
                const QVariantList row = firstRow(unitQuery);
                m_engine.ImpF(reportLine, 4, Qt::black, B,
                              QString::number(unit) + QLatin1Char('-') + textAt(row, unitDescription));
                ++reportLine;
            }
            m_engine.ImpF(reportLine, 6, Qt::black, D, localYear + unitFolder);
            m_engine.ImpF(reportLine, 72, Qt::black, N,
                          FormatNumber(0, 20, QLatin1Char('D'), double(files.size())));
            ++reportLine;
            monthTotal += files.size();
            pump();
            pageChange(false);
        }
        if (monthTotal > 0) {
            m_engine.ImpF(reportLine, 55, Qt::black, B, QStringLiteral("Total no Mês"));
            m_engine.ImpF(reportLine, 72, Qt::black, B,
                          FormatNumber(0, 20, QLatin1Char('D'), double(monthTotal)));
            // A blank line follows the month total.
            reportLine += 2;
            pageChange(false);
        }
        reads.commit();
        return true;
    }

    qint64 periodTotal = 0;
    // Each month, 1 to 12, is scanned whole, with its units and deeper folders included, giving
    // one line per month that has pages.
    for (int k = 1; k <= 12; ++k) {
        const QString monthFolder = QLatin1Char('\\') + PadZeros(QString::number(k), 2);
        QStringList files;
        CollectFiles(files, yearFolder + monthFolder, PageMask, scanPump);
        if (files.isEmpty()) continue;
        m_engine.ImpF(reportLine, 6, Qt::black, D, localYear + monthFolder);
        m_engine.ImpF(reportLine, 72, Qt::black, N,
                      FormatNumber(0, 20, QLatin1Char('D'), double(files.size())));
        ++reportLine;
        periodTotal += files.size();
        pump();
        pageChange(true);
    }
    if (periodTotal > 0) {
        m_engine.ImpF(reportLine, 55, Qt::black, B, QStringLiteral("Total no Período "));
        m_engine.ImpF(reportLine, 72, Qt::black, B,
                      FormatNumber(0, 20, QLatin1Char('D'), double(periodTotal)));
    }
    return true;
}

void ManagementReports::RelTexto1NewPage(int) {
    m_engine.ImpF(2, 1, Qt::black, E, reportTitle);
    m_engine.ImpF(3, 1, Qt::black, E, QString(62, QLatin1Char('-')));
    m_engine.ImpF(4, 1, Qt::black, E, QStringLiteral("Documento") + QString(52, QLatin1Char(' ')));
    m_engine.ImpF(5, 1, Qt::black, E, QString(62, QLatin1Char('-')));
    reportLine = FirstProcessLine;
}

bool ManagementReports::Processos(bool escaneados) {
    const Session& session = m_dados.session;
    const QString year = session.exercicio.trimmed();
    reportTitle =
        escaneados ? QStringLiteral("PROCESSOS ESCANEADOS") : QStringLiteral("PROCESSOS NÃO ESCANEADOS");
    if (!m_dados.SQLConexao.isOpen()) m_dados.SQLConexao.open();
    // One transaction for the report's reads: a transaction of its own per read would cost a write of the
    // database header each, two per listed process.
    fb::Transaction reads(m_dados.SQLConexao);
    fb::Statement unitQuery(reads, QStringLiteral("SELECT * FROM GESTORA WHERE ID_GES = ?"));
    fb::Statement processQuery(reads, TDados::SQLpas);
    const int unitDescription = columnIndex(unitQuery, QStringLiteral("DESCRICAO"));
    const int processDescription = columnIndex(processQuery, QStringLiteral("DESCRICAO"));
    const int processValue = columnIndex(processQuery, QStringLiteral("VALOR"));
    const int processDocument = columnIndex(processQuery, QStringLiteral("DOCUMENTO"));

    // Installed before Abrir so that pages the engine opens during this run get the process
    // heading from RelTexto1NewPage, which also resets reportLine.
    m_engine.OnNewPage = [this](TRelTexto&, int pagina) { RelTexto1NewPage(pagina); };
    if (!m_engine.Abrir()) return false;
    // Set here as well, so the first line starts below the heading whether or not the engine
    // called RelTexto1NewPage on opening.
    reportLine = FirstProcessLine;
    const QString localYear = QStringLiteral("C:\\ZELGED\\") + session.lbdir + QLatin1Char('\\') + year;
    for (int k = 1; k <= 12; ++k) {
        // Units here run from 0 to 24, and the folders are read under the local root, unlike the
        // summary's units 1 to 25 under yearFolder.
        for (int unit = 0; unit <= 24; ++unit) {
            const QString unitFolder = localYear + QLatin1Char('\\') + PadZeros(QString::number(k), 2) +
                                       QLatin1Char('\\') + QString::number(unit);
            const QString nativeUnit = platform::nativePath(unitFolder);
            // Process folders are named by their process code; shorter names and files are not processes.
            for (const QString& name : subfolderNames(nativeUnit)) {
                // Example: a folder named "12345678" (8 characters) is listed, but "1234567" is
                // not.
                if (name.size() <= 7) continue;
                // A process counts as scanned when its "1" subfolder holds at least one entry
                // matching the page mask; a missing "1" folder counts as 0.
                const int pages =
                    countEntries(nativeUnit + QLatin1Char('/') + name + QStringLiteral("/1"), PageMask);
                // Keeps only the kind asked for: escaneados keeps pages > 0, otherwise only pages
                // == 0.
                if (escaneados ? pages == 0 : pages != 0) continue;

                unitQuery.bind(0, unit);
                const QVariantList unitRow = firstRow(unitQuery);
                // The process query takes named parameters, while the unit query takes a
                // positional one.
                processQuery.bind(QStringLiteral("processo"), name);
                processQuery.bind(QStringLiteral("id_ges"), unit);
                const QVariantList processRow = firstRow(processQuery);
                // A missing VALOR column or an empty row gives 0.
                const double value = processValue >= 0 && processValue < processRow.size()
                                         ? processRow.at(processValue).toDouble()
                                         : 0.0;
                const QString document = textAt(processRow, processDocument);

                m_engine.ImpF(reportLine, 2, Qt::black, C12,
                              name + QLatin1Char('-') + textAt(processRow, processDescription).left(35));
                m_engine.ImpF(reportLine, 44, Qt::black, C12,
                              PadZeros(QString::number(unit), 2) + QLatin1Char('-') +
                                  textAt(unitRow, unitDescription).left(30));
                // Documents beginning with "E" are marked " Ext"; all others, empty included, are
                // marked " Orc".
                m_engine.ImpF(reportLine, 82, Qt::black, C12,
                              FormatNumber(2, 12, QLatin1Char('D'), value) +
                                  (document.startsWith(QLatin1Char('E')) ? QStringLiteral(" Ext")
                                                                         : QStringLiteral(" Orc")));
                ++reportLine;
                pump();
                // The new page's heading comes from the OnNewPage callback set above, which resets
                // reportLine to 6.
                if (reportLine > LastLine) m_engine.NovaPagina();
            }
        }
    }
    // Reached only when every month and unit was walked without throwing.
    reads.commit();
    return true;
}

} // namespace reports
