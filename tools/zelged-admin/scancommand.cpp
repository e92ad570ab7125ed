/*
 * Scans pages into the folder of one existing document from the command line, using the same
 * checks as the capture screen. runScan first rejects malformed options and a station without the
 * base database. findTarget then opens the data module, checks the month, the year lock and the
 * document, and works out the folder and the first page number. openDevice and chooseSource pick
 * and open a scanner, and DefaultDeviceChoice keeps SANE_DEFAULT_DEVICE pointed at that device
 * until runScan returns. The scan runs in a local event loop fed by ScanSession signals, and its
 * status and page count decide the exit code.
 */
#include "zelged-admin/scancommand.h"

#include "zelged-admin/stationsupport.h"

#include "capture/captureflow.h"
#include "capture/documentstorage.h"
#include "data/dados.h"
#include "data/location.h"
#include "pages/pagefiles.h"
#include "platform/scanner/scansession.h"
#include "platform/winpath.h"
#include "platform/workstation.h"

#include <QDate>
#include <QEventLoop>
#include <QRegularExpression>

namespace admin {

namespace {

// The environment variable the scanner layer takes its default source from; DefaultDeviceChoice
// saves, sets and restores it.
const char* const DefaultDeviceVariable = "SANE_DEFAULT_DEVICE";
// The device option naming the paper source: chooseSource sets it, and runScan reads it back for
// the line it prints.
const QString SourceOption = QStringLiteral("source");

// The document a scan writes into, found while the data module was open.
struct Target {
    QString entity;
    QString year;
    QString folder; // Windows form
    QString process;
    // The last page kept: the scan writes from afterPage + 1, so a folder whose highest page is 7
    // gets 0008 as its first new page when --after-page is not given.
    int afterPage = 0;
    // Set only when --after-page was given; in this file it only chooses the wording of the line
    // runScan prints.
    bool rescan = false;
};

// A process the capture screen would list for that month and unit, or a document row of it: pages scanned
// for anything else would lie in a folder no document leads to.
bool documentExists(fb::Connection& connection, const QString& month, int unit, const QString& process) {
    // Reads the single COUNT(*) value from the first row of the query's result.
    const auto count = [&](const QString& sql, const QVariantList& params) {
        return connection.select(sql, params).value(0).value(0).toInt();
    };
    // PASTA is asked first; ACERVO, matched on either PROCESSO or TITULO, is queried only when
    // PASTA counts zero, because || short-circuits.
    return count(
               QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE PROCESSO = ? AND ID_GES = ? AND REFMES = ?"),
               {process, unit, month}) > 0 ||
           count(QStringLiteral("SELECT COUNT(*) FROM ACERVO WHERE REFMES = ? AND ID_GES = ? AND "
                                "(PROCESSO = ? OR TITULO = ?)"),
                 {month, unit, process, process}) > 0;
}

// Every check the capture screen makes before "F9-Scanear", against the open entity and year. The data
// module is closed again on return: a long scan holds no attachment. Throws Refusal or fb::Error.
Target findTarget(const ScanOptions& options, const Console& console) {
    // Local data module: its connections live only while this function runs.
    TDados dados;
    dados.showMessage = console.info;
    // Throws Refusal when the base has no entity with a selected year.
    openWorkstation(dados);
    const Session& session = dados.session;
    const QString month = options.month.trimmed();
    // The month checks run in order and stop at the first problem: first against the selected
    // year, then the subfolder check against today's date.
    QString problem = capture::checkMonthEntry(month, session.exercicio);
    if (problem.isEmpty())
        problem = capture::checkSubFolderMonth(month, session.exercicio, QDate::currentDate());
    if (!problem.isEmpty()) throw Refusal(problem);
    // The rescan is refused too: replacing pages changes a locked year as much as adding them.
    if (capture::readYearLocked(dados.SQLConexao, session.exercicio))
        throw Refusal(scanner::messages::MonthLocked);

    Target target;
    target.entity = session.lbdir.trimmed();
    target.year = session.exercicio.trimmed();
    target.process = options.process.trimmed();
    // The same normalized unit text names the folder segment and appears in the message; its
    // integer value is the ID_GES in the queries.
    const QString unit = capture::unitSegment(options.unit);
    if (!documentExists(dados.SQLConexao, month, unit.toInt(), target.process))
        throw Refusal(QStringLiteral("O processo %1 da unidade gestora %2 não existe em %3 (entidade %4, "
                                     "exercício %5): nada foi digitalizado.")
                          .arg(target.process, unit, month, target.entity, target.year));
    // The root depends on the entity, the year, the session's server address and this machine's
    // address.
    const QString root = capture::ResolveDocumentRoot(session.lbdir, session.exercicio, session.lbip,
                                                      platform::localIpAddress());
    target.folder = capture::documentFolder(root, month, unit, target.process);
    // The highest page number among the folder's page files is the default starting point and the
    // upper limit for --after-page.
    const int highest = pages::highestPage(pages::pageEntries(target.folder));
    target.afterPage = highest;
    if (options.afterPage) {
        target.rescan = true;
        // scanOptionFaults has already limited this to 1 to 9 digits. With highest page 7,
        // --after-page 3 replaces from 0004 onward, 7 appends like the default, and 9 is refused.
        target.afterPage = options.afterPage->trimmed().toInt();
        // Beyond the last page the numbering would leave a gap that no page fills.
        if (target.afterPage > highest)
            throw Refusal(QStringLiteral("--after-page %1: a última página do documento é a %2.")
                              .arg(target.afterPage)
                              .arg(highest));
    }
    return target;
}

// The scanner layer's default source is the device named by SANE_DEFAULT_DEVICE; the command points it at
// the device it chose while it runs, and puts the variable back afterwards.
class DefaultDeviceChoice {
public:
    // Records whether the variable was set and what it held, so the destructor can tell a variable
    // set to an empty value from one that was absent.
    DefaultDeviceChoice()
        : m_had(qEnvironmentVariableIsSet(DefaultDeviceVariable)), m_old(qgetenv(DefaultDeviceVariable)) {}
    // Restores the old value, or removes the variable again if it was unset at construction.
    ~DefaultDeviceChoice() {
        if (m_had)
            qputenv(DefaultDeviceVariable, m_old);
        else
            qunsetenv(DefaultDeviceVariable);
    }
    // Not copyable: each copy would restore the variable again when destroyed.
    DefaultDeviceChoice(const DefaultDeviceChoice&) = delete;
    DefaultDeviceChoice& operator=(const DefaultDeviceChoice&) = delete;

