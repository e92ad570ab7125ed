/*
 * Drives the TF_CadAce capture screen end to end against SANE test devices, which SaneTestConfig
 * sets up for each test, and a CaptureWorkstation that supplies the database rows and the document
 * folder. Each test builds its state in a fixed order: remembered device settings, workstation(),
 * any pages already on disk, open(), reachGrid(), and then F9 or Enter in the page list. The
 * screen's ScanSession signals fill scanned, previewed and finished. The checks compare these
 * against the files in the folder, the screen's page list and the scripted-dialog log. init()
 * clears that state, and cleanup() destroys screen, dialog scope and workstation in reverse of
 * their creation.
 */
#include "capture/cadace.h"
#include "capture/documentstorage.h"
#include "capture/pagepreview.h"
#include "capturefixture.h"
#include "pages/pagefiles.h"
#include "platform/scanner/scansession.h"
#include "platform/scanner/sourcesettings.h"
#include "sanetestsupport.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

// Scanning from the capture screen, offscreen, on SANE's "test" devices, a real embedded database and real
// page files: F9 and Enter in the page list, the pages on disk, what the operator is told.
class TestCadAceScan : public QObject {
    Q_OBJECT

    std::unique_ptr<CaptureWorkstation> w;
    // Created in open() before the screen, so every message the screen shows from its first moment
    // on is recorded and read back through log().
    std::unique_ptr<ScriptedDialogsScope> dialogs;
    std::unique_ptr<TF_CadAce> s;
    // What the scanner handed the screen, and what the preview showed right after each page.
    QList<QImage> scanned;
    QStringList previewed;
    // Counts acquisitionFinished signals. Tests wait for it to reach 1 or 2, and check that it
    // stays 0 where no scan may start.
    int finished = 0;
    // Returned by the screen's today hook set in open(), so the screen's idea of the current date
    // is the same in every run.
    const QDate today{2024, 4, 15};

    // The process that reachGrid() lands on; every page file in these tests is named after it and
    // lives in its folder.
    static inline const QString Process = QStringLiteral("P0000001");

