/*
 * Exercises TRelTexto through its Abrir, ImpF, NovaPagina and Fechar life cycle, together with the
 * free helpers for page selection, print order, printer mapping, placeholders, file names and
 * pitch. init builds a fresh RecordingUi and engine before each test function, so every case
 * starts with a closed report, an empty store and no recorded messages. Entries are checked as the
 * store's sorted strings: a 4-digit page, 3-digit line, column and flags, a kind letter, a
 * 6-hex-digit colour and the text. The errors in messages reach the UI's message list unless
 * OnErro is set, when only the callback gets them.
 */
#include "recordingui.h"
#include "reports/engine/fontcodes.h"
#include "reports/engine/mapping.h"
#include "reports/engine/pageselection.h"
#include "reports/engine/placeholders.h"
#include "reports/engine/reltexto.h"

#include <QTest>

using namespace reports;

// The engine's operations, entry store, messages and events; page selection, printer mapping,
// placeholders and file names.
class TestRelTexto : public QObject {
    Q_OBJECT
private slots:
    void init();
    void storedEntry_data();
    void storedEntry();
    void emptyTextStoresNothing();
    void messages_data();
    void messages();
    void positionAbove999OnlyToOnErro();
    void openTwiceKeepsTheOpenReport();
    void eventsInOrder();
    void fecharDiscardsAfterAFailingPreview();
    void sortedWithDuplicates();
    void pageCount_data();
    void pageCount();
    void pageRangeFindsOnlyThatPage();
    void pitchOfFlags_data();
    void pitchOfFlags();
    void selection_data();
    void selection();
    void sequence_data();
    void sequence();
    void mapping_data();
    void mapping();
    void placeholders_data();
    void placeholders();
    void fileNameForType_data();
    void fileNameForType();
    void find_data();
    void find();
    void findWalksBothWays();

private:
    RecordingUi ui;
    // Rebuilt in init, so the state one test function sets never reaches the next.
    std::unique_ptr<TRelTexto> engine;
    // An engine like the main window's, without a printer system: no default printer is looked up.
    std::unique_ptr<TRelTexto> makeEngine();
};

// Wired to the recording UI so the engine's messages and preview calls are recorded in ui.
std::unique_ptr<TRelTexto> TestRelTexto::makeEngine() {
    auto e = std::make_unique<TRelTexto>();
    e->PortaComunicacao = QStringLiteral("LPT1");
    e->setUi(&ui);
    return e;
}

// Qt Test calls init before every test function and every data row; ui is reset first, then the
// new engine gets a pointer to it.
void TestRelTexto::init() {
    ui = RecordingUi();
    engine = makeEngine();
}

void TestRelTexto::storedEntry_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");
    QTest::newRow("expanded ABC") << 3 << 1 << 8 << QColor(Qt::black) << "ABC"
                                  << "0001003001008T000000ABC";
    // Input bold (1) and italic (2) are stored swapped, as 2 and 1; both together stay 3.
    QTest::newRow("bold stored as 2") << 1 << 1 << 1 << QColor(Qt::black) << "x"
                                      << "0001001001002T000000x";
    QTest::newRow("italic stored as 1") << 1 << 1 << 2 << QColor(Qt::black) << "x"
                                        << "0001001001001T000000x";
    QTest::newRow("bold and italic") << 1 << 1 << 3 << QColor(Qt::black) << "x"
                                     << "0001001001003T000000x";
    // Flags 0 are stored as 016, the default 10 cpi.
    QTest::newRow("empty flags: default 10 cpi") << 12 << 40 << 0 << QColor(Qt::black) << "a b"
                                                 << "0001012040016T000000a b";
    // The colour is written as RRGGBB hex, so (255, 0, 16) gives FF0010; 999 is the largest line
    // and column accepted.
    QTest::newRow("compressed 12 underlined") << 999 << 999 << 36 << QColor(255, 0, 16) << "z"
                                              << "0001999999036TFF0010z";
    QTest::newRow("every flag") << 2 << 3 << 255 << QColor(0, 128, 255) << "Ação"
                                << "0001002003255T0080FFAção";
}

