/*
 * Drives the zelged-admin export command end to end. Each test builds a fresh workstation, inserts
 * document rows, writes JPEG pages into the document's page folder and runs the command through
 * AdminRun. It then inspects the exit code, the printed paths and the files left on disk.
 * Successful runs are checked with pdfinfo, qpdf and pdfimages, refused runs against a snapshot of
 * the whole drive, and failed merges against a pdftk replaced by scripts or hidden from PATH.
 * Tests that expect a document call workstation() first, so its ACERVO rows exist before the
 * command runs.
 */
#include "adminprocess.h"
#include "platform/winpath.h"
#include "testworkstation.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// zelged-admin export through the real executable on a test workstation: document P0000123 of unit 5 in
// March 2024, its pages written as JPEG files into the document folder, checked with pdfinfo and qpdf,
// merged by the real pdftk.
namespace {

// Month, unit 5 and Process match the ACERVO rows that workstation() inserts; Folder is the rows'
// stored CAMINHO extended with the unit, the process and a final 1, and is where writePage puts
// every page.
const QString Month = QStringLiteral("03/2024");
const QString Process = QStringLiteral("P0000123");
const QString Folder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5\\P0000123\\1");
// Default page size in pixels; onePdfPerPage traces its PDF size: 40 x 0.76 = 30.4 rounds to 30,
// and 50 x 0.75 = 37.5 rounds half to even to 38.
const QSize Small(40, 50);

// Zero-pads the page number to four digits, so pageName(3) gives P0000123_0003.jpg.
QString pageName(int n) {
    return QStringLiteral("P0000123_%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
}

// Folder passed through platform::nativePath; every page is written to and read from this path.
QString pageFolder() {
    return platform::nativePath(Folder);
}

// Every entry of a folder, hidden ones included (a temporary file left behind shows here).
QStringList entries(const QString& nativeFolder) {
    // Sorted in QStringList's default case-sensitive order, so callers compare it with a list
    // sorted the same way.
    QStringList names =
        QDir(nativeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray contents(const QString& file) {
    // Gives an empty array when the file cannot be opened, so copiesThePages checks that an
    // original is not empty before comparing copies with it.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& file, const QByteArray& bytes) {
    // Creates missing parent folders first, so files can go into folders that the command has not
    // made yet; a failed check returns from this helper.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile f(file);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(file));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A page of the document: a JPEG of the given size that differs from page to page.
void writePage(const QString& name, QSize size = Small) {
    QImage image(size, QImage::Format_RGB32);
    // The hue is the name's hash modulo 360, a value from 0 to 359, so pages with different names
    // normally get different colours and so different bytes.
    image.fill(QColor::fromHsv(int(qHash(name) % 360), 120, 200));
    QVERIFY(QDir().mkpath(pageFolder()));
    QVERIFY2(image.save(pageFolder() + QLatin1Char('/') + name, "JPG"), qPrintable(name));
}

struct Tool {
    // exitCode stays -1 when the tool did not finish normally, so a check for exit code 0 fails.
    int exitCode = -1;
    QString out;
};

Tool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Tool tool;
    // Waits up to 60 seconds; a timeout, a crash or a program that cannot start leaves exitCode at
    // -1 and out empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return tool;
    tool.exitCode = process.exitCode();
    // Standard output followed by standard error, not interleaved, so callers search the whole
    // text.
    tool.out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return tool;
}

// A line of pdfinfo's report ("Pages", "Page size"), the value trimmed; empty when pdfinfo fails.
QString pdfinfo(const QString& file, const QString& field) {
    const Tool tool = runTool(QStringLiteral("pdfinfo"), {file});
    if (tool.exitCode != 0) return {};
    // For a line such as "Pages:          4", mid skips the field name and its colon and trimmed
    // drops the padding and any trailing carriage return, giving "4".
    for (const QString& line : tool.out.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':'))) return line.mid(field.size() + 1).trimmed();
    return {};
}

bool qpdfCheck(const QString& file) {
    // True only when qpdf --check exits with 0; a qpdf that cannot be run gives -1 and so false.
    return runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}).exitCode == 0;
}

