/*
 * Saves a report engine's pages to an .RTX file on a temporary C: drive and loads them back. The
 * tests check the exact bytes written, the older 3.0 layout, the messages shown for bad or
 * unwritable files, and the outcome of cancelled, replacing and concurrent saves. Each test builds
 * its TRelTexto through makeEngine, which points it at the shared RecordingUi so that messages,
 * progress captions and steps can be checked afterwards. init gives every test a fresh TempDrive
 * and an empty RecordingUi, so files and recordings never carry over from one test to the next.
 */
#include "recordingui.h"
#include "reports/engine/reltexto.h"
#include "reports/engine/reportfile.h"
#include "smallreport.h"
#include "tempdrive.h"

#include <QFile>
#include <QTest>
#include <QThread>

using namespace reports;

// The report file (.RTX): saved and loaded back, the older 3.0 form, and the messages of bad files.
class TestReportFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void savedBytes();
    void roundTrip();
    void olderForm();
    void badFiles_data();
    void badFiles();
    void wrongCountStillLoads();
    void undecodableEntry();
    void unwritableNames_data();
    void unwritableNames();
    void textWithoutCodePageRefused();
    void cancelledSaveWritesNothing();
    void replacesAnOlderFile();
    void concurrentSavesLeaveOneWholeFile();

private:
    std::unique_ptr<TRelTexto> makeEngine();
    void writeFile(const QString& name, const QByteArray& bytes);
    // Replaced in init for every test; native() turns a name on the emulated C: drive into its
    // real path on disk.
    std::unique_ptr<TempDrive> drive;
    RecordingUi ui;
};

// Gives each engine the LPT1 port and this test's RecordingUi, so every message and progress
// caption the engine raises lands in ui.
std::unique_ptr<TRelTexto> TestReportFile::makeEngine() {
    auto engine = std::make_unique<TRelTexto>();
    engine->PortaComunicacao = QStringLiteral("LPT1");
    engine->setUi(&ui);
    return engine;
}