void TestRelTexto::storedEntry() {
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, flags);
    QFETCH(QColor, colour);
    QFETCH(QString, text);
    QFETCH(QString, entry);
    // The report must be open before ImpF; a valid entry raises no message.
    QVERIFY(engine->Abrir());
    QVERIFY(engine->ImpF(line, column, colour, flags, text));
    QCOMPARE(engine->store().entries(), QStringList{entry});
    QVERIFY(ui.messages.isEmpty());
}

// An empty text is refused with false but, unlike the refusals in messages, raises no message.
void TestRelTexto::emptyTextStoresNothing() {
    QVERIFY(engine->Abrir());
    QVERIFY(!engine->ImpF(1, 1, Qt::black, 0, QString()));
    QVERIFY(engine->store().isEmpty());
    QVERIFY(ui.messages.isEmpty());
}

// Each operation on a report in the wrong state, or at line or column 0, must produce exactly this
// one text.
void TestRelTexto::messages_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("message");
    QTest::newRow("ImpF closed") << "impf" << false << "Erro #06 - (IMP/IMPF) Relatório não foi aberto...";
    QTest::newRow("NovaPagina closed")
        << "nova" << false << "Erro #04 - (NOVA PAGINA) Relatório não foi aberto...";
    QTest::newRow("Fechar closed") << "fechar" << false << "Erro #02 - (FECHAR) Relatório não foi aberto...";
    QTest::newRow("Abrir open") << "abrir" << true << "Erro #01 - (ABRIR) Relatório já foi aberto...";
    QTest::newRow("line 0") << "line0" << true
                            << "RELTEXTO: Posição de Impressão inválida, Linha/Coluna devem ser > 0";
    QTest::newRow("column 0") << "column0" << true
                              << "RELTEXTO: Posição de Impressão inválida, Linha/Coluna devem ser > 0";
}

void TestRelTexto::messages() {
    QFETCH(QString, operation);
    QFETCH(bool, open);
    QFETCH(QString, message);
    if (open) QVERIFY(engine->Abrir());
    if (operation == QLatin1String("impf")) QVERIFY(!engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("x")));
    if (operation == QLatin1String("nova")) QCOMPARE(engine->NovaPagina(), -1);
    if (operation == QLatin1String("fechar")) QVERIFY(!engine->Fechar());
    if (operation == QLatin1String("abrir")) QVERIFY(!engine->Abrir());
    if (operation == QLatin1String("line0")) QVERIFY(!engine->ImpF(0, 1, Qt::black, 0, QStringLiteral("x")));
    if (operation == QLatin1String("column0"))
        QVERIFY(!engine->ImpF(1, 0, Qt::black, 0, QStringLiteral("x")));
    // Without OnErro the message box shows it; with OnErro only the event gets it.
    QCOMPARE(ui.messages, QStringList{message});
    ui.messages.clear();
    QStringList seen;
    engine->OnErro = [&](TRelTexto&, const QString& text) { seen << text; };
    if (operation == QLatin1String("impf")) engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("x"));
    if (operation == QLatin1String("nova")) engine->NovaPagina();
    if (operation == QLatin1String("fechar")) engine->Fechar();
    if (operation == QLatin1String("abrir")) engine->Abrir();
    if (operation == QLatin1String("line0")) engine->ImpF(0, 1, Qt::black, 0, QStringLiteral("x"));
    if (operation == QLatin1String("column0")) engine->ImpF(1, 0, Qt::black, 0, QStringLiteral("x"));
    QCOMPARE(seen, QStringList{message});
    QVERIFY(ui.messages.isEmpty());
    // None of the failing calls stored an entry.
    QVERIFY(engine->store().isEmpty());
}

// A line or column above 999 is refused without a message box; only OnErro is told, with the line
// and column in the text.
void TestRelTexto::positionAbove999OnlyToOnErro() {
    QVERIFY(engine->Abrir());
    QVERIFY(!engine->ImpF(1000, 5, Qt::black, 0, QStringLiteral("x")));
    QVERIFY(ui.messages.isEmpty());
    QStringList seen;
    engine->OnErro = [&](TRelTexto&, const QString& text) { seen << text; };
    QVERIFY(!engine->ImpF(4, 1000, Qt::black, 0, QStringLiteral("x")));
    QCOMPARE(seen, QStringList{QStringLiteral("Erro #09 - (POSIÇÃO INVALIDA) Linha 4, Coluna 1000")});
    QVERIFY(engine->store().isEmpty());
}