// The paths the command printed, in order: the lines that are paths on this machine.
QStringList printedPaths(const AdminRun& run) {
    QStringList paths;
    for (const QString& line : run.out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1Char('/'))) paths << line;
    return paths;
}

QStringList inFolder(const QString& folder, const QStringList& names) {
    // Joins each name to the folder with '/', keeping the names' order, to build the paths a run
    // should print.
    QStringList paths;
    for (const QString& name : names)
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// Restores an environment variable on leaving the scope.
class EnvScope {
public:
    // Saves the current value before setting the new one; m_name keeps only the pointer, so name
    // must outlive the object, as the literal "PATH" does.
    EnvScope(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvScope() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

} // namespace

// QtTest calls init before and cleanup after each test function and each data row, so every row
// gets a fresh workstation and nothing written by one row reaches the next.
class TestAdminExport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;

    // Builds export --month 03/2024 --unit 5 --process P0000123 --to <to>, with more appended
    // after the target, for example {"--pdf"}.
    static QStringList exportArgs(const QString& to, const QStringList& more = {}) {
        return QStringList{QStringLiteral("export"),
                           QStringLiteral("--month"),
                           Month,
                           QStringLiteral("--unit"),
                           QStringLiteral("5"),
                           QStringLiteral("--process"),
                           Process,
                           QStringLiteral("--to"),
                           to} +
               more;
    }

    // The workstation with the document rows of P0000123 (and of P0000124, which has no page yet).
    void workstation() {
        // The base and the document database of entity P231, year 2024, must exist before rows can
        // be inserted into the latter.
        ws->createBase(QStringLiteral("P231"), QStringLiteral("2024"));
        ws->createDocument(QStringLiteral("P231"), QStringLiteral("2024"));
        const QString db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        // IDs run 1 and 2 in loop order; each row's title is its process code and both rows sit in
        // unit 5 and month 03/2024, but pages are only ever written for P0000123.
        int id = 0;
        for (const QString& process : {Process, QStringLiteral("P0000124")})
            TestWorkstation::exec(
                db,
                QStringLiteral(
                    "INSERT INTO ACERVO (ID_ACE, PROCESSO, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, "
                    "TITULO, DATINC, DATDOC, DESCRICAO, CAMINHO, REFMES, ID_SUBPAS) VALUES (?, ?, "
                    "5, 1, 1, 0, 1, ?, '2024-03-05', '2024-03-05', 'PAGAMENTO', "
                    "'C:\\ZELGED\\P231\\2024\\03', '03/2024', 0)"),
                {++id, process, process});
    }

    // Every folder and file of the drive, to show that a refused command made nothing.
    QStringList driveEntries() const {
        QStringList all;
        // Recurses through every subfolder of driveC(), hidden entries included, so a stray
        // temporary file or an empty folder the command made would change the sorted list.
        QDirIterator it(ws->driveC(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next();
        all.sort();
        return all;
    }

private slots:
    void init() {
        ws = std::make_unique<TestWorkstation>();
        // Stops the test when the workstation could not be set up, before any helper writes into
        // it.
        QVERIFY(ws->isValid());
    }
    void cleanup() { ws.reset(); }

    void copiesThePages_data();
    void copiesThePages();
    void onePdfPerPage();
    void mergesThePdfs_data();
    void mergesThePdfs();
    void refusedBeforeAnythingIsMade_data();
    void refusedBeforeAnythingIsMade();
    void unreadablePageStopsTheExport();
    void mergeThatFailsWritesNoFile_data();
    void mergeThatFailsWritesNoFile();
    void help();
};

void TestAdminExport::copiesThePages_data() {
    QTest::addColumn<QString>("to");          // as given on the command line; "<native>" for a native folder
    QTest::addColumn<QString>("nativeTo");    // the folder on this machine, below drive C:
    QTest::addColumn<bool>("existingFolder"); // holds other files and an older copy of page 2

    // The rows are a native folder with a blank in its name that already holds files, a Windows
    // path whose folders must be made, and a lower-case Windows path with a trailing backslash
    // that must resolve to the existing AUDITORIA folder.
    QTest::newRow("native folder with a blank, other files") << "<native>"
                                                             << "saida auditoria" << true;
    QTest::newRow("Windows form, folder made") << "C:\\AUDITORIA\\2024"
                                               << "AUDITORIA/2024" << false;
    QTest::newRow("Windows form, other letter case") << "c:\\auditoria\\"
                                                     << "AUDITORIA" << true;
}

void TestAdminExport::copiesThePages() {
    QFETCH(QString, to);
    QFETCH(QString, nativeTo);
    QFETCH(bool, existingFolder);
    workstation();
    // Stored in any letter case; listed by name without regard to case; only JPEG files are pages.
    const QStringList pages{pageName(1), QStringLiteral("P0000123_0002.JPG"),
                            QStringLiteral("p0000123_0003.jpg")};
    // Written in the order 3, 1, 2, so creation order cannot explain the page order 1, 2, 3 that
    // the printed paths must follow.
    for (const QString& page : {pages.at(2), pages.at(0), pages.at(1)})
        writePage(page);
    // Not a JPEG, so it must not be copied; entries(folder) shows it did not arrive.
    writeFile(pageFolder() + QStringLiteral("/leiame.txt"), "not a page");

    const QString folder = ws->native(nativeTo);
    QStringList others;
    if (existingFolder) {
        writeFile(folder + QStringLiteral("/nota.txt"), "kept");
        writeFile(folder + QStringLiteral("/P0000123_0001.pdf"), "kept too");
        // The older copy has page 2's exact name, so its bytes must be replaced by the page; the
        // other two files are not pages and must stay untouched.
        writeFile(folder + QLatin1Char('/') + pages.at(1), "older copy");
        others = {QStringLiteral("P0000123_0001.pdf"), QStringLiteral("nota.txt")};
    }
    // The <native> row passes the native folder itself, so the command receives a path starting
    // with '/'.
    if (to == QLatin1String("<native>")) to = folder;

    const AdminRun run = AdminRun::run(exportArgs(to));
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    // A successful run writes nothing to standard error.
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.contains(Folder), qPrintable(run.out));
    QCOMPARE(printedPaths(run), inFolder(folder, pages));
    // The summary names the native folder even when --to was given in Windows form.
    QVERIFY2(run.out.contains(QStringLiteral("3 páginas copiadas em ") + folder), qPrintable(run.out));

    // Sorted case-sensitively, so with the existing files the order is P0000123_0001.jpg,
    // P0000123_0001.pdf, P0000123_0002.JPG, nota.txt, p0000123_0003.jpg, because upper-case P
    // sorts before n and n before lower-case p.
    QStringList expected = pages + others;
    expected.sort();
    QCOMPARE(entries(folder), expected);
    for (const QString& page : pages) {
        const QByteArray original = contents(pageFolder() + QLatin1Char('/') + page);
        // An empty original would let an empty or failed copy pass the comparison below.
        QVERIFY(!original.isEmpty());
        QCOMPARE(contents(folder + QLatin1Char('/') + page), original);
    }
    if (existingFolder) {
        QCOMPARE(contents(folder + QStringLiteral("/nota.txt")), QByteArray("kept"));
        QCOMPARE(contents(folder + QStringLiteral("/P0000123_0001.pdf")), QByteArray("kept too"));
    }
}

void TestAdminExport::onePdfPerPage() {
    workstation();
    // Page 1 gives 1700 x 0.76 = 1292 and 2200 x 0.75 = 1650 points; page 3 is one pixel wider
    // than page 2, so its width rounds to 31 against 30.
    writePage(pageName(1), QSize(1700, 2200));
    writePage(pageName(2));
    writePage(pageName(3), QSize(41, 50));
    const QString folder = ws->native(QStringLiteral("pdfs"));
    // An older file under page 2's PDF name must be overwritten, leaving exactly three PDFs.
    writeFile(folder + QStringLiteral("/P0000123_0002.pdf"), "older PDF");

    const AdminRun run = AdminRun::run(exportArgs(folder, {QStringLiteral("--pdf")}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QCOMPARE(run.err, QString());
    const QStringList pdfs{QStringLiteral("P0000123_0001.pdf"), QStringLiteral("P0000123_0002.pdf"),
                           QStringLiteral("P0000123_0003.pdf")};
    QCOMPARE(printedPaths(run), inFolder(folder, pdfs));
    QCOMPARE(entries(folder), pdfs);

    // Width x 0.76 and height x 0.75, rounded half to even: 41 x 0.76 = 31.16, 50 x 0.75 = 37.5.
    const QStringList sizes{QStringLiteral("1292 x 1650 pts"), QStringLiteral("30 x 38 pts"),
                            QStringLiteral("31 x 38 pts")};
    for (qsizetype i = 0; i < pdfs.size(); ++i) {
        const QString file = folder + QLatin1Char('/') + pdfs.at(i);
        QCOMPARE(pdfinfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
        // startsWith allows for anything pdfinfo writes after the size on the same line.
        QVERIFY2(pdfinfo(file, QStringLiteral("Page size")).startsWith(sizes.at(i)),
                 qPrintable(pdfinfo(file, QStringLiteral("Page size"))));
        QVERIFY2(qpdfCheck(file), qPrintable(file));
    }
}

void TestAdminExport::mergesThePdfs_data() {
    QTest::addColumn<QString>("merge");      // as given; "<native>/..." below drive C:
    QTest::addColumn<QString>("nativeFile"); // below drive C:
    QTest::addColumn<bool>("existing");

    // The rows are a new file with blanks in its name in a folder not made yet, a file replaced
    // inside the same folder as the page PDFs, and a Windows path that must reach the existing
    // lower-case zelGed folder.
    QTest::newRow("new file, blank in its name") << "<native>/unificados/UG05 P0000123 ACME.pdf"
                                                 << "unificados/UG05 P0000123 ACME.pdf" << false;
    QTest::newRow("existing file replaced") << "<native>/pdfs/documento.pdf"
                                            << "pdfs/documento.pdf" << true;
    // The base database's folder C:\zelGed\base is already there and is the one C:\ZELGED\ leads to.
    QTest::newRow("Windows form, folders made") << "C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG05_P0000123.pdf"
                                                << "zelGed/ARQUIVOS/UNIFICADOS/UG05_P0000123.pdf" << false;
}

void TestAdminExport::mergesThePdfs() {
    QFETCH(QString, merge);
    QFETCH(QString, nativeFile);
    QFETCH(bool, existing);
    workstation();
    for (int n = 1; n <= 4; ++n)
        writePage(pageName(n));
    const QString folder = ws->native(QStringLiteral("pdfs"));
    const QString file = ws->native(nativeFile);
    // Swaps the placeholder for the native drive root, so the command receives an absolute native
    // path.
    merge.replace(QStringLiteral("<native>"), ws->driveC());
    // The older merge sits at the target so the run must replace it; the page count of 4 checked
    // below shows the new content.
    if (existing) writeFile(file, "an older merge");

    const AdminRun run =
        AdminRun::run(exportArgs(folder, {QStringLiteral("--pdf"), QStringLiteral("--merge"), merge}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QStringList pdfs;
    for (int n = 1; n <= 4; ++n)
        pdfs << QStringLiteral("P0000123_%1.pdf").arg(n, 4, 10, QLatin1Char('0'));
    // The four page PDFs are printed first in page order, and the merged file last.
    QCOMPARE(printedPaths(run), inFolder(folder, pdfs) << file);

    QCOMPARE(pdfinfo(file, QStringLiteral("Pages")), QStringLiteral("4"));
    QVERIFY(qpdfCheck(file));
    // Page order: each page of the merge has its own picture, in page order.
    const Tool images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    QCOMPARE(images.exitCode, 0);
    QStringList imagePages;
    // pdfimages -list begins with a two-line header, which mid(2) skips; the first column of each
    // later line is the page number, so lines reading 1 to 4 show one picture per page in page
    // order.
    for (const QString& line : images.out.split(QLatin1Char('\n')).mid(2))
        if (!line.trimmed().isEmpty()) imagePages << line.simplified().section(QLatin1Char(' '), 0, 0);
    QCOMPARE(imagePages, (QStringList{"1", "2", "3", "4"}));
    // No temporary file beside the merged one.
    const QFileInfo info(file);
    QStringList expected = {info.fileName()};
    // In the replace row the merged file lies in the pdfs folder, so the page PDFs belong in that
    // listing too.
    if (info.absolutePath() == folder) expected += pdfs;
    expected.sort();
    QCOMPARE(entries(info.absolutePath()), expected);
}

void TestAdminExport::refusedBeforeAnythingIsMade_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("hasWorkstation");
    QTest::addColumn<QString>("extraPage"); // a further file in the page folder

    const QString to = QStringLiteral("C:\\SAIDA");
    // Builds the same argument layout as exportArgs but with any month, unit and process; every
    // row but missing --to targets C:\SAIDA, whose absence is checked after each run.
    const auto args = [&](const QString& month, const QString& unit, const QString& process,
                          const QStringList& more = {}) {
        return QStringList{"export", "--month", month, "--unit", unit, "--process", process, "--to", to} +
               more;
    };
    // Each row names one rule checked before anything is written; hasWorkstation is false only in
    // the last row.
    QTest::newRow("month 13") << args("13/2024", "5", Process) << "Mês inválido em --month" << true << "";
    QTest::newRow("month without its zero")
        << args("3/2024", "5", Process) << "Mês inválido em --month" << true << "";
    QTest::newRow("unit with letters")
        << args(Month, "5a", Process) << "Unidade gestora inválida em --unit" << true << "";
    QTest::newRow("process leading up")
        << args(Month, "5", "..\\..\\x") << "Código de processo inválido" << true << "";
    QTest::newRow("unknown document")
        << args(Month, "5", "P0000999")
        << "Documento não encontrado: o processo P0000999 da unidade gestora 5 não "
           "tem documento em 03/2024"
        << true << "";
    QTest::newRow("document of another unit")
        << args(Month, "6", Process) << "Documento não encontrado" << true << "";
    QTest::newRow("document of another month")
        << args("02/2024", "5", Process) << "Documento não encontrado" << true << "";
    QTest::newRow("document without pages")
        << args(Month, "5", "P0000124") << "O documento P0000124 da unidade gestora 5 não tem páginas" << true
        << "";
    QTest::newRow("--merge without --pdf") << args(Month, "5", Process, {"--merge", "C:\\SAIDA\\todos.pdf"})
                                           << "--merge une PDFs: use-a junto com --pdf." << true << "";
    QTest::newRow("--merge onto a page's PDF")
        << args(Month, "5", Process, {"--pdf", "--merge", "C:\\SAIDA\\P0000123_0002.pdf"})
        << "é o PDF da página P0000123_0002.jpg" << true << "";
    // The extra JPEG in the page folder is all that sets this row apart from a normal --pdf run.
    QTest::newRow("two pages making one PDF")
        << args(Month, "5", Process, {"--pdf"}) << "Duas páginas do documento gravariam o mesmo arquivo"
        << true << "P0000123_0001.copia.jpg";
    // replaceInStrings changes only the --to value, from C:\SAIDA to D:\SAIDA.
    QTest::newRow("other drive") << args(Month, "5", Process).replaceInStrings(to, "D:\\SAIDA")
                                 << "Pasta inválida em --to" << true << "";
    QTest::newRow("missing --to") << QStringList{"export", "--month",   Month,  "--unit",
                                                 "5",      "--process", Process}
                                  << "Falta a opção --to." << true << "";
    QTest::newRow("--pdf with a value")
        << args(Month, "5", Process, {"--pdf=sim"}) << "A opção --pdf não leva valor." << true << "";
    QTest::newRow("no workstation") << args(Month, "5", Process) << "crie-a com zelged-admin init" << false
                                    << "";
}

void TestAdminExport::refusedBeforeAnythingIsMade() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(bool, hasWorkstation);
    QFETCH(QString, extraPage);
    if (hasWorkstation) workstation();
    // Pages are written even without a workstation, so the snapshot holds them and only the
    // command can make a difference.
    writePage(pageName(1));
    writePage(pageName(2));
    if (!extraPage.isEmpty()) writePage(extraPage);
    // Taken after all setup, so any file or folder the command makes on drive C: shows as a
    // difference.
    const QStringList before = driveEntries();

    const AdminRun run = AdminRun::run(arguments);
    // Exit code 1 marks a refusal; runs that stop after writing something exit with 2 in the tests
    // below.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.all()));
    QCOMPARE(printedPaths(run), QStringList());
    QCOMPARE(driveEntries(), before);
    QVERIFY(!platform::dirExists(QStringLiteral("C:\\SAIDA")));
}

// The second page is cut short: the first page's PDF is complete and stays, nothing of the second is left,
// the third is not reached and no merged file is made.
void TestAdminExport::unreadablePageStopsTheExport() {
    workstation();
    writePage(pageName(1));
    // Page 2 is made larger and then cut by QFile::resize to half its byte count, for example
    // 10000 bytes down to 5000, leaving a JPEG whose data ends early.
    writePage(pageName(2), QSize(400, 500));
    writePage(pageName(3));
    const QString second = pageFolder() + QLatin1Char('/') + pageName(2);
    QVERIFY(QFile::resize(second, QFileInfo(second).size() / 2));
    const QString folder = ws->native(QStringLiteral("pdfs"));
    // The merged file would go into the same folder as the page PDFs, so a listing that holds only
    // page 1's PDF also shows that no merged file was made.
    const QString file = ws->native(QStringLiteral("pdfs/todos.pdf"));

    const AdminRun run =
        AdminRun::run(exportArgs(folder, {QStringLiteral("--pdf"), QStringLiteral("--merge"), file}));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(pageName(2)), qPrintable(run.all()));
    // The count compares files written against the three pages: only page 1 got through.
    QVERIFY2(run.err.contains(QStringLiteral("A exportação parou: 1 de 3 arquivos gravados")),
             qPrintable(run.all()));
    QCOMPARE(printedPaths(run), inFolder(folder, {QStringLiteral("P0000123_0001.pdf")}));
    QCOMPARE(entries(folder), QStringList{QStringLiteral("P0000123_0001.pdf")});
    QVERIFY(qpdfCheck(folder + QStringLiteral("/P0000123_0001.pdf")));
}

void TestAdminExport::mergeThatFailsWritesNoFile_data() {
    QTest::addColumn<bool>("pdftkOnPath");
    QTest::addColumn<QByteArray>("bundledPdftk"); // script at C:\ZELGED\pdftk.exe; empty: none
    QTest::addColumn<bool>("existing");           // an older merged file is there
    QTest::addColumn<QString>("message");

    // Fragment expected in both rows where no pdftk can be found.
    const QString notRun = QStringLiteral("Não foi possível executar o programa de unificação de PDF");
    QTest::newRow("no pdftk, new file") << false << QByteArray() << false << notRun;
    QTest::newRow("no pdftk, older file kept") << false << QByteArray() << true << notRun;
    // Writes part of its output, then fails.
    QTest::newRow("pdftk fails midway, older file kept")
        << true
        << QByteArray("#!/bin/sh\nfor a; do out=\"$a\"; done\nprintf '%%PDF-1.4 cut' > \"$out\"\nexit 3\n")
        << true << QStringLiteral("terminou com erro (código 3)");
    // Ends well but makes nothing.
    QTest::newRow("pdftk makes no file")
        << true << QByteArray("#!/bin/sh\nexit 0\n") << false << QStringLiteral("terminou sem gerar o PDF");
}

void TestAdminExport::mergeThatFailsWritesNoFile() {
    QFETCH(bool, pdftkOnPath);
    QFETCH(QByteArray, bundledPdftk);
    QFETCH(bool, existing);
    QFETCH(QString, message);
    workstation();
    for (int n = 1; n <= 3; ++n)
        writePage(pageName(n));
    const QString folder = ws->native(QStringLiteral("pdfs"));
    const QString outFolder = ws->native(QStringLiteral("unificados"));
    const QString file = outFolder + QStringLiteral("/todos os documentos.pdf");
    if (existing) writeFile(file, "an older merge");
    // Made in every row, so the listing below reads a folder that exists even when no older file
    // was written.
    QVERIFY(QDir().mkpath(outFolder));
    if (!bundledPdftk.isEmpty()) {
        const QString bundled = platform::nativePath(QStringLiteral("C:\\ZELGED\\pdftk.exe"));
        writeFile(bundled, bundledPdftk);
        // Adds owner-execute permission so the shell script can run as a program.
        QVERIFY(QFile::setPermissions(bundled, QFile::permissions(bundled) | QFile::ExeOwner));
    }
    QTemporaryDir emptyPath;
    std::unique_ptr<EnvScope> path;
    // PATH points at an empty temporary folder only in the rows without pdftk on it; emptyPath is
    // declared first, so it outlives the EnvScope.
    if (!pdftkOnPath) path = std::make_unique<EnvScope>("PATH", emptyPath.path().toLocal8Bit());

    const AdminRun run =
        AdminRun::run(exportArgs(folder, {QStringLiteral("--pdf"), QStringLiteral("--merge"), file}));
    // Restores PATH right after the run, before any failed check can return from the test
    // function.
    path.reset();
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.all()));
    QVERIFY2(run.err.contains(QStringLiteral("O arquivo %1 não foi gravado.").arg(file)),
             qPrintable(run.all()));
    // All page PDFs are written and printed; only the merged file is withheld.
    QCOMPARE(printedPaths(run),
             inFolder(folder, {QStringLiteral("P0000123_0001.pdf"), QStringLiteral("P0000123_0002.pdf"),
                               QStringLiteral("P0000123_0003.pdf")}));
    // Nothing new appears in the output folder, neither partial script output nor a temporary
    // file, and an older merge keeps its bytes.
    QCOMPARE(entries(outFolder), existing ? QStringList{QFileInfo(file).fileName()} : QStringList());
    if (existing) QCOMPARE(contents(file), QByteArray("an older merge"));
}

void TestAdminExport::help() {
    // Runs without workstation(); the help must exit with 0 and name the command and each of its
    // six options.
    const AdminRun run = AdminRun::run({QStringLiteral("export"), QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    for (const char* part :
         {"zelged-admin export", "--month", "--unit", "--process", "--to", "--pdf", "--merge"})
        QVERIFY2(run.out.contains(QString::fromUtf8(part)), part);
}

QTEST_GUILESS_MAIN(TestAdminExport)
#include "tst_admin_export.moc"
