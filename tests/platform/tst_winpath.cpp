/*
 * Tests how Windows-style paths are mapped onto the native file system by platform::nativePath and
 * the folder, existence, listing and joining helpers built on it. Each case runs inside a
 * TempDrive, which supplies the roots for drive C: and for UNC shares. Test data marks expected
 * paths with "c/" or "net/", and underDrive turns those marks into real paths under the current
 * drive. create first builds the folders and files a row needs, so matching that ignores case can
 * be checked against real entries. Only roots looks at the environment variables that choose the
 * roots when no TempDrive exists, and it saves them before changing them.
 */
#include "platform/winpath.h"
#include "tempdrive.h"

#include <QFile>
#include <QTest>

using namespace platform;

namespace {

// Test paths name their root by a prefix: "c/..." under drive C:, "net/..." under the network root.
QString underDrive(const TempDrive& drive, const QString& marked) {
    // A bare "c" or "net" maps to the root itself, with no trailing separator.
    if (marked == QLatin1String("c")) return drive.driveC();
    if (marked == QLatin1String("net")) return drive.network();
    // mid(1) keeps the slash, so "c/ZELGED" becomes the drive root followed by "/ZELGED"; for
    // "net/", mid(3) does the same.
    if (marked.startsWith(QLatin1String("c/"))) return drive.driveC() + marked.mid(1);
    if (marked.startsWith(QLatin1String("net/"))) return drive.network() + marked.mid(3);
    // Unmarked strings, such as native paths or the empty string, pass through unchanged, so an
    // expected "" stays "".
    return marked;
}

// Entries ending in "/" are folders, the others files.
void create(const TempDrive& drive, const QStringList& entries) {
    for (const QString& entry : entries) {
        const QString native = underDrive(drive, entry);
        // A trailing slash means a folder, made with mkpath; otherwise the parent is made first
        // and an empty file is created by opening it for writing.
        if (native.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(native));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(native).absolutePath()));
            QFile file(native);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
}

} // namespace

class TestWinPath : public QObject {
    Q_OBJECT

private slots:
    void roots();
    void nativePath_data();
    void nativePath();
    void relativePathFollowsCurrentFolder();
    void oneFolderForTwoSpellings();
    void makePath_data();
    void makePath();
    void existence_data();
    void existence();
    void countFilesCountsEveryEntry_data();
    void countFilesCountsEveryEntry();
    void entryListFiltersAndSorts();
    void pdftkProgram();
    void joinPath_data();
    void joinPath();
};