// Writes raw bytes straight to disk without the engine, so the load tests can hand it any content,
// well formed or not. A failing QVERIFY returns from this helper only, and the caller's own load
// check then fails.
void TestReportFile::writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(drive->native(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestReportFile::init() {
    drive.reset(); // the old drive restores the environment before the new one sets it
    drive = std::make_unique<TempDrive>();
    // A fresh recording, so messages and captions from an earlier test never reach this test's
    // comparisons.
    ui = RecordingUi();
}

void TestReportFile::savedBytes() {
    auto engine = makeEngine();
    engine->TamanhoQteLPP = Lpp::Oito;
    engine->FonteTamanhoPadrao = Pitch::S12cpp;
    engine->FonteEstiloPadrao = Snegrito | Ssublinhado;
    engine->TitulodoRelatorio = QStringLiteral("Título");
    engine->Abrir();
    engine->ImpF(3, 1, Qt::black, Expandido, QStringLiteral("ABC"));
    engine->ImpB(4, 2, QColor(0x12, 0x34, 0x56), 0, QStringLiteral("┌─┐"));
    // The name is given in lower case as .rtx, yet the file on disk and the progress caption both
    // end in .RTX, so the engine sets the extension's case itself.
    QVERIFY(engine->Salvar(QStringLiteral("C:\\rel.rtx"), SaveType::Rtx));
    QFile file(drive->native(QStringLiteral("rel.RTX")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Windows-1252 (í ED, Ã C3), CR LF; the box-drawing text as code page 850 bytes (┌ DA, ─ C4, ┐ BF).
    QCOMPARE(file.readAll(), QByteArray("<< RelTexto 4.0 - Quilbrix Inform\xe1tica >>\r\n"
                                        "<< ESTE  ARQUIVO N\xc3O DEVE SER EDITADO >>\r\n"
                                        "000002\r\n"
                                        "T\xedtulo\r\n"
                                        "000066\r\n"
                                        "000096\r\n"
                                        "8\r\n"
                                        "F12\r\n"
                                        "NS\r\n"
                                        "0001003001008T000000ABC\r\n"
                                        "0001004002038B123456\xda\xc4\xbf\r\n"));
    // The caption joins the action, the saved name and 2, the same entry count that the third line
    // of the file holds.
    QCOMPARE(ui.progressCaptions, QStringList{QStringLiteral("Gravando...|C:\\rel.RTX|2")});
}

void TestReportFile::roundTrip() {
    auto engine = makeEngine();
    engine->TamanhoQteLinhas = 72;
    engine->TamanhoQteColunas = 136;
    engine->TamanhoQteLPP = Lpp::Oito;
    engine->FonteTamanhoPadrao = Pitch::S17cpp;
    engine->FonteEstiloPadrao = Sitalico;
    writeSmallReport(*engine);
    engine->ImpF(5, 5, QColor(200, 0, 0), Sublinhado, QStringLiteral("vermelho"));
    // The same entry twice: the list is captured just before Salvar, so the loaded list must match
    // exactly what was stored, duplicate included.
    engine->ImpF(5, 5, QColor(200, 0, 0), Sublinhado, QStringLiteral("vermelho"));
    const QStringList entries = engine->store().entries();
    QVERIFY(engine->Salvar(QStringLiteral("C:\\ida.RTX"), SaveType::Rtx));

    auto loaded = makeEngine();
    // Loads into a fresh engine, so every size, pitch, style and the title checked below can only
    // have come from the file.
    QVERIFY(loaded->Carregar(QStringLiteral("C:\\ida.RTX")));
    QCOMPARE(loaded->store().entries(), entries);
    QCOMPARE(loaded->TitulodoRelatorio, QStringLiteral("Relatório pequeno"));
    QCOMPARE(loaded->TamanhoQteLinhas, 72);
    QCOMPARE(loaded->TamanhoQteColunas, 136);
    QCOMPARE(loaded->TamanhoQteLPP, Lpp::Oito);
    QCOMPARE(loaded->FonteTamanhoPadrao, Pitch::S17cpp);
    QCOMPARE(loaded->FonteEstiloPadrao, int(Sitalico));
    // Two pages and an open engine mean the loaded report is ready to show as it was saved.
    QCOMPARE(loaded->pageCount(), 2);
    QVERIFY(loaded->isOpen());
    QVERIFY(ui.messages.isEmpty());
    QVERIFY(ui.progressCaptions.contains(QStringLiteral("Lendo...|C:\\ida.RTX|9")));
}

void TestReportFile::olderForm() {
    // A 3.0 file: the control lines are the same, but its entries have no six-digit colour field
    // after the T.
    writeFile(QStringLiteral("velho.RTX"), "<< RelTexto 3.0 - Quilbrix Inform\xe1tica >>\r\n"
                                           "<< ESTE  ARQUIVO N\xc3O DEVE SER EDITADO >>\r\n"
                                           "000002\r\n"
                                           "Antigo\r\n"
                                           "000066\r\n"
                                           "000080\r\n"
                                           "6\r\n"
                                           "F10\r\n"
                                           "\r\n"
                                           "0001001001016TLinha um\r\n"
                                           "0002003004002Tnegrito\r\n");
    auto engine = makeEngine();
    QVERIFY(engine->Carregar(QStringLiteral("C:\\velho.RTX")));
    // Loading adds 000000 after the T, so 0001001001016TLinha um becomes 0001001001016T000000Linha
    // um, the 4.0 form with black as the colour.
    QCOMPARE(engine->store().entries(),
             (QStringList{"0001001001016T000000Linha um", "0002003004002T000000negrito"}));
    QCOMPARE(engine->TamanhoQteColunas, 80);
    QCOMPARE(engine->TamanhoQteLPP, Lpp::Seis);
    // The empty style line loads as no style at all.
    QCOMPARE(engine->FonteEstiloPadrao, 0);
    QVERIFY(ui.messages.isEmpty());
}

void TestReportFile::badFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Stops right after the lines-per-page line, so on its own it is the cut-off row; the other
    // rows append a pitch, a style and one entry.
    const QByteArray header = "<< RelTexto 4.0 - Quilbrix Inform\xe1tica >>\r\n"
                              "<< ESTE  ARQUIVO N\xc3O DEVE SER EDITADO >>\r\n"
                              "000001\r\n"
                              "T\r\n"
                              "000066\r\n"
                              "000096\r\n"
                              "6\r\n";
    QTest::newRow("other first line") << QByteArray("<< RelTexto 5.0 - Quilbrix Inform\xe1tica >>\r\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("cut off in the control lines") << header;
    // F11 is refused, while F10 and F12 load in the other tests.
    QTest::newRow("pitch unreadable") << header + "F11\r\nN\r\n0001001001016T000000x\r\n";
    // One X among the digits of the line count is enough to fail, even though every other line is
    // valid.
    QTest::newRow("line count unreadable")
        << QByteArray(header).replace("000066", "00006X") + "F10\r\nN\r\n0001001001016T000000x\r\n";
}

void TestReportFile::badFiles() {
    QFETCH(QByteArray, bytes);
    writeFile(QStringLiteral("ruim.RTX"), bytes);
    auto engine = makeEngine();
    // A report is already present, so the test can show that a failed load leaves it untouched.
    writeSmallReport(*engine);
    const QStringList before = engine->store().entries();
    QVERIFY(!engine->Carregar(QStringLiteral("C:\\ruim.RTX")));
    // Every row, from an empty file to a single bad digit, gives this one message.
    QCOMPARE(ui.messages, QStringList{QStringLiteral("Formato do arquivo é inválido...")});
    // The report shown stays as it was.
    QCOMPARE(engine->store().entries(), before);
    QCOMPARE(engine->TitulodoRelatorio, QStringLiteral("Relatório pequeno"));
}

void TestReportFile::wrongCountStillLoads() {
    // The count line says 000003, but only two entries follow.
    writeFile(QStringLiteral("conta.RTX"), "<< RelTexto 4.0 - Quilbrix Inform\xe1tica >>\r\n"
                                           "<< ESTE  ARQUIVO N\xc3O DEVE SER EDITADO >>\r\n"
                                           "000003\r\n"
                                           "Conta\r\n"
                                           "000066\r\n"
                                           "000096\r\n"
                                           "6\r\n"
                                           "F10\r\n"
                                           "\r\n"
                                           "0001001001016T000000um\r\n"
                                           "0001002001016T000000dois\r\n");
    auto engine = makeEngine();
    QVERIFY(engine->Carregar(QStringLiteral("C:\\conta.RTX")));
    // The mismatch is only a warning: Carregar still returns true and both entries load.
    QCOMPARE(ui.messages,
             QStringList{QStringLiteral("RelTexto: Erro no controle, relatório pode causar erro")});
    QCOMPARE(engine->store().size(), 2);
}

void TestReportFile::undecodableEntry() {
    // The second entry has an X inside its line field.
    writeFile(QStringLiteral("entrada.RTX"), "<< RelTexto 4.0 - Quilbrix Inform\xe1tica >>\r\n"
                                             "<< ESTE  ARQUIVO N\xc3O DEVE SER EDITADO >>\r\n"
                                             "000002\r\n"
                                             "Entrada\r\n"
                                             "000066\r\n"
                                             "000096\r\n"
                                             "6\r\n"
                                             "F10\r\n"
                                             "\r\n"
                                             "0001001001016T000000um\r\n"
                                             "00010X2001016T000000dois\r\n");
    auto engine = makeEngine();
    QVERIFY(engine->Carregar(QStringLiteral("C:\\entrada.RTX")));
    QCOMPARE(ui.messages, QStringList{QStringLiteral(
                              "Erro #10 - (PARAMETROS INVÁLIDOS) Comando 00010X2001016T000000dois")});
    // The bad entry is skipped with a message of its own that quotes the raw line. The good entry
    // is kept and the load as a whole succeeds.
    QCOMPARE(engine->store().entries(), QStringList{QStringLiteral("0001001001016T000000um")});
}

void TestReportFile::unwritableNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Each name is refused when the file is opened: a folder that is not on the drive, a symbolic
    // link, and a drive letter other than C:. The message repeats the name as the caller wrote it.
    QTest::newRow("missing folder") << "C:\\nao existe\\rel.RTX"
                                    << "Erro na abertura do arquivo...\n\nArquivo: C:\\nao existe\\rel.RTX";
    QTest::newRow("symbolic link") << "C:\\link.RTX"
                                   << "Erro na abertura do arquivo...\n\nArquivo: C:\\link.RTX";
    QTest::newRow("other drive") << "D:\\rel.RTX"
                                 << "Erro na abertura do arquivo...\n\nArquivo: D:\\rel.RTX";
}

void TestReportFile::unwritableNames() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString target = drive->native(QStringLiteral("alvo.RTX"));
    // link.RTX points at alvo.RTX, which does not exist yet, so any write that followed the link
    // would create it.
    QVERIFY(QFile::link(target, drive->native(QStringLiteral("link.RTX"))));
    auto engine = makeEngine();
    writeSmallReport(*engine);
    QVERIFY(!engine->Salvar(name, SaveType::Rtx));
    QCOMPARE(ui.messages, QStringList{message});
    // Holds for every row, so the link is never followed on save.
    QVERIFY(!QFile::exists(target));
    // Loading through the link is refused too.
    ui.messages.clear();
    QVERIFY(!engine->Carregar(QStringLiteral("C:\\link.RTX")));
    QCOMPARE(ui.messages,
             QStringList{QStringLiteral("Erro na abertura do arquivo...\n\nArquivo: C:\\link.RTX")});
}

void TestReportFile::textWithoutCodePageRefused() {
    auto engine = makeEngine();
    engine->Abrir();
    // The arrow has no byte in the code page the entries are written in, so the save fails and no
    // partial file is left behind.
    engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("seta →"));
    QVERIFY(!engine->Salvar(QStringLiteral("C:\\seta.RTX"), SaveType::Rtx));
    QCOMPARE(ui.messages,
             QStringList{QStringLiteral("Erro na gravaçao do arquivo...\n\nArquivo: C:\\seta.RTX")});
    QVERIFY(!QFile::exists(drive->native(QStringLiteral("seta.RTX"))));
    ui.messages.clear();
    // Now only the title holds the arrow. Descartar and Abrir start a fresh report with a plain
    // entry, and the failure moves to the control record, which has its own message.
    engine->TitulodoRelatorio = QStringLiteral("→");
    engine->Descartar();
    engine->Abrir();
    engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("ok"));
    QVERIFY(!engine->Salvar(QStringLiteral("C:\\seta.RTX"), SaveType::Rtx));
    QCOMPARE(ui.messages, QStringList{QStringLiteral("Erro na gravação do Registro de Controle...")});
}

