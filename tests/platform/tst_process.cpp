/*
 * Tests the process helpers: running a program and waiting for it, starting one detached, printing
 * through lp, picking a locale for child programs, tying a waited child's life to its parent, and
 * reading the program file's date. Most cases write a shell script under a temporary drive that
 * records its folder and arguments into a file, then compare that file's lines. The binary is also
 * its own helper: main checks the first argument for two modes used by the parent-death and
 * vanished-file tests.
 */
#include "platform/process.h"
#include "platform/winpath.h"
#include "tempdrive.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace platform;

namespace {

// Writes its current folder and then each argument, one a line, into `out` in its current folder; the
// last line is written after a pause, so a caller that did not wait would miss it.
const char* const kRecorder = "#!/bin/sh\n"
                              "pwd -P > \"${OUT:-saida.txt}\"\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"${OUT:-saida.txt}\"; done\n"
                              "sleep 0.3\n"
                              "echo fim >> \"${OUT:-saida.txt}\"\n";

// Creates the parent folders, writes the whole text and sets owner read and write, plus owner
// execute unless executable is false; any failing step returns false.
bool writeScript(const QString& native, const QByteArray& text, bool executable = true) {
    if (!QDir().mkpath(QFileInfo(native).absolutePath())) return false;
    QFile file(native);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return false;
    file.close();
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable) permissions |= QFileDevice::ExeOwner;
    return file.setPermissions(permissions);
}

