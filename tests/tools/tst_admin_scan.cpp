/*
 * Drives zelged-admin scan through the executable and checks the pages written into the folder of
 * process P0000001, unit 5, March 2024, on a new workstation for each test. A test makes a
 * SaneTestConfig, calls workstation() to create the databases and the process and document rows,
 * may write old pages, then compares the run's exit code, output and printed files with what the
 * drive holds afterwards. Refusals must end with code 1 and the drive unchanged; device and
 * page-write failures end with code 2 and keep the pages already there.
 */
#include "adminprocess.h"
#include "platform/scanner/scanstatus.h"
#include "platform/winpath.h"
#include "sanetestsupport.h"
#include "testworkstation.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

// zelged-admin scan through the real executable, on SANE's "test" devices (test:0, test:1) listed by a
// private SANE configuration that the child process inherits, into documents of a test workstation.
// The test device's feeder holds ten sheets; its flatbed gives one page a scan.
namespace {

const QString Month = QStringLiteral("03/2024");
const QString Unit = QStringLiteral("5");
const QString Process = QStringLiteral("P0000001");
// The process folder: month folder, unit, process and a last part 1.
const QString Folder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5\\P0000001\\1");
const QString MonthFolder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03");
// Exact source names passed to --source; the unknown-source row shows Flatbed as the device's
// current source.
const QString Feeder = QStringLiteral("Automatic Document Feeder");
const QString Flatbed = QStringLiteral("Flatbed");

QString pageName(int n) {
    // Example: pageName(7) is P0000001_0007.jpg, the number padded to four digits.
    return QStringLiteral("P0000001_%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
}

// Inclusive range: pageNames(6, 15) gives ten names, and first beyond last gives an empty list.
QStringList pageNames(int first, int last) {
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << pageName(n);
    return names;
}

QString nativeFolder() {
    return platform::nativePath(Folder);
}

} // namespace

class TestAdminScan : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;
    QString db;

    using Run = AdminRun;

    static Run admin(const QStringList& arguments) { return AdminRun::run(arguments); }

    // Extra options are appended after month, unit and process, which are the same in every run
    // using this helper.
    static QStringList scanArgs(const QStringList& more = {}) {
        return QStringList{QStringLiteral("scan"),
                           QStringLiteral("--month"),
                           Month,
                           QStringLiteral("--unit"),
                           Unit,
                           QStringLiteral("--process"),
                           Process} +
               more;
    }

    // Needs db, so workstation() must have run in the same test.
    void exec(const QString& sql) { TestWorkstation::exec(db, sql); }

    // P0000001 of unit 5 in March, as the import leaves it and the capture screen generates its document.
    void workstation(bool process = true, bool document = true) {
        ws->createBase(QStringLiteral("P231"), QStringLiteral("2024"));
        ws->createDocument(QStringLiteral("P231"), QStringLiteral("2024"));
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        // The flags let documentKnownByEitherRow create only the PASTA row or only the ACERVO row;
        // every other test creates both.
        if (process)
            exec(QStringLiteral(
                "INSERT INTO PASTA (PROCESSO, ID_GES, ID_SUB, REFMES) VALUES ('P0000001', 5, 1, "
                "'03/2024')"));
        if (document)
            exec(QStringLiteral(
                "INSERT INTO ACERVO (ID_ACE, PROCESSO, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, TITULO, "
                "DATINC, "
                "DATDOC, DESCRICAO, CAMINHO, REFMES, ID_SUBPAS) VALUES (1, 'P0000001', 5, 1, 1, 0, 1, "
                "'P0000001', '2024-03-05', '2024-03-05', 'PAGAMENTO', 'C:\\ZELGED\\P231\\2024\\03', "
                "'03/2024', "
                "0)"));
    }