void TestWinPath::roots() {
    // The three variables are saved so that they can be cleared for the default checks and put
    // back afterwards.
    const QByteArray oldDrive = qgetenv("ZELGED_DRIVE_C");
    const QByteArray oldNetwork = qgetenv("ZELGED_NETWORK");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("ZELGED_DRIVE_C");
    qunsetenv("ZELGED_NETWORK");
    qunsetenv("XDG_DATA_HOME");
    // With all three cleared, driveCRoot must use its default under the home folder, which is
    // compared at the end.
    const QString defaultDrive = driveCRoot();
    qputenv("XDG_DATA_HOME", "/srv/dados");
    const QString xdgDrive = driveCRoot();
    qputenv("XDG_DATA_HOME", "relativa"); // not absolute: ignored, as the XDG rules say
    const QString relativeXdgDrive = driveCRoot();
    if (oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
    const QString defaultNetwork = networkRoot();
    {
        TempDrive drive;
        // While a TempDrive exists, both roots point into it, and installRoot's "C:\ZELGED\" maps
        // to its ZELGED folder without the trailing separator.
        QCOMPARE(driveCRoot(), drive.driveC());
        QCOMPARE(networkRoot(), drive.network());
        QCOMPARE(platform::nativePath(installRoot()), drive.driveC() + QStringLiteral("/ZELGED"));
    }
    // These are restored only if they were set before. The values captured earlier are compared
    // after this point, so a failure there leaves the environment as it was.
    if (!oldDrive.isNull()) qputenv("ZELGED_DRIVE_C", oldDrive);
    if (!oldNetwork.isNull()) qputenv("ZELGED_NETWORK", oldNetwork);
    // Never the home folder itself: a checkout cloned as ~/zelged would become "C:\ZELGED\".
    QCOMPARE(defaultDrive,
             QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share/zelged/drive_c")));
    QCOMPARE(xdgDrive, QStringLiteral("/srv/dados/zelged/drive_c"));
    QCOMPARE(relativeXdgDrive, defaultDrive);
    QCOMPARE(defaultNetwork, QStringLiteral("/mnt/zelged"));
    // installRoot stays in Windows form whatever the roots are.
    QCOMPARE(installRoot(), QStringLiteral("C:\\ZELGED\\"));
}

void TestWinPath::nativePath_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("expected");

    const QStringList none;
    // Expected values use the underDrive marks. Rows with an "existing" list create those entries
    // first, so that case matching has real names to find.
    QTest::newRow("drive C, backslashes") << none << "C:\\ZELGED\\ARQUIVOS\\a.pdf"
                                          << "c/ZELGED/ARQUIVOS/a.pdf";
    QTest::newRow("lower-case drive, slashes") << none << "c:/ZELGED/ARQUIVOS"
                                               << "c/ZELGED/ARQUIVOS";
    QTest::newRow("mixed separators") << none << "C:\\ZELGED/base\\base.gdb"
                                      << "c/ZELGED/base/base.gdb";
    QTest::newRow("drive root") << none << "C:\\"
                                << "c";
    QTest::newRow("bare drive") << none << "C:"
                                << "c";
    // A path starting with a single backslash is taken as rooted on drive C:.
    QTest::newRow("root of the current drive") << none << "\\ZELGED\\SIM"
                                               << "c/ZELGED/SIM";
    QTest::newRow("trailing separator dropped") << none << "C:\\ZELGED\\ARQUIVOS\\"
                                                << "c/ZELGED/ARQUIVOS";
    QTest::newRow("doubled separators") << none << "C:\\ZELGED\\\\P231//2024"
                                        << "c/ZELGED/P231/2024";
    // "." is dropped and ".." removes the previous component before matching. Here
    // zelged\.\ARQUIVOS\..\base reduces to zelged\base, and both components then take their
    // on-disk spelling, ZELGED/Base.
    QTest::newRow("dot components") << QStringList{"c/ZELGED/Base/"} << "C:\\zelged\\.\\ARQUIVOS\\..\\base"
                                    << "c/ZELGED/Base";
    // ".." at the root is dropped instead of climbing above drive C:.
    QTest::newRow("dot-dot stops at the root") << none << "C:\\..\\..\\ZELGED"
                                               << "c/ZELGED";
    QTest::newRow("folder matched ignoring case")
        << QStringList{"c/ZELGED/Base/"} << "C:\\zelGed\\base\\base.gdb"
        << "c/ZELGED/Base/base.gdb";
    QTest::newRow("file matched ignoring case")
        << QStringList{"c/ZELGED/Base/ICONE.ICO"} << "C:\\zelged\\BASE\\icone.ico"
        << "c/ZELGED/Base/ICONE.ICO";
    QTest::newRow("accented names matched ignoring case")
        << QStringList{"c/ZELGED/LICITAÇÕES/"} << "C:\\ZELGED\\licitações\\x.pdf"
        << "c/ZELGED/LICITAÇÕES/x.pdf";
    QTest::newRow("hidden entry matched") << QStringList{"c/.Zelged/"} << "C:\\.ZELGED\\x"
                                          << "c/.Zelged/x";
    // When two entries differ only in case, the one spelled exactly as asked is chosen.
    QTest::newRow("exact spelling wins over another case")
        << QStringList{"c/ZELGED/Base/", "c/ZELGED/BASE/"} << "C:\\ZELGED\\BASE\\x"
        << "c/ZELGED/BASE/x";
    // From the first missing component on, every component keeps the caller's spelling; only the
    // existing ZELGED is corrected.
    QTest::newRow("missing components keep their spelling")
        << QStringList{"c/ZELGED/"} << "C:\\zelged\\p231\\2024\\DADOS\\GED.FDB"
        << "c/ZELGED/p231/2024/DADOS/GED.FDB";
    // novo does not exist, but ".." removes it before matching, so BASE still resolves to the
    // existing Base.
    QTest::newRow("resolution resumes after dot-dot")
        << QStringList{"c/ZELGED/Base/"} << "C:\\ZELGED\\novo\\..\\BASE"
        << "c/ZELGED/Base";
    // Two leading backslashes make a UNC path: the host, the share and the rest are placed under
    // the network root.
    QTest::newRow("UNC path") << none << "\\\\192.168.0.10\\ZELGED\\P231\\2024"
                              << "net/192.168.0.10/ZELGED/P231/2024";
    QTest::newRow("UNC with slashes after the host") << none << "\\\\servidor/c/ZELGED"
                                                     << "net/servidor/c/ZELGED";
    QTest::newRow("UNC host and share matched ignoring case")
        << QStringList{"net/SERVIDOR/c/ZELGED/zelGed.exe"} << "\\\\servidor\\C\\zelged\\ZELGED.EXE"
        << "net/SERVIDOR/c/ZELGED/zelGed.exe";
    QTest::newRow("UNC host only") << none << "\\\\servidor\\"
                                   << "net/servidor";
    // A path already in native form is only cleaned, and no case matching is done on it.
    QTest::newRow("native path only cleaned") << none << "/tmp//Zelged/./a/../B/"
                                              << "/tmp/Zelged/B";
    QTest::newRow("native root") << none << "/"
                                 << "/";
    // Drive letters other than C:, and the empty string, map to the empty string.
    QTest::newRow("other drive letters have no place") << none << "D:\\ZELGED\\x"
                                                       << "";
    QTest::newRow("empty") << none << ""
                           << "";
}

// Each row gets its own TempDrive, so entries created for one row do not affect the next.
void TestWinPath::nativePath() {
    QFETCH(QStringList, existing);
    QFETCH(QString, windows);
    QFETCH(QString, expected);
    TempDrive drive;
    QVERIFY(drive.isValid());
    create(drive, existing);
    QCOMPARE(platform::nativePath(windows), underDrive(drive, expected));
}

void TestWinPath::relativePathFollowsCurrentFolder() {
    TempDrive drive;
    create(drive, {"c/Work/Sub/"});
    const QString before = QDir::currentPath();
    // The relative path is resolved from the current folder. That folder is restored before the
    // comparison, so a failure cannot leave it changed.
    QVERIFY(QDir::setCurrent(drive.native("Work")));
    // "sub" must resolve to the existing "Sub" below the current folder, Work.
    const QString mapped = platform::nativePath(QStringLiteral("sub\\a.txt"));
    QDir::setCurrent(before);
    QCOMPARE(mapped, drive.native("Work/Sub/a.txt"));
}

// The base database and the icon are named with two spellings of one folder.
void TestWinPath::oneFolderForTwoSpellings() {
    TempDrive drive;
    // makePath creates zelGed\base in the spelling given; the icon path, in another case, must
    // then land in that same folder.
    QVERIFY(platform::makePath(QStringLiteral("C:\\zelGed\\base")));
    const QString database = platform::nativePath(QStringLiteral("C:\\zelGed\\base\\base.gdb"));
    const QString icon = platform::nativePath(QStringLiteral("C:\\ZELGED\\Base\\icone.ico"));
    QCOMPARE(QFileInfo(database).absolutePath(), QFileInfo(icon).absolutePath());
    QCOMPARE(QFileInfo(icon).absolutePath(), drive.native("zelGed/base"));
    QFile file(icon);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // fileExists finds the new file whatever case each component is written in.
    QVERIFY(platform::fileExists(QStringLiteral("c:\\zelged\\BASE\\ICONE.ICO")));
    // Only one top-level folder exists, which shows that the second spelling created nothing new.
    QCOMPARE(QDir(drive.driveC()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"zelGed"});
}

void TestWinPath::makePath_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("folder");

    // With nothing on disk, new folders take the spelling given.
    QTest::newRow("new tree in the program's spelling")
        << QStringList{} << "C:\\ZELGED\\P231\\2024\\03" << true << "c/ZELGED/P231/2024/03";
    // Existing components keep their disk spelling, zelged/p231, and only the missing 2024 is
    // added.
    QTest::newRow("existing parent in another case")
        << QStringList{"c/zelged/p231/"} << "C:\\ZELGED\\P231\\2024\\" << true << "c/zelged/p231/2024";
    QTest::newRow("already there") << QStringList{"c/ZELGED/ARQUIVOS/"} << "c:\\zelged\\arquivos" << true
                                   << "c/ZELGED/ARQUIVOS";
    QTest::newRow("on a share") << QStringList{"net/srv/ZELGED/"} << "\\\\SRV\\zelged\\P231" << true
                                << "net/srv/ZELGED/P231";
    // A file where a folder is needed makes makePath fail.
    QTest::newRow("a file in the way")
        << QStringList{"c/ZELGED/P231"} << "C:\\ZELGED\\P231\\2024" << false << "";
    QTest::newRow("other drive") << QStringList{} << "D:\\ZELGED" << false << "";
    QTest::newRow("empty") << QStringList{} << "" << false << "";
}