// A second Abrir fails and leaves the open report's page, copies and entries untouched.
void TestRelTexto::openTwiceKeepsTheOpenReport() {
    QVERIFY(engine->Abrir());
    engine->NovaPagina();
    engine->setup.copies = 3;
    QVERIFY(engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("a")));
    QVERIFY(!engine->Abrir());
    QCOMPARE(engine->pagina(), 2);
    QCOMPARE(engine->setup.copies, 3);
    QCOMPARE(engine->store().size(), 1);
}

// Abrir fires OnNewPage for page 1; NovaPagina fires OnBeforeNewPage 1 then OnNewPage 2; Fechar
// fires OnBeforeNewPage 2, then OnPreview, then the UI preview while the report is still open with
// two pages. OnNewPage calls ImpF itself, so entries can be written from inside the event.
void TestRelTexto::eventsInOrder() {
    QStringList events;
    engine->OnNewPage = [&](TRelTexto& e, int page) {
        events << QStringLiteral("new %1").arg(page);
        e.ImpF(1, 1, Qt::black, 0, QStringLiteral("cabeçalho %1").arg(page));
    };
    engine->OnBeforeNewPage = [&](TRelTexto&, int page) { events << QStringLiteral("before %1").arg(page); };
    engine->OnPreview = [&](TRelTexto&) { events << QStringLiteral("preview"); };
    ui.onPreview = [&](TRelTexto& e) {
        events << QStringLiteral("shown %1 pages, open %2").arg(e.pageCount()).arg(e.isOpen());
    };
    // Set before Abrir, NumerodeCopias is copied into setup.copies, with collate on and reverse
    // off.
    engine->NumerodeCopias = 2;
    QVERIFY(engine->Abrir());
    QCOMPARE(engine->pagina(), 1);
    QCOMPARE(engine->setup.copies, 2);
    QVERIFY(engine->setup.collate);
    QVERIFY(!engine->setup.reverse);
    QCOMPARE(engine->NovaPagina(), 2);
    QVERIFY(engine->Fechar());
    QCOMPARE(events,
             (QStringList{"new 1", "before 1", "new 2", "before 2", "preview", "shown 2 pages, open 1"}));
    // After the preview Fechar closes the report and empties the store, so Abrir succeeds again.
    QVERIFY(!engine->isOpen());
    QVERIFY(engine->store().isEmpty());
    // The next report opens.
    QVERIFY(engine->Abrir());
}

// Fechar lets the preview's exception through, yet the report ends closed and a new Abrir is
// accepted.
void TestRelTexto::fecharDiscardsAfterAFailingPreview() {
    ui.onPreview = [](TRelTexto&) { throw std::runtime_error("falha na visualização"); };
    QVERIFY(engine->Abrir());
    engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, engine->Fechar());
    QVERIFY(!engine->isOpen());
    QVERIFY(engine->Abrir());
}

// Entries sort as strings, so at equal page, line and column the stored flags decide: italic (001)
// before bold (002) before plain (016); identical entries are both kept.
void TestRelTexto::sortedWithDuplicates() {
    QVERIFY(engine->Abrir());
    engine->NovaPagina();
    engine->ImpF(5, 1, Qt::black, 0, QStringLiteral("p2 l5"));
    engine->ImpF(2, 9, Qt::black, 0, QStringLiteral("p2 l2"));
    engine->ImpF(2, 9, Qt::black, 0, QStringLiteral("p2 l2"));
    engine->ImpF(2, 9, Qt::black, 1, QStringLiteral("bold"));
    engine->ImpF(2, 9, Qt::black, 2, QStringLiteral("italic"));
    QCOMPARE(engine->store().entries(), (QStringList{
                                            "0002002009001T000000italic",
                                            "0002002009002T000000bold",
                                            "0002002009016T000000p2 l2",
                                            "0002002009016T000000p2 l2",
                                            "0002005001016T000000p2 l5",
                                        }));
}

