/*
 * Drives ScanSession against the SANE test device inside a temporary drive, with device options
 * set per test through SaneTestConfig. Each test checks three things: what the screen is told
 * through the session's signals, which files end up in the process folder, and how they decode. A
 * test builds a session and attaches a Screen recorder before the first request, so no signal is
 * missed. It may then limit the feeder or hook OnTwainAcquire. Next it calls btnScanearClick (the
 * scan button) or m1KeyPress (Enter on a page of the list) and waits for acquisitionFinished.
 * Remembered device settings are forgotten in init, so a source chosen by one test never reaches
 * another.
 */
#include "capture/scansession.h"
#include "platform/scanner/sourcesettings.h"
#include "platform/winpath.h"
#include "sanetestsupport.h"
#include "tempdrive.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace scanner;

namespace {

// The session is given this Windows-form path; every disk check goes through nativeFolder(), which
// maps it onto the temporary drive.
const QString Folder = QStringLiteral("C:\\ZELGED\\P231\\2024\\03\\5\\P0000001\\1");
const QString Process = QStringLiteral("P0000001");
const QString Feeder = QStringLiteral("Automatic Document Feeder");
// The status the device answers with once limitSheets' count is reached: the feeder is empty, so
// acquisition ends normally.
const QString NoDocs = QStringLiteral("SANE_STATUS_NO_DOCS");

// Everything a session told the screen.
struct Screen {
    // Connects to all four session signals, keeping every message and page in arrival order. Only
    // the last finished acquisition is kept in finalStatus and finalWritten.
    explicit Screen(ScanSession& session) {
        QObject::connect(&session, &ScanSession::message, [this](ScanStatus s, const QString& text) {
            statuses.append(s);
            messages.append(text);
        });
        QObject::connect(&session, &ScanSession::pageAcquired,
                         [this](const QImage& page, const QString& file) {
                             pages.append(page);
                             files.append(file);
                         });
        QObject::connect(&session, &ScanSession::started,
                         [this](ScanRequest, ScanStatus s) { starts.append(s); });
        QObject::connect(&session, &ScanSession::acquisitionFinished, [this](ScanStatus s, int written) {
            ++finished;
            finalStatus = s;
            finalWritten = written;
        });
    }
    QStringList messages;
    QList<ScanStatus> statuses;
    QList<ScanStatus> starts; // how each request went
    QList<QImage> pages;
    QStringList files;
    // finished counts acquisitionFinished signals. A finalWritten of -1 means no acquisition has
    // finished yet.
    int finished = 0;
    ScanStatus finalStatus = ScanStatus::Ok;
    int finalWritten = -1;
};

// The test device's feeder holds ten sheets; this makes it hold `sheets`: after that many pages the device
// answers the next read with `status` (an empty feeder, a jam, the device's own cancel ...).
void limitSheets(ScanSession& session, int sheets, const QString& status = NoDocs) {
    // The counter is shared so that the lambda copy held by the connection keeps its tally after
    // limitSheets returns.
    auto count = std::make_shared<int>(0);
    QObject::connect(&session.twain(), &TTwain::OnTwainAcquire,
                     [&session, count, sheets, status](int index, const QImage&, bool&) {
                         // This fires only on the sheets-th page, because the counter then moves
                         // past it. With sheets = 3, pages 1 to 3 arrive and the fourth read gets
                         // `status`, so three pages are written.
                         if (++*count == sheets)
                             QCOMPARE(session.twain().SourceAt(index)->SetOption(
                                          QStringLiteral("read-return-value"), status),
                                      ScanStatus::Ok);
                     });
}

// The operator chose the feeder in the device's dialog earlier in this run.
void chooseFeeder(const QString& device = QStringLiteral("test:0")) {
    // Settings are remembered per device name, and init clears them. Without this call the device
    // scans its flatbed's single page.
    rememberSettings(device, {{QStringLiteral("source"), Feeder}});
}

QString nativeFolder() {
    return platform::nativePath(Folder);
}

// Each file holds "old page N", so later checks can tell untouched pages from rescanned JPEGs.
// Names use four digits: 7 becomes P0000001_0007.jpg.
void writePages(const QList<int>& numbers) {
    QVERIFY(platform::makePath(Folder));
    for (int n : numbers) {
        QFile f(nativeFolder() + QStringLiteral("/P0000001_%1.jpg").arg(n, 4, 10, QLatin1Char('0')));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old page " + QByteArray::number(n));
    }
}

QByteArray contents(const QString& name) {
    QFile f(nativeFolder() + QLatin1Char('/') + name);
    // A file that cannot be opened gives an empty array, so isOldPage is false for a missing page.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList pageNames(const QList<int>& numbers) {
    QStringList names;
    for (int n : numbers)
        names.append(QStringLiteral("P0000001_%1.jpg").arg(n, 4, 10, QLatin1Char('0')));
    return names;
}

bool isOldPage(const QString& name) {
    return contents(name).startsWith("old page");
}

} // namespace