    // Adds unit 5 and two processes in month 03/2024. Process is the one the grid is expected to
    // settle on.
    void workstation() {
        w = std::make_unique<CaptureWorkstation>();
        w->addUnit(5, QStringLiteral("SECRETARIA DE SAUDE"));
        w->addProcess(Process, 5, 1, QStringLiteral("03/2024"), QStringLiteral("FORNECEDOR A"), 100,
                      QDate(2024, 3, 5));
        w->addProcess(QStringLiteral("P0000002"), 5, 1, QStringLiteral("03/2024"),
                      QStringLiteral("FORNECEDOR B"), 200, QDate(2024, 3, 6));
    }
    // The dialog scope must exist before the screen is built, because the screen can already
    // report a missing scanner while it opens.
    void open() {
        dialogs = std::make_unique<ScriptedDialogsScope>();
        s = std::make_unique<TF_CadAce>();
        // The lambda captures this, which stays valid because the screen is reset in cleanup()
        // before the test object goes away.
        s->today = [this] { return today; };
        // Connected after the screen's own handlers: these see what the screen has already done.
        connect(&s->scanSession(), &ScanSession::pageAcquired, this, [this](const QImage& page) {
            scanned.append(page);
            previewed.append(s->documento->pagePath());
        });
        connect(&s->scanSession(), &ScanSession::acquisitionFinished, this, [this] { ++finished; });
        s->show();
        // QVERIFY and QCOMPARE in a helper return only from the helper on failure, so the failure
        // is recorded but the calling test goes on.
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
    }
    // Month 03/2024, payments, unit 5, Enter in the process field: the grid state on P0000001.
    void reachGrid() {
        // Enter in the month field with 03/2024, the month every process here belongs to.
        s->refmes->setText(QStringLiteral("03/2024"));
        QTest::keyClick(s->refmes, Qt::Key_Return);
        // Picks the subfolder by its id, not its position, so list order does not matter. If no
        // entry has id 1, the current index stays as it was.
        const auto list = s->subFolders();
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).id == 1) s->SubPasta->setCurrentIndex(i);
        QTest::keyClick(s->SubPasta, Qt::Key_Return);
        // Waits for the screen to be the active window again before keys are sent to the unit
        // field.
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        // keyClicks appends to whatever text is there, so the field is emptied first.
        s->Gestora->clear();
        QTest::keyClicks(s->Gestora, QStringLiteral("5"));
        QTest::keyClick(s->Gestora, Qt::Key_Return);
        // Enter in the process field with nothing typed. The checks below require that it settles
        // on P0000001, shows its folder and leaves focus in the process grid, where F9 is sent.
        QTest::keyClick(s->Processo, Qt::Key_Return);
        QCOMPARE(s->Processo->text(), Process);
        QCOMPARE(s->caminhoE->text(), folder());
        QCOMPARE(QApplication::focusWidget(), s->dbGridProcessos);
    }
    // Sent to the grid, the widget that reachGrid() leaves with focus.
    void pressF9() { QTest::keyClick(s->dbGridProcessos, Qt::Key_F9); }
    // Selects a page row and presses Enter in m1. As the rescan tests show, selecting row 3
    // (P0000001_0004.jpg) makes the scan overwrite P0000001_0005.jpg.
    void rescanFrom(int row) {
        s->selectPage(row);
        QTest::keyClick(s->m1, Qt::Key_Return);
    }
    // The test device's feeder holds ten sheets; this makes it hold `sheets`: after that many pages the
    // device answers the next read with `status` (an empty feeder, a jam, its own cancel ...).
    void limitSheets(int sheets, const QString& status = QStringLiteral("SANE_STATUS_NO_DOCS")) {
        // Shared so that every copy of the lambda counts into one integer, which outlives this
        // helper for as long as the connection lives.
        auto count = std::make_shared<int>(0);
        TTwain* twain = &s->scanSession().twain();
        connect(twain, &TTwain::OnTwainAcquire, this, [twain, count, sheets, status](int index) {
            // Counts acquisitions and acts on the one numbered sheets. For example, limitSheets(3)
            // sets the option during the third acquire, so pages 1 to 3 are written and the next
            // read returns status, as feederScanOfEmptyDocument checks.
            if (++*count == sheets)
                QCOMPARE(twain->SourceAt(index)->SetOption(QStringLiteral("read-return-value"), status),
                         scanner::ScanStatus::Ok);
        });
    }
    // The operator chose the document feeder in the device's dialog earlier in this run.
    static void chooseFeeder() {
        // Stored under the device name test:0. Tests that skip this scan from the flatbed and get
        // one page.
        scanner::rememberSettings(QStringLiteral("test:0"),
                                  {{QStringLiteral("source"), QStringLiteral("Automatic Document Feeder")}});
    }

    // folder() is in the screen's form, joined with backslashes, as compared with caminhoE and
    // pagePath(). native() is the same folder in the form used here to read files.
    QString folder() const {
        return capture::documentFolder(w->root(), QStringLiteral("03/2024"), QStringLiteral("5"), Process);
    }
    QString native() const { return platform::nativePath(folder()); }
    // Turns page numbers into file names, e.g. {6, 7} into P0000001_0006.jpg and
    // P0000001_0007.jpg.
    static QStringList pageNames(const QList<int>& numbers) {
        QStringList names;
        for (int n : numbers)
            names.append(capture::pageFileName(Process, n));
        return names;
    }
    // Pages already in the document before the screen opens, each a distinct small JPEG.
    void writePages(const QList<int>& numbers) {
        // The width 40 + n makes every page's bytes differ (page 5 is 45x60), so snapshot
        // comparisons can tell pages apart.
        for (int n : numbers)
            CaptureWorkstation::writeJpeg(folder() + QLatin1Char('\\') + capture::pageFileName(Process, n),
                                          QSize(40 + n, 60));
    }
    QByteArray bytes(const QString& name) const {
        QFile f(native() + QLatin1Char('/') + name);
        // A missing or unreadable file yields an empty array, so comparing it with a snapshot
        // value fails the check instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Maps each file name in the folder to its bytes. Tests use it to prove that files were left
    // untouched.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> files;
        for (const QString& name : folderEntries(native()))
            files.insert(name, bytes(name));
        return files;
    }
    // Each page decodes with djpeg at the size the device delivered it.
    void verifyScannedPages(const QStringList& names, int components = -1) {
        // One written page per pageAcquired, in order, so scanned[i] is paired with names[i].
        QCOMPARE(scanned.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            const auto decoded = djpeg(native() + QLatin1Char('/') + names[i]);
            QVERIFY2(decoded, qPrintable(names[i]));
            QCOMPARE(QSize(decoded->width, decoded->height), scanned[i].size());
            // The default of -1 skips the channel check. The tests pass 1 for grey and 3 for
            // colour.
            if (components > 0) QCOMPARE(decoded->components, components);
        }
    }
    QStringList log() const { return dialogs->dialogs.log; }

