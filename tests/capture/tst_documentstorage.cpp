/*
 * Checks the path and file rules of capture's document storage. These cover which root documents
 * use, how month, unit and process become folders, how page numbers become file names, which codes
 * may serve as a folder segment or a new process code, and what deletePages reports. Tests that
 * touch files create a TempDrive first, and give Windows-style paths that platform::nativePath
 * converts.
 */
#include "capture/documentstorage.h"
#include "pages/pagefiles.h"
#include "platform/winpath.h"
#include "tempdrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// Where documents lie, how their pages are named, and how they are deleted. The page list and the writing
// of a page are the scanner layer's, tested with it.
class TestDocumentStorage : public QObject {
    Q_OBJECT

    static void touch(const QString& windowsFile, const QByteArray& bytes = "x") {
        // The path is written in Windows form and converted with nativePath; parent folders are
        // made first, so any depth works.
        const QString native = platform::nativePath(windowsFile);
        QDir().mkpath(QFileInfo(native).absolutePath());
        QFile f(native);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void documentRoot_data() {
        QTest::addColumn<QString>("serverPrefix");
        QTest::addColumn<QString>("localIp");
        QTest::addColumn<bool>("shareHoldsProgram");
        QTest::addColumn<QString>("expected");
        // The share is used only when a server prefix is given, the program exists on that share,
        // and the local address differs from the server's.
        QTest::newRow("no server") << QString() << "10.0.0.5" << false << "C:\\ZELGED\\P231\\2024";
        QTest::newRow("server share with the program")
            << "192.168.0.10:"
            << "10.0.0.5" << true << "\\\\192.168.0.10\\ZELGED\\P231\\2024";
        QTest::newRow("server share without the program") << "192.168.0.10:"
                                                          << "10.0.0.5" << false << "C:\\ZELGED\\P231\\2024";
        // Blanks around the prefix are ignored: once trimmed, the local address equals the
        // server's, so the local drive is used.
        QTest::newRow("the server itself") << " 192.168.0.10: "
                                           << "192.168.0.10" << true << "C:\\ZELGED\\P231\\2024";
    }
    void documentRoot() {
        QFETCH(QString, serverPrefix);
        QFETCH(QString, localIp);
        QFETCH(bool, shareHoldsProgram);
        QFETCH(QString, expected);
        TempDrive drive;
        if (shareHoldsProgram) touch(QStringLiteral("\\\\192.168.0.10\\ZELGED\\zelGed.exe"));
        // Client and year are trimmed, since the expected roots contain no blanks.
        QCOMPARE(capture::ResolveDocumentRoot(QStringLiteral(" P231 "), QStringLiteral("2024 "), serverPrefix,
                                              localIp),
                 expected);
    }

    void folderLayout() {
        const QString root = QStringLiteral("C:\\ZELGED\\P231\\2024");
        QCOMPARE(capture::monthFolder(root, QStringLiteral("03/2024")),
                 QStringLiteral("C:\\ZELGED\\P231\\2024\\03"));
        // Blanks are trimmed and the unit 007 loses its leading zeros; each document folder ends
        // in a \1 level.
        QCOMPARE(capture::documentFolder(root, QStringLiteral("03/2024"), QStringLiteral(" 007 "),
                                         QStringLiteral(" P0000001 ")),
                 QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\7\\P0000001\\1"));
        // Page numbers are padded to four digits; longer numbers are written whole, not cut.
        QCOMPARE(capture::pageFileName(QStringLiteral("P0000001"), 3), QStringLiteral("P0000001_0003.jpg"));
        QCOMPARE(capture::pageFileName(QStringLiteral("P0000001"), 12345),
                 QStringLiteral("P0000001_12345.jpg"));
    }

    void codesThatLeaveTheRootAreRefused_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("segmentAccepted");
        QTest::addColumn<bool>("newCodeAccepted");
        QTest::newRow("plain") << "P0000001" << true << true;
        QTest::newRow("backslash") << "..\\X" << false << false;
        QTest::newRow("slash") << "A/B" << false << false;
        QTest::newRow("dots") << ".." << false << false;
        // Two consecutive dots anywhere in the code are refused, while a single dot is accepted.
        QTest::newRow("dots inside") << "A..B" << false << false;
        QTest::newRow("single dot") << "A.B" << true << true;
        // An inner blank, an empty code or an over-long code is acceptable as a folder segment but
        // refused as a new process code.
        QTest::newRow("blank inside") << "D04 01" << true << false;
        QTest::newRow("empty") << "  " << true << false;
        QTest::newRow("too long") << "D0420000000000000001" + QString("2") << true << false;
    }
    void codesThatLeaveTheRootAreRefused() {
        QFETCH(QString, code);
        QFETCH(bool, segmentAccepted);
        QFETCH(bool, newCodeAccepted);
        QCOMPARE(capture::folderSegmentProblem(code).isEmpty(), segmentAccepted);
        QCOMPARE(capture::newProcessCodeProblem(code).isEmpty(), newCodeAccepted);
    }

    void deletingPagesReportsWhatStays() {
        TempDrive drive;
        const QString folder = QStringLiteral("C:\\ZELGED\\P1");
        touch(folder + QStringLiteral("\\P1_0001.jpg"));
        touch(folder + QStringLiteral("\\P1_0002.jpg"));
        // deletePages returns the names it could not delete; P1_0003.jpg never existed, so it is
        // the one reported.
        QCOMPARE(capture::deletePages(folder, {"P1_0001.jpg", "P1_0002.jpg", "P1_0003.jpg"}),
                 QStringList{"P1_0003.jpg"});
        QVERIFY(pages::pageEntries(folder).isEmpty());
        // The folder is kept after its last page goes.
        QVERIFY(platform::dirExists(folder));
    }
};

QTEST_MAIN(TestDocumentStorage)
#include "tst_documentstorage.moc"
