/*
 * Prints reports through a private CUPS scheduler whose capture queues write each job to a file,
 * so the bytes sent can be compared. initTestCase starts the scheduler and skips the whole class
 * when it cannot. It then adds three queues, cap, an Epson name and an HP name, and keeps the path
 * of each queue's capture file. Tests remove their capture file before printing and then wait for
 * the new job, so a file left by an earlier test is never read. pdfField reads the page count and
 * title of graphics jobs through pdfinfo.
 */
#include "adminprocess.h"
#include "platform/printing/cupsprinters.h"
#include "platform/winpath.h"
#include "privatecups.h"
#include "recordingui.h"
#include "reports/engine/reltexto.h"
#include "reports/screens/reportwindows.h"
#include "reports/screens/tdfmsetup.h"
#include "scripteddialogs.h"
#include "smallreport.h"
#include "testworkstation.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>

using namespace reports;

// Printing through a private CUPS scheduler: raw jobs carry exactly the printer-file bytes, graphics jobs
// one PDF page per report page; the default printer and its port at Abrir; the setup's printer list; and
// zelged-admin report --printer. Skipped when cupsd cannot be started here.
class TestReportPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rawJobCarriesThePrinterFile();
    void graphicsJobOnePagePerReportPage_data();
    void graphicsJobOnePagePerReportPage();
    void defaultPrinterAtOpen_data();
    void defaultPrinterAtOpen();
    void spoolerRefusal();
    void setupPrinterList();
    void adminReportOnAPrinter_data();
    void adminReportOnAPrinter();

private:
    static QString pdfField(const QByteArray& pdf, const QString& field);
    std::unique_ptr<PrivateCups> cups;
    std::unique_ptr<TestWorkstation> ws;
    QString epsonFile, hpFile, capFile;
};

void TestReportPrinting::initTestCase() {
    ws = std::make_unique<TestWorkstation>();
    cups = std::make_unique<PrivateCups>();
    // QSKIP in initTestCase skips every test of the class.
    if (!cups->ready()) QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler here: ") + cups->why()));
    capFile = cups->addCaptureQueue(QStringLiteral("cap"), QStringLiteral("cap.out"));
    epsonFile = cups->addCaptureQueue(QStringLiteral("EPSON_LX-300"), QStringLiteral("epson.out"));
    hpFile = cups->addCaptureQueue(QStringLiteral("HP_LaserJet_1020"), QStringLiteral("hp.out"));
}

void TestReportPrinting::cleanupTestCase() {
    cups.reset();
    ws.reset();
}

// Writes the PDF to a temporary file, runs pdfinfo on it and returns the text after "Field:" with
// blanks trimmed, so a "Pages: 2" line gives 2. Any failure yields an empty string, which matches
// none of the expected values.
QString TestReportPrinting::pdfField(const QByteArray& pdf, const QString& field) {
    QTemporaryFile file;
    if (!file.open()) return {};
    file.write(pdf);
    file.flush();
    const QString info =
        QString::fromUtf8(PrivateCups::run(QStringLiteral("pdfinfo"), QStringList{file.fileName()}));
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':'))) return line.mid(field.size() + 1).trimmed();
    return {};
}

void TestReportPrinting::rawJobCarriesThePrinterFile() {
    QFile::remove(capFile);
    RecordingUi ui;
    TRelTexto engine;
    engine.setUi(&ui);
    // A capture: port sends the job to the queue named in printerName, and that queue writes it to
    // capFile.
    engine.PortaComunicacao = QStringLiteral("capture:") + capFile;
    engine.printerName = QStringLiteral("cap");
    writeSmallReport(engine);
    QVERIFY(engine.Imprimir());
    const QByteArray bytes = cups->waitForJob(capFile);
    QFile reference(QStringLiteral(REPORTS_REFERENCE_DIR "/epson.prn"));
    QVERIFY(reference.open(QIODevice::ReadOnly));
    // The raw job must equal the stored Epson printer file byte for byte; the job title arrives
    // beside it in a .title file.
    QCOMPARE(bytes, reference.readAll());
    QFile title(capFile + QStringLiteral(".title"));
    QVERIFY(title.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(title.readAll()), QStringLiteral("Relatório pequeno"));
    QVERIFY(ui.messages.isEmpty());
}

void TestReportPrinting::graphicsJobOnePagePerReportPage_data() {
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("pages");
    QTest::newRow("the whole report") << 1 << "" << 2;
    // Two report pages times two copies give four PDF pages; a selection of 2 prints that one
    // page.
    QTest::newRow("two collated copies") << 2 << "" << 4;
    QTest::newRow("page 2 only") << 1 << "2" << 1;
}

void TestReportPrinting::graphicsJobOnePagePerReportPage() {
    QFETCH(int, copies);
    QFETCH(QString, selection);
    QFETCH(int, pages);
    QFile::remove(hpFile);
    ScriptedDialogsScope dialogs;
    TRelTexto engine;
    engine.setUi(&ReportWindows::instance());
    engine.MostrarProgresso = false;
    engine.PortaComunicacao = QStringLiteral("capture:") + hpFile;
    engine.printerName = QStringLiteral("HP_LaserJet_1020");
    engine.Impressora = Model::Grafico;
    writeSmallReport(engine);
    engine.setup.copies = copies;
    engine.setup.selection = selection;
    QVERIFY(engine.Imprimir());
    const QByteArray pdf = cups->waitForJob(hpFile);
    QVERIFY2(pdf.startsWith("%PDF-"), pdf.left(40).constData());
    QCOMPARE(pdfField(pdf, QStringLiteral("Pages")), QString::number(pages));
    QCOMPARE(pdfField(pdf, QStringLiteral("Title")), QStringLiteral("Relatório pequeno"));
    // Runs with the real report windows, and no dialog is asked for.
    QVERIFY(dialogs->log.isEmpty());
}