    // Stored in the local 8-bit encoding.
    void choose(const QString& device) { qputenv(DefaultDeviceVariable, device.toLocal8Bit()); }

private:
    bool m_had;
    QByteArray m_old;
};

// Opens the device to scan from and makes it the default source; nullptr after printing why not, with the
// exit status in *failure. A named device is used or refused, never replaced; without a name the default
// source falls back to the first listed one, as "F9-Scanear" does.
TTwainSource* openDevice(TTwain& twain, const QString& wanted, DefaultDeviceChoice& choice,
                         const Console& console, ExitCode* failure) {
    *failure = ExitCode::Failed;
    // Without the driver no device can be listed; the result is Failed, not Refused.
    if (!twain.LoadDriver()) {
        console.error(scanner::messages::DriverMissing);
        return nullptr;
    }
    twain.OpenManager();
    // An empty device list is Failed: the values were valid but nothing can scan.
    const int count = twain.SourceCount();
    if (count == 0) {
        console.error(scanner::messages::NoScanner);
        return nullptr;
    }
    // The names are collected only to tell an unknown name apart from a known device that would
    // not open.
    QStringList listed;
    for (int i = 0; i < count; ++i)
        listed << twain.SourceAt(i)->DeviceName();

    // A named device is made the default first, so SourceAt(-1) below returns the default source,
    // which is that device.
    if (!wanted.isEmpty()) {
        choice.choose(wanted);
        TTwainSource* source = twain.SourceAt(-1);
        if (source->OpenSource()) return source;
        // A listed device that would not open stays Failed; a name that is not listed is Refused,
        // and the message shows the names that are available.
        if (listed.contains(wanted)) {
            console.error(scanner::messages::readError(source->ProductName()));
        } else {
            console.error(QStringLiteral("Scanner não encontrado: \"%1\". Scanners disponíveis: %2.")
                              .arg(wanted, listed.join(QStringLiteral(", "))));
            *failure = ExitCode::Refused;
        }
        return nullptr;
    }
    // Without a name, the default source is whatever the variable already held when the command
    // started.
    TTwainSource* source = twain.SourceAt(-1);
    if (source->OpenSource()) return source;
    console.error(scanner::messages::readError(source->ProductName()));
    // Falls back to the first listed device, unless that is the very source that just failed,
    // which is not tried twice.
    TTwainSource* first = twain.SourceAt(0);
    if (first == source) return nullptr;
    if (!first->OpenSource()) {
        console.error(scanner::messages::readError(first->ProductName()));
        return nullptr;
    }
    // The fallback device becomes the default for the rest of the run.
    choice.choose(first->DeviceName());
    return first;
}

// --source: the device's own value; SANE also takes an unambiguous beginning in any case ("flat").
bool chooseSource(TTwainSource& source, const QString& wanted, const Console& console) {
    // An empty value keeps the device's current setting.
    if (wanted.isEmpty()) return true;
    // A device without a source option is refused rather than scanning from a source the user did
    // not ask for.
    if (!source.OptionNames().contains(SourceOption)) {
        console.error(QStringLiteral("O scanner %1 não oferece escolha de origem do papel (--source).")
                          .arg(source.DeviceName()));
        return false;
    }
    // On rejection the message includes the current value, so the user sees what the device would
    // use.
    if (source.SetOption(SourceOption, wanted) != scanner::ScanStatus::Ok) {
        console.error(QStringLiteral("O scanner %1 não aceita a origem do papel \"%2\" (--source); a atual é "
                                     "\"%3\".")
                          .arg(source.DeviceName(), wanted, source.GetOption(SourceOption).toString()));
        return false;
    }
    return true;
}

} // namespace

QStringList scanOptionFaults(const ScanOptions& options) {
    // Every check runs, so all faults are reported together instead of the first one only.
    QStringList faults;
    // Checks the MM/YYYY form and captures the two month digits; their range is checked apart, so
    // "13/2024" fits the form but is refused, and "3/2024" does not match and yields 0.
    static const QRegularExpression monthForm(QStringLiteral("^(\\d\\d)/\\d\\d\\d\\d$"));
    // At most 9 digits, so toInt cannot overflow an int, since 999,999,999 is less than 2^31.
    static const QRegularExpression number(QStringLiteral("^\\d{1,9}$"));
    const QRegularExpressionMatch month = monthForm.match(options.month.trimmed());
    const int monthNumber = month.hasMatch() ? month.captured(1).toInt() : 0;
    if (monthNumber < 1 || monthNumber > 12)
        faults << QStringLiteral("Mês inválido em --month: \"%1\". Use MM/AAAA (ex.: 03/2024).")
                      .arg(options.month);
    // The unit is matched after trimming, but the message quotes the text as it was typed.
    if (!number.match(options.unit.trimmed()).hasMatch())
        faults << QStringLiteral(
                      "Unidade gestora inválida em --unit: \"%1\". Use o código numérico da unidade "
                      "(ex.: 5).")
                      .arg(options.unit);
    if (const QString problem = capture::newProcessCodeProblem(options.process); !problem.isEmpty())
        faults << problem;
    // Only the digits are checked here; the comparison with the highest page waits for findTarget.
    if (options.afterPage && !number.match(options.afterPage->trimmed()).hasMatch())
        faults << QStringLiteral("Página inválida em --after-page: \"%1\". Use o número da página (ex.: 4).")
                      .arg(*options.afterPage);
    return faults;
}

ExitCode runScan(const ScanOptions& options, const Console& console) {
    // reportFaults prints every fault; because of short-circuit, the base database is checked only
    // when the values are well formed.
    if (reportFaults(scanOptionFaults(options), console) || !requireBaseDatabase(console))
        return ExitCode::Refused;
    Target target;
    try {
        // A refusal from the checks means Refused; a database read error means Failed.
        target = findTarget(options, console);
    } catch (const Refusal& e) {
        console.error(e.message());
        return ExitCode::Refused;
    } catch (const fb::Error& e) {
        console.error(QStringLiteral("Não foi possível ler o banco do exercício: %1").arg(e.message()));
        return ExitCode::Failed;
    }

    ScanSession session;
    DefaultDeviceChoice choice;
    // openDevice overwrites this before it can return nullptr; the initial value only covers the
    // declaration.
    ExitCode failure = ExitCode::Failed;
    TTwainSource* source = openDevice(session.twain(), options.device.trimmed(), choice, console, &failure);
    if (!source) return failure;
    // An unsupported paper source is Refused even though the device is already open.
    if (!chooseSource(*source, options.source.trimmed(), console)) return ExitCode::Refused;

    console.info(QStringLiteral("Entidade %1, exercício %2: processo %3 em %4")
                     .arg(target.entity, target.year, target.process, target.folder));
    // Read after chooseSource, so it shows the value in effect; an empty value leaves the source
    // out of the printed line.
    const QString paper = source->GetOption(SourceOption).toString();
    // Zero-padded to four digits: afterPage 7 gives "0008".
    const QString firstPage = QStringLiteral("%1").arg(target.afterPage + 1, 4, 10, QLatin1Char('0'));
    console.info(QStringLiteral("Scanner %1 (%2)%3; %4 %5.")
                     .arg(source->DeviceName(), source->ProductName(),
                          paper.isEmpty() ? QString() : QStringLiteral(", origem \"%1\"").arg(paper),
                          target.rescan ? QStringLiteral("substitui a partir da página")
                                        : QStringLiteral("primeira página nova:"),
                          firstPage));
    // The folder is created only after every check and the device opening have passed, so a
    // refusal leaves no new folder.
    if (!platform::makePath(target.folder)) {
        console.error(QStringLiteral("A pasta %1 não pôde ser criada.").arg(target.folder));
        return ExitCode::Failed;
    }

    // A local event loop waits for acquisitionFinished; the lambdas write into these locals by
    // reference.
    QEventLoop loop;
    bool finished = false;
    scanner::ScanStatus outcome = scanner::ScanStatus::Ok;
    int written = 0;
    QObject::connect(&session, &ScanSession::message,
                     [&](scanner::ScanStatus, const QString& text) { console.error(text); });
    QObject::connect(&session, &ScanSession::pageAcquired, [&](const QImage&, const QString& pageFile) {
        // Page signals with an empty file name are not printed.
        if (!pageFile.isEmpty()) console.info(platform::nativePath(pageFile));
    });
    // The finished flag also covers acquisitionFinished being emitted during StartAcquisition,
    // before loop.exec runs, when quit would have no loop to stop.
    QObject::connect(&session, &ScanSession::acquisitionFinished, [&](scanner::ScanStatus status, int pages) {
        finished = true;
        outcome = status;
        written = pages;
        loop.quit();
    });
    if (session.StartAcquisition(target.folder, target.process, target.afterPage) != scanner::ScanStatus::Ok)
        return ExitCode::Failed; // its message is printed
    if (!finished) loop.exec();

    // The count is printed for every outcome, including zero pages.
    console.info(counted(written, "página gravada.", "páginas gravadas."));
    // Ok needs both a normal end and at least one page written.
    if (outcome == scanner::ScanStatus::Ok && written > 0) return ExitCode::Ok;
    // Only a cancelled scan and a normal end with no pages add a line here; any other status adds
    // nothing more.
    if (outcome == scanner::ScanStatus::Cancelled)
        console.error(QStringLiteral("A digitalização foi cancelada pelo scanner."));
    else if (outcome == scanner::ScanStatus::Ok)
        console.error(QStringLiteral("O scanner não entregou nenhuma página."));
    return ExitCode::Failed;
}

} // namespace admin