// pageCount counts up to the last page holding an entry, empty pages before it included, and is at
// least 1: pages 1 and 3 written give 3, only page 1 of three written gives 1.
void TestRelTexto::pageCount_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("writeOnLast");
    QTest::addColumn<int>("count");
    QTest::newRow("empty report") << 1 << false << 1;
    QTest::newRow("three pages, page 2 empty") << 3 << true << 3;
    QTest::newRow("last page without entries") << 3 << false << 1;
}

void TestRelTexto::pageCount() {
    QFETCH(int, pages);
    QFETCH(bool, writeOnLast);
    QFETCH(int, count);
    QVERIFY(engine->Abrir());
    if (pages > 1 || writeOnLast) engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("página 1"));
    for (int p = 2; p <= pages; ++p)
        engine->NovaPagina();
    if (writeOnLast && pages > 1) engine->ImpF(10, 1, Qt::black, 0, QStringLiteral("última"));
    if (!writeOnLast && pages == 1) QVERIFY(engine->store().isEmpty());
    QCOMPARE(engine->pageCount(), count);
}

// 1500 entries over 500 pages; pageRange returns the index range [first, end), empty for a page
// without entries.
void TestRelTexto::pageRangeFindsOnlyThatPage() {
    EntryStore store;
    for (int page = 1; page <= 500; ++page)
        for (int line = 1; line <= 3; ++line)
            store.add(Entry{page, line, 1, 16, KindText, 0xFF000000, QStringLiteral("p%1").arg(page)});
    const EntryStore::Range range = store.pageRange(250);
    QCOMPARE(range.end - range.first, 3);
    QVERIFY(store.entries().at(range.first).startsWith(QLatin1String("0250001")));
    QCOMPARE(store.pageRange(501).first, store.pageRange(501).end);
    QCOMPARE(store.lastPage(), 500);
}

// Flags 8, 32, 64 and 128 choose expanded, 12, 17 and 20 cpi; other bits such as bold (1) keep the
// default passed in. With several pitch bits the widest wins: 96 = 64 + 32 gives 12 cpi and 136 =
// 128 + 8 gives expanded, 5 cpi.
void TestRelTexto::pitchOfFlags_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("cpi");
    QTest::addColumn<double>("width");
    QTest::newRow("none: default") << 0 << 10 << 1.0;
    QTest::newRow("bold only: default") << 1 << 10 << 1.0;
    QTest::newRow("expanded") << 8 << 5 << 2.0;
    QTest::newRow("12") << 32 << 12 << 0.8333;
    QTest::newRow("17") << 64 << 17 << 0.5848;
    QTest::newRow("20") << 128 << 20 << 0.5;
    QTest::newRow("17 and 12: the widest") << 96 << 12 << 0.8333;
    QTest::newRow("20 and expanded: the widest") << 136 << 5 << 2.0;
}

void TestRelTexto::pitchOfFlags() {
    QFETCH(int, flags);
    QFETCH(int, cpi);
    QFETCH(double, width);
    const Pitch pitch = reports::pitchOfFlags(flags, Pitch::S10cpp);
    QCOMPARE(charactersPerInch(pitch), cpi);
    QCOMPARE(widthFactor(pitch), width);
}

// Commas separate items, empty items are skipped and doubled dashes act as one; blanks are
// ignored; numbers below 1 are dropped, so "-2" yields 1 and 2 and duplicates remain; a backwards
// range gives nothing; pages past lastPage are cut off, even from a range ending at 999999999;
// text without numbers gives an empty list.
void TestRelTexto::selection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("1,,3--5") << "1,,3--5" << 9 << QList<int>{1, 3, 4, 5};
    QTest::newRow("1,3,5-12 of 8") << "1,3,5-12" << 8 << QList<int>{1, 3, 5, 6, 7, 8};
    QTest::newRow("blanks removed") << " 2 - 4 , 7" << 9 << QList<int>{2, 3, 4, 7};
    QTest::newRow("below 1 dropped") << "0,1,-2" << 9 << QList<int>{1, 1, 2};
    QTest::newRow("range backwards") << "5-3" << 9 << QList<int>{};
    QTest::newRow("above the last page") << "7" << 5 << QList<int>{};
    QTest::newRow("huge range") << "4-999999999" << 6 << QList<int>{4, 5, 6};
    QTest::newRow("garbage") << "abc" << 6 << QList<int>{};
}