    // Each old page holds only the text "old page N", not an image, so isOldPage can tell an
    // untouched page from a scanned one.
    static void writeOldPages(int last) {
        QVERIFY(platform::makePath(Folder));
        for (int n = 1; n <= last; ++n) {
            QFile f(nativeFolder() + QLatin1Char('/') + pageName(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old page " + QByteArray::number(n));
        }
    }

    static bool isOldPage(const QString& name) {
        QFile f(nativeFolder() + QLatin1Char('/') + name);
        // A missing or unreadable file counts as not old.
        return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("old page");
    }

    // Every folder and file of the drive, to show that a refused command made nothing.
    QStringList driveEntries() const {
        QStringList entries;
        // Full paths of everything on the drive, hidden entries and subfolders included, sorted so
        // two snapshots compare equal when nothing was made or removed.
        QDirIterator it(ws->driveC(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        entries.sort();
        return entries;
    }

private slots:
    void init() {
        ws = std::make_unique<TestWorkstation>();
        QVERIFY(ws->isValid());
        // Cleared so a default device from the test environment cannot change which device a run
        // without --device opens.
        qunsetenv("SANE_DEFAULT_DEVICE");
    }
    void cleanup() { ws.reset(); }

    void scansIntoTheDocument_data();
    void scansIntoTheDocument();
    void documentKnownByEitherRow_data();
    void documentKnownByEitherRow();
    void lockedYearRefused_data();
    void lockedYearRefused();
    void refusedBeforeAnythingIsMade_data();
    void refusedBeforeAnythingIsMade();
    void noDeviceListed();
    void unknownDevice();
    void defaultDeviceNotOpening();
    void deviceFailsBeforeFirstPage();
    void pageFailingMidway();
    void help();
};

void TestAdminScan::scansIntoTheDocument_data() {
    QTest::addColumn<int>("existing"); // old pages 0001 .. existing
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("kept"); // old pages left untouched

    // From page 1 of an empty document the feeder writes ten pages and the flatbed one.
    QTest::newRow("feeder, empty document")
        << 0 << QStringList{"--source", Feeder} << pageNames(1, 10) << QStringList();
    QTest::newRow("flatbed, empty document")
        << 0 << QStringList{"--source", Flatbed} << pageNames(1, 1) << QStringList();
    // With no --source the device's current source, the flatbed, is used, so one page.
    QTest::newRow("device as it is set (flatbed)") << 0 << QStringList() << pageNames(1, 1) << QStringList();
    // New pages follow the last existing one: after five old pages, the ten feeder pages are 6 to
    // 15.
    QTest::newRow("feeder after pages 1 to 5")
        << 5 << QStringList{"--source", Feeder} << pageNames(6, 15) << pageNames(1, 5);
    QTest::newRow("flatbed after pages 1 to 5")
        << 5 << QStringList{"--source", Flatbed} << pageNames(6, 6) << pageNames(1, 5);
    // "automatic" picks the feeder by the start of its name, so ten pages follow pages 1 and 2.
    QTest::newRow("second device, source by its beginning")
        << 2 << QStringList{"--device", "test:1", "--source", "automatic"} << pageNames(3, 12)
        << pageNames(1, 2);
    // Rescanning after page 4 of six writes page 5 over the old one and keeps 1 to 4 and 6.
    QTest::newRow("rescan after page 4, flatbed")
        << 6 << QStringList{"--after-page", "4"} << pageNames(5, 5) << (pageNames(1, 4) << pageName(6));
    // With the feeder the ten new pages run from 5 to 14, so old page 5 is replaced and nothing
    // after it remains old.
    QTest::newRow("rescan after page 4, feeder")
        << 5 << QStringList{"--after-page", "4", "--source", Feeder} << pageNames(5, 14) << pageNames(1, 4);
    // --after-page=0 replaces page 1 and leaves pages 2 and 3.
    QTest::newRow("rescan from the first page")
        << 3 << QStringList{"--after-page=0"} << pageNames(1, 1) << pageNames(2, 3);
    // After the last page 3 the rescan only adds page 4; no old page is replaced.
    QTest::newRow("rescan after the last page")
        << 3 << QStringList{"--after-page", "3"} << pageNames(4, 4) << pageNames(1, 3);
}

void TestAdminScan::scansIntoTheDocument() {
    QFETCH(int, existing);
    QFETCH(QStringList, options);
    QFETCH(QStringList, written);
    QFETCH(QStringList, kept);
    SaneTestConfig config;
    QVERIFY(config.isValid());
    workstation();
    if (existing > 0) writeOldPages(existing);

    const Run run = admin(scanArgs(options));
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    // A successful scan prints nothing on stderr.
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.contains(Folder), qPrintable(run.out));
    // Example: "P0000001_0006.jpg" with the eight-character process gives mid(9, 4) = "0006".
    const QString firstPage = written.first().mid(Process.size() + 1, 4);
    const qsizetype device = options.indexOf(QStringLiteral("--device"));
    // Without --device the run must name test:0, the first listed device.
    const QString deviceUsed = device >= 0 ? options.at(device + 1) : QStringLiteral("test:0");
    QVERIFY2(run.out.contains(QStringLiteral("Scanner %1 (").arg(deviceUsed)), qPrintable(run.out));
    // Joining the options catches both "--after-page 4" and "--after-page=0".
    const bool rescan = options.join(QLatin1Char(' ')).contains(QStringLiteral("--after-page"));
    // A rescan reports where replacement starts; a plain scan reports the number of the first new
    // page.
    QVERIFY2(run.out.contains((rescan ? QStringLiteral("substitui a partir da página ")
                                      : QStringLiteral("primeira página nova: ")) +
                              firstPage),
             qPrintable(run.out));

    QStringList expectedFiles;
    for (const QString& name : written)
        expectedFiles << nativeFolder() + QLatin1Char('/') + name;
    // Compared as lists, so the written pages must be reported in order as native paths.
    QCOMPARE(run.printedFiles(), expectedFiles);
    // Singular for one page, plural otherwise, e.g. "10 páginas gravadas.".
    QVERIFY2(run.out.contains(QStringLiteral("%1 %2")
                                  .arg(written.size())
                                  .arg(written.size() == 1 ? QStringLiteral("página gravada.")
                                                           : QStringLiteral("páginas gravadas."))),
             qPrintable(run.out));

    // Nothing else in the folder: no .bmp, no temporary file.
    QStringList expectedEntries = kept + written;
    // Deduplicated and sorted to compare with folderEntries, so a name both kept and written is
    // listed once.
    expectedEntries.removeDuplicates();
    expectedEntries.sort();
    QCOMPARE(folderEntries(nativeFolder()), expectedEntries);
    for (const QString& name : kept)
        QVERIFY2(isOldPage(name), qPrintable(name));
    for (const QString& file : expectedFiles) {
        // Each written page must decode as a JPEG larger than one pixel each way.
        const auto decoded = djpeg(file);
        QVERIFY2(decoded, qPrintable(file));
        QVERIFY(decoded->width > 1 && decoded->height > 1);
    }
}

void TestAdminScan::documentKnownByEitherRow_data() {
    QTest::addColumn<bool>("process");
    QTest::addColumn<bool>("document");
    QTest::newRow("imported process, document not generated yet") << true << false;
    QTest::newRow("document row only") << false << true;
}

void TestAdminScan::documentKnownByEitherRow() {
    QFETCH(bool, process);
    QFETCH(bool, document);
    SaneTestConfig config;
    // Only one of the two rows exists; either is enough for the process to be found and one
    // flatbed page written.
    workstation(process, document);
    const Run run = admin(scanArgs());
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QCOMPARE(folderEntries(nativeFolder()), pageNames(1, 1));
}

void TestAdminScan::lockedYearRefused_data() {
    QTest::addColumn<int>("existing");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("scan, empty document") << 0 << QStringList();
    QTest::newRow("scan after pages") << 2 << QStringList{"--source", Feeder};
    // Replacing pages changes a locked year as much as adding them.
    QTest::newRow("rescan") << 2 << QStringList{"--after-page", "1"};
}

void TestAdminScan::lockedYearRefused() {
    QFETCH(int, existing);
    QFETCH(QStringList, options);
    SaneTestConfig config;
    workstation();
    // SITUACAO 'S' for the year in the year database is what the run reports as a locked month.
    exec(QStringLiteral("UPDATE EXERCICIO SET SITUACAO = 'S' WHERE MESANO = '2024'"));
    if (existing > 0) writeOldPages(existing);
    // The snapshot comes after the old pages are written, so they are part of what must stay.
    const QStringList before = driveEntries();

    const Run run = admin(scanArgs(options));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Mês Bloqueado !")), qPrintable(run.all()));
    QCOMPARE(run.printedFiles(), QStringList());
    QCOMPARE(driveEntries(), before);
    // Each old page must still hold its old text, not merely exist.
    for (int n = 1; n <= existing; ++n)
        QVERIFY(isOldPage(pageName(n)));
}

void TestAdminScan::refusedBeforeAnythingIsMade_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Each row changes one argument of a valid run, so the message shows which check refused it.
    const auto args = [](const QString& month, const QString& unit, const QString& process,
                         const QStringList& more = {}) {
        return QStringList{"scan", "--month", month, "--unit", unit, "--process", process} + more;
    };
    QTest::newRow("month without its zero") << args("3/2024", "5", Process) << "Mês inválido em --month";
    QTest::newRow("month 13") << args("13/2024", "5", Process) << "Mês inválido em --month";
    QTest::newRow("month 00") << args("00/2024", "5", Process) << "Mês inválido em --month";
    QTest::newRow("month with a dash") << args("03-2024", "5", Process) << "Mês inválido em --month";
    QTest::newRow("blank month") << args(" ", "5", Process) << "Mês inválido em --month";
    // 03/2023 is a well-formed month of another year than the workstation's 2024.
    QTest::newRow("month of another year") << args("03/2023", "5", Process) << "Ano Diferente da Entrada!";
    QTest::newRow("unit with letters") << args(Month, "5a", Process) << "Unidade gestora inválida em --unit";
    QTest::newRow("negative unit") << args(Month, "-5", Process) << "Unidade gestora inválida em --unit";
    QTest::newRow("unit as a path") << args(Month, "..", Process) << "Unidade gestora inválida em --unit";
    QTest::newRow("process ..") << args(Month, "5", "..") << "Código de processo inválido";
    QTest::newRow("process leading up") << args(Month, "5", "..\\..\\x") << "Código de processo inválido";
    QTest::newRow("process with /") << args(Month, "5", "P/0000001") << "Código de processo inválido";
    QTest::newRow("process with \\") << args(Month, "5", "P\\0000001") << "Código de processo inválido";
    QTest::newRow("process with a blank") << args(Month, "5", "P 0000001") << "Código de processo inválido";
    QTest::newRow("blank process") << args(Month, "5", " ") << "Informe o código do processo!";
    QTest::newRow("page with letters")
        << args(Month, "5", Process, {"--after-page", "4a"}) << "Página inválida em --after-page";
    QTest::newRow("negative page") << args(Month, "5", Process, {"--after-page=-1"})
                                   << "Página inválida em --after-page";
    // The document has no pages yet, so its last page is 0 and after-page 1 lies beyond it.
    QTest::newRow("page beyond the last") << args(Month, "5", Process, {"--after-page", "1"})
                                          << "--after-page 1: a última página do documento é a 0.";
    // The process row exists only for unit 5 in 03/2024, so another unit or month is refused.
    QTest::newRow("process of another unit")
        << args(Month, "6", Process) << "O processo P0000001 da unidade gestora 6 não existe em 03/2024";
    QTest::newRow("process of another month")
        << args("02/2024", "5", Process) << "O processo P0000001 da unidade gestora 5 não existe em 02/2024";
    // The source is checked against the device, whose current source the message names, before any
    // folder is made.
    QTest::newRow("unknown paper source")
        << args(Month, "5", Process, {"--source", "Bandeja 9"})
        << "O scanner test:0 não aceita a origem do papel \"Bandeja 9\" (--source); a atual é \"Flatbed\".";
    QTest::newRow("missing --process")
        << QStringList{"scan", "--month", Month, "--unit", "5"} << "Falta a opção --process.";
    QTest::newRow("unknown option") << args(Month, "5", Process, {"--pages", "3"})
                                    << "Opção desconhecida: --pages.";
}

void TestAdminScan::refusedBeforeAnythingIsMade() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    SaneTestConfig config;
    workstation();
    const QStringList before = driveEntries();
    const Run run = admin(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.all()));
    QCOMPARE(run.printedFiles(), QStringList());
    QCOMPARE(driveEntries(), before);
    // workstation() makes no month folder, so it must still be missing after any refusal.
    QVERIFY(!platform::dirExists(MonthFolder));
}