void TestReportFile::cancelledSaveWritesNothing() {
    auto engine = makeEngine();
    writeSmallReport(*engine);
    int cancels = 0;
    engine->OnCancel = [&](TRelTexto&) { ++cancels; };
    // The recording UI cancels once three progress steps have been taken.
    ui.cancelAfterSteps = 3;
    QVERIFY(!engine->Salvar(QStringLiteral("C:\\parcial.RTX"), SaveType::Rtx));
    // OnCancel runs exactly once, and no further step follows the cancel.
    QCOMPARE(cancels, 1);
    QCOMPARE(ui.steps, 3);
    // Hidden files are listed too, so a temporary file left by the cut-off save would also fail
    // this check.
    QVERIFY(QDir(drive->driveC()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestReportFile::replacesAnOlderFile() {
    writeFile(QStringLiteral("antigo.RTX"), "conteúdo antigo");
    // Only the owner may read and write the old file, so the test can see whether replacing it
    // keeps those permissions.
    QFile::setPermissions(drive->native(QStringLiteral("antigo.RTX")), QFile::ReadOwner | QFile::WriteOwner);
    auto engine = makeEngine();
    writeSmallReport(*engine);
    QString renamed;
    // OnSave receives the name after .RTX has been added and may change it; here it redirects the
    // save onto the older file.
    engine->OnSave = [&](TRelTexto&, QString& name) {
        renamed = name;
        name = QStringLiteral("C:\\antigo.RTX");
    };
    QVERIFY(engine->Salvar(QStringLiteral("C:\\novo"), SaveType::Rtx));
    QCOMPARE(renamed, QStringLiteral("C:\\novo.RTX"));
    QVERIFY(!QFile::exists(drive->native(QStringLiteral("novo.RTX"))));
    auto loaded = makeEngine();
    QVERIFY(loaded->Carregar(QStringLiteral("C:\\antigo.RTX")));
    QCOMPARE(loaded->store().size(), engine->store().size());
    // 0x0FFF masks off the owner flags, so only the user, group and other flags are compared: user
    // read and write, and nothing for group or other.
    QCOMPARE(QFile::permissions(drive->native(QStringLiteral("antigo.RTX"))) & 0x0FFF,
             QFile::ReadUser | QFile::WriteUser);
    // The replaced file is the only one left: there is no novo.RTX and no temporary file.
    QCOMPARE(QDir(drive->driveC()).entryList(QDir::Files | QDir::Hidden), QStringList{"antigo.RTX"});
}

void TestReportFile::concurrentSavesLeaveOneWholeFile() {
    // Two workstations saving under one name at the same time: the file is always one of the two reports,
    // whole, and no temporary file stays behind.
    QByteArray expected[2];
    std::unique_ptr<TRelTexto> engines[2];
    // Each engine first saves alone to its own model file. The two models' bytes are the only
    // acceptable final contents of the shared file.
    for (int i = 0; i < 2; ++i) {
        engines[i] = makeEngine();
        engines[i]->setUi(nullptr); // no shared recording across the threads
        engines[i]->Abrir();
        for (int line = 1; line <= 60; ++line)
            engines[i]->ImpF(line, 1, Qt::black, 0, QStringLiteral("estação %1 linha %2").arg(i).arg(line));
        QVERIFY(engines[i]->Salvar(drive->native(QStringLiteral("modelo%1.RTX").arg(i)), SaveType::Rtx));
        QFile model(drive->native(QStringLiteral("modelo%1.RTX").arg(i)));
        QVERIFY(model.open(QIODevice::ReadOnly));
        expected[i] = model.readAll();
    }
    const QString shared = drive->native(QStringLiteral("comum.RTX"));
    std::atomic<int> failures{0};
    QList<QThread*> threads;
    // Each thread saves its own report 30 times under the same name, and any refused save counts
    // as a failure.
    for (int i = 0; i < 2; ++i)
        threads << QThread::create([&, i] {
            for (int round = 0; round < 30; ++round)
                if (!engines[i]->Salvar(shared, SaveType::Rtx)) ++failures;
        });
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        // Waits up to 60 seconds per thread, so a hang fails the test instead of blocking it.
        QVERIFY(t->wait(60000));
        delete t;
    }
    QCOMPARE(failures.load(), 0);
    QFile file(shared);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Compared byte for byte, so a file mixing parts of both reports fails.
    QVERIFY(bytes == expected[0] || bytes == expected[1]);
    // Three files means the two models plus comum.RTX, with nothing else left over.
    QCOMPARE(QDir(drive->driveC()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

QTEST_MAIN(TestReportFile)
#include "tst_reportfile.moc"
