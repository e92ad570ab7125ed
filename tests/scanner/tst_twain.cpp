/*
 * Tests TTwain and its TTwainSource objects against SANE's test backend. Each test first writes a
 * configuration with SaneTestConfig, and only then does OpenTwain load the library and open the
 * manager. The test opens a source, attaches a Recorder, calls StartSource and polls the event
 * loop until SourceActive turns false, because pages, errors and disables arrive as TTwain signals
 * while the loop runs. The Recorder is declared after OpenTwain, so it is destroyed and
 * disconnected before the TTwain. Tests that scan twice on one source end the first Recorder in a
 * nested block, so the second acquisition starts counting from zero.
 */
#include "pages/imagefiles.h"
#include "platform/scanner/sourcesettings.h"
#include "platform/scanner/twain.h"
#include "sanetestsupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace scanner;

namespace {

// Value of the device's "source" option that selects its document feeder.
const QString Feeder = QStringLiteral("Automatic Document Feeder");

// What one acquisition raised.
struct Events {
    // Pages in the order they were delivered.
    QList<QImage> pages;
    // Source index passed with each page.
    QList<int> pageSources;
    // Whether that source still reported SourceActive when the page arrived.
    QList<bool> activeAtPage;
    // Status and text of each OnAcquireError.
    QList<QPair<ScanStatus, QString>> errors;
    int cancels = 0;
    int disables = 0;
};

// Listens to a TTwain for the lifetime of the object.
class Recorder {
public:
    // onPage receives the 1-based number of pages seen so far and may set cancel; it is copied
    // into the lambda.
    explicit Recorder(TTwain& twain, std::function<void(int page, bool& cancel)> onPage = {}) {
        m_connections << QObject::connect(
            &twain, &TTwain::OnTwainAcquire,
            [this, &twain, onPage](int index, const QImage& page, bool& cancel) {
                events.pages.append(page);
                events.pageSources.append(index);
                // SourceAt returns null for an index that is not listed, and then false is
                // recorded.
                TTwainSource* s = twain.SourceAt(index);
                events.activeAtPage.append(s && s->SourceActive());
                // The count is taken after the append, so the first page is 1.
                if (onPage) onPage(int(events.pages.size()), cancel);
            });
        m_connections << QObject::connect(&twain, &TTwain::OnAcquireError,
                                          [this](int, ScanStatus s, const QString& t) {
                                              events.errors.append({s, t});
                                          });
        m_connections << QObject::connect(&twain, &TTwain::OnAcquireCancel,
                                          [this](int) { ++events.cancels; });
        m_connections << QObject::connect(&twain, &TTwain::OnSourceDisable,
                                          [this](int) { ++events.disables; });
    }
    // Disconnecting matters because the lambdas hold this: a later Recorder on the same TTwain
    // must not feed a destroyed one.
    ~Recorder() {
        for (const auto& c : m_connections)
            QObject::disconnect(c);
    }
    Events events;

private:
    QList<QMetaObject::Connection> m_connections;
};

// Returns the visible top-level widget named SaneOptionsDialog, or null. Tests use the null to
// check that the dialog has closed.
QDialog* optionsDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("SaneOptionsDialog") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// A TTwain with its library and manager open on the current configuration.
struct OpenTwain {
    TTwain twain;
    // twain is declared first, so it exists before this initializer runs. If LoadDriver fails,
    // OpenManager is never called.
    bool ok = twain.LoadDriver() && twain.OpenManager();
};

} // namespace

class TestTwain : public QObject {
    Q_OBJECT
private slots:
    // Clears remembered settings before each test, so a choice confirmed in one dialog test cannot
    // change the mode seen by later tests.
    void init() { forgetRememberedSettings(); }
    void managerListsTheDevices();
    void defaultSource_data();
    void defaultSource();
    void nothingListed();
    void pageFormats_data();
    void pageFormats();
    void threePassGivesTheSamePicture();
    void readMode_data();
    void readMode();
    void eventsRunWhileAPageIsRead_data();
    void eventsRunWhileAPageIsRead();
    void feederSheetsArriveInOneAcquisition_data();
    void feederSheetsArriveInOneAcquisition();
    void deviceFailureIsReported_data();
    void deviceFailureIsReported();
    void stopSourceWhileReading();
    void optionsDialogChoicesStayForLaterScans();
    void optionsDialogCancelledScansNothing();
    void optionsDialogEditorsFollowDescriptors_data();
    void optionsDialogEditorsFollowDescriptors();
};