void TestAdminScan::noDeviceListed() {
    // Finding no device at all gives code 2, while an unknown device name below gives code 1.
    SaneTestConfig config({}, false);
    workstation();
    const QStringList before = driveEntries();
    const Run run = admin(scanArgs());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Sem Conexao com Scanner")), qPrintable(run.all()));
    QCOMPARE(driveEntries(), before);
}

void TestAdminScan::unknownDevice() {
    SaneTestConfig config;
    workstation();
    const QStringList before = driveEntries();
    const Run run = admin(scanArgs({QStringLiteral("--device"), QStringLiteral("test:99")}));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral(
                 "Scanner não encontrado: \"test:99\". Scanners disponíveis: test:0, test:1.")),
             qPrintable(run.all()));
    QCOMPARE(driveEntries(), before);
}

// Without --device the default source falls back to the first listed one, as "F9-Scanear" does; the
// failing default is reported.
void TestAdminScan::defaultDeviceNotOpening() {
    SaneTestConfig config;
    workstation();
    // The default is set only for this test's scope; test:99 is not listed, so opening it fails.
    DefaultDeviceScope scope(QStringLiteral("test:99"));
    const Run run = admin(scanArgs());
    // Exit 0 even though the default failed: the error is printed and the scan goes on with
    // test:0.
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY2(run.err.contains(QStringLiteral("Erro ao Ler \"test:99\"")), qPrintable(run.all()));
    QVERIFY2(run.out.contains(QStringLiteral("Scanner test:0 ")), qPrintable(run.out));
    QCOMPARE(folderEntries(nativeFolder()), pageNames(1, 1));
}