void TestWinPath::makePath() {
    QFETCH(QStringList, existing);
    QFETCH(QString, windows);
    QFETCH(bool, ok);
    QFETCH(QString, folder);
    TempDrive drive;
    create(drive, existing);
    QCOMPARE(platform::makePath(windows), ok);
    if (ok) {
        // On success the folder must exist in the expected spelling, and dirExists must accept it
        // in the Windows spelling.
        QVERIFY(QFileInfo(underDrive(drive, folder)).isDir());
        QVERIFY(platform::dirExists(windows));
    }
}

void TestWinPath::existence_data() {
    QTest::addColumn<QString>("windows");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("dir");

    // Every row runs against the two entries that existence creates: a file under c/ZELGED/Base
    // and one on the share 192.168.0.10.
    QTest::newRow("file, other case") << "C:\\zelged\\base\\BASE.GDB" << true << false;
    // A trailing slash does not stop a folder from being found. Files count only for fileExists
    // and folders only for dirExists.
    QTest::newRow("folder, other case") << "c:/ZELGED/BASE/" << false << true;
    // The host case matches, but the share, folder and file name all differ in case from what is
    // on disk.
    QTest::newRow("share file") << "\\\\192.168.0.10\\c\\ZELGED\\zelGed.exe" << true << false;
    QTest::newRow("missing") << "C:\\ZELGED\\Base\\nada.gdb" << false << false;
    QTest::newRow("other drive") << "D:\\ZELGED\\Base\\base.gdb" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestWinPath::existence() {
    QFETCH(QString, windows);
    QFETCH(bool, file);
    QFETCH(bool, dir);
    TempDrive drive;
    create(drive, {"c/ZELGED/Base/base.gdb", "net/192.168.0.10/C/zelged/ZELGED.EXE"});
    QCOMPARE(platform::fileExists(windows), file);
    QCOMPARE(platform::dirExists(windows), dir);
}

void TestWinPath::countFilesCountsEveryEntry_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("count");

    // The folder holds six entries: two pages, a hidden .oculto.jpg, a folder pasta.jpg, a
    // dangling link quebrado.jpg and an unreadable notas.txt. "*.jpg" counts five of them, so the
    // match ignores case and counts hidden, folder and link entries alike.
    const QString folder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\1\\P0001\\1\\");
    QTest::newRow("pages") << folder << "*.jpg" << 5;
    QTest::newRow("everything") << folder << "*" << 6;
    // "*.*" counts the same six entries as "*".
    QTest::newRow("star dot star") << folder << "*.*" << 6;
    QTest::newRow("folder without separator") << "C:\\ZELGED\\P231\\2024\\03\\1\\P0001\\1"
                                              << "*.jpg" << 5;
    // Each "?" matches one character, so the mask matches only the two page files, whatever the
    // case of the folder or the mask.
    QTest::newRow("folder in another case") << "c:/zelged/p231/2024/03/1/p0001/1/"
                                            << "P0001_????.JPG" << 2;
    // The mask may carry subfolders, which are resolved below the given folder.
    QTest::newRow("mask carrying a folder") << "C:\\ZELGED\\P231\\2024\\03\\1\\"
                                            << "P0001\\1\\*.jpg" << 5;
    QTest::newRow("missing folder") << "C:\\ZELGED\\P231\\2024\\04\\"
                                    << "*.jpg" << 0;
    // An empty mask counts nothing.
    QTest::newRow("empty mask") << folder << "" << 0;
}