private slots:
    // Remembered device settings would otherwise carry a feeder or colour choice from one test
    // into the next.
    void init() {
        scanner::forgetRememberedSettings();
        scanned.clear();
        previewed.clear();
        finished = 0;
    }
    void cleanup() {
        s.reset();
        dialogs.reset();
        w.reset();
    }

    // Each row gives the option lines for SaneTestConfig and the channel count the pages must
    // decode with.
    void feederScanOfEmptyDocument_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<int>("components");
        // Grey sheets only: with colour sheets, SANE's test device now and then hangs in sane_cancel when
        // told to fail the sheet after the last one (its reader thread is cancelled while it allocates).
        // Colour pages are scanned from the flatbed in deviceDialogFollowsTheCheckItem.
        QTest::newRow("grey, worker thread") << QStringList{} << 1;
        QTest::newRow("grey grid, select descriptor")
            << QStringList{"test-picture Grid", "non-blocking true", "select-fd true"} << 1;
    }
    void feederScanOfEmptyDocument() {
        QFETCH(QStringList, settings);
        QFETCH(int, components);
        SaneTestConfig config(settings);
        chooseFeeder();
        workstation();
        open();
        reachGrid();
        QCOMPARE(s->pageEntries(), QStringList());
        // Three sheets, then an empty feeder, so the scan ends by itself after page 3.
        limitSheets(3);

        pressF9();
        // F9 returns while the acquisition is still running.
        QVERIFY(s->scanSession().acquiring());
        // While scanning, the finish button reads Voltar, and cancel, delete and save are
        // disabled.
        QCOMPARE(s->btnFinalizar->text(), QStringLiteral("Voltar"));
        QVERIFY(!s->btnCancelar->isEnabled() && !s->btnExcluir->isEnabled() && !s->btnGravar->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);

        QCOMPARE(log(), QStringList());
        const QStringList pages = pageNames({1, 2, 3});
        QCOMPARE(folderEntries(native()), pages); // no .bmp, no temporary file
        verifyScannedPages(pages, components);
        // Each page was shown as it came; the list was read again at the end.
        QCOMPARE(previewed, (QStringList{folder() + "\\P0000001_0001.jpg", folder() + "\\P0000001_0002.jpg",
                                         folder() + "\\P0000001_0003.jpg"}));
        // After the scan the list is read again, the count label shows 3, and the preview stays on
        // the last page.
        QCOMPARE(s->pageEntries(), pages);
        QCOMPARE(s->lbqua->text(), QStringLiteral("3"));
        QCOMPARE(s->documento->pagePath(), folder() + QStringLiteral("\\P0000001_0003.jpg"));
        QVERIFY(s->btnExcluir2->isEnabled());
    }

    // With pages 1 to 5 already on disk, two new sheets become pages 6 and 7, and the older files
    // keep their bytes.
    void numberingContinuesAfterHighestPage() {
        SaneTestConfig config;
        chooseFeeder();
        workstation();
        writePages({1, 2, 3, 4, 5});
        open();
        reachGrid();
        const auto before = snapshot();
        limitSheets(2);
        pressF9();
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);
        QCOMPARE(log(), QStringList());
        QCOMPARE(folderEntries(native()), pageNames({1, 2, 3, 4, 5, 6, 7}));
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(bytes(it.key()) == it.value(), qPrintable(it.key()));
        verifyScannedPages(pageNames({6, 7}));
        QCOMPARE(s->pageEntries(), pageNames({1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(s->lbqua->text(), QStringLiteral("7"));
    }

    void rescanReplacesThePageAfterTheSelected_data() {
        QTest::addColumn<QList<int>>("existing");
        QTest::newRow("pages 1 to 5") << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("pages 1 to 6") << QList<int>{1, 2, 3, 4, 5, 6};
    }
    // Rescanning from the fourth row replaces only page 5. In the six-page row page 6 also exists,
    // and it must keep its bytes and name.
    void rescanReplacesThePageAfterTheSelected() {
        QFETCH(QList<int>, existing);
        SaneTestConfig config; // the flatbed: one page
        workstation();
        writePages(existing);
        open();
        reachGrid();
        const auto before = snapshot();
        rescanFrom(3); // P0000001_0004.jpg
        QCOMPARE(s->btnFinalizar->text(), QStringLiteral("Voltar"));
        QCOMPARE(QApplication::focusWidget(), s->dbGridProcessos);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);

        QCOMPARE(log(), QStringList());
        // No file is added or removed: the same names as before, with new contents only in
        // P0000001_0005.jpg.
        QCOMPARE(folderEntries(native()), pageNames(existing));
        for (const QString& name : pageNames(existing))
            if (name != QStringLiteral("P0000001_0005.jpg"))
                QVERIFY2(bytes(name) == before.value(name), qPrintable(name));
        QVERIFY(bytes(QStringLiteral("P0000001_0005.jpg")) !=
                before.value(QStringLiteral("P0000001_0005.jpg")));
        verifyScannedPages(pageNames({5}));
        QCOMPARE(s->pageEntries(), pageNames(existing));
    }

    // capa.jpg sorts before the numbered pages. Enter on it is refused with a message and no scan
    // starts.
    void rescanFromAPictureWithoutNumber() {
        SaneTestConfig config;
        workstation();
        writePages({1});
        CaptureWorkstation::writeJpeg(folder() + QStringLiteral("\\capa.jpg"));
        open();
        reachGrid();
        QCOMPARE(s->pageEntries(), (QStringList{"capa.jpg", "P0000001_0001.jpg"}));
        const auto before = snapshot();
        rescanFrom(0);
        // Lets queued events run, so a scan that started late would show up in the checks below.
        QTest::qWait(50);
        QCOMPARE(log(),
                 QStringList{"message: O arquivo capa.jpg não é uma página numerada; escolha uma página "
                             "para escanear substituindo."});
        QVERIFY(!s->scanSession().acquiring());
        QCOMPARE(finished, 0);
        QCOMPARE(snapshot(), before);
    }

    // The config is built so that no scanner is listed. Opening the screen, F9 and Enter each
    // report it once, which makes the three messages checked below.
    void noScannerListed() {
        SaneTestConfig config({}, false);
        workstation();
        writePages({1});
        open();
        // Told when the screen opens, which then works as usual.
        QCOMPARE(log(), QStringList{"message: Sem Conexao com Scanner"});
        reachGrid();
        const auto before = snapshot();
        pressF9();
        rescanFrom(0);
        QTest::qWait(50);
        QCOMPARE(log(), QStringList(3, QStringLiteral("message: Sem Conexao com Scanner")));
        QVERIFY(!s->scanSession().acquiring());
        QCOMPARE(scanned.size(), 0);
        QCOMPARE(finished, 0);
        QCOMPARE(snapshot(), before);
        QCOMPARE(s->pageEntries(), pageNames({1}));
    }

    // A cancel from the device after two sheets ends the scan without any message and keeps both
    // pages.
    void cancelledAfterTwoPages() {
        SaneTestConfig config;
        chooseFeeder();
        workstation();
        open();
        reachGrid();
        limitSheets(2, QStringLiteral("SANE_STATUS_CANCELLED"));
        pressF9();
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);
        // Gives a message that arrives after the finish signal a chance to show in the log.
        QTest::qWait(50);
        QCOMPARE(log(), QStringList());
        QCOMPARE(folderEntries(native()), pageNames({1, 2}));
        verifyScannedPages(pageNames({1, 2}));
        QCOMPARE(s->pageEntries(), pageNames({1, 2}));
    }

    // Each row pairs a device status with the message that names it and reports the two pages
    // already written.
    void deviceFailureKeepsDeliveredPages_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("paper jam") << "SANE_STATUS_JAMMED"
                                   << "Papel atolado no scanner. Retire o papel e escaneie novamente as "
                                      "páginas que faltam. Páginas gravadas nesta digitalização: 2.";
        QTest::newRow("cover open") << "SANE_STATUS_COVER_OPEN"
                                    << "Tampa do scanner aberta. Feche a tampa e escaneie novamente as "
                                       "páginas que faltam. Páginas gravadas nesta digitalização: 2.";
    }
    void deviceFailureKeepsDeliveredPages() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        SaneTestConfig config;
        chooseFeeder();
        workstation();
        open();
        reachGrid();
        limitSheets(2, code);
        pressF9();
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);
        QCOMPARE(log(), QStringList{"message: " + message});
        QCOMPARE(folderEntries(native()), pageNames({1, 2}));
        verifyScannedPages(pageNames({1, 2}));
        QCOMPARE(s->pageEntries(), pageNames({1, 2}));
    }

    // With the year locked, F9 is refused. Enter from row 1 (page 2) still scans and writes page
    // 3, because the page after the selected one does not exist yet.
    void lockedYearRefusesF9Only() {
        SaneTestConfig config;
        workstation();
        w->lockYear();
        writePages({1, 2});
        open();
        reachGrid();
        const auto before = snapshot();
        pressF9();
        QTest::qWait(50);
        QCOMPARE(log(), QStringList{"message: Mês Bloqueado !"});
        QVERIFY(!s->scanSession().acquiring());
        QCOMPARE(finished, 0);
        QCOMPARE(snapshot(), before);
        // Enter in the page list does not look at the lock.
        rescanFrom(1);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);
        QCOMPARE(log(), QStringList{"message: Mês Bloqueado !"});
        QCOMPARE(folderEntries(native()), pageNames({1, 2, 3}));
    }

    // test:99 is set as the default device and no such device opens. F9 reports it and then scans
    // from the first listed device, while Enter only reports it.
    void defaultSourceNotOpening() {
        SaneTestConfig config;
        DefaultDeviceScope scope(QStringLiteral("test:99"));
        workstation();
        writePages({1});
        open();
        reachGrid();
        // F9: the failure is told, then the first listed source scans.
        pressF9();
        QCOMPARE(log(), QStringList{"message: Erro ao Ler \"test:99\""});
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);
        QCOMPARE(folderEntries(native()), pageNames({1, 2}));
        QCOMPARE(s->pageEntries(), pageNames({1, 2}));
        // Enter in the page list: told again, and nothing is scanned.
        rescanFrom(0);
        QTest::qWait(50);
        QCOMPARE(log(), QStringList(2, QStringLiteral("message: Erro ao Ler \"test:99\"")));
        QCOMPARE(finished, 1);
        QCOMPARE(folderEntries(native()), pageNames({1, 2}));
    }

    // Each page read is delayed. A timer with interval 0 fires on every pass of the event loop, so
    // three or more ticks while scanning with no page yet show that the window keeps running
    // during the read.
    void windowRunsWhilePageIsRead() {
        SaneTestConfig config({"resolution 300", "read-delay true", "read-delay-duration 20000"});
        workstation();
        open();
        reachGrid();
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        // Captures ticks and the timer by reference. Both are locals that live until the end of
        // this test.
        connect(&timer, &QTimer::timeout, this, [&] {
            if (s->scanSession().acquiring() && scanned.isEmpty()) ++ticks;
        });
        timer.start();
        pressF9();
        // F9 came back before the page was read.
        QVERIFY(s->scanSession().acquiring());
        QVERIFY(scanned.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QCOMPARE(folderEntries(native()), pageNames({1}));
        verifyScannedPages(pageNames({1}));
    }

    // With AtivarInterface checked, F9 opens the device's options dialog, modal and owned by the
    // screen. Colour chosen there must still hold on a later scan with the item unchecked, which
    // is why both pages must decode with 3 components.
    void deviceDialogFollowsTheCheckItem() {
        SaneTestConfig config;
        workstation();
        open();
        reachGrid();
        QVERIFY(!s->AtivarInterface->isChecked());
        s->AtivarInterface->trigger();
        pressF9();
        QDialog* dialog = nullptr;
        // Looks for a visible top-level widget with the dialog's object name; if more than one
        // matches, the last one wins.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("SaneOptionsDialog") && widget->isVisible())
                dialog = qobject_cast<QDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), s.get());
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(scanned.size(), 0); // nothing before the operator confirms
        dialog->findChild<QComboBox*>(QStringLiteral("mode"))->setCurrentText(QStringLiteral("Color"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);

        // Unchecked: no dialog, and the choice made in it still holds.
        s->AtivarInterface->trigger();
        pressF9();
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(widget->objectName() != QLatin1String("SaneOptionsDialog") || !widget->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(finished, 2, 60000);
        QCOMPARE(log(), QStringList());
        QCOMPARE(folderEntries(native()), pageNames({1, 2}));
        verifyScannedPages(pageNames({1, 2}), 3);
    }

    // The scan ends while the operator edits the document: the page list is read again, the edit goes on.
    void scanEndKeepsTheDocumentBeingEdited() {
        SaneTestConfig config({"resolution 300", "read-delay true", "read-delay-duration 20000"});
        workstation();
        open();
        reachGrid();
        pressF9();
        QVERIFY(s->scanSession().acquiring());
        // Edit mode is entered while the page is still being read.
        s->btnEditar->click();
        s->db_CREDOR->setText(QStringLiteral("DIGITADO DURANTE A LEITURA"));
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 60000);
        QCOMPARE(s->pageEntries(), pageNames({1}));
        // Reading the page list again at the end of the scan must not leave edit mode or drop the
        // typed value.
        QVERIFY(s->record().isEditing());
        QCOMPARE(s->db_CREDOR->text(), QStringLiteral("DIGITADO DURANTE A LEITURA"));
        s->btnGravar->click();
        QCOMPARE(log(), QStringList());
        // The typed value reached the CREDOR column of P0000001 once save was clicked.
        QCOMPARE(w->select(QStringLiteral("SELECT CREDOR FROM ACERVO WHERE PROCESSO = 'P0000001'"))
                     .first()
                     .first()
                     .toString(),
                 QStringLiteral("DIGITADO DURANTE A LEITURA"));
    }

    // Closing the screen ends a scan: the pages written stay whole, nothing more is written or told.
    void closingEndsTheScan() {
        SaneTestConfig config({"resolution 300", "read-delay true", "read-delay-duration 20000"});
        chooseFeeder();
        workstation();
        open();
        reachGrid();
        pressF9();
        // Waits for at least one page, so closing happens in the middle of a multi-sheet feeder
        // scan.
        QTRY_VERIFY_WITH_TIMEOUT(!scanned.isEmpty(), 60000);
        // Read before closing. The expected files are pages 1 to this count, e.g. 2 gives
        // P0000001_0001.jpg and P0000001_0002.jpg.
        const int written = s->scanSession().pagesWritten();
        s->reject();
        // The acquisition has already stopped by the time reject() returns.
        QVERIFY(!s->scanSession().acquiring());
        // Leaves room for a late write, message or finish signal to appear before the checks.
        QTest::qWait(100);
        QCOMPARE(log(), QStringList());
        QCOMPARE(finished, 0);
        QList<int> numbers;
        for (int n = 1; n <= written; ++n)
            numbers.append(n);
        QCOMPARE(folderEntries(native()), pageNames(numbers));
        verifyScannedPages(pageNames(numbers));
    }
};

// QTEST_MAIN builds the application object the widgets need. The moc include is required because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCadAceScan)
#include "tst_cadacescan.moc"
