/*
 * Runs zelged-admin import through AdminRun against a fresh workstation per test, with sample
 * files written by admin::writeSimSamples, then checks its output and counts rows in the document
 * database with SQL. workstation(entity) sets db, which count and exec use, so it must run before
 * them. seedImportedMonth fakes an already imported January so runs reach the password and
 * overwrite paths. The last test starts from zelged-admin demo instead and imports the month it
 * leaves.
 */
#include "adminprocess.h"
#include "platform/cp1252.h"
#include "platform/winpath.h"
#include "testworkstation.h"
#include "zelged-admin/simsamples.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// zelged-admin import through the real executable on a test workstation, and the sample month that
// zelged-admin demo leaves.
class TestAdminImport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;
    // Document database of the entity given to workstation(); empty until that call.
    QString db;

    using Run = AdminRun;

    static Run admin(const QStringList& arguments) { return AdminRun::run(arguments); }

    // Callers append --password or --erase-password and their answers after these arguments.
    static QStringList importArgs(const QString& month, const QString& folder) {
        return {QStringLiteral("import"), QStringLiteral("--month"), month, QStringLiteral("--folder"),
                folder};
    }

    void workstation(const QString& entity) {
        ws->createBase(entity, QStringLiteral("2024"));
        ws->createDocument(entity, QStringLiteral("2024"));
        db = TestWorkstation::documentDatabase(entity, QStringLiteral("2024"));
    }
    void samples(const QString& month = QStringLiteral("01"),
                 const QString& folder = QStringLiteral("C:\\ZELGED\\SIM")) {
        // Writes year 2024 and the given two-digit month into folder, given in Windows form or
        // native; the result must have 10 entries, as many files as demo leaves in C:\ZELGED\SIM.
        admin::SimSampleMonth m;
        m.year = QStringLiteral("2024");
        m.month = month;
        QCOMPARE(admin::writeSimSamples(folder, m).size(), 10);
    }
    // Reads the first column of the first row as an int; meant for COUNT(*) queries, which return
    // one row even on an empty table.
    int count(const QString& sql) { return TestWorkstation::select(db, sql).first().first().toInt(); }
    void exec(const QString& sql) { TestWorkstation::exec(db, sql); }

    // A process of January and two of its documents: one of the imported process, one of a user's.
    void seedImportedMonth() {
        // Process P000001 of unit 3 in January 2024, the month the default samples hold, so an
        // import of 01/2024 finds the month already there.
        exec(QStringLiteral("INSERT INTO PASTA (PROCESSO, ID_GES, REFMES) VALUES ('P000001', 3, '01/2024')"));
        // Each row string fills the first two values: "1, 'P000001'" gives ID_ACE 1 for process
        // P000001, and "2, 'O12'" gives ID_ACE 2 for process O12; the other values are shared.
        for (const QString& row : {QStringLiteral("1, 'P000001'"), QStringLiteral("2, 'O12'")})
            exec(QStringLiteral(
                     "INSERT INTO ACERVO (ID_ACE, PROCESSO, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, "
                     "TITULO, DATINC, DATDOC, DESCRICAO, CAMINHO, REFMES, ID_SUBPAS) VALUES (%1, 3, 0, "
                     "1, 0, 1, 'T', '2024-01-05', '2024-01-05', 'D', 'C:\\ZELGED', '01/2024', 1)")
                     .arg(row));
    }

private slots:
    void init() { ws = std::make_unique<TestWorkstation>(); }
    void cleanup() { ws.reset(); }

    void importsFromEitherFolderForm_data();
    void importsFromEitherFolderForm();
    void refusedRunsTouchNothing_data();
    void refusedRunsTouchNothing();
    void existingMonthWithTheEntityCode();
    void erasePassword_data();
    void erasePassword();
    void conversionErrorFails();
    void demoLeavesAMonthThatImports();
};

void TestAdminImport::importsFromEitherFolderForm_data() {
    QTest::addColumn<QString>("folder");
    // Five ways to name the folder: Windows form, lower-case Windows form with a trailing
    // backslash, the native path of C:\ZELGED\SIM, and an absolute or a relative path outside
    // drive C:.
    QTest::newRow("Windows form") << "C:\\ZELGED\\SIM";
    QTest::newRow("Windows form, other letter case") << "c:\\zelged\\sim\\";
    QTest::newRow("native folder") << "<native>";
    QTest::newRow("native folder outside drive C:") << "<outside>";
    QTest::newRow("relative folder outside drive C:") << "<relative>";
}

