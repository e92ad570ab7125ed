#include "platform/printing/printerport.h"
#include "recordingui.h"
#include "reports/engine/reltexto.h"
#include "smallreport.h"
#include "tempdrive.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace reports;

// The text routes: the printer-file bytes of each model compared with files written by hand from the
// control-code tables, the plain text file, and the printer port written directly.
class TestTextRoute : public QObject {
    Q_OBJECT
private slots:
    void init();
    void printerFile_data();
    void printerFile();
    void portWrittenDirectly();
    void portFailure();
    void graphicsHasNoPrinterFile();
    void textFile();
    void portDevicePath_data();
    void portDevicePath();

private:
    // Returns an empty array when the reference file cannot be opened; callers treat empty as a
    // failure, so a missing file never matches empty output.
    static QByteArray reference(const QString& name);
    std::unique_ptr<TRelTexto> makeEngine();
    std::unique_ptr<TempDrive> drive;
    RecordingUi ui;
};

QByteArray TestTextRoute::reference(const QString& name) {
    QFile file(QStringLiteral(REPORTS_REFERENCE_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

std::unique_ptr<TRelTexto> TestTextRoute::makeEngine() {
    auto engine = std::make_unique<TRelTexto>();
    engine->PortaComunicacao = QStringLiteral("LPT1"); // no default printer looked up
    engine->setUi(&ui);
    return engine;
}

void TestTextRoute::init() {
    // The old drive restores the environment before the new one sets it.
    drive.reset(); // the old drive restores the environment before the new one sets it
    drive = std::make_unique<TempDrive>();
    // A fresh recorder per test, so captions and messages from earlier tests never leak into the
    // comparisons.
    ui = RecordingUi();
}

void TestTextRoute::printerFile_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("accents");
    QTest::addColumn<QString>("reference");
    QTest::newRow("Epson, accents in code page 850")
        << int(Model::Epson) << int(AccentMode::Transliterate) << "epson.prn";
    QTest::newRow("Epson without accents")
        << int(Model::Epson) << int(AccentMode::SemAcento) << "epson-semacento.prn";
    // Rima with accents set to transliterate still matches its reference file.
    QTest::newRow("Rima always without accents")
        << int(Model::Rima) << int(AccentMode::Transliterate) << "rima.prn";
    QTest::newRow("HP") << int(Model::HP) << int(AccentMode::Transliterate) << "hp.prn";
    QTest::newRow("Personalizado") << int(Model::Personalizado) << int(AccentMode::Transliterate)
                                   << "personalizado.prn";
    QTest::newRow("Bobina") << int(Model::Bobina) << int(AccentMode::Transliterate) << "bobina.prn";
}

void TestTextRoute::printerFile() {
    QFETCH(int, model);
    QFETCH(int, accents);
    QFETCH(QString, reference);
    auto engine = makeEngine();
    engine->Impressora = Model(model);
    engine->Acentuacao = AccentMode(accents);
    writeSmallReport(*engine);
    // The Prn type overrides the typed extension: "saida.TXT" is written as saida.PRN, and no .TXT
    // file appears.
    QVERIFY(engine->Salvar(QStringLiteral("C:\\saida.TXT"), SaveType::Prn));
    QFile written(drive->native(QStringLiteral("saida.PRN")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray expected = TestTextRoute::reference(reference);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(written.readAll(), expected);
    QVERIFY(!QFile::exists(drive->native(QStringLiteral("saida.TXT"))));
    // The caption joins the window title, the report title and the page count with "|".
    QCOMPARE(ui.progressCaptions, QStringList{QStringLiteral("Imprimindo...|Relatório pequeno|2")});
    QVERIFY(ui.messages.isEmpty());
}

void TestTextRoute::portWrittenDirectly() {
    auto engine = makeEngine();
    writeSmallReport(*engine);
    engine->UsaGerenciadorImpr = false;
    // A file path as the port; its folder is created first so the write can succeed.
    engine->PortaComunicacao = QStringLiteral("C:\\porta\\lpt.prn");
    QVERIFY(QDir().mkpath(drive->native(QStringLiteral("porta"))));
    bool after = false;
    engine->OnAfterPrint = [&](TRelTexto&) { after = true; };
    QVERIFY(engine->Imprimir());
    QVERIFY(after);
    QFile written(drive->native(QStringLiteral("porta/lpt.prn")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // With the engine's default model and accents, the direct port bytes equal the Epson reference
    // file.
    QCOMPARE(written.readAll(), reference(QStringLiteral("epson.prn")));
}

void TestTextRoute::portFailure() {
    auto engine = makeEngine();
    writeSmallReport(*engine);
    engine->UsaGerenciadorImpr = false;
    // A folder that does not exist: Imprimir fails and the message carries the I/O code and the
    // port name.
    engine->PortaComunicacao = QStringLiteral("C:\\sem pasta\\lpt.prn");
    QVERIFY(!engine->Imprimir());
    QCOMPARE(ui.messages, QStringList{QStringLiteral("Erro #03 - I/O 2 C:\\sem pasta\\lpt.prn")});

    // A symbolic link at the port's name is not written through.
    ui.messages.clear();
    const QString target = drive->native(QStringLiteral("alvo.txt"));
    // The link points at a file that does not exist; the check below proves the write was refused
    // rather than following the link.
    QVERIFY(QFile::link(target, drive->native(QStringLiteral("link.prn"))));
    engine->PortaComunicacao = QStringLiteral("C:\\link.prn");
    QVERIFY(!engine->Imprimir());
    QCOMPARE(ui.messages, QStringList{QStringLiteral("Erro #03 - I/O 40 C:\\link.prn")});
    QVERIFY(!QFile::exists(target));
}

void TestTextRoute::graphicsHasNoPrinterFile() {
    auto engine = makeEngine();
    engine->Impressora = Model::Grafico;
    writeSmallReport(*engine);
    // The graphics model has no printer-file form, so saving as Prn fails with a message and
    // writes nothing.
    QVERIFY(!engine->Salvar(QStringLiteral("C:\\grafico.PRN"), SaveType::Prn));
    QCOMPARE(ui.messages, QStringList{QStringLiteral("Desculpe, mas o modo gráfico não esta disponível...")});
    QVERIFY(!QFile::exists(drive->native(QStringLiteral("grafico.PRN"))));
}

void TestTextRoute::textFile() {
    auto engine = makeEngine();
    writeSmallReport(*engine);
    // Saved as text under a report file's name: the extension follows the type.
    QVERIFY(engine->Salvar(QStringLiteral("C:\\relatorio.RTX"), SaveType::Txt));
    QVERIFY(!QFile::exists(drive->native(QStringLiteral("relatorio.RTX"))));
    QFile file(drive->native(QStringLiteral("relatorio.TXT")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    // After dropping the final CRLF and splitting on LF, every line but the last keeps its CR; 2
    // pages of 66 lines give 132.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    QCOMPARE(lines.size(), 2 * 66);
    for (const QByteArray& line : lines)
        QVERIFY(line.endsWith('\r') || &line == &lines.last());
    // Windows-1252: Ó D3, á E1, ç E7.
    QCOMPARE(lines.at(0), QByteArray("RELAT\xd3RIO          P\xe1gina 2\r"));
    QCOMPARE(lines.at(1), QByteArray("\r"));
    QCOMPARE(lines.at(2), QByteArray("    A\xe7xy\r"));
    // Index 66 is the first line of page 2, so each page keeps its full 66 lines, blank ones
    // included.
    QCOMPARE(lines.at(66), QByteArray("\r"));
    QCOMPARE(lines.at(67), QByteArray("  fim    -+-\r"));
    // Saving as text shows "Gravando..." with the path whose extension was already changed to
    // .TXT.
    QCOMPARE(ui.progressCaptions, QStringList{QStringLiteral("Gravando...|C:\\relatorio.TXT|2")});
}

void TestTextRoute::portDevicePath_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("path");
    // LPTn maps to /dev/lp(n-1) with case and a trailing colon ignored; USBn and COMn likewise
    // count from 0, so LPT1 gives /dev/lp0.
    QTest::newRow("LPT1") << "LPT1"
                          << "/dev/lp0";
    QTest::newRow("lpt3:") << "lpt3:"
                           << "/dev/lp2";
    QTest::newRow("USB2") << "USB2"
                          << "/dev/usb/lp1";
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("parallel URI") << "parallel:/dev/lp0"
                                  << "/dev/lp0";
    // URIs lose their scheme and any query; native paths pass through unchanged; empty input stays
    // empty.
    QTest::newRow("serial URI with options") << "serial:/dev/ttyS1?baud=9600"
                                             << "/dev/ttyS1";
    QTest::newRow("file URI") << "file:///tmp/saida.prn"
                              << "/tmp/saida.prn";
    QTest::newRow("native path") << "/var/spool/x.prn"
                                 << "/var/spool/x.prn";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextRoute::portDevicePath() {
    QFETCH(QString, port);
    QFETCH(QString, path);
    QCOMPARE(printing::portDevicePath(port), path);
}

QTEST_MAIN(TestTextRoute)
#include "tst_textroute.moc"
