/*
 * Drives the report entries of the main window's menu against a ReportsWorkstation and the shared
 * engine RelTexto1(), with dialogs answered by ScriptedDialogsScope. init wires the workstation's
 * UI into RelTexto1() and installs an onPreview hook. The hook records, for each preview, the
 * title line of page 1, whether the processing dialog is still up and whether the engine is open.
 * cleanup destroys the menu before detaching the UI and dropping the workstation. The tests check
 * that the engine ends up closed after success and after failure, so the next report can open.
 */
#include "reports/engine/reltexto.h"
#include "reports/engine/textroute.h"
#include "reports/management/reportmenu.h"
#include "reportsworkstation.h"
#include "scripteddialogs.h"
#include "shell/mainwindow.h"
#include "shell/msgprocess.h"

#include <QAction>
#include <QTest>

using namespace reports;

// The "Relatórios" menu of the main window: the month question, the processing dialog, the preview on
// the main window's engine, and a failure part-way.
class TestReportMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainWindowEngine();
    void monthQuestion_data();
    void monthQuestion();
    void reportsFromTheMenu_data();
    void reportsFromTheMenu();
    void failurePartWayClosesBoth();

private:
    void trigger(const char* action);
    std::unique_ptr<ReportsWorkstation> station;
    std::unique_ptr<TF_menu> menu;
    QStringList previews; // per preview: "<title line> | processing dialog shown: yes/no"
};

void TestReportMenu::init() {
    station.reset();
    station = std::make_unique<ReportsWorkstation>();
    TRelTexto& engine = RelTexto1();
    engine.setUi(&station->ui);
    engine.PortaComunicacao = QStringLiteral("LPT1");
    previews.clear();
    // Reads page 1 as plain text and takes index 1, the title line, trimmed of its padding;
    // value() yields an empty title rather than failing when the page is shorter.
    station->ui.onPreview = [this](TRelTexto& e) {
        const QStringList lines = plainPageLines(e.store(), 1, 0, e.pageSource().values);
        previews << lines.value(1).trimmed() + QStringLiteral(" | processing: ") +
                        (frmMsgProcess() ? QStringLiteral("shown") : QStringLiteral("closed")) +
                        QStringLiteral(" | open: %1").arg(e.isOpen());
    };
    menu = std::make_unique<TF_menu>();
    registerReportScreens(*menu);
}

void TestReportMenu::cleanup() {
    // The menu goes first, while RelTexto1() still points at the workstation's UI; only then is
    // the engine detached and the workstation destroyed.
    menu.reset();
    RelTexto1().setUi(nullptr);
    station.reset();
}

void TestReportMenu::trigger(const char* action) {
    QAction* item = menu->findChild<QAction*>(QLatin1String(action));
    QVERIFY(item);
    item->trigger();
}

void TestReportMenu::mainWindowEngine() {
    TRelTexto engine;
    configureMainWindowEngine(engine);
    QCOMPARE(engine.TamanhoQteLinhas, 66);
    QCOMPARE(engine.TamanhoQteColunas, 96);
    QCOMPARE(engine.TamanhoQteLPP, Lpp::Seis);
    QCOMPARE(engine.FonteTamanhoPadrao, Pitch::S10cpp);
    QCOMPARE(engine.Impressora, Model::Epson);
    QVERIFY(engine.PortaComunicacao.isEmpty());
    QCOMPARE(engine.TitulodoRelatorio, QStringLiteral("Relatório de Clientes com Quebra"));
    QCOMPARE(engine.CaptionSetup, QStringLiteral("RelTexto Setup"));
    QCOMPARE(engine.OpcoesPreview.CaptionPreview, QStringLiteral("Visualiza"));
    QCOMPARE(engine.OpcoesPreview.PreviewZoom, ZoomFitWidth);
    QVERIFY(engine.OpcoesPreview.Preview && engine.OpcoesPreview.PaginaZebrada &&
            engine.OpcoesPreview.Remalina);
    QCOMPARE(engine.Margens.Left, 10.0);
    QCOMPARE(engine.Mapeamento.first(), QStringLiteral("GRAFICO=GRAFICO"));
    QCOMPARE(engine.Mapeamento.size(), 24);
}