// Hidden files, folders and dangling links are entries like any other.
void TestWinPath::countFilesCountsEveryEntry() {
    QFETCH(QString, folder);
    QFETCH(QString, mask);
    QFETCH(int, count);
    TempDrive drive;
    const QString pages = QStringLiteral("c/ZELGED/P231/2024/03/1/P0001/1/");
    create(drive, {pages + "P0001_0001.jpg", pages + "P0001_0002.JPG", pages + ".oculto.jpg",
                   pages + "pasta.jpg/", pages + "notas.txt"});
    const QString native = underDrive(drive, pages);
    // QFile::link makes quebrado.jpg a link to "sumiu", which does not exist, so the link is
    // dangling.
    QVERIFY(QFile::link(native + "sumiu", native + "quebrado.jpg"));
    // Clearing every permission makes notas.txt unreadable, yet it is still counted.
    QVERIFY(QFile::setPermissions(native + "notas.txt", QFileDevice::Permissions()));
    QCOMPARE(platform::countFiles(folder, mask), count);
}

void TestWinPath::entryListFiltersAndSorts() {
    TempDrive drive;
    create(drive, {"c/ZELGED/ARQUIVOS/b.PDF", "c/ZELGED/ARQUIVOS/A.pdf", "c/ZELGED/ARQUIVOS/c.jpg",
                   "c/ZELGED/ARQUIVOS/.d.pdf", "c/ZELGED/ARQUIVOS/UNIFICADOS.pdf/"});
    const QString folder = QStringLiteral("C:\\zelged\\arquivos\\");
    // By default only files are listed, hidden ones left out, matched ignoring case and sorted by
    // name.
    QCOMPARE(platform::entryList(folder, QStringLiteral("*.pdf")), (QStringList{"A.pdf", "b.PDF"}));
    // Several masks separated by semicolons give one merged and sorted list.
    QCOMPARE(platform::entryList(folder, QStringLiteral("*.pdf;*.JPG")),
             (QStringList{"A.pdf", "b.PDF", "c.jpg"}));
    QCOMPARE(platform::entryList(folder, QStringLiteral("*.pdf"), QDir::Files | QDir::Hidden),
             (QStringList{".d.pdf", "A.pdf", "b.PDF"}));
    // With QDir::Dirs and "*" only the folder UNIFICADOS.pdf is returned, without "." or "..".
    QCOMPARE(platform::entryList(folder, QStringLiteral("*"), QDir::Dirs), QStringList{"UNIFICADOS.pdf"});
    QCOMPARE(platform::entryList(folder, QStringLiteral("*.pdf"), QDir::Files, QDir::Name | QDir::Reversed),
             (QStringList{"b.PDF", "A.pdf"}));
    // A folder that does not exist gives an empty list.
    QVERIFY(platform::entryList(QStringLiteral("C:\\ZELGED\\NADA"), QStringLiteral("*")).isEmpty());
}