class TestScanSession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void feederScanOfEmptyDocument_data();
    void feederScanOfEmptyDocument();
    void numberingContinuesAfterHighestPage_data();
    void numberingContinuesAfterHighestPage();
    void rescanStartsAfterSelectedPage_data();
    void rescanStartsAfterSelectedPage();
    void rescanOfEntryWithoutNumber();
    void noSourceListed();
    void scannerPresentAtStart();
    void cancelledAfterTwoPages_data();
    void cancelledAfterTwoPages();
    void deviceFailureKeepsDeliveredPages_data();
    void deviceFailureKeepsDeliveredPages();
    void lockedMonthRefusesScan();
    void defaultSourceNotOpening();
    void defaultSourceNamedByEnvironment();
    void blankFolderWritesNothing();
    void pageThatCannotBeWrittenEndsAcquisition();
    void secondScanWhileScanning();
    void windowRunsWhilePageIsRead();
    void deviceDialogBeforeScan();

private:
    // A fresh temporary drive for each test, created in init and dropped in cleanup.
    std::unique_ptr<TempDrive> m_drive;
};

// Settings are forgotten before the drive is made, so no earlier choice of source applies to this
// test.
void TestScanSession::init() {
    forgetRememberedSettings();
    m_drive = std::make_unique<TempDrive>();
    QVERIFY(m_drive->isValid());
}

void TestScanSession::cleanup() {
    m_drive.reset();
}

void TestScanSession::feederScanOfEmptyDocument_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<int>("components");
    // The first row reads through the select descriptor and the others on a worker thread. Grey
    // pages decode with one component and colour pages with three.
    QTest::newRow("grey, select descriptor") << QStringList{"non-blocking true", "select-fd true"} << 1;
    QTest::newRow("grey, worker thread") << QStringList{} << 1;
    QTest::newRow("colour, worker thread")
        << QStringList{"mode Color", "test-picture \"Color pattern\""} << 3;
}

void TestScanSession::feederScanOfEmptyDocument() {
    QFETCH(QStringList, settings);
    QFETCH(int, components);
    SaneTestConfig config(settings);
    chooseFeeder();
    QVERIFY(platform::makePath(Folder));
    ScanSession session;
    Screen screen(session);
    limitSheets(session, 3);
    // FormCreate is called first here; the other tests send requests without it.
    QCOMPARE(session.FormCreate(), ScanStatus::Ok);
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QVERIFY(session.acquiring());
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);

    QCOMPARE(screen.messages, QStringList());
    QCOMPARE(screen.finalStatus, ScanStatus::Ok);
    QCOMPARE(screen.finalWritten, 3);
    // The folder must hold exactly the three pages: the exact list rules out a .bmp or temporary
    // file left behind.
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2, 3})); // no .bmp, no temporary file
    QCOMPARE(screen.files, (QStringList{Folder + "\\P0000001_0001.jpg", Folder + "\\P0000001_0002.jpg",
                                        Folder + "\\P0000001_0003.jpg"}));
    for (int i = 0; i < 3; ++i) {
        // Every written JPEG must have the size of the image sent through pageAcquired.
        const auto decoded = djpeg(platform::nativePath(screen.files[i]));
        QVERIFY(decoded);
        QCOMPARE(QSize(decoded->width, decoded->height), screen.pages[i].size());
        QCOMPARE(decoded->components, components);
    }
}