void TestRelTexto::selection() {
    QFETCH(QString, text);
    QFETCH(int, lastPage);
    QFETCH(QList<int>, pages);
    QCOMPARE(parsePageSelection(text, lastPage), pages);
}

// For a 4-page report an empty selection means every page; collate repeats the whole selection per
// copy, otherwise each page repeats copies times; reverse runs the pages backwards; oddEven 1
// keeps odd and 2 even pages; selected pages past 4 are dropped.
void TestRelTexto::sequence_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("oddEven");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all, one copy") << "" << 1 << true << false << 0 << QList<int>{1, 2, 3, 4};
    QTest::newRow("collated copies") << "1-2" << 2 << true << false << 0 << QList<int>{1, 2, 1, 2};
    QTest::newRow("uncollated copies") << "1-2" << 2 << false << false << 0 << QList<int>{1, 1, 2, 2};
    QTest::newRow("reverse") << "" << 1 << true << true << 0 << QList<int>{4, 3, 2, 1};
    QTest::newRow("odd") << "" << 1 << true << false << 1 << QList<int>{1, 3};
    QTest::newRow("even reversed, two") << "" << 2 << false << true << 2 << QList<int>{4, 4, 2, 2};
    QTest::newRow("selection past the end") << "3,9" << 1 << true << false << 0 << QList<int>{3};
}

void TestRelTexto::sequence() {
    QFETCH(QString, selection);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(int, oddEven);
    QFETCH(QList<int>, pages);
    PrintLayout layout;
    layout.selection = selection;
    layout.copies = copies;
    layout.collate = collate;
    layout.reverse = reverse;
    layout.oddEven = OddEven(oddEven);
    QCOMPARE(printSequence(layout, 4), pages);
}

// Each table line is pattern=mode; the printer name is matched without regard to case, the first
// matching line decides, and a name matching no line or a mode not known gives Model::Grafico. In
// the custom table a line starting with //, a line without '=' and a line with an empty pattern
// are skipped, and blanks around '=' are ignored, so OFICINA-1 is matched by the pattern OFICINA.
void TestRelTexto::mapping_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<int>("model");
    const QStringList main = defaultMapping();
    QTest::newRow("HP LaserJet 1020: the HP line comes first")
        << "HP LaserJet 1020" << main << int(Model::Grafico);
    QTest::newRow("EPSON LX-300+") << "EPSON LX-300+" << main << int(Model::Epson);
    QTest::newRow("unknown name") << "Impressora do Almoxarifado" << main << int(Model::Grafico);
    QTest::newRow("lower case name") << "epson_fx-2170" << main << int(Model::Epson);
    QTest::newRow("Rima") << "Rima XT-180" << main << int(Model::Rima);
    QTest::newRow("PCL") << "Generic PCL 6" << main << int(Model::HP);
    QTest::newRow("Bematech receipts") << "Bematech MP-4200 TH" << main << int(Model::Bobina);
    QTest::newRow("comment, no '=', empty fragment skipped")
        << "OFICINA-1" << QStringList{"//OFICINA=EPSON", "OFICINA", "=BOBINA", "OFICINA = custom"}
        << int(Model::Personalizado);
    QTest::newRow("unknown mode") << "X1" << QStringList{"X1=MATRICIAL"} << int(Model::Grafico);
}

void TestRelTexto::mapping() {
    QFETCH(QString, printer);
    QFETCH(QStringList, table);
    QFETCH(int, model);
    QCOMPARE(int(mapPrinter(printer, table)), model);
}