QStringList lines(const QString& native) {
    QFile file(native);
    // A marker line instead of an empty list, so a comparison against an absent file fails with a
    // visible value.
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Resolves symbolic links as pwd -P does, so the recorded folder still compares equal when the
// temporary folder sits behind a link.
QString physical(const QString& native) {
    return QFileInfo(native).canonicalFilePath();
}

// A one-page PDF, small enough to write by hand.
QByteArray minimalPdf() {
    // Objects are numbered from 1 in list order, which the references 2 0 R and 3 0 R rely on.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is taken before it is appended; the header is 9 bytes, so
        // object 1 starts at offset 9 and its xref line reads 0000000009 00000 n.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the free head of the xref table, so both this count and /Size are the object
    // count plus one, 4 for three objects.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Sets or clears the locale variables for one test, and puts them back.
class LocaleVariables {
public:
    // An empty value unsets its variable; the saved values are indexed in the order of kNames,
    // which must match the order of the constructor's arguments.
    LocaleVariables(const QByteArray& all, const QByteArray& ctype, const QByteArray& lang) {
        for (const char* name : kNames)
            m_saved.append(qgetenv(name));
        const QByteArray values[] = {all, ctype, lang};
        for (int i = 0; i < 3; ++i)
            if (values[i].isEmpty())
                qunsetenv(kNames[i]);
            else
                qputenv(kNames[i], values[i]);
    }
    ~LocaleVariables() {
        for (int i = 0; i < 3; ++i)
            if (m_saved[i].isNull())
                qunsetenv(kNames[i]);
            else
                qputenv(kNames[i], m_saved[i]);
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    QList<QByteArray> m_saved;
};

bool processAlive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    // The state letter follows the closing parenthesis of the command name and one blank; the last
    // parenthesis is searched because the name itself may hold one.
    const qsizetype end = text.lastIndexOf(')');
    return end > 0 && text.mid(end + 2, 1) != "Z"; // a zombie has ended
}

} // namespace

class TestProcess : public QObject {
    Q_OBJECT

private slots:
    void runAndWait_data();
    void runAndWait();
    void runAndWaitBareNameRunsInCurrentFolder();
    void runAndWaitRefuses_data();
    void runAndWaitRefuses();
    void startDetached();
    void startDetachedRefuses_data();
    void startDetachedRefuses();
    void shellPrintHandsTheNativeFileToLp();
    void childLocale_data();
    void childLocale();
    void pdftkOpensAccentedNamesUnderAMissingLocale();
    void waitedProgramDiesWithItsParent();
    void programFileDate();
    void programFileDateOfAVanishedProgram();
};

void TestProcess::runAndWait_data() {
    QTest::addColumn<QString>("script");  // native, below drive C:
    QTest::addColumn<QString>("program"); // as the caller names it
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expected");

    // The program path differs in case from the file written, Windows paths among the arguments
    // are passed on untouched, and quoted words stay one argument.
    QTest::newRow("Windows path, other case, quoted words")
        << "ZELGED/Ferramentas/grava.sh"
        << "C:\\zelged\\FERRAMENTAS\\Grava.sh"
        << " um \"dois tres\"  c:\\ZELGED\\ARQUIVOS\\a.pdf"
        << QStringList{"um", "dois tres", "c:\\ZELGED\\ARQUIVOS\\a.pdf"};
    // Whatever the program is called, the recorder script runs; this row checks that a long
    // merge-style line splits on runs of blanks.
    QTest::newRow("merge-like command line")
        << "ZELGED/pdftk.exe"
        << "c:\\ZELGED\\pdftk.exe"
        << " c:\\ZELGED\\ARQUIVOS\\P1_0001.pdf  c:\\ZELGED\\ARQUIVOS\\P1_0004.pdf cat output "
           "C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG03_P1_ACME.pdf"
        << QStringList{"c:\\ZELGED\\ARQUIVOS\\P1_0001.pdf", "c:\\ZELGED\\ARQUIVOS\\P1_0004.pdf", "cat",
                       "output", "C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG03_P1_ACME.pdf"};
    // An empty argument string gives no arguments, and a blank in the program's folder does not
    // split the program path.
    QTest::newRow("folder with a blank") << "ZELGED/Meus Programas/grava.sh"
                                         << "C:\\ZELGED\\Meus Programas\\grava.sh"
                                         << "" << QStringList{};
    QTest::newRow("native path") << "bin/grava.sh"
                                 << "<native>"
                                 << " a" << QStringList{"a"};
}

void TestProcess::runAndWait() {
    QFETCH(QString, script);
    QFETCH(QString, program);
    QFETCH(QString, arguments);
    QFETCH(QStringList, expected);
    TempDrive drive;
    const QString native = drive.native(script);
    QVERIFY(writeScript(native, kRecorder));
    if (program == QLatin1String("<native>")) program = native;

    QVERIFY(platform::runAndWait(program, arguments, ShowMode::Hidden));
    const QString folder = QFileInfo(native).absolutePath();
    const QStringList got = lines(folder + QStringLiteral("/saida.txt"));
    // The first line shows the program ran with its own folder as the current one, which is also
    // where saida.txt lands.
    QCOMPARE(got.value(0), physical(folder));
    // fim is written after the script's pause, so it only appears if runAndWait waited for the
    // end.
    QCOMPARE(got.mid(1), expected + QStringList{QStringLiteral("fim")});
}

void TestProcess::runAndWaitBareNameRunsInCurrentFolder() {
    TempDrive drive;
    QVERIFY(QDir().mkpath(drive.native("trabalho")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(drive.native("trabalho")));
    // A bare name is found through the PATH and runs in the caller's current folder, not the
    // program's.
    const bool ran = platform::runAndWait(QStringLiteral("sh"), QStringLiteral(" -c \"pwd -P > aqui.txt\""));
    // The old folder is restored before any check, so a failing check cannot leave later tests in
    // the wrong folder.
    QDir::setCurrent(before);
    QVERIFY(ran);
    QCOMPARE(lines(drive.native("trabalho/aqui.txt")), QStringList{physical(drive.native("trabalho"))});
}

void TestProcess::runAndWaitRefuses_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("missing file") << "C:\\ZELGED\\pdftk.exe";
    QTest::newRow("not executable") << "C:\\ZELGED\\texto.sh";
    QTest::newRow("a folder") << "C:\\ZELGED";
    QTest::newRow("bare name not in the PATH") << "zelged-programa-que-nao-existe";
    QTest::newRow("other drive") << "D:\\ZELGED\\grava.sh";
    QTest::newRow("empty") << "";
}

void TestProcess::runAndWaitRefuses() {
    QFETCH(QString, program);
    TempDrive drive;
    // texto.sh exists but lacks execute permission, so the not-executable row points at a real
    // file.
    QVERIFY(writeScript(drive.native("ZELGED/texto.sh"), kRecorder, false));
    QVERIFY(!platform::runAndWait(program, QStringLiteral(" a b")));
}

void TestProcess::startDetached() {
    TempDrive drive;
    QVERIFY(writeScript(drive.native("ZELGED/AnyDesk.exe"), kRecorder));
    QVERIFY(
        platform::startDetached(QStringLiteral("C:\\ZELGED\\AnyDesk.exe"), {QStringLiteral("--com espaço")}));
    const QString out = drive.native("ZELGED/saida.txt");
    // startDetached returns without waiting, so the test polls up to 30 seconds for the pause to
    // end.
    QTRY_VERIFY_WITH_TIMEOUT(lines(out).contains(QStringLiteral("fim")), 30000);
    QCOMPARE(lines(out), (QStringList{physical(drive.native("ZELGED")), "--com espaço", "fim"}));
}

void TestProcess::startDetachedRefuses_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("missing file") << "C:\\ZELGED\\AnyDesk.exe";
    QTest::newRow("not executable") << "C:\\ZELGED\\texto.sh";
    QTest::newRow("a folder") << "C:\\ZELGED";
    QTest::newRow("empty") << "";
}

