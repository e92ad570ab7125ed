/*
 * Runs the settings-window tests on a TTwain whose source interface is
 * scannerui::sourceOptionsDialog. The interface is set before the library loads. Each test writes
 * a SANE test configuration, opens test:0, starts it with the interface shown, and drives the
 * dialog's widgets by object name while a Recorder counts pages, errors and disables. init clears
 * remembered settings, so each test starts from the device's own defaults.
 */
#include "platform/scanner/sourcesettings.h"
#include "platform/scanner/twain.h"
#include "sanetestsupport.h"
#include "scannerui/sourcedialog.h"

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
#include <QtTest>

using namespace scanner;

// The device's own settings window, shown by a source started with its interface, on SANE's test devices.
namespace {

// What one acquisition raised.
struct Events {
    QList<QImage> pages;
    QList<QPair<ScanStatus, QString>> errors;
    int disables = 0;
};

// Listens to a TTwain for the lifetime of the object.
class Recorder {
public:
    // Records pages, errors and disables. The connections are kept so the destructor can cut them
    // before a second Recorder is made on the same TTwain.
    explicit Recorder(TTwain& twain) {
        m_connections << QObject::connect(
            &twain, &TTwain::OnTwainAcquire,
            [this](int, const QImage& page, bool&) { events.pages.append(page); });
        m_connections << QObject::connect(&twain, &TTwain::OnAcquireError,
                                          [this](int, ScanStatus s, const QString& t) {
                                              events.errors.append({s, t});
                                          });
        m_connections << QObject::connect(&twain, &TTwain::OnSourceDisable,
                                          [this](int) { ++events.disables; });
    }
    ~Recorder() {
        for (const auto& c : m_connections)
            QObject::disconnect(c);
    }
    Events events;

private:
    QList<QMetaObject::Connection> m_connections;
};

// Returns the visible top-level dialog named SaneOptionsDialog, or null once it has closed.
QDialog* optionsDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("SaneOptionsDialog") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// A TTwain that shows the settings window, with its library and manager open on the current configuration.
struct OpenTwain {
    OpenTwain() {
        // The interface is set first, so the sources listed by OpenManager start with it.
        twain.setSourceInterface(scannerui::sourceOptionsDialog(nullptr));
        // If LoadDriver fails, OpenManager is not called and ok stays false.
        ok = twain.LoadDriver() && twain.OpenManager();
    }
    TTwain twain;
    bool ok = false;
};

} // namespace

class TestSourceDialog : public QObject {
    Q_OBJECT
private slots:
    // Forgets remembered settings, so a confirmed dialog in one test cannot change another test's
    // starting mode.
    void init() { forgetRememberedSettings(); }
    void optionsDialogChoicesStayForLaterScans();
    void optionsDialogCancelledScansNothing();
    void optionsDialogEditorsFollowDescriptors_data();
    void optionsDialogEditorsFollowDescriptors();
};

void TestSourceDialog::optionsDialogChoicesStayForLaterScans() {
    SaneTestConfig config;
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    {
        Recorder recorder(t.twain);
        // A modal dialog holds the scan until Scan is clicked, and the confirmed choices are
        // remembered.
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
        mode->setCurrentText(QStringLiteral("Color"));
        // Changing the mode rebuilds the editors from the device, so the wait lets the dialog
        // settle.
        QTest::qWait(10); // the dialog rebuilds from the device
        auto* resolution = dialog->findChild<QAbstractSpinBox*>(QStringLiteral("resolution"));
        QVERIFY(resolution);
        // The resolution editor may be either spin box type, depending on the option's descriptor.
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
    // Remembered settings are per device name, so test:1 keeps Gray.
    QVERIFY(other->OpenSource());
    QCOMPARE(other->GetOption(QStringLiteral("mode")).toString(), QStringLiteral("Gray"));
}

void TestSourceDialog::optionsDialogCancelledScansNothing() {
    SaneTestConfig config;
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    Recorder recorder(t.twain);
    // The non-modal dialog applies edits to the device at once; Cancel must restore them and
    // remember nothing.
    QVERIFY(source->StartSource(true, false));
    QDialog* dialog = optionsDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    dialog->findChild<QComboBox*>(QStringLiteral("mode"))->setCurrentText(QStringLiteral("Color"));
    QTest::qWait(10);
    QCOMPARE(source->GetOption(QStringLiteral("mode")).toString(), QStringLiteral("Color"));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!source->SourceActive(), 60000);
    // Lets any late signal arrive before checking that no page came.
    QTest::qWait(50);
    QCOMPARE(recorder.events.pages.size(), 0);
    QCOMPARE(recorder.events.errors.size(), 0);
    QCOMPARE(recorder.events.disables, 1);
    // The device is back as it was, and nothing is remembered.
    QCOMPARE(source->GetOption(QStringLiteral("mode")).toString(), QStringLiteral("Gray"));
    QVERIFY(!rememberedSettings(QStringLiteral("test:0")));
}

// Option name, which is also the editor's object name, and the expected editor class. An empty
// class means no editor is made.
void TestSourceDialog::optionsDialogEditorsFollowDescriptors_data() {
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

void TestSourceDialog::optionsDialogEditorsFollowDescriptors() {
    QFETCH(QString, option);
    QFETCH(QString, editor);
    // Exposes the test device's extra options of each kind.
    SaneTestConfig config({"enable-test-options true"});
    OpenTwain t;
    QVERIFY(t.ok);
    TTwainSource* source = t.twain.SourceAt(0);
    QVERIFY(source->OpenSource());
    QVERIFY(source->StartSource(true, false));
    QDialog* dialog = optionsDialog();
    QVERIFY(dialog);
    // Reveals the advanced options, and the wait lets the dialog rebuild.
    dialog->findChild<QCheckBox*>(QStringLiteral("advancedOptions"))->setChecked(true);
    QTest::qWait(10);
    QWidget* w = dialog->findChild<QWidget*>(option);
    if (editor.isEmpty()) {
        QVERIFY(!w);
    } else {
        QVERIFY(w);
        // Compares the exact class name, so a subclass fails.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), editor);
        QVERIFY(!w->toolTip().isEmpty());
    }
    // Stopping the source must close the dialog.
    source->StopSource();
    QVERIFY(!optionsDialog());
}

QTEST_MAIN(TestSourceDialog)
#include "tst_sourcedialog.moc"