// &PAGE& becomes the page number with a dot between thousands; the name is matched without regard
// to case and only its first occurrence is replaced. &DATA& and &Hora& give dd/MM/yyyy and HH:mm,
// so the 41 seconds are dropped; a lone & stays as it is.
void TestRelTexto::placeholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page, thousands") << "Pág. &PAGE&"
                                     << "Pág. 1.234";
    QTest::newRow("lower case, first only") << "&page& de &PAGE&"
                                            << "1.234 de &PAGE&";
    QTest::newRow("date and time") << "&DATA& &Hora&"
                                   << "05/03/2024 07:09";
    QTest::newRow("title") << "[&titulo&]"
                           << "[Relatório]";
    QTest::newRow("none") << "A & B"
                          << "A & B";
}

void TestRelTexto::placeholders() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const PlaceholderValues values{1234, QDateTime(QDate(2024, 3, 5), QTime(7, 9, 41)),
                                   QStringLiteral("Relatório")};
    QCOMPARE(replacePlaceholders(text, values), expected);
}

// The extension after the last dot of the file name, not of a directory, is replaced by the type's
// upper-case one; a name without an extension gets it appended.
void TestRelTexto::fileNameForType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relatorio.RTX as text") << "relatorio.RTX" << int(SaveType::Txt) << "relatorio.TXT";
    QTest::newRow("no extension") << "C:\\REL\\v1.2\\resumo" << int(SaveType::Prn)
                                  << "C:\\REL\\v1.2\\resumo.PRN";
    QTest::newRow("last dot") << "/tmp/a.b/x.v2.rtx" << int(SaveType::Pdf) << "/tmp/a.b/x.v2.PDF";
    QTest::newRow("report file") << "saida.txt" << int(SaveType::Rtx) << "saida.RTX";
}

void TestRelTexto::fileNameForType() {
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, expected);
    QCOMPARE(reports::fileNameForType(name, SaveType(type)), expected);
}

void TestRelTexto::find_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");
    QTest::newRow("accents ignored") << "acao" << false << 2 << 3;
    QTest::newRow("case ignored") << "PREFEITURA" << false << 1 << 0;
    QTest::newRow("case kept") << "PREFEITURA" << true << 3 << 0;
    QTest::newRow("accented needle") << "ÇÃO" << false << 2 << 4;
    QTest::newRow("missing") << "inexistente" << false << 0 << 0;
}

void TestRelTexto::find() {
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(int, line);
    QFETCH(int, offset);
    QVERIFY(engine->Abrir());
    engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("Prefeitura"));
    engine->ImpF(2, 1, Qt::black, 0, QStringLiteral("Da Ação"));
    engine->ImpC(2, 40, QStringLiteral("PREFEITURA"));
    engine->ImpF(3, 1, Qt::black, 0, QStringLiteral("PREFEITURA"));
    // -1 starts before the first entry, true searches forward and the last argument keeps case.
    const TRelTexto::Hit hit = engine->find(needle, -1, true, matchCase);
    QCOMPARE(hit.line, line);
    // Offset and length are checked only for a hit.
    if (line == 0) return;
    QCOMPARE(hit.offset, offset);
    QCOMPARE(hit.length, needle.size());
}

void TestRelTexto::findWalksBothWays() {
    QVERIFY(engine->Abrir());
    engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("total"));
    engine->NovaPagina();
    engine->ImpF(1, 1, Qt::black, 0, QStringLiteral("Total"));
    engine->ImpF(9, 1, Qt::black, 0, QStringLiteral("TOTAL"));
    TRelTexto::Hit hit = engine->find(QStringLiteral("total"), -1, true, false);
    QCOMPARE(hit.page, 1);
    hit = engine->find(QStringLiteral("total"), hit.entryIndex, true, false);
    QCOMPARE(hit.page, 2);
    hit = engine->find(QStringLiteral("total"), hit.entryIndex, true, false);
    QCOMPARE(hit.line, 9);
    QVERIFY(!engine->find(QStringLiteral("total"), hit.entryIndex, true, false).found());
    hit = engine->find(QStringLiteral("total"), hit.entryIndex, false, false);
    QCOMPARE(hit.page, 2);
    QCOMPARE(hit.line, 1);
}

QTEST_MAIN(TestRelTexto)
#include "tst_reltexto.moc"