void TestScanSession::numberingContinuesAfterHighestPage_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QStringList>("added");
    // 1 to 5 give 6 and 7. In the next row, .JPG still counts, so the highest is 9 and the next is
    // 10. In the last row "0007 copia" and "scan.jpg" are not page names, so numbering follows 1.
    QTest::newRow("pages 1 to 5, two sheets") << pageNames({1, 2, 3, 4, 5}) << 2 << pageNames({6, 7});
    QTest::newRow("gap and upper case")
        << QStringList{"P0000001_0001.jpg", "P0000001_0009.JPG"} << 1 << pageNames({10});
    QTest::newRow("stray names") << QStringList{"P0000001_0001.jpg", "P0000001_0007 copia.jpg", "scan.jpg"}
                                 << 2 << pageNames({2, 3});
}

void TestScanSession::numberingContinuesAfterHighestPage() {
    QFETCH(QStringList, existing);
    QFETCH(int, sheets);
    QFETCH(QStringList, added);
    SaneTestConfig config;
    chooseFeeder();
    QVERIFY(platform::makePath(Folder));
    for (const QString& name : existing) {
        QFile f(nativeFolder() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old page");
    }
    ScanSession session;
    Screen screen(session);
    limitSheets(session, sheets);
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QCOMPARE(screen.messages, QStringList());
    // The folder must hold the old names plus the new ones and nothing else, compared as a sorted
    // list.
    QStringList expected = existing + added;
    expected.sort();
    QCOMPARE(folderEntries(nativeFolder()), expected);
    // Existing files must keep their old contents, so the scan added pages without writing over
    // any.
    for (const QString& name : existing)
        QVERIFY2(isOldPage(name), qPrintable(name));
    for (const QString& name : added)
        QVERIFY2(djpeg(nativeFolder() + QLatin1Char('/') + name), qPrintable(name));
}

void TestScanSession::rescanStartsAfterSelectedPage_data() {
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("sheets"); // 0: the flatbed's one page
    QTest::addColumn<QList<int>>("replaced");
    QTest::addColumn<QList<int>>("all");
    // Rescan writes from the page after the selected one. On 0004 the single flatbed page replaces
    // 0005, and 0006 stays. Three sheets on 0002 replace 3 and add 4 and 5.
    QTest::newRow("one page on 0004") << QList<int>{1, 2, 3, 4, 5, 6} << "P0000001_0004.jpg" << 0
                                      << QList<int>{5} << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("three sheets on 0002") << QList<int>{1, 2, 3} << "P0000001_0002.jpg" << 3
                                          << QList<int>{3, 4, 5} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("on the last page")
        << QList<int>{1, 2} << "P0000001_0002.jpg" << 0 << QList<int>{3} << QList<int>{1, 2, 3};
}

void TestScanSession::rescanStartsAfterSelectedPage() {
    QFETCH(QList<int>, existing);
    QFETCH(QString, selected);
    QFETCH(int, sheets);
    QFETCH(QList<int>, replaced);
    QFETCH(QList<int>, all);
    SaneTestConfig config;
    // With no sheet count, the feeder is not chosen, so the flatbed gives one page.
    if (sheets) chooseFeeder();
    writePages(existing);
    ScanSession session;
    Screen screen(session);
    if (sheets) limitSheets(session, sheets);
    QCOMPARE(session.m1KeyPress(Folder, Process, selected), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QCOMPARE(screen.messages, QStringList());
    QCOMPARE(folderEntries(nativeFolder()), pageNames(all));
    for (int n : all) {
        const QString name = pageNames({n}).first();
        // Pages outside `replaced` must keep their exact bytes, so only the pages after the
        // selection are rewritten.
        if (replaced.contains(n))
            QVERIFY2(djpeg(nativeFolder() + QLatin1Char('/') + name), qPrintable(name));
        else
            QCOMPARE(contents(name), "old page " + QByteArray::number(n));
    }
}

void TestScanSession::rescanOfEntryWithoutNumber() {
    SaneTestConfig config;
    writePages({1});
    ScanSession session;
    Screen screen(session);
    // A name without a page number, or an empty selection, is refused at once; nothing starts and
    // the folder is unchanged.
    QCOMPARE(session.m1KeyPress(Folder, Process, QStringLiteral("capa.jpg")), ScanStatus::NoPageSelected);
    QCOMPARE(session.m1KeyPress(Folder, Process, QString()), ScanStatus::NoPageSelected);
    // The short wait lets any late asynchronous start show up before the checks.
    QTest::qWait(50);
    QVERIFY(!session.acquiring());
    QCOMPARE(screen.pages.size(), 0);
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1}));
}