// Walks the lifecycle in order: library, then manager, then sources. Sources are listed only once
// both are open.
void TestTwain::managerListsTheDevices() {
    SaneTestConfig config;
    QVERIFY(config.isValid());
    TTwain twain;
    QCOMPARE(twain.SourceCount(), 0); // nothing loaded yet
    QVERIFY(!twain.OpenManager());    // the manager needs the library
    QVERIFY(twain.LoadDriver());
    QVERIFY(twain.LoadDriver()); // already loaded
    QCOMPARE(twain.SourceCount(), 0);
    QVERIFY(twain.OpenManager());
    QCOMPARE(twain.SourceCount(), 2);
    QCOMPARE(twain.SourceAt(0)->DeviceName(), QStringLiteral("test:0"));
    QCOMPARE(twain.SourceAt(1)->DeviceName(), QStringLiteral("test:1"));
    QCOMPARE(twain.SourceAt(1)->Index(), 1);
    QCOMPARE(twain.SourceAt(0)->ProductName(), QStringLiteral("Noname frontend-tester"));
    QVERIFY(!twain.SourceAt(2));
    QVERIFY(!twain.SourceAt(-2));
    // Marking the manager unloaded empties the list; marking it loaded again lists both devices
    // anew.
    twain.SetSourceManagerLoaded(false);
    QCOMPARE(twain.SourceCount(), 0);
    twain.SetSourceManagerLoaded(true);
    QCOMPARE(twain.SourceCount(), 2);

    // A QPointer turns null if the old source is deleted, so the later inequality cannot pass by
    // chance when a new source reuses the freed address.
    QPointer<TTwainSource> first = twain.SourceAt(0);
    QVERIFY(first->OpenSource());
    QVERIFY(first->IsOpen());
    twain.CloseManager();
    QVERIFY(!first->IsOpen()); // closing the manager closes its sources
    QCOMPARE(twain.SourceCount(), 0);
    QVERIFY(twain.OpenManager());
    QCOMPARE(twain.SourceCount(), 2); // listed afresh
    QVERIFY(twain.SourceAt(0) != first);

    // Unloading the library also drops the manager and every listed source.
    twain.SetLibraryLoaded(false);
    QVERIFY(!twain.LibraryLoaded());
    QVERIFY(!twain.SourceManagerLoaded());
    QCOMPARE(twain.SourceCount(), 0);
}

// Index -1 asks for the default source. An empty variable unsets SANE_DEFAULT_DEVICE, which falls
// back to the first listed device. A name that is not listed still gives a source, with index -1;
// it cannot open, and its product name is the device name.
void TestTwain::defaultSource_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("opens");
    QTest::newRow("unset: first listed") << ""
                                         << "test:0" << 0 << true;
    QTest::newRow("named and listed") << "test:1"
                                      << "test:1" << 1 << true;
    QTest::newRow("named, not listed") << "test:99"
                                       << "test:99" << -1 << false;
}

void TestTwain::defaultSource() {
    QFETCH(QString, variable);
    QFETCH(QString, device);
    QFETCH(int, index);
    QFETCH(bool, opens);
    SaneTestConfig config;
    DefaultDeviceScope scope(variable);
    OpenTwain t;
    QVERIFY(t.ok);
    // Unlike SourceAt(2), the default lookup is expected to return a source even for a device that
    // is not listed.
    TTwainSource* source = t.twain.SourceAt(-1);
    QVERIFY(source);
    QCOMPARE(source->DeviceName(), device);
    QCOMPARE(source->Index(), index);
    QCOMPARE(source->OpenSource(), opens);
    if (!opens) QCOMPARE(source->ProductName(), device);
}

