/*
 * Imports the sample month once in initTestCase and adds two ACERVO rows, then each data row
 * writes a fresh copy of the sample files, damages it, runs the import and compares the run and a
 * sorted dump of seven tables with the dump taken before. All tests share one workstation and one
 * year database, and QtTest runs the slots in declaration order, so sameFilesImportAgain sees the
 * state every failed run left. Failures during the import expect exit code 2 and an undo message;
 * a refusal before the import expects code 1.
 */
#include "adminprocess.h"
#include "platform/winpath.h"
#include "testworkstation.h"
#include "zelged-admin/simsamples.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <functional>
#include <memory>

// A month imported once and then imported again from damaged, odd or unreadable files through the real
// zelged-admin: every such run ends with a message naming the file (and the line), and the database keeps
// exactly the rows it had before, the month's document rows included (the run was given the re-import
// password, which removes them when a run completes).
class TestAdminReimport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorkstation> ws;
    // Path of the P231/2024 year database, set in initTestCase and used by dump() and the inserts
    // of every test.
    QString db;
    // Gives each sampleFolder call a new folder: initTestCase gets CASO1, the first damaged row
    // CASO2, and so on; earlier folders stay on the drive.
    int folders = 0;

    // Month and password are the same in every run; only the folder changes, passed as the
    // Windows-style path the executable works with.
    static QStringList importArgs(const QString& folder) {
        return {QStringLiteral("import"),
                QStringLiteral("--month"),
                QStringLiteral("01/2024"),
                QStringLiteral("--folder"),
                folder,
                QStringLiteral("--password"),
                QStringLiteral("P231")};
    }

    // Every row of the tables an import writes or clears, as text, sorted.
    QStringList dump() {
        QStringList rows;
        // Only these seven tables are compared, so a change in any other table passes unnoticed.
        for (const char* table : {"PASTA", "DETALHES", "EMPENHO", "ACERVO", "GESTORA", "UNIDADE", "CREDOR"})
            for (const QVariantList& row :
                 TestWorkstation::select(db, QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
                QStringList values;
                // NULL becomes <null> so it cannot equal an empty string; each row turns into the
                // table name, a colon and its values joined with |.
                for (const QVariant& v : row)
                    values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                rows << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
        // Sorting removes any dependence on the order the engine returns rows in, so two dumps
        // compare as plain lists.
        rows.sort();
        return rows;
    }

    // A fresh copy of the sample month in a folder of its own; returns its native path.
    QString sampleFolder(QString& windowsFolder) {
        // The Windows path goes back through the reference for the executable; the native path is
        // returned for the damage lambdas, which use the real file system.
        windowsFolder = QStringLiteral("C:\\ZELGED\\CASO%1").arg(++folders);
        admin::SimSampleMonth month;
        month.year = QStringLiteral("2024");
        admin::writeSimSamples(windowsFolder, month);
        return platform::nativePath(windowsFolder);
    }

    // Runs zelged-admin; `unreadable` makes the files without permissions unreadable to it even when the
    // tests run as root (the file-permission capabilities leave its bounding set).
    static AdminRun admin(const QStringList& arguments, bool unreadable) {
        QProcess process;
        // Only a root test process needs this, since otherwise a file with no permission bits is
        // already unreadable; the modifier runs in the child after fork and before exec, so this
        // process keeps its capabilities.
        if (unreadable && geteuid() == 0)
            process.setChildProcessModifier([] {
                prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
                prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            });
        process.start(QStringLiteral(ZELGED_ADMIN), arguments);
        AdminRun result;
        // A start failure or a run longer than 120000 ms returns with err holding the QProcess
        // error and exitCode not set here; the child is killed and reaped first.
        if (!process.waitForStarted() || !process.waitForFinished(120000)) {
            result.err = process.errorString();
            process.kill();
            process.waitForFinished();
            return result;
        }
        // A crash gives -1, which no row expects, so it fails the exit-code comparison.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    static QByteArray read(const QString& path) {
        QFile f(path);
        // A missing or unreadable file reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Field `field` (from 1) of line `line` (from 1) of a SIM file replaced by `value`.
    static void setField(const QString& path, int line, int field, const QByteArray& value) {
        QList<QByteArray> lines = read(path).split('\n');
        QList<QByteArray> fields = lines[line - 1].split(',');
        fields[field - 1] = value;
        lines[line - 1] = fields.join(',');
        write(path, lines.join('\n'));
    }

private slots:
    void initTestCase() {
        ws = std::make_unique<TestWorkstation>();
        ws->createBase(QStringLiteral("P231"), QStringLiteral("2024"));
        ws->createDocument(QStringLiteral("P231"), QStringLiteral("2024"));
        db = TestWorkstation::documentDatabase(QStringLiteral("P231"), QStringLiteral("2024"));
        QString folder;
        sampleFolder(folder);
        const AdminRun first = admin(importArgs(folder), false);
        QVERIFY2(first.exitCode == 0, qPrintable(first.all()));
        // The month's documents: one of an imported process, one of a process a user made.
        const QVariantList paid =
            TestWorkstation::select(
                db,
                QStringLiteral("SELECT FIRST 1 PROCESSO, ID_GES FROM PASTA WHERE PROCESSO STARTING WITH 'P' "
                               "ORDER BY PROCESSO"))
                .first();
        int id = 0;
        // Two ACERVO rows, ids 1 and 2: the first PASTA process starting with P in ORDER BY order,
        // and "O12" under that process's ID_GES; TITULO repeats each process code.
        for (const QVariantList& doc : {paid, QVariantList{QStringLiteral("O12"), paid.at(1)}})
            TestWorkstation::exec(
                db,
                QStringLiteral(
                    "INSERT INTO ACERVO (ID_ACE, PROCESSO, ID_GES, ID_GRU, ID_SUB, ID_TIP, ID_CRE, "
                    "TITULO, DATINC, DATDOC, DESCRICAO, CAMINHO, REFMES, ID_SUBPAS) VALUES (?, ?, ?, "
                    "1, 1, 0, 1, ?, '2024-01-05', '2024-01-05', 'D', 'C:\\ZELGED', '01/2024', 0)"),
                {++id, doc.at(0), doc.at(1), doc.at(0)});
    }
    void cleanupTestCase() { ws.reset(); }

    void failedReimportLeavesTheMonthAsItWas_data();
    void failedReimportLeavesTheMonthAsItWas();
    void sameFilesImportAgain();
};

using Damage = std::function<void(const QString& folder)>;
// The metatype declaration lets a std::function be a QTest data column.
Q_DECLARE_METATYPE(Damage)

void TestAdminReimport::failedReimportLeavesTheMonthAsItWas_data() {
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("message");

    // Every row that fails during the import expects exit code 2 and this line; the refused row
    // below expects code 1 and no undo line.
    const QStringList undone{QStringLiteral("A importação foi desfeita")};
    QTest::newRow("date that is no date, NP line 4")
        << Damage([](const QString& f) { setField(f + "/NP202401.DCD", 4, 12, "20241399"); }) << false << 2
        << undone + QStringList{"Arquivo NP202401.DCD, linha 4: '20241399' não é uma data válida."};
    // 1e309 is beyond the range of a double.
    QTest::newRow("1e309 in CP") << Damage([](const QString& f) {
        setField(f + "/CP202401.DCD", 2, 16, "1e309");
    }) << false << 2 << undone + QStringList{"Arquivo CP202401.DCD, linha 2: '1e309' está fora da faixa"};
    QTest::newRow("17-digit value in TR")
        << Damage([](const QString& f) { setField(f + "/TR202401.DCR", 1, 12, "12345678901234567.00"); })
        << false << 2
        << undone + QStringList{"Arquivo TR202401.DCR, linha 1: '12345678901234567.00' está fora da faixa"};
    // Clearing every permission bit is the one damage that sets the unreadable flag, so a root
    // test run is denied too.
    QTest::newRow("file that cannot be read")
        << Damage([](const QString& f) { QFile::setPermissions(f + "/NP202401.DCD", {}); }) << true << 2
        << undone + QStringList{"Não foi possível abrir o arquivo NP202401.DCD"};
    QTest::newRow("folder of empty files") << Damage([](const QString& f) {
        // Every file is cut to zero bytes; the expected message names UG202401.BAS as the file
        // reported.
        for (const QString& name : QDir(f).entryList(QDir::Files))
            write(f + '/' + name, {});
    }) << false << 2 << undone + QStringList{"Arquivo UG202401.BAS: nenhum registro."};
    QTest::newRow("last line cut in the middle of an amount")
        << Damage([](const QString& f) {
               const QByteArray bytes = read(f + "/NP202401.DCD");
               write(f + "/NP202401.DCD", bytes.left(bytes.size() - 5)); // "...,544.56\r\n" cut to "...,544"
           })
        << false << 2
        << undone + QStringList{"Arquivo NP202401.DCD, linha 12: a última linha não termina", "cortado"};
    // A copy that also matches the month's mask makes the run refuse before importing: code 1 and
    // no undo line.
    QTest::newRow("second file matching the month's mask")
        << Damage([](const QString& f) { QFile::copy(f + "/NE202401.DCD", f + "/NE202401_OLD.DCD"); })
        << false << 1 << QStringList{"NE202401.DCD e NE202401_OLD.DCD", "Importação recusada"};
    QTest::newRow("CR-only line ends") << Damage([](const QString& f) {
        write(f + "/NE202401.DCD", read(f + "/NE202401.DCD").replace("\r\n", "\r"));
    }) << false << 2 << undone + QStringList{"Arquivo NE202401.DCD, linha 1: as linhas terminam só com CR"};
    QTest::newRow("binary file") << Damage([](const QString& f) {
        QByteArray bytes;
        // 7919 is odd, so each run of 256 values of i covers every byte value, zero and the other
        // control bytes included.
        for (int i = 0; i < 4096; ++i)
            bytes += char((i * 7919) % 256);
        write(f + "/NP202401.DCD", bytes);
    }) << false << 2 << undone + QStringList{"Arquivo NP202401.DCD, linha 1: caractere de controle"};
    QTest::newRow("UTF-16 file")
        << Damage([](const QString& f) {
               // After the FF FE mark each Latin-1 character becomes two bytes, one of them zero,
               // hence code 0 in the expected message.
               const QString text = QString::fromLatin1(read(f + "/NE202401.DCD"));
               QByteArray bytes("\xff\xfe");
               bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
               write(f + "/NE202401.DCD", bytes);
           })
        << false << 2
        << undone + QStringList{"Arquivo NE202401.DCD, linha 1: caractere de controle (código 0)"};
    QTest::newRow("40-digit commitment number")
        << Damage([](const QString& f) { setField(f + "/NE202401.DCD", 3, 7, QByteArray(40, '7')); }) << false
        << 2
        << undone + QStringList{"Arquivo NE202401.DCD, linha 3: '" + QString(40, '7') +
                                "' tem 40 caracteres, mais do que os 8 do campo EMPENHO."};
}

void TestAdminReimport::failedReimportLeavesTheMonthAsItWas() {
    QFETCH(Damage, damage);
    QFETCH(bool, unreadable);
    QFETCH(int, exitCode);
    QFETCH(QStringList, message);

    const QStringList before = dump();
    // The two rows made in initTestCase must still be there, so an earlier row's run did not
    // remove them.
    QVERIFY(before.filter(QStringLiteral("ACERVO:")).size() == 2);
    QString folder;
    const QString native = sampleFolder(folder);
    // The damage works on the native path; the executable gets the Windows path of the same
    // folder.
    damage(native);
    const AdminRun run = admin(importArgs(folder), unreadable);
    QCOMPARE(run.exitCode, exitCode);
    for (const QString& part : message)
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
    // Even with the expected error, the run must not also print the completion line.
    QVERIFY(!run.out.contains(QStringLiteral("Processo Concluido!")));
    // The whole sorted dump must equal the earlier one, so any row added, changed or deleted fails
    // the row.
    QCOMPARE(dump(), before);
}

// The undamaged files import again: the run is not refused by what the failed runs left behind.
void TestAdminReimport::sameFilesImportAgain() {
    // Runs after every damaged row, so the drive holds all the folders those runs left behind.
    const QStringList before = dump();
    QString folder;
    sampleFolder(folder);
    const AdminRun run = admin(importArgs(folder), false);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    const QStringList after = dump();
    // The imported process's document row went with the re-import; the user's stayed. All else is equal.
    QCOMPARE(after.filter(QStringLiteral("ACERVO:")).size(), 1);
    // The pipes on both sides match O12 as a whole field of the remaining row.
    QCOMPARE(after.filter(QStringLiteral("ACERVO:")).first().contains(QStringLiteral("|O12|")), true);
    QStringList rest = before;
    // Every table but ACERVO must be exactly as it was before this import.
    rest.removeIf([](const QString& r) { return r.startsWith(QLatin1String("ACERVO:")); });
    QStringList restAfter = after;
    restAfter.removeIf([](const QString& r) { return r.startsWith(QLatin1String("ACERVO:")); });
    QCOMPARE(restAfter, rest);
}

QTEST_MAIN(TestAdminReimport)
#include "tst_admin_reimport.moc"