void TestScanSession::noSourceListed() {
    // With this configuration the backend lists no source.
    SaneTestConfig config({}, false);
    writePages({1});
    ScanSession session;
    Screen screen(session);
    // The sources are listed off the user-interface thread: each request is taken at once, and the missing
    // scanner is told when the list comes back.
    QCOMPARE(session.FormCreate(), ScanStatus::Ok);
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QCOMPARE(session.m1KeyPress(Folder, Process, QStringLiteral("P0000001_0001.jpg")), ScanStatus::Ok);
    // There is one message for FormCreate and one for each request. `started` fires only for the
    // two requests, each with NoScanner.
    QTRY_COMPARE(screen.messages, QStringList(3, QStringLiteral("Sem Conexao com Scanner")));
    QCOMPARE(screen.starts, QList<ScanStatus>(2, ScanStatus::NoScanner));
    QVERIFY(!session.acquiring());
    QCOMPARE(screen.pages.size(), 0);
    QCOMPARE(screen.finished, 0);
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1}));
}

void TestScanSession::scannerPresentAtStart() {
    SaneTestConfig config;
    ScanSession session;
    Screen screen(session);
    QCOMPARE(session.FormCreate(), ScanStatus::Ok);
    QVERIFY(session.twain().LibraryLoaded());
    QVERIFY(session.twain().SourceManagerLoaded());
    QTRY_VERIFY(!session.acquiring()); // the sources are listed
    // The test configuration lists two devices.
    QCOMPARE(session.twain().SourceCount(), 2);
    QCOMPARE(screen.messages, QStringList());
}

void TestScanSession::cancelledAfterTwoPages_data() {
    QTest::addColumn<bool>("byHandler");
    QTest::newRow("the device cancels") << false;
    QTest::newRow("a handler sets the cancel flag") << true;
}

void TestScanSession::cancelledAfterTwoPages() {
    QFETCH(bool, byHandler);
    SaneTestConfig config;
    chooseFeeder();
    QVERIFY(platform::makePath(Folder));
    ScanSession session;
    Screen screen(session);
    int count = 0;
    if (byHandler) {
        // A handler sets the cancel flag on the second page. Either way the result is Cancelled
        // with two pages delivered and written.
        connect(&session.twain(), &TTwain::OnTwainAcquire, this, [&count](int, const QImage&, bool& cancel) {
            if (++count == 2) cancel = true;
        });
    } else {
        limitSheets(session, 2, QStringLiteral("SANE_STATUS_CANCELLED"));
    }
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    // After the finish, the wait catches any late message or page from the cancelled device.
    QTest::qWait(50);
    QCOMPARE(screen.messages, QStringList());
    QCOMPARE(screen.finalStatus, ScanStatus::Cancelled);
    QCOMPARE(session.pagesDelivered(), 2);
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2}));
}

void TestScanSession::deviceFailureKeepsDeliveredPages_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Each message reports the two pages already written. The first status emitted must be the
    // device's failure, and it is also the final status.
    QTest::newRow("paper jam")
        << "SANE_STATUS_JAMMED" << int(ScanStatus::Jammed)
        << "Papel atolado no scanner. Retire o papel e escaneie novamente as páginas que "
           "faltam. Páginas gravadas nesta digitalização: 2.";
    QTest::newRow("cover open")
        << "SANE_STATUS_COVER_OPEN" << int(ScanStatus::CoverOpen)
        << "Tampa do scanner aberta. Feche a tampa e escaneie novamente as páginas que "
           "faltam. Páginas gravadas nesta digitalização: 2.";
}