void TestProcess::startDetachedRefuses() {
    QFETCH(QString, program);
    TempDrive drive;
    QVERIFY(writeScript(drive.native("ZELGED/texto.sh"), kRecorder, false));
    QVERIFY(!platform::startDetached(program));
}

void TestProcess::shellPrintHandsTheNativeFileToLp() {
    TempDrive drive;
    // A stand-in for CUPS' lp, first in the PATH, recording its arguments.
    QVERIFY(writeScript(drive.native("bin/lp"), "#!/bin/sh\nOUT=\"$LP_LOG\"\n" + QByteArray(kRecorder)));
    const QString log = drive.native("lp.log");
    const QByteArray oldPath = qgetenv("PATH");
    // The bin folder goes first in the PATH so this lp script is found; the PATH is put back as
    // soon as shellPrint returns.
    qputenv("PATH", drive.native("bin").toLocal8Bit() + ':' + oldPath);
    qputenv("LP_LOG", log.toLocal8Bit());
    // Only the folder exists, spelled Arquivos, while the print request says ARQUIVOS; lp must
    // receive the native path with the folder's actual spelling.
    QVERIFY(platform::makePath(QStringLiteral("C:\\ZELGED\\Arquivos")));
    platform::shellPrint(QStringLiteral("C:\\ZELGED\\ARQUIVOS\\P1_0001.pdf"));
    qputenv("PATH", oldPath);
    qunsetenv("LP_LOG");
    QTRY_VERIFY_WITH_TIMEOUT(lines(log).contains(QStringLiteral("fim")), 30000);
    // The first recorded line is the current folder, so the second is lp's first argument.
    QCOMPARE(lines(log).value(1), drive.native("ZELGED/Arquivos/P1_0001.pdf"));
}

// Child programs get a UTF-8 locale that is installed: the user's, else pt_BR.UTF-8 (which the set-up
// generates), else C.UTF-8.
void TestProcess::childLocale_data() {
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcCtype");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed UTF-8 locale kept")
        << QByteArray("C.UTF-8") << QByteArray() << QByteArray() << "C.UTF-8";
    QTest::newRow("missing locale") << QByteArray() << QByteArray() << QByteArray("xx_YY.UTF-8")
                                    << "pt_BR.UTF-8";
    QTest::newRow("not UTF-8") << QByteArray() << QByteArray() << QByteArray("C") << "pt_BR.UTF-8";
    // LC_ALL wins over LANG, and LC_CTYPE over LANG, when they name an installed UTF-8 locale.
    QTest::newRow("LC_ALL before LANG")
        << QByteArray("pt_BR.UTF-8") << QByteArray() << QByteArray("C.UTF-8") << "pt_BR.UTF-8";
    QTest::newRow("LC_CTYPE before LANG")
        << QByteArray() << QByteArray("C.UTF-8") << QByteArray("pt_BR.UTF-8") << "C.UTF-8";
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << "pt_BR.UTF-8";
}

