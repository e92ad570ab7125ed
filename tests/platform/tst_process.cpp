#include "platform/process.h"
#include "platform/winpath.h"
#include "tempdrive.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString physical(const QString& native) {
    return QFileInfo(native).canonicalFilePath();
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
    void programFileDate();
    void programFileDateOfAVanishedProgram();
};

void TestProcess::runAndWait_data() {
    QTest::addColumn<QString>("script");  // native, below drive C:
    QTest::addColumn<QString>("program"); // as the caller names it
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Windows path, other case, quoted words")
        << "ZELGED/Ferramentas/grava.sh"
        << "C:\\zelged\\FERRAMENTAS\\Grava.sh"
        << " um \"dois tres\"  c:\\ZELGED\\ARQUIVOS\\a.pdf"
        << QStringList{"um", "dois tres", "c:\\ZELGED\\ARQUIVOS\\a.pdf"};
    QTest::newRow("merge-like command line")
        << "ZELGED/pdftk.exe"
        << "c:\\ZELGED\\pdftk.exe"
        << " c:\\ZELGED\\ARQUIVOS\\P1_0001.pdf  c:\\ZELGED\\ARQUIVOS\\P1_0004.pdf cat output "
           "C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG03_P1_ACME.pdf"
        << QStringList{"c:\\ZELGED\\ARQUIVOS\\P1_0001.pdf", "c:\\ZELGED\\ARQUIVOS\\P1_0004.pdf", "cat",
                       "output", "C:\\ZELGED\\ARQUIVOS\\UNIFICADOS\\UG03_P1_ACME.pdf"};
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
    QCOMPARE(got.value(0), physical(folder));
    QCOMPARE(got.mid(1), expected + QStringList{QStringLiteral("fim")});
}

void TestProcess::runAndWaitBareNameRunsInCurrentFolder() {
    TempDrive drive;
    QVERIFY(QDir().mkpath(drive.native("trabalho")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(drive.native("trabalho")));
    const bool ran = platform::runAndWait(QStringLiteral("sh"), QStringLiteral(" -c \"pwd -P > aqui.txt\""));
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
    QVERIFY(writeScript(drive.native("ZELGED/texto.sh"), kRecorder, false));
    QVERIFY(!platform::runAndWait(program, QStringLiteral(" a b")));
}

void TestProcess::startDetached() {
    TempDrive drive;
    QVERIFY(writeScript(drive.native("ZELGED/AnyDesk.exe"), kRecorder));
    QVERIFY(
        platform::startDetached(QStringLiteral("C:\\ZELGED\\AnyDesk.exe"), {QStringLiteral("--com espaço")}));
    const QString out = drive.native("ZELGED/saida.txt");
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
    qputenv("PATH", drive.native("bin").toLocal8Bit() + ':' + oldPath);
    qputenv("LP_LOG", log.toLocal8Bit());
    QVERIFY(platform::makePath(QStringLiteral("C:\\ZELGED\\Arquivos")));
    platform::shellPrint(QStringLiteral("C:\\ZELGED\\ARQUIVOS\\P1_0001.pdf"));
    qputenv("PATH", oldPath);
    qunsetenv("LP_LOG");
    QTRY_VERIFY_WITH_TIMEOUT(lines(log).contains(QStringLiteral("fim")), 30000);
    QCOMPARE(lines(log).value(1), drive.native("ZELGED/Arquivos/P1_0001.pdf"));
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
    QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed(), QStringLiteral("invalid"));
    QVERIFY(!QFileInfo::exists(copy));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--file-date-after-removal")) {
        const QString self = QCoreApplication::applicationFilePath();
        const bool before = platform::programFileDate().isValid();
        if (!before || !QFile::remove(self)) return 1;
        std::printf("%s\n", platform::programFileDate().isValid() ? "valid" : "invalid");
        return 0;
    }
    TestProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_process.moc"