void TestAdminImport::importsFromEitherFolderForm() {
    QFETCH(QString, folder);
    workstation(QStringLiteral("P231"));
    QTemporaryDir outside; // a folder of files anywhere, such as a mounted pen drive
    const QString previousFolder = QDir::currentPath();
    // The outside rows put the samples in the temporary folder's SIM; the relative row also makes
    // that folder current, so the bare "SIM" can resolve there.
    if (folder == QStringLiteral("<outside>") || folder == QStringLiteral("<relative>")) {
        samples(QStringLiteral("01"), outside.filePath(QStringLiteral("SIM")));
        if (folder == QStringLiteral("<relative>")) QDir::setCurrent(outside.path());
        folder = folder == QStringLiteral("<relative>") ? QStringLiteral("SIM")
                                                        : outside.filePath(QStringLiteral("SIM"));
    } else {
        samples();
    }
    if (folder == QStringLiteral("<native>")) folder = ws->native(QStringLiteral("ZELGED/SIM"));
    const Run run = admin(importArgs(QStringLiteral("01/2024"), folder));
    // Restored before any check, so a failing check cannot leave later tests in the temporary
    // folder.
    QDir::setCurrent(previousFolder);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("Processo Concluido!")), qPrintable(run.out));
    QVERIFY2(
        run.out.contains(QStringLiteral("NP202401.DCD (LoadPayments): 12 linhas, 12 registros gravados")),
        qPrintable(run.out));
    QCOMPARE(run.err, QString());
    // 12 payments, 2 budget and 1 extra-budget receipt, 1 extra-budget payment, 2 procurements.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE REFMES = '01/2024'")), 18);
    // Each payment found its commitment (description from the creditor's name, upper case).
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE ID_SUB = 1 AND DOCUMENTO <> 'EXTRA' AND "
                                  "DESCRICAO <> '' AND DOTACAO <> ''")),
             12);
    // One EMPENHO and one DETALHES row for each of the 12 payments.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO")), 12);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DETALHES")), 12);
    QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE DESCRICAO = 'PAPELARIA CENTRAL LTDA'")) >
            0);
    // STARTING WITH matches a prefix of PROCESSO; exactly 2 such rows must carry a DOTACAO.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM PASTA WHERE PROCESSO STARTING WITH 'L' AND DOTACAO IS NOT NULL")),
             2);
}

void TestAdminImport::refusedRunsTouchNothing_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("filesMonth");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Each row pairs the month given with the month of the sample files: here the files carry
    // month 13 too, so only the month's form can cause the refusal, while the 02/2024 row finds
    // only January's files.
    QTest::newRow("month 13") << "13/2024"
                              << "13" << false << QStringList() << ""
                              << "Mês Inválido!";
    QTest::newRow("month not written MM/AAAA") << "1/2024"
                                               << "01" << false << QStringList() << ""
                                               << "Mês Inválido!";
    QTest::newRow("no files of the month") << "02/2024"
                                           << "01" << false << QStringList() << ""
                                           << "Arquivos Não Encontrados...";
    // The password rows seed an imported month; a wrong password prints as ****, and
    // --erase-password alone leaves the password prompt unanswered.
    QTest::newRow("imported month, wrong password")
        << "01/2024"
        << "01" << true << QStringList{"--password", "P232"} << "Informe sua senha: ****"
        << "Importação recusada";
    QTest::newRow("imported month, no password")
        << "01/2024"
        << "01" << true << QStringList{"--erase-password", "P231"} << "Informe sua senha: (sem resposta)"
        << "Importação recusada";
}

void TestAdminImport::refusedRunsTouchNothing() {
    QFETCH(QString, month);
    QFETCH(QString, filesMonth);
    QFETCH(bool, imported);
    QFETCH(QStringList, extra);
    QFETCH(QString, out);
    QFETCH(QString, err);
    workstation(QStringLiteral("P231"));
    samples(filesMonth);
    if (imported) seedImportedMonth();

    const Run run = admin(importArgs(month, QStringLiteral("C:\\ZELGED\\SIM")) + extra);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    if (imported)
        QVERIFY2(run.out.contains(QStringLiteral("Mês já Existente no Banco !\n\nOperação Cancelada !")),
                 qPrintable(run.out));
    QVERIFY(!run.out.contains(QStringLiteral("Processo Concluido!")));
    // A refusal leaves either the seeded rows (1 PASTA, 2 ACERVO) or an empty database, and no
    // commitment in either case.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PASTA")), imported ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ACERVO")), imported ? 2 : 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO")), 0);
}