void TestTwain::nothingListed() {
    // With withDevices false, dll.conf lists no backend, so even a named default gives no source.
    SaneTestConfig config({}, false);
    DefaultDeviceScope scope(QStringLiteral("test:0"));
    OpenTwain t;
    QVERIFY(t.ok);
    QCOMPARE(t.twain.SourceCount(), 0);
    QVERIFY(!t.twain.SourceAt(-1));
    QVERIFY(!t.twain.SourceAt(0));
}

// Each row gives the test.conf lines, the expected QImage format, the component count expected in
// the written JPEG and the colour of both corners. Depth 16 is expected to arrive as an 8-bit
// format, and colour at depth 1 as RGB888.
void TestTwain::pageFormats_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("jpegComponents");
    QTest::addColumn<QRgb>("corner");
    QTest::newRow("grey 8") << QStringList{"mode Gray", "depth 8", "test-picture \"Solid black\""}
                            << int(QImage::Format_Grayscale8) << 1 << qRgb(0, 0, 0);
    QTest::newRow("grey 16") << QStringList{"mode Gray", "depth 16", "test-picture \"Solid white\""}
                             << int(QImage::Format_Grayscale8) << 1 << qRgb(255, 255, 255);
    QTest::newRow("line art black") << QStringList{"mode Gray", "depth 1", "test-picture \"Solid black\""}
                                    << int(QImage::Format_Mono) << 1 << qRgb(0, 0, 0);
    QTest::newRow("line art white") << QStringList{"mode Gray", "depth 1", "test-picture \"Solid white\""}
                                    << int(QImage::Format_Mono) << 1 << qRgb(255, 255, 255);
    QTest::newRow("colour 8") << QStringList{"mode Color", "depth 8", "test-picture \"Solid white\""}
                              << int(QImage::Format_RGB888) << 3 << qRgb(255, 255, 255);
    QTest::newRow("colour 16") << QStringList{"mode Color", "depth 16", "test-picture \"Solid black\""}
                               << int(QImage::Format_RGB888) << 3 << qRgb(0, 0, 0);
    QTest::newRow("colour 1") << QStringList{"mode Color", "depth 1", "test-picture \"Solid white\""}
                              << int(QImage::Format_RGB888) << 3 << qRgb(255, 255, 255);
    QTest::newRow("three-pass") << QStringList{"mode Color", "three-pass true",
                                               "test-picture \"Solid white\""}
                                << int(QImage::Format_RGB888) << 3 << qRgb(255, 255, 255);
    QTest::newRow("hand scanner") << QStringList{"mode Gray", "hand-scanner true",
                                                 "test-picture \"Solid white\""}
                                  << int(QImage::Format_Grayscale8) << 1 << qRgb(255, 255, 255);
    // No test picture is set in this row; the expected corner colour is black.
    QTest::newRow("lines lost per row")
        << QStringList{"mode Gray", "ppl-loss 7"} << int(QImage::Format_Grayscale8) << 1 << qRgb(0, 0, 0);
}

void TestTwain::pageFormats() {
    QFETCH(QStringList, settings);
    QFETCH(int, format);
    QFETCH(int, jpegComponents);
    QFETCH(QRgb, corner);
    SaneTestConfig config(settings);
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    Recorder recorder(t.twain);
    QVERIFY(source->StartSource(false, false));
    // QTRY polls while running the event loop, which the asynchronous delivery needs; 60 s is the
    // limit.
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    QCOMPARE(recorder.events.errors.size(), 0);
    QCOMPARE(recorder.events.pages.size(), 1);
    const QImage page = recorder.events.pages.first();
    QCOMPARE(int(page.format()), format);
    // 80 x 100 mm at 50 dpi; ppl-loss wastes pixels of each line, which the width leaves out. A hand
    // scanner is 11 cm wide and tells its height only by ending.
    if (settings.contains("hand-scanner true")) {
        // 110 mm / 25.4 * 50 = 216.5, and the page keeps the whole pixels, 216.
        QCOMPARE(page.width(), 216);
        QVERIFY(page.height() > 0);
    } else {
        // 100 / 25.4 * 50 = 196.85 gives 196. The width is 80 / 25.4 * 50 = 157.48, so 157, and
        // 157 - 7 = 150 with ppl-loss 7.
        QCOMPARE(page.height(), 196);
        QCOMPARE(page.width(), settings.contains("ppl-loss 7") ? 150 : 157);
    }
    // Every row except ppl-loss sets a solid picture, so both opposite corners must show its
    // colour.
    QCOMPARE(page.pixel(0, 0), corner);
    QCOMPARE(page.pixel(page.width() - 1, page.height() - 1), corner);

    QTemporaryDir dir;
    QString error;
    const QString file = dir.filePath(QStringLiteral("p.jpg"));
    // Writes the page out and decodes it again: grey formats must give one JPEG component and
    // colour formats three, at the page's size.
    QVERIFY2(pages::writeJpeg(page, file, 50, &error), qPrintable(error));
    const auto decoded = djpeg(file);
    QVERIFY(decoded);
    QCOMPARE(decoded->components, jpegComponents);
    QCOMPARE(decoded->width, page.width());
    QCOMPARE(decoded->height, page.height());
}