void TestReportPrinting::defaultPrinterAtOpen_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("model");
    QTest::newRow("HP LaserJet: graphics") << "HP_LaserJet_1020" << int(Model::Grafico);
    QTest::newRow("Epson LX-300: Epson codes") << "EPSON_LX-300" << int(Model::Epson);
}

void TestReportPrinting::defaultPrinterAtOpen() {
    QFETCH(QString, printer);
    QFETCH(int, model);
    cups->setDefault(printer);
    RecordingUi ui;
    TRelTexto engine;
    engine.setUi(&ui);
    // Rima is set first, so the check shows Abrir replacing the model with the one that matches
    // the default printer.
    engine.Impressora = Model::Rima;
    QVERIFY(engine.Abrir());
    QCOMPARE(engine.printerName, printer);
    QCOMPARE(engine.PortaComunicacao,
             QStringLiteral("capture:") + (model == int(Model::Epson) ? epsonFile : hpFile));
    QCOMPARE(int(engine.Impressora), model);
    // A port already set keeps the engine's printer and model.
    engine.Descartar();
    engine.Impressora = Model::Bobina;
    QVERIFY(engine.Abrir());
    QCOMPARE(engine.Impressora, Model::Bobina);
}

void TestReportPrinting::spoolerRefusal() {
    RecordingUi ui;
    TRelTexto engine;
    engine.setUi(&ui);
    engine.PortaComunicacao = QStringLiteral("LPT1");
    engine.printerName = QStringLiteral("fila-que-nao-existe");
    writeSmallReport(engine);
    QVERIFY(!engine.Imprimir());
    // A queue that does not exist gives exactly one message: Error followed by a number.
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Error \\d+$")).match(ui.messages.first()).hasMatch(),
             qPrintable(ui.messages.first()));
}

void TestReportPrinting::setupPrinterList() {
    cups->setDefault(QStringLiteral("cap"));
    RecordingUi ui;
    TRelTexto engine;
    engine.setUi(&ui);
    engine.PortaComunicacao = QStringLiteral("LPT1");
    writeSmallReport(engine);
    TDFMsetup setup(engine, 1, true);
    QStringList names;
    for (int i = 0; i < setup.cbImpressora->count(); ++i) {
        names << setup.cbImpressora->itemText(i);
        // Every listed printer comes with an icon.
        QVERIFY(!setup.cbImpressora->itemIcon(i).isNull());
    }
    names.sort();
    QCOMPARE(names, (QStringList{"EPSON_LX-300", "HP_LaserJet_1020", "cap"}));
    QCOMPARE(setup.cbImpressora->currentText(), QStringLiteral("cap"));
    // Choosing a printer maps its name to a model.
    setup.choosePrinter(QStringLiteral("HP_LaserJet_1020"));
    QCOMPARE(setup.cbModelo->currentIndex(), 3); // Gráfico
    // "&Propriedades..." takes the printer chosen in the system's dialog.
    setup.printerProperties = [](const QString& current) {
        return current == QLatin1String("HP_LaserJet_1020") ? QStringLiteral("EPSON_LX-300") : QString();
    };
    setup.btPropriedades->click();
    QCOMPARE(setup.cbImpressora->currentText(), QStringLiteral("EPSON_LX-300"));
    QCOMPARE(setup.cbModelo->currentIndex(), 0); // Epson
    // Only OK copies the choice into the engine: the printer name, its capture port and the Epson
    // model.
    setup.btOk->click();
    QCOMPARE(engine.printerName, QStringLiteral("EPSON_LX-300"));
    QCOMPARE(engine.PortaComunicacao, QStringLiteral("capture:") + epsonFile);
    QCOMPARE(engine.Impressora, Model::Epson);
}

void TestReportPrinting::adminReportOnAPrinter_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("raw, Epson chosen")
        << QStringList{"--printer", "cap", "--model", "epson"} << "a impressora cap (Epson)"
        << QByteArray("\x1b"
                      "2\x1b"
                      "CB");
    QTest::newRow("graphics by the printer's name")
        << QStringList{"--printer", "HP_LaserJet_1020"} << "a impressora HP_LaserJet_1020 (Grafico)"
        << QByteArray("%PDF-");
}

void TestReportPrinting::adminReportOnAPrinter() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, sent);
    QFETCH(QByteArray, start);
    // The base and document are built only when the base database file is missing. An empty path
    // checks QString(), which never exists, so they are built in that case too.
    if (!QFile::exists(TestWorkstation::baseDatabase().isEmpty()
                           ? QString()
                           : platform::nativePath(TestWorkstation::baseDatabase()))) {
        ws->createBase();
        ws->createDocument();
    }
    // The second argument is the printer name, and it picks the capture file to wait on.
    const QString file = arguments.at(1) == QLatin1String("cap") ? capFile : hpFile;
    QFile::remove(file);
    const AdminRun run = AdminRun::run(QStringList{"report", "--kind", "resumo", "--month", "0"} + arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    // The output must name the printer and the model used, whether that model came from --model or
    // from the printer's name.
    QVERIFY2(run.out.contains(QStringLiteral(" enviado para ") + sent), qPrintable(run.out));
    // The first bytes of the job tell a raw Epson job apart from a PDF.
    QVERIFY(cups->waitForJob(file).startsWith(start));
}

QTEST_MAIN(TestReportPrinting)
#include "tst_reportprinting.moc"