void TestAdminImport::existingMonthWithTheEntityCode() {
    workstation(QStringLiteral("P231"));
    samples();
    seedImportedMonth();
    // P231, the entity's code, is accepted as the password for importing over the existing month.
    const Run run = admin(importArgs(QStringLiteral("01/2024"), QStringLiteral("C:\\ZELGED\\SIM")) +
                          QStringList{"--password", "P231"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(QStringLiteral("Informe sua senha: ****")));
    // The imported process's document row went; the user's process kept its own.
    QCOMPARE(TestWorkstation::select(db, QStringLiteral("SELECT ID_ACE FROM ACERVO")).size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ACERVO WHERE PROCESSO = 'O12'")), 1);
    // 18 rows for January, as many as a first import of the samples makes.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE REFMES = '01/2024'")), 18);
}

void TestAdminImport::erasePassword_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("emptied");
    // Only the answer 729 empties the data; a wrong answer or no answer leaves it.
    QTest::newRow("729") << QStringList{"--erase-password", "729"} << true;
    QTest::newRow("wrong") << QStringList{"--erase-password", "VORTE"} << false;
    QTest::newRow("no answer") << QStringList() << false;
}

void TestAdminImport::erasePassword() {
    QFETCH(QStringList, extra);
    QFETCH(bool, emptied);
    // Entity P151 in place of P231, with a March commitment the January import does not bring, so
    // that row shows whether data was erased.
    workstation(QStringLiteral("P151"));
    samples();
    exec(QStringLiteral("INSERT INTO EMPENHO (EMPENHO, REFMES) VALUES ('E900', '03/2024')"));
    const Run run = admin(importArgs(QStringLiteral("01/2024"), QStringLiteral("C:\\ZELGED\\SIM")) + extra);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(QStringLiteral("Apagar os dados: ")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO WHERE EMPENHO = 'E900'")), emptied ? 0 : 1);
    // January's 12 commitments are stored in every row, whether or not the erase happened.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO WHERE REFMES = '01/2024'")), 12);
}

void TestAdminImport::conversionErrorFails() {
    workstation(QStringLiteral("P231"));
    samples();
    // The second payment's date is no date; the payments file is read after the commitments and means.
    const QString np = QStringLiteral("C:\\ZELGED\\SIM\\NP202401.DCD");
    QFile file(platform::nativePath(np));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // lastIndexOf finds the last ",20240103," on the second line (index 1); the replacement
    // ",20241399," has the same 10 characters, so the rest of the line is unchanged.
    const qsizetype paid = lines[1].lastIndexOf(",20240103,");
    QVERIFY(paid > 0);
    lines[1].replace(paid, 10, ",20241399,");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();

    const Run run = admin(importArgs(QStringLiteral("01/2024"), QStringLiteral("C:\\ZELGED\\SIM")));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("NP202401.DCD")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("linha 2")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("20241399")), qPrintable(run.err));
    QVERIFY(!run.out.contains(QStringLiteral("Processo Concluido!")));
    // The commitments and payment means read before stay; no payment was stored.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EMPENHO")), 12);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DETALHES")), 12);
    // No PASTA row at all: not even the payment on the valid first line was stored.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PASTA")), 0);
}

void TestAdminImport::demoLeavesAMonthThatImports() {
    // The demo sample year is the current year, not 2024, and no workstation() call comes first.
    const Run demo = admin({QStringLiteral("demo")});
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.out + demo.err));
    const QString year = QString::number(QDate::currentDate().year());
    const QStringList files = platform::entryList(QStringLiteral("C:\\ZELGED\\SIM"), QStringLiteral("*"));
    QCOMPARE(files.size(), 10);
    QVERIFY(files.contains(QStringLiteral("NP") + year + QStringLiteral("01.DCD")));
    QVERIFY(files.contains(QStringLiteral("UG") + year + QStringLiteral("01.BAS")));

    const Run run = admin(importArgs(QStringLiteral("01/") + year, QStringLiteral("C:\\ZELGED\\SIM")));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QCOMPARE(run.err, QString());
    // Every record found its managing unit: no "<process>*" message.
    for (const QString& line : run.out.split(QLatin1Char('\n')))
        QVERIFY2(!line.trimmed().endsWith(QLatin1Char('*')), qPrintable(line));
    // Database of the demonstration entity P999 for the current year, set here because
    // workstation() was not called.
    db = TestWorkstation::documentDatabase(QStringLiteral("P999"), year);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM PASTA WHERE REFMES = '01/") + year + QStringLiteral("'")),
        18);

    // The demonstration entity imports its month again without a question; a second demo keeps the files.
    const Run again = admin(importArgs(QStringLiteral("01/") + year, QStringLiteral("C:\\ZELGED\\SIM")));
    QVERIFY2(again.exitCode == 0, qPrintable(again.out + again.err));
    QVERIFY(!again.out.contains(QStringLiteral("Informe sua senha:")));
    const Run demoAgain = admin({QStringLiteral("demo")});
    QVERIFY2(demoAgain.exitCode == 0, qPrintable(demoAgain.out + demoAgain.err));
    // A second demo must not report creating sample files, since they already exist.
    QVERIFY(!demoAgain.out.contains(QStringLiteral("Arquivo de exemplo criado")));
}

QTEST_MAIN(TestAdminImport)
#include "tst_admin_import.moc"