void TestTwain::threePassGivesTheSamePicture() {
    QImage pictures[2];
    // A fresh configuration and TTwain are made on each pass, so the library restarts and reads
    // the rewritten files. Pass 0 is single-pass, pass 1 is three-pass in GBR order.
    for (int pass = 0; pass < 2; ++pass) {
        SaneTestConfig config({"mode Color", "test-picture \"Color pattern\"",
                               pass ? "three-pass true" : "three-pass false", "three-pass-order GBR"});
        OpenTwain t;
        QVERIFY(t.ok);
        TTwainSource* source = t.twain.SourceAt(0);
        QVERIFY(source->OpenSource());
        Recorder recorder(t.twain);
        QVERIFY(source->StartSource(false, false));
        QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
        QCOMPARE(recorder.events.pages.size(), 1);
        pictures[pass] = recorder.events.pages.first();
    }
    // The pattern must not be uniform, or the equality below would prove nothing about channel
    // order.
    QVERIFY(pictures[0].pixel(0, 0) != pictures[0].pixel(pictures[0].width() / 2, pictures[0].height() / 2));
    QCOMPARE(pictures[1], pictures[0]);
}

// The read mode comes from the device's abilities: the select-descriptor path only when it is both
// non-blocking and offers a descriptor, and a worker thread otherwise.
void TestTwain::readMode_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<int>("mode");
    QTest::newRow("select descriptor")
        << QStringList{"non-blocking true", "select-fd true"} << int(ReadMode::SelectDescriptor);
    QTest::newRow("blocking only") << QStringList{"non-blocking false", "select-fd false"}
                                   << int(ReadMode::WorkerThread);
    QTest::newRow("non-blocking, no descriptor")
        << QStringList{"non-blocking true", "select-fd false"} << int(ReadMode::WorkerThread);
}

void TestTwain::readMode() {
    QFETCH(QStringList, settings);
    QFETCH(int, mode);
    // read-limit-size 1000 cuts the page into many small reads. The appends change only this row's
    // fetched copy of the list.
    SaneTestConfig config(settings << "read-limit true"
                                   << "read-limit-size 1000");
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    Recorder recorder(t.twain);
    QVERIFY(source->StartSource(false, false));
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    QCOMPARE(int(source->LastReadMode()), mode);
    QCOMPARE(recorder.events.pages.size(), 1);
    // 80 x 100 mm at 50 dpi gives 157 x 196, as worked out in pageFormats.
    QCOMPARE(recorder.events.pages.first().size(), QSize(157, 196));
    QCOMPARE(recorder.events.errors.size(), 0);
    // One acquisition ends in exactly one disable.
    QCOMPARE(recorder.events.disables, 1);
}

void TestTwain::eventsRunWhileAPageIsRead_data() {
    // Reuses the readMode rows, so both read paths must keep the loop responsive.
    readMode_data();
}