void TestReportMenu::monthQuestion_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("not a number") << std::optional<QString>(QStringLiteral("abc"))
                                  << "'abc' is not a valid integer value";
    // A cancelled input box and an empty answer give the same error, which quotes an empty value.
    QTest::newRow("cancelled") << std::optional<QString>() << "'' is not a valid integer value";
    QTest::newRow("empty") << std::optional<QString>(QString()) << "'' is not a valid integer value";
    QTest::newRow("decimal") << std::optional<QString>(QStringLiteral("3,5"))
                             << "'3,5' is not a valid integer value";
    // Leading blanks are accepted: the answer is read as month 3 and the report reaches the
    // preview with no error.
    QTest::newRow("leading blanks") << std::optional<QString>(QStringLiteral("  3")) << "";
}

void TestReportMenu::monthQuestion() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, error);
    ScriptedDialogsScope dialogs;
    dialogs->inputAnswers = {answer};
    trigger("ResumoQuantitativo1");
    QStringList log{QStringLiteral("input: 0=Todos ou Nº do Mês")};
    if (!error.isEmpty()) log << QStringLiteral("error: ") + error;
    QCOMPARE(dialogs->log, log);
    QCOMPARE(previews.size(), error.isEmpty() ? 1 : 0);
    // The engine is closed whether the question failed or the report ran.
    QVERIFY(!RelTexto1().isOpen());
}

void TestReportMenu::reportsFromTheMenu_data() {
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("Resumo Quantitativo")
        << QByteArray("ResumoQuantitativo1") << "RESUMO QUANTITATIVO DE ARQUIVOS";
    QTest::newRow("Processos não Escaneados")
        << QByteArray("ProcessosNaoEscaneados1") << "PROCESSOS NÃO ESCANEADOS";
    QTest::newRow("Processos Escaneados") << QByteArray("ProcessosEscaneados1") << "PROCESSOS ESCANEADOS";
}

void TestReportMenu::reportsFromTheMenu() {
    QFETCH(QByteArray, action);
    QFETCH(QString, title);
    ReportsWorkstation::addPages(ReportsWorkstation::localRoot(), 2, 1, QStringLiteral("P0000001"), 2);
    ScriptedDialogsScope dialogs;
    dialogs->inputAnswers = {QStringLiteral("0")};
    trigger(action.constData());
    // The processing dialog is closed before the preview opens on the finished report.
    QCOMPARE(previews, QStringList{title + QStringLiteral(" | processing: closed | open: 1")});
    // After the preview the engine is closed and its OnNewPage handler is cleared, so the next
    // report starts clean.
    QVERIFY(!RelTexto1().isOpen());
    QVERIFY(!RelTexto1().OnNewPage);
    QVERIFY(menu->isEnabled());
    // Only the Resumo Quantitativo entry asks for the month; the other two open without any input.
    const bool asked = action == "ResumoQuantitativo1";
    QCOMPARE(dialogs->log,
             asked ? QStringList{QStringLiteral("input: 0=Todos ou Nº do Mês")} : QStringList{});
}

void TestReportMenu::failurePartWayClosesBoth() {
    const QString root = ReportsWorkstation::localRoot();
    ReportsWorkstation::addPages(root, 1, 1, QStringLiteral("P0000001"), 1);
    // A process folder whose name is longer than a process code: the process read fails after the first
    // line was printed.
    const QString longName = QStringLiteral("P0000002-NOME-LONGO-DEMAIS-PARA-PROCESSO");
    ReportsWorkstation::addPages(root, 1, 1, longName, 1);
    ScriptedDialogsScope dialogs;
    trigger("ProcessosEscaneados1");
    // Exactly one message, an error, and no preview is opened for the part-printed report.
    QCOMPARE(dialogs->log.size(), 1);
    QVERIFY2(dialogs->log.first().startsWith(QLatin1String("error: ")), qPrintable(dialogs->log.first()));
    QVERIFY(previews.isEmpty());
    QVERIFY(!RelTexto1().isOpen());
    // The processing dialog is gone as well, and the menu is enabled again.
    QCOMPARE(frmMsgProcess(), nullptr);
    QVERIFY(menu->isEnabled());

    // The next report opens.
    QDir(platform::nativePath(root + QStringLiteral("\\01\\1\\") + longName)).removeRecursively();
    dialogs->log.clear();
    trigger("ProcessosEscaneados1");
    QVERIFY(dialogs->log.isEmpty());
    QCOMPARE(previews, QStringList{QStringLiteral("PROCESSOS ESCANEADOS | processing: closed | open: 1")});
}

QTEST_MAIN(TestReportMenu)
#include "tst_reportmenu.moc"
