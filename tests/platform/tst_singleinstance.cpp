/*
 * Tests platform::SingleInstance across real processes by having the test binary relaunch itself
 * with "--probe" or "--hold", so a second program can ask about the lock for a title or keep it.
 * Each case builds a fresh title from a UUID, so locks from other cases or runs do not interfere.
 * The helpers wait up to a minute for the child and read its one-line answer, which is "running",
 * "free" or "held". The cases cover a second start, a lock held in another process, a lock left by
 * a killed process, distinct titles, and the per-user lock file name.
 */
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <unistd.h>

using namespace platform;

// The test binary doubles as the second program: "--probe <title>" prints whether another instance runs,
// "--hold <title>" takes the lock and keeps it until its input closes.
namespace {

// The program asks only once. In hold mode a free answer is reported as "held", and the instance
// stays alive, keeping the lock, while stdin is read to end of file.
int runAsSecondProgram(const QString& mode, const QString& title) {
    SingleInstance instance(title);
    const bool running = instance.anotherIsRunning();
    std::printf("%s\n", running ? "running" : (mode == QLatin1String("--hold") ? "held" : "free"));
    // The flush lets the parent's readLine see the answer while this child is still blocked
    // reading stdin.
    std::fflush(stdout);
    if (mode == QLatin1String("--hold") && !running) {
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
        }
    }
    return 0;
}

QString uniqueTitle() {
    // The long accented title is followed by a UUID; lockFileIsPerUser relies on the title's words
    // not appearing in the lock file name.
    return QStringLiteral("ZELGED - Sistema de Gestão de Documentos Eletrônicos ") +
           QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString probe(const QString& title) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe"), title});
    // A child that has not finished within 60 seconds yields "no answer", which fails any
    // comparison against "running" or "free".
    if (!child.waitForFinished(60000)) return QStringLiteral("no answer");
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed();
}

bool startHolder(QProcess& child, const QString& title) {
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), title});
    if (!child.waitForStarted(60000)) return false;
    // The loop waits until a whole line is available, since one readyRead may deliver only part of
    // the answer.
    while (!child.canReadLine())
        if (!child.waitForReadyRead(60000)) return false;
    // Only "held" means the child took the lock; "running" would mean that someone else already
    // holds it.
    return child.readLine().trimmed() == "held";
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartSeesTheFirst();
    void firstSeesALockHeldElsewhere();
    void lockOfADeadProcessIsTakenOver();
    void otherTitlesDoNotClash();
    void lockFileIsPerUser();
};

void TestSingleInstance::secondStartSeesTheFirst() {
    const QString title = uniqueTitle();
    {
        SingleInstance first(title);
        QVERIFY(!first.anotherIsRunning());
        QVERIFY(!first.anotherIsRunning()); // asking again does not see itself
        QCOMPARE(probe(title), QStringLiteral("running"));
    }
    // Once first has gone out of scope, a new process must find the title free again.
    QCOMPARE(probe(title), QStringLiteral("free"));
}

void TestSingleInstance::firstSeesALockHeldElsewhere() {
    const QString title = uniqueTitle();
    QProcess holder;
    QVERIFY(startHolder(holder, title));
    {
        SingleInstance second(title);
        QVERIFY(second.anotherIsRunning());
    }
    // Closing the holder's stdin ends its read loop, so it returns, destroys its instance and
    // exits.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    SingleInstance later(title);
    QVERIFY(!later.anotherIsRunning());
}

void TestSingleInstance::lockOfADeadProcessIsTakenOver() {
    const QString title = uniqueTitle();
    QProcess holder;
    QVERIFY(startHolder(holder, title));
    // kill ends the holder without letting its instance be destroyed, so its lock file is left on
    // disk for the next check.
    holder.kill();
    QVERIFY(holder.waitForFinished(60000));
    SingleInstance next(title);
    QVERIFY(QFileInfo::exists(next.lockFileName())); // left behind by the dead process
    QVERIFY(!next.anotherIsRunning());
}

void TestSingleInstance::otherTitlesDoNotClash() {
    SingleInstance first(uniqueTitle());
    QVERIFY(!first.anotherIsRunning());
    QCOMPARE(probe(uniqueTitle()), QStringLiteral("free"));
}

void TestSingleInstance::lockFileIsPerUser() {
    const QString title = uniqueTitle();
    const QString name = QFileInfo(SingleInstance(title).lockFileName()).fileName();
    // The file name must carry the user id between dashes, for example "-1000-" for uid 1000.
    QVERIFY2(name.contains(QStringLiteral("-%1-").arg(uint(::getuid()))), qPrintable(name));
    QVERIFY(!name.contains(QStringLiteral("Sistema")));
    // Building the name twice for the same title must give the same path.
    QCOMPARE(SingleInstance(title).lockFileName(), SingleInstance(title).lockFileName());
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Only exactly two arguments, "--probe <title>" or "--hold <title>", turn this run into the
    // second program; any other command line runs the tests.
    if (args.size() == 3 && (args[1] == QLatin1String("--probe") || args[1] == QLatin1String("--hold")))
        return runAsSecondProgram(args[1], args[2]);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