void TestScanSession::deviceFailureKeepsDeliveredPages() {
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(QString, message);
    SaneTestConfig config;
    chooseFeeder();
    QVERIFY(platform::makePath(Folder));
    ScanSession session;
    Screen screen(session);
    limitSheets(session, 2, code);
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QCOMPARE(screen.messages, QStringList{message});
    QCOMPARE(int(screen.statuses.first()), status);
    QCOMPARE(int(screen.finalStatus), status);
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2}));
    for (const QString& name : pageNames({1, 2}))
        QVERIFY(djpeg(nativeFolder() + QLatin1Char('/') + name));
}

void TestScanSession::lockedMonthRefusesScan() {
    SaneTestConfig config;
    writePages({1, 2});
    ScanSession session;
    Screen screen(session);
    // A locked month refuses the scan button with a message, starts nothing and leaves the folder
    // untouched.
    QCOMPARE(session.btnScanearClick(Folder, Process, true), ScanStatus::MonthLocked);
    QTest::qWait(50);
    QCOMPARE(screen.messages, QStringList{"Mês Bloqueado !"});
    QVERIFY(!session.acquiring());
    QCOMPARE(screen.pages.size(), 0);
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2}));
    // Enter in the page list does not look at the lock.
    QCOMPARE(session.m1KeyPress(Folder, Process, QStringLiteral("P0000001_0002.jpg")), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2, 3}));
}

void TestScanSession::defaultSourceNotOpening() {
    SaneTestConfig config;
    // Names a default device that does not open.
    DefaultDeviceScope scope(QStringLiteral("test:99"));
    writePages({1});
    ScanSession session;
    Screen screen(session);
    QList<int> sources;
    connect(&session.twain(), &TTwain::OnTwainAcquire, this,
            [&sources](int index, const QImage&, bool&) { sources.append(index); });

    // "F9-Scanear": the failure is shown, then the first listed source scans.
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    // The scan button shows the failure once and then falls back to source 0. One flatbed page
    // after page 1 gives page 2.
    QTRY_COMPARE(screen.messages, QStringList{"Erro ao Ler \"test:99\""});
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QCOMPARE(sources, QList<int>{0});
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2}));
    QCOMPARE(screen.messages.size(), 1);
    // The library is unloaded once the fallback source has finished.
    QTRY_VERIFY(!session.twain().LibraryLoaded()); // let go once that source is done

    // Enter in the page list: the failure is shown and nothing is scanned.
    QCOMPARE(session.m1KeyPress(Folder, Process, QStringLiteral("P0000001_0001.jpg")), ScanStatus::Ok);
    QTRY_COMPARE(screen.messages, (QStringList{"Erro ao Ler \"test:99\"", "Erro ao Ler \"test:99\""}));
    // For Enter, `started` reports OpenFailed and there is no fallback, so no second acquisition
    // finishes.
    QCOMPARE(screen.starts, (QList<ScanStatus>{ScanStatus::Ok, ScanStatus::OpenFailed}));
    QCOMPARE(screen.finished, 1);
    QVERIFY(!session.twain().LibraryLoaded());
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2}));
}

void TestScanSession::defaultSourceNamedByEnvironment() {
    SaneTestConfig config;
    // The default names the second listed device. The feeder is chosen for that same name, so both
    // pages come from index 1.
    DefaultDeviceScope scope(QStringLiteral("test:1"));
    chooseFeeder(QStringLiteral("test:1"));
    QVERIFY(platform::makePath(Folder));
    ScanSession session;
    Screen screen(session);
    limitSheets(session, 2);
    QList<int> sources;
    connect(&session.twain(), &TTwain::OnTwainAcquire, this,
            [&sources](int index, const QImage&, bool&) { sources.append(index); });
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QCOMPARE(sources, (QList<int>{1, 1}));
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2}));
}

