/*
 * Runs zelged-admin report through the executable against one workstation shared by all tests,
 * with the databases, a second unit row and page files for three process folders made once in
 * initTestCase. Output goes to a folder that the Windows path C:\saida maps to: refused runs must
 * leave it empty, saved runs exactly the named file, starting with the expected bytes and with no
 * temporary copy. QtTest runs slots in declaration order, so refused runs before any file is
 * written, and the last test removes the month folder it adds.
 */
#include "adminprocess.h"
#include "platform/winpath.h"
#include "testworkstation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

// zelged-admin report through the real executable on a test workstation (P231, 2024): each file type the
// preview saves, the refusals, and failures that leave no file behind.
namespace {

// Every page folder below is made under this year folder, with month and unit as path parts.
const QString Root = QStringLiteral("C:\\ZELGED\\P231\\2024");

void addPages(int month, int unit, const QString& process, int pages) {
    // Example: month 3, unit 2, process P0000001 gives C:\ZELGED\P231\2024\03\2\P0000001\1,
    // holding P0000001_0001.jpg to P0000001_0120.jpg for 120 pages.
    const QString folder =
        Root + QStringLiteral("\\%1\\%2\\%3\\1").arg(month, 2, 10, QLatin1Char('0')).arg(unit).arg(process);
    QVERIFY(platform::makePath(folder));
    // Each file is created by opening it for writing and closed when the temporary QFile is
    // destroyed, so pages are empty; zero pages leaves only the folder.
    for (int page = 1; page <= pages; ++page)
        QFile(platform::nativePath(folder) +
              QStringLiteral("/%1_%2.jpg").arg(process).arg(page, 4, 10, QLatin1Char('0')))
            .open(QIODevice::WriteOnly);
}

QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& folder) {
    // Hidden and system files are listed too, so a dot-named leftover is seen.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestAdminReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void savedTypes_data();
    void savedTypes();
    void summaryText();
    void graphicsHasNoPrinterFile();
    void databaseFailureWritesNothing();

private:
    TestWorkstation ws;
    QString out; // native folder for the files written
};

void TestAdminReport::initTestCase() {
    // No printer system: the default printer is looked for and not found.
    qputenv("CUPS_SERVER", QFile::encodeName(ws.native(QStringLiteral("sem-cups.sock"))));
    ws.createBase();
    ws.createDocument();
    // Only unit 2 gets a GESTORA row here; the summary below prints its name and nothing after
    // "5-".
    TestWorkstation::exec(
        TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024")),
        QStringLiteral("INSERT INTO GESTORA (ID_GES, DESCRICAO, EXERCICIO) VALUES (2, 'SECRETARIA "
                       "DE SAUDE', '2024')"));
    // March holds 120 pages in unit 2 and 8 in unit 5, 128 in all; April has one empty process
    // folder.
    addPages(3, 2, QStringLiteral("P0000001"), 120);
    addPages(3, 5, QStringLiteral("P0000002"), 8);
    addPages(4, 3, QStringLiteral("P0000123"), 0);
    out = ws.native(QStringLiteral("saida"));
    QVERIFY(QDir().mkpath(out));
}

void TestAdminReport::refused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The executable maps C:\saida to out, as savedTypes checks in its "gravado em" line.
    const QString to = QStringLiteral("C:\\saida\\r.TXT");
    QTest::newRow("no kind") << QStringList{"--to", to} << "Falta a opção --kind.";
    QTest::newRow("unknown kind") << QStringList{"--kind", "todos", "--to", to}
                                  << "Tipo de relatório inválido";
    QTest::newRow("summary without month")
        << QStringList{"--kind", "resumo", "--to", to} << "informe --month";
    QTest::newRow("month not a number") << QStringList{"--kind", "resumo", "--month", "mar", "--to", to}
                                        << "'mar' is not a valid integer value";
    QTest::newRow("month on a process report")
        << QStringList{"--kind", "escaneados", "--month", "3", "--to", to}
        << "--month vale só para --kind resumo.";
    QTest::newRow("no destination") << QStringList{"--kind", "escaneados"}
                                    << "--to ARQUIVO ou --printer FILA";
    QTest::newRow("two destinations") << QStringList{"--kind", "escaneados", "--to", to, "--printer", "x"}
                                      << "--to ARQUIVO ou --printer FILA";
    QTest::newRow("unknown type") << QStringList{"--kind", "escaneados", "--to", "C:\\saida\\r.doc"}
                                  << "use .RTX, .PRN, .TXT ou .PDF";
    // C:\nao is not a folder on the workstation, so the destination check fails.
    QTest::newRow("missing folder") << QStringList{"--kind", "escaneados", "--to", "C:\\nao\\r.TXT"}
                                    << "não existe";
    QTest::newRow("unknown model") << QStringList{"--kind", "escaneados", "--to", to, "--model", "laser"}
                                   << "Modelo inválido em --model";
    QTest::newRow("unknown queue") << QStringList{"--kind", "escaneados", "--printer", "fila-inexistente"}
                                   << "A fila de impressão \"fila-inexistente\" não existe no CUPS";
}

void TestAdminReport::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const AdminRun run = AdminRun::run(QStringList{QStringLiteral("report")} + arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.all()));
    // out is still empty here because refused runs before any test that writes there.
    QVERIFY(entries(out).isEmpty());
}