// The device trickles the page out (a pause after each buffer); meanwhile the event loop keeps running.
void TestTwain::eventsRunWhileAPageIsRead() {
    QFETCH(QStringList, settings);
    QFETCH(int, mode);
    // A higher resolution means more buffers, and read-delay pauses after each one, so the read
    // lasts long enough for the timer to fire.
    SaneTestConfig config(settings << "resolution 300"
                                   << "read-delay true"
                                   << "read-delay-duration 20000");
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    Recorder recorder(t.twain);
    int ticksWhileReading = 0;
    // A zero-interval timer fires on each pass through the event loop. A tick counts only while
    // the source is reading and before the page has arrived.
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [&] {
        if (source->Reading() && recorder.events.pages.isEmpty()) ++ticksWhileReading;
    });
    timer.start();
    QVERIFY(source->StartSource(false, false));
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    timer.stop();
    QCOMPARE(int(source->LastReadMode()), mode);
    // Prints each failure's text before the comparison, so a failing run shows what the device
    // said.
    for (const auto& e : recorder.events.errors)
        qWarning("device failure %d: %s", int(e.first), qPrintable(e.second));
    QCOMPARE(recorder.events.errors.size(), 0);
    QCOMPARE(recorder.events.pages.size(), 1);
    QVERIFY2(ticksWhileReading >= 3, qPrintable(QString::number(ticksWhileReading)));
}

void TestTwain::feederSheetsArriveInOneAcquisition_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("select descriptor") << QStringList{"non-blocking true", "select-fd true"};
    QTest::newRow("worker thread") << QStringList{};
}

// The test feeder holds ten sheets.
void TestTwain::feederSheetsArriveInOneAcquisition() {
    QFETCH(QStringList, settings);
    SaneTestConfig config(settings);
    OpenTwain t;
    QVERIFY(t.ok);
    // test:1 is used, so every page must carry index 1.
    TTwainSource* source = t.twain.SourceAt(1);
    QVERIFY(source->OpenSource());
    QCOMPARE(source->SetOption(QStringLiteral("source"), Feeder), ScanStatus::Ok);
    {
        Recorder recorder(t.twain);
        QVERIFY(source->StartSource(false, false));
        QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
        QCOMPARE(recorder.events.pages.size(), 10);
        // Each sheet arrives while the source is still active, so all ten belong to one
        // acquisition.
        QCOMPARE(recorder.events.activeAtPage, QList<bool>(10, true)); // each page while the feeder runs
        QCOMPARE(recorder.events.pageSources, QList<int>(10, 1));
        QCOMPARE(recorder.events.errors.size(), 0); // running out after sheets is the normal end
        QCOMPARE(recorder.events.disables, 1);
    }
    // An empty feeder (the device says so on the first read): nothing to scan is reported.
    QCOMPARE(source->SetOption(QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_NO_DOCS")),
             ScanStatus::Ok);
    // A fresh Recorder for the second acquisition; the first was disconnected at the end of its
    // block.
    Recorder recorder(t.twain);
    QVERIFY(source->StartSource(false, false));
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    QCOMPARE(recorder.events.pages.size(), 0);
    QCOMPARE(recorder.events.errors.size(), 1);
    // A NO_DOCS answer on the first read, before any sheet, counts as an error, unlike running out
    // after sheets.
    QCOMPARE(recorder.events.errors.first().first, ScanStatus::NoDocuments);
    QCOMPARE(recorder.events.errors.first().second,
             QStringLiteral("Não há papel no alimentador do scanner."));
}

// Each row gives the status code the device will return on read, the ScanStatus expected and the
// text expected.
void TestTwain::deviceFailureIsReported_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("jam")
        << "SANE_STATUS_JAMMED" << int(ScanStatus::Jammed)
        << "Papel atolado no scanner. Retire o papel e escaneie novamente as páginas que faltam.";
    QTest::newRow("cover open")
        << "SANE_STATUS_COVER_OPEN" << int(ScanStatus::CoverOpen)
        << "Tampa do scanner aberta. Feche a tampa e escaneie novamente as páginas que faltam.";
    QTest::newRow("i/o error") << "SANE_STATUS_IO_ERROR" << int(ScanStatus::IoError)
                               << "Erro de comunicação com o scanner.";
}