void TestWinPath::pdftkProgram() {
    TempDrive drive;
    // Without a bundled pdftk.exe under ZELGED, the bare name "pdftk" is returned, which leaves
    // the lookup to PATH.
    QCOMPARE(platform::pdftkProgram(), QStringLiteral("pdftk"));

    create(drive, {"c/ZELGED/pdftk.exe"});
    const QString bundled = drive.native("ZELGED/pdftk.exe");
    QVERIFY(QFile::setPermissions(bundled, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(platform::pdftkProgram(), QStringLiteral("pdftk")); // cannot run: the PATH's one is used

    QVERIFY(QFile::setPermissions(bundled,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Once the owner may execute it, the bundled file's full native path is returned.
    QCOMPARE(platform::pdftkProgram(), bundled);
}

void TestWinPath::joinPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // Windows-form folders are joined with a backslash and native ones with a slash; an existing
    // trailing separator is not doubled.
    QTest::newRow("Windows form") << "C:\\ZELGED\\SIM"
                                  << "C:\\ZELGED\\SIM\\NP202401.DCD";
    QTest::newRow("drive root") << "C:\\"
                                << "C:\\NP202401.DCD";
    QTest::newRow("share") << "\\\\srv\\ZELGED"
                           << "\\\\srv\\ZELGED\\NP202401.DCD";
    QTest::newRow("native folder") << "/media/pen/SIM"
                                   << "/media/pen/SIM/NP202401.DCD";
    QTest::newRow("native folder with its separator") << "/media/pen/"
                                                      << "/media/pen/NP202401.DCD";
}

void TestWinPath::joinPath() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(platform::joinPath(folder, QStringLiteral("NP202401.DCD")), expected);
}

QTEST_GUILESS_MAIN(TestWinPath)
#include "tst_winpath.moc"