void TestAdminReport::savedTypes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("start");
    // The expected name has the extension in upper case: "r.rtx" is saved as r.RTX, while "h.PRN"
    // stays as given.
    QTest::newRow("report file") << QStringList{"--kind", "nao-escaneados", "--to", "C:\\saida\\r.rtx"}
                                 << "r.RTX" << QByteArray("<< RelTexto 4.0 - Quilbrix Inform\xe1tica >>\r\n");
    QTest::newRow("printer file, Epson")
        << QStringList{"--kind", "escaneados", "--to", "C:\\saida\\r.prn", "--model", "epson"} << "r.PRN"
        << QByteArray("\x1b"
                      "2\x1b"
                      "CB\x1bP\x12\x14\x1b"
                      "5");
    QTest::newRow("printer file, HP")
        << QStringList{"--kind", "escaneados", "--to", "C:\\saida\\h.PRN", "--model", "hp"} << "h.PRN"
        << QByteArray("\x1b&l6D\x1b&l66P");
    // With no --model and no default printer, the file starts like the first printer-model row.
    QTest::newRow("printer file, default printer missing: Epson")
        << QStringList{"--kind", "escaneados", "--to", "C:\\saida\\e.PRN"} << "e.PRN"
        << QByteArray("\x1b"
                      "2\x1b"
                      "CB");
    // --month 0 is accepted here, and savedTypes checks that the PDF has one page.
    QTest::newRow("PDF") << QStringList{"--kind", "resumo", "--month", "0", "--to", "C:\\saida\\r.pdf"}
                         << "r.PDF" << QByteArray("%PDF-");
}

void TestAdminReport::savedTypes() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QByteArray, start);
    const AdminRun run = AdminRun::run(QStringList{QStringLiteral("report")} + arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY2(run.out.contains(QStringLiteral("gravado em ") + out + QLatin1Char('/') + file),
             qPrintable(run.out));
    QVERIFY(contents(out + QLatin1Char('/') + file).startsWith(start));
    QVERIFY(entries(out).contains(file));
    // A temporary copy would carry a leading dot, such as .r.RTX, so any listed name containing
    // that is a leftover.
    QVERIFY(!entries(out).join(QLatin1Char(' ')).contains(QLatin1Char('.') + file)); // no temporary file left
    if (file.endsWith(QLatin1String(".PDF"))) {
        QProcess info;
        // pdfinfo must be installed for the PDF row; its "Pages:" line is matched with its exact
        // spacing.
        info.start(QStringLiteral("pdfinfo"), {out + QLatin1Char('/') + file});
        QVERIFY(info.waitForFinished());
        QVERIFY(info.readAllStandardOutput().contains("Pages:           1"));
    }
}

void TestAdminReport::summaryText() {
    const AdminRun run =
        AdminRun::run({QStringLiteral("report"), QStringLiteral("--kind"), QStringLiteral("resumo"),
                       QStringLiteral("--month"), QStringLiteral("3"), QStringLiteral("--to"),
                       out + QStringLiteral("/resumo.txt")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    // The summary is one page of report text, and the .txt extension given is written as .TXT.
    QCOMPARE(
        run.out.trimmed(),
        QStringLiteral("Resumo Quantitativo de P231/2024 (1 página) gravado em %1/resumo.TXT.").arg(out));
    const QList<QByteArray> lines = contents(out + QStringLiteral("/resumo.TXT")).split('\n');
    // Splitting on LF leaves an empty piece after the last CR LF, hence 67.
    QCOMPARE(lines.size(), 67); // 66 lines, each ended by CR LF
    QCOMPARE(lines.at(6), QByteArray(" MAR\xc7O/2024\r"));
    QCOMPARE(lines.at(7), QByteArray("   2-SECRETARIA DE SAUDE\r"));
    // The unit 2 line: folder path, then 42 and 17 blanks of padding, then its 120 pages.
    QCOMPARE(lines.at(8), QByteArray("     C:\\ZELGED\\P231\\2024\\03\\2") + QByteArray(42, ' ') +
                              QByteArray(17, ' ') + "120\r");
    QCOMPARE(lines.at(9), QByteArray("   5-\r"));
    // 120 pages of unit 2 plus 8 of unit 5 give the month total 128.
    QCOMPARE(lines.at(11),
             QByteArray(54, ' ') + "Total no M\xeas" + QByteArray(5, ' ') + QByteArray(17, ' ') + "128\r");
}

void TestAdminReport::graphicsHasNoPrinterFile() {
    // A file already at the destination must survive a run that cannot write output for the
    // graphics model.
    const QString older = out + QStringLiteral("/g.PRN");
    QFile file(older);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("anterior");
    file.close();
    const AdminRun run =
        AdminRun::run({QStringLiteral("report"), QStringLiteral("--kind"), QStringLiteral("escaneados"),
                       QStringLiteral("--to"), older, QStringLiteral("--model"), QStringLiteral("grafico")});
    // Code 2, not the 1 that refused rows give.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Desculpe, mas o modo gráfico não esta disponível...")),
             qPrintable(run.all()));
    QCOMPARE(contents(older), QByteArray("anterior"));
}

void TestAdminReport::databaseFailureWritesNothing() {
    // A process folder named longer than a process code: its process read fails part-way.
    addPages(6, 1, QStringLiteral("P0000001"), 1);
    addPages(6, 1, QStringLiteral("P0000002-NOME-LONGO-DEMAIS-PARA-PROCESSO"), 1);
    const AdminRun run =
        AdminRun::run({QStringLiteral("report"), QStringLiteral("--kind"), QStringLiteral("escaneados"),
                       QStringLiteral("--to"), out + QStringLiteral("/falha.TXT")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Não foi possível ler o banco do exercício")),
             qPrintable(run.all()));
    // No file whose name contains falha may be left, not even a temporary one.
    QVERIFY(!entries(out).join(QLatin1Char(' ')).contains(QStringLiteral("falha")));
    // Month 06 is removed so its folders reach no later run on this shared workstation.
    QDir(platform::nativePath(Root + QStringLiteral("\\06"))).removeRecursively();
}

QTEST_MAIN(TestAdminReport)
#include "tst_admin_report.moc"