void TestTwain::deviceFailureIsReported() {
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(QString, text);
    // Produces, for example, read-status-code "SANE_STATUS_JAMMED", quoted as the config line
    // needs.
    SaneTestConfig config({QStringLiteral("read-status-code \"%1\"").arg(code)});
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    Recorder recorder(t.twain);
    QVERIFY(source->StartSource(false, false));
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    // A failed read delivers no page, one error, and still exactly one disable.
    QCOMPARE(recorder.events.pages.size(), 0);
    QCOMPARE(recorder.events.errors.size(), 1);
    QCOMPARE(int(recorder.events.errors.first().first), status);
    QCOMPARE(recorder.events.errors.first().second, text);
    QCOMPARE(recorder.events.disables, 1);
}

// Waits until reading has begun, lets it run for 50 ms, then stops. StopSource must finish
// synchronously: when it returns, the source is neither active nor reading.
void TestTwain::stopSourceWhileReading() {
    SaneTestConfig config({"resolution 300", "read-delay true", "read-delay-duration 20000"});
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    {
        Recorder recorder(t.twain);
        QVERIFY(source->StartSource(false, false));
        QTRY_VERIFY_WITH_TIMEOUT(source->Reading(), 60000);
        QTest::qWait(50);
        source->StopSource();
        QVERIFY(!source->SourceActive());
        QVERIFY(!source->Reading());
        // Gives any late queued signal time to arrive before checking that no page and no error
        // came.
        QTest::qWait(100);
        QCOMPARE(recorder.events.pages.size(), 0);
        QCOMPARE(recorder.events.errors.size(), 0);
        QCOMPARE(recorder.events.disables, 1);
        // A second stop on an inactive source must not raise another disable.
        source->StopSource(); // not active: nothing more
        QCOMPARE(recorder.events.disables, 1);
    }
    // The source scans normally again.
    QCOMPARE(source->SetOption(QStringLiteral("read-delay"), false), ScanStatus::Ok);
    // read-delay is switched off on the open source, so this scan must run through to one page.
    Recorder recorder(t.twain);
    QVERIFY(source->StartSource(false, false));
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    QCOMPARE(recorder.events.pages.size(), 1);
    QCOMPARE(recorder.events.errors.size(), 0);
}

// StartSource(true, true) is expected to show an application-modal dialog and hold the scan until
// Scan is clicked. The choices made there must then hold for later scans of this device.
void TestTwain::optionsDialogChoicesStayForLaterScans() {
    SaneTestConfig config;
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    {
        Recorder recorder(t.twain);
        QVERIFY(source->StartSource(true, true));
        QVERIFY(source->SourceActive());
        QDialog* dialog = optionsDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Noname frontend-tester"));
        QTest::qWait(50);
        QCOMPARE(recorder.events.pages.size(), 0); // nothing before the operator confirms

        auto* mode = dialog->findChild<QComboBox*>(QStringLiteral("mode"));
        QVERIFY(mode);
        // Changing the mode makes the dialog rebuild its editors from the device, so the wait lets
        // it settle before the next lookup.
        mode->setCurrentText(QStringLiteral("Color"));
        QTest::qWait(10); // the dialog rebuilds from the device
        auto* resolution = dialog->findChild<QAbstractSpinBox*>(QStringLiteral("resolution"));
        QVERIFY(resolution);
        // The resolution editor can be either spin box type, depending on how the device describes
        // the option.
        if (auto* d = qobject_cast<QDoubleSpinBox*>(resolution))
            d->setValue(100);
        else
            qobject_cast<QSpinBox*>(resolution)->setValue(100);
        QTest::qWait(10);
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("source")));
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("br-y")));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* scan = buttons->button(QDialogButtonBox::Ok);
        QCOMPARE(scan->text(), QStringLiteral("Escanear"));
        scan->click();
        QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
        QCOMPARE(recorder.events.pages.size(), 1);
        QCOMPARE(recorder.events.pages.first().format(), QImage::Format_RGB888);
        // 100 / 25.4 * 100 = 393.7 gives 393 rows.
        QCOMPARE(recorder.events.pages.first().height(), 393); // 100 mm at 100 dpi
    }
    // A later scan of the run, on a freshly opened device, without the dialog.
    t.twain.CloseManager();
    QVERIFY(t.twain.OpenManager());
    source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    QCOMPARE(source->GetOption(QStringLiteral("mode")).toString(), QStringLiteral("Color"));
    Recorder recorder(t.twain);
    QVERIFY(source->StartSource(false, true));
    QVERIFY(!optionsDialog());
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    QCOMPARE(recorder.events.pages.size(), 1);
    QCOMPARE(recorder.events.pages.first().format(), QImage::Format_RGB888);
    QCOMPARE(recorder.events.pages.first().height(), 393);
    // Another device keeps its own settings.
    TTwainSource* other = t.twain.SourceAt(1);
    // Settings are kept per device name, so test:1 stays at Gray.
    QVERIFY(other->OpenSource());
    QCOMPARE(other->GetOption(QStringLiteral("mode")).toString(), QStringLiteral("Gray"));
}