void TestProcess::childLocale() {
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcCtype);
    QFETCH(QByteArray, lang);
    QFETCH(QString, expected);
    LocaleVariables variables(lcAll, lcCtype, lang);
    // The chosen locale must also be set as both LANG and LC_ALL in the environment given to child
    // programs.
    QCOMPARE(platform::childLocale(), expected);
    const QProcessEnvironment environment = platform::childEnvironment();
    QCOMPARE(environment.value(QStringLiteral("LANG")), expected);
    QCOMPARE(environment.value(QStringLiteral("LC_ALL")), expected);
}

// pdftk (Java) cannot open a name holding an accent under a locale that is not installed, as LANG=pt_BR.UTF-8
// is on a fresh Debian.
void TestProcess::pdftkOpensAccentedNamesUnderAMissingLocale() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftk")).isEmpty()) QSKIP("pdftk is not installed");
    TempDrive drive;
    const QString input = drive.native(QStringLiteral("CONSTRUTORA D'ÁVILA.pdf"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(minimalPdf());
    file.close();
    const QString output = drive.native(QStringLiteral("UNIFICADO AÇÃO.pdf"));
    // LANG names a locale that is not installed, LC_ALL and LC_CTYPE are unset, and both file
    // names carry accents.
    LocaleVariables variables({}, {}, "xx_YY.UTF-8");
    const platform::RunResult run = platform::runProgram(
        QStringLiteral("pdftk"), {input, input, QStringLiteral("cat"), QStringLiteral("output"), output});
    QVERIFY(run.ok());
    QVERIFY(QFileInfo(output).size() > 0);
}

// A program the caller waits for dies with it (a merge killed with the program leaves no pdftk behind).
void TestProcess::waitedProgramDiesWithItsParent() {
    TempDrive drive;
    const QString pidFile = drive.native(QStringLiteral("filho.pid"));
    QProcess parent;
    // The parent is this test binary in its --wait-for-sleep mode, which records its child's
    // process id in pidFile.
    parent.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--wait-for-sleep"), pidFile});
    QVERIFY(parent.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(lines(pidFile).value(0).toLongLong() > 0, 30000);
    const qint64 child = lines(pidFile).value(0).toLongLong();
    QVERIFY(processAlive(child));
    // QProcess::kill sends SIGKILL, so the parent runs no clean-up code; the child must still end
    // within 30 seconds.
    parent.kill();
    QVERIFY(parent.waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(child), 30000);
}

void TestProcess::programFileDate() {
    const QDateTime date = platform::programFileDate();
    QVERIFY(date.isValid());
    QCOMPARE(date, QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
}

// A copy of this test removes its own file and reports what it sees.
void TestProcess::programFileDateOfAVanishedProgram() {
    TempDrive drive;
    const QString copy = drive.native("copia-do-teste");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    child.start(copy, {QStringLiteral("--file-date-after-removal")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    // After its file is removed, the copy must report an invalid date, and the file must be gone.
    QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed(), QStringLiteral("invalid"));
    QVERIFY(!QFileInfo::exists(copy));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The copy checks that the date is valid first; exit code 1 means the date was invalid before
    // removal or the removal failed.
    if (app.arguments().value(1) == QLatin1String("--file-date-after-removal")) {
        const QString self = QCoreApplication::applicationFilePath();
        const bool before = platform::programFileDate().isValid();
        if (!before || !QFile::remove(self)) return 1;
        std::printf("%s\n", platform::programFileDate().isValid() ? "valid" : "invalid");
        return 0;
    }
    if (app.arguments().value(1) == QLatin1String("--wait-for-sleep")) {
        // exec replaces the shell with sleep, so the recorded pid is the sleeping process itself;
        // the file path arrives as $1 because sh fills $0.
        const QString script = QStringLiteral("echo $$ > \"$1\"; exec sleep 120");
        // This call waits on the child, so this process stays alive until the test kills it.
        platform::runProgram(QStringLiteral("sh"),
                             {QStringLiteral("-c"), script, QStringLiteral("sh"), app.arguments().value(2)});
        return 0;
    }
    TestProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_process.moc"