void TestAdminScan::deviceFailsBeforeFirstPage() {
    // The test device reports a jammed status on reading, so no page arrives.
    SaneTestConfig config({QStringLiteral("read-status-code \"SANE_STATUS_JAMMED\"")});
    workstation();
    writeOldPages(2);
    const Run run = admin(scanArgs({QStringLiteral("--source"), Feeder}));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(scanner::deviceStatusText(scanner::ScanStatus::Jammed)), qPrintable(run.all()));
    // Zero pages still takes the plural wording.
    QVERIFY2(run.out.contains(QStringLiteral("0 páginas gravadas.")), qPrintable(run.out));
    QCOMPARE(run.printedFiles(), QStringList());
    // The two old pages stay and nothing is added.
    QCOMPARE(folderEntries(nativeFolder()), pageNames(1, 2));
}

// The third sheet cannot be written (a folder holds its name): the feeder stops there, the two pages
// before it stay, and the command does not end as if the document were complete.
void TestAdminScan::pageFailingMidway() {
    SaneTestConfig config;
    workstation();
    QVERIFY(platform::makePath(Folder + QLatin1Char('\\') + pageName(3)));
    const Run run = admin(scanArgs({QStringLiteral("--source"), Feeder}));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Erro ao gravar a página P0000001_0003.jpg")),
             qPrintable(run.all()));
    QVERIFY2(run.out.contains(QStringLiteral("2 páginas gravadas.")), qPrintable(run.out));
    QCOMPARE(run.printedFiles(), (QStringList{nativeFolder() + QLatin1Char('/') + pageName(1),
                                              nativeFolder() + QLatin1Char('/') + pageName(2)}));
    // pageNames(1, 3) matches because the folder named as page 3 is listed as an entry too.
    QCOMPARE(folderEntries(nativeFolder()), pageNames(1, 3));
    // Page 2, the last written before the failure, must be a complete JPEG.
    QVERIFY(djpeg(nativeFolder() + QLatin1Char('/') + pageName(2)));
}

void TestAdminScan::help() {
    const Run run = admin({QStringLiteral("scan"), QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    // Each option and the locked-month message must appear in the scan help; a missing part is
    // named in the failure message.
    for (const char* part : {"zelged-admin scan", "--month", "--unit", "--process", "--device", "--source",
                             "--after-page", "Mês Bloqueado !"})
        QVERIFY2(run.out.contains(QString::fromUtf8(part)), part);
}

QTEST_GUILESS_MAIN(TestAdminScan)
#include "tst_admin_scan.moc"