// StartSource(true, false) is expected to show a non-modal dialog. Edits reach the device at once,
// and Cancel must undo them and remember nothing.
void TestTwain::optionsDialogCancelledScansNothing() {
    SaneTestConfig config;
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    Recorder recorder(t.twain);
    QVERIFY(source->StartSource(true, false));
    QDialog* dialog = optionsDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    dialog->findChild<QComboBox*>(QStringLiteral("mode"))->setCurrentText(QStringLiteral("Color"));
    QTest::qWait(10);
    QCOMPARE(source->GetOption(QStringLiteral("mode")).toString(), QStringLiteral("Color"));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    // Gives any late page signal time to arrive before checking that none came.
    QTest::qWait(50);
    QCOMPARE(recorder.events.pages.size(), 0);
    QCOMPARE(recorder.events.errors.size(), 0);
    QCOMPARE(recorder.events.disables, 1);
    // The device is back as it was, and nothing is remembered.
    QCOMPARE(source->GetOption(QStringLiteral("mode")).toString(), QStringLiteral("Gray"));
    QVERIFY(!rememberedSettings(QStringLiteral("test:0")));
}

// Each row gives an option name, which is also its editor's object name, and the editor class
// expected. An empty class means the option gets no editor.
void TestTwain::optionsDialogEditorsFollowDescriptors_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("editor");
    QTest::newRow("bool") << "bool-soft-select-soft-detect"
                          << "QCheckBox";
    QTest::newRow("int") << "int"
                         << "QSpinBox";
    QTest::newRow("int range") << "int-constraint-range"
                               << "QSpinBox";
    QTest::newRow("int word list") << "int-constraint-word-list"
                                   << "QComboBox";
    QTest::newRow("int array") << "int-constraint-array"
                               << "";
    QTest::newRow("fixed") << "fixed"
                           << "QDoubleSpinBox";
    QTest::newRow("fixed word list") << "fixed-constraint-word-list"
                                     << "QComboBox";
    QTest::newRow("string") << "string"
                            << "QLineEdit";
    QTest::newRow("string list") << "string-constraint-string-list"
                                 << "QComboBox";
    QTest::newRow("button") << "button"
                            << "QPushButton";
    QTest::newRow("mode") << "mode"
                          << "QComboBox";
    QTest::newRow("scan area") << "tl-x"
                               << "QDoubleSpinBox";
}

void TestTwain::optionsDialogEditorsFollowDescriptors() {
    QFETCH(QString, option);
    QFETCH(QString, editor);
    // enable-test-options makes the test device offer one option of each kind that the rows name.
    SaneTestConfig config({"enable-test-options true"});
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    QVERIFY(source->StartSource(true, false));
    QDialog* dialog = optionsDialog();
    QVERIFY(dialog);
    // The advanced options are hidden until this box is checked, and the wait lets the dialog
    // rebuild.
    dialog->findChild<QCheckBox*>(QStringLiteral("advancedOptions"))->setChecked(true);
    QTest::qWait(10);
    QWidget* w = dialog->findChild<QWidget*>(option);
    if (editor.isEmpty()) {
        QVERIFY(!w);
    } else {
        QVERIFY(w);
        // Compares the exact class name, so a subclass of the expected editor would fail.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), editor);
        QVERIFY(!w->toolTip().isEmpty());
    }
    // Stopping the source must also close its dialog.
    source->StopSource();
    QVERIFY(!optionsDialog());
}

QTEST_MAIN(TestTwain)
#include "tst_twain.moc"