void TestScanSession::blankFolderWritesNothing() {
    SaneTestConfig config;
    ScanSession session;
    Screen screen(session);
    // With a blank folder the page is still read and signalled, but with an empty file name and
    // nothing written on the drive.
    QCOMPARE(session.btnScanearClick(QStringLiteral("  "), Process, false), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QCOMPARE(screen.pages.size(), 1);
    QCOMPARE(screen.files, QStringList{QString()});
    QCOMPARE(screen.finalWritten, 0);
    QCOMPARE(screen.messages, QStringList());
    QCOMPARE(folderEntries(m_drive->driveC()), QStringList());
}

void TestScanSession::pageThatCannotBeWrittenEndsAcquisition() {
    SaneTestConfig config;
    chooseFeeder();
    QVERIFY(platform::makePath(Folder));
    // Something in the way of the second page's name.
    QVERIFY(QDir(nativeFolder()).mkdir(QStringLiteral("P0000001_0002.jpg")));
    ScanSession session;
    Screen screen(session);
    limitSheets(session, 5);
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QCOMPARE(screen.finalStatus, ScanStatus::WriteFailed);
    // Although the feeder would give five sheets, delivery stops at the failing page.
    QCOMPARE(session.pagesDelivered(), 2); // no sheet is read to be lost after the failure
    QCOMPARE(screen.messages.size(), 1);
    QVERIFY2(screen.messages.first().startsWith(
                 QStringLiteral("Erro ao gravar a página P0000001_0002.jpg em %1: ").arg(Folder)),
             qPrintable(screen.messages.first()));
    // The message counts only the one page written before the failure.
    QVERIFY(screen.messages.first().endsWith(QStringLiteral(" Páginas gravadas nesta digitalização: 1.")));
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2})); // the page and the folder in the way only
    QVERIFY(djpeg(nativeFolder() + QStringLiteral("/P0000001_0001.jpg")));
}

void TestScanSession::secondScanWhileScanning() {
    // The slow read keeps the device busy long enough for a second click to land mid-page.
    SaneTestConfig config({"resolution 300", "read-delay true", "read-delay-duration 20000"});
    writePages({1});
    ScanSession session;
    Screen screen(session);
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    // Waits until the source returned for index -1 is in the middle of a read.
    QTRY_VERIFY_WITH_TIMEOUT(session.twain().SourceAt(-1) && session.twain().SourceAt(-1)->Reading(), 60000);
    // "F9-Scanear" again: the scan in progress is closed with the manager and a new one starts.
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    // The second click ends the first acquisition before it returns, with no page written. The new
    // scan then writes page 2.
    QCOMPARE(screen.finished, 1);
    QCOMPARE(screen.finalWritten, 0);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 2, 60000);
    QCOMPARE(screen.messages, QStringList());
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2}));
}

void TestScanSession::windowRunsWhilePageIsRead() {
    SaneTestConfig config({"resolution 300", "read-delay true", "read-delay-duration 20000"});
    QVERIFY(platform::makePath(Folder));
    ScanSession session;
    Screen screen(session);
    int ticks = 0;
    // A zero-interval timer ticks on each pass of the event loop. At least three ticks while
    // acquiring and before the first page show that the loop keeps running during a slow read.
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [&] {
        if (session.acquiring() && screen.pages.isEmpty()) ++ticks;
    });
    timer.start();
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1}));
}

void TestScanSession::deviceDialogBeforeScan() {
    SaneTestConfig config;
    QVERIFY(platform::makePath(Folder));
    ScanSession session;
    Screen screen(session);
    // With the interface shown, the device's options dialog opens once the source is open; it is
    // found among top-level widgets by its object name.
    session.setShowInterface(true);
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    const auto shownDialog = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("SaneOptionsDialog") && w->isVisible())
                return qobject_cast<QDialog*>(w);
        return static_cast<QDialog*>(nullptr);
    };
    QTRY_VERIFY(shownDialog()); // once the source is open
    QDialog* dialog = shownDialog();
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    dialog->findChild<QComboBox*>(QStringLiteral("mode"))->setCurrentText(QStringLiteral("Color"));
    // The short wait lets the mode change be processed before OK is pressed.
    QTest::qWait(10);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 1, 60000);

    // Unchecked again: no dialog, and the choice made in it still holds.
    session.setShowInterface(false);
    QCOMPARE(session.btnScanearClick(Folder, Process, false), ScanStatus::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(screen.finished, 2, 60000);
    QCOMPARE(folderEntries(nativeFolder()), pageNames({1, 2}));
    for (const QString& name : pageNames({1, 2})) {
        const auto decoded = djpeg(nativeFolder() + QLatin1Char('/') + name);
        QVERIFY(decoded);
        QCOMPARE(decoded->components, 3);
    }
    QCOMPARE(screen.messages, QStringList());
}

QTEST_MAIN(TestScanSession)
#include "tst_scansession.moc"
