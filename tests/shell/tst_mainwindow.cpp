/*
 * Drives the main window TF_menu from outside. Each test gets a fresh TempDrive and a
 * ScriptedDialogsScope, so paths built with m_drive->native point into a temporary tree and every
 * dialog is recorded instead of shown. The checks cover the built layout, the caption and status
 * texts through static helpers that take time and locale as arguments, key handling on the year
 * combo box, and openScreen. openScreen calls reconnect, builds the registered screen with the
 * window as parent, runs it modally and deletes it. Hooks such as reconnect, showHandler,
 * yearChosen and closeHandler are function members that tests replace to watch calls or throw;
 * each exception must end in one error box with the window still usable.
 */
#include "platform/process.h"
#include "scripteddialogs.h"
#include "shell/mainwindow.h"
#include "tempdrive.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

// Every screen key the toolbar and menus reach; registering a factory under each one lets any
// trigger find its screen and log its own key.
const QStringList AllScreens{"credor", "gestora",    "subpasta",   "grupo",          "fechamento",
                             "acervo", "cadace",     "importacao", "rel_resumo",     "rel_naoescaneados",
                             "rel_escaneados"};

// A screen that closes itself as soon as its modal loop runs.
QDialog* selfClosingScreen(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    // The timer can only fire once exec has started the dialog's loop, so the screen closes itself
    // without any input and openScreen returns.
    QTimer::singleShot(0, dialog, &QDialog::accept);
    return dialog;
}

class ThrowingScreen : public QDialog {
public:
    using QDialog::QDialog;
    // Fails after the screen was created and handed to openScreen, so the test can check that the
    // screen is still deleted.
    int exec() override { throw std::runtime_error("falha na tela"); }
};

// A failed QVERIFY here returns only from this helper, so the calling test carries on and fails
// later on its own checks.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function; cleanup tears the two fixtures down in reverse order of
    // creation.
    void init() {
        m_drive = std::make_unique<TempDrive>();
        m_dialogs = std::make_unique<ScriptedDialogsScope>();
    }
    void cleanup() {
        m_dialogs.reset();
        m_drive.reset();
    }

    // ---- creation and layout ----

    void runTimeValuesStartAsDesigned() {
        TF_menu w;
        QVERIFY(w.updateNote.isEmpty());
        QCOMPARE(w.atual, QDate::currentDate());
        QCOMPARE(w.findChild<QComboBox*>("exercicio"), w.exercicio);
        QCOMPARE(w.findChild<QLabel*>("lbentidade"), w.lbentidade);
        QCOMPARE(w.findChild<QLabel*>("lbNom_usu"), w.lbNom_usu);
        QVERIFY(w.lbNom_usu->text().isEmpty());
        QCOMPARE(w.findChild<QStatusBar*>("stbar"), w.stbar);
        QVERIFY(w.lbentidade->alignment() & Qt::AlignRight);
        QVERIFY(!w.exercicio->isEditable());
        // The window is built maximized, and atual starts as today's date.
        QVERIFY(w.windowState() & Qt::WindowMaximized);
    }

    void caption_data() {
        QTest::addColumn<QDateTime>("programDate");
        QTest::addColumn<QString>("expected");
        // An invalid QDateTime means there is no program file, and the caption is the bare title
        // with no update suffix.
        QTest::newRow("no program file")
            << QDateTime() << "ZEL - Sistema de Gestão de Documentos Eletrônicos - GED";
        // The date is shown as day/month/year and hours:minutes in 24-hour form; seconds are
        // dropped, and four spaces follow the colon.
        QTest::newRow("program file date") << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 45))
                                           << "ZEL - Sistema de Gestão de Documentos Eletrônicos - GED"
                                              "  -  Atualizado em :    05/03/2024 09:07";
        QTest::newRow("afternoon in 24 hours") << QDateTime(QDate(2023, 12, 31), QTime(23, 59))
                                               << "ZEL - Sistema de Gestão de Documentos Eletrônicos - GED"
                                                  "  -  Atualizado em :    31/12/2023 23:59";
    }
    void caption() {
        QFETCH(QDateTime, programDate);
        QFETCH(QString, expected);
        QCOMPARE(TF_menu::CaptionFor(programDate), expected);
    }

    void windowCaptionCarriesProgramDate() {
        TF_menu w;
        // The real caption comes from the running program's file date, which must be valid here,
        // so the title always carries the update suffix.
        QVERIFY(platform::programFileDate().isValid());
        QCOMPARE(w.windowTitle(), TF_menu::CaptionFor(platform::programFileDate()));
        QVERIFY(w.windowTitle().contains("Atualizado em"));
    }

    void toolbarButtons() {
        TF_menu w;
        const QList<QPair<QString, QString>> expected{
            {"btCredor", "Cadastrar\nCredores"},    {"btGestora", "Cadastrar\nGestoras"},
            {"btSubPasta", "Cadastrar\nSubPastas"}, {"btFechamento", "Proteger\nPastas"},
            {"btAcervo", "Consultar\nAcervo"},      {"btCadAce", "Digitalizar\nDocumentos"}};
        int left = 0;
        for (const auto& [name, text] : expected) {
            auto* button = w.findChild<QToolButton*>(name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->text(), text);
            // The buttons sit side by side with a fixed size of 99 by 98: the first at x 0, the
            // second at 99, and the sixth at 495.
            QCOMPARE(button->geometry(), QRect(left, 0, 99, 98));
            QVERIFY(button->autoRaise());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(button->font().bold() && button->font().italic());
            QVERIFY(!button->icon().isNull());
            left += 99;
        }
    }

    void barsAndYearBoxPlacement() {
        TF_menu w;
        w.showNormal();
        w.resize(900, 500);
        auto* toolbar = w.findChild<QWidget*>("pnlBotoes");
        QVERIFY(toolbar);
        // QTRY waits until the resize has been laid out. At 900 wide the year box and its caption
        // sit at x 800, 100 pixels from the right edge, and they follow the edge to 1100 when the
        // window is 1200 wide.
        QTRY_COMPARE(toolbar->width(), 900);
        QCOMPARE(toolbar->height(), 98);
        QCOMPARE(w.findChild<QWidget*>("pnlUsuario")->height(), 22);
        QCOMPARE(w.exercicio->x(), 800);
        auto* caption = w.findChild<QLabel*>("lbExercicio");
        QCOMPARE(caption->text(), QStringLiteral("Exercício:"));
        QCOMPARE(caption->x(), 800);
        QVERIFY(caption->y() < w.exercicio->y());
        QVERIFY(w.exercicio->font().bold());
        QCOMPARE(w.findChild<QLabel*>("lbIntegrado")->text(),
                 QStringLiteral("integrado ao sistema de informacoes SIM e SAGRES/TCE"));

        w.resize(1200, 500);
        QTRY_COMPARE(toolbar->width(), 1200);
        QCOMPARE(w.exercicio->x(), 1100);
    }

    void backgroundPicture_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("built-in") << QByteArray("none") << QSize(360, 200);
        // A readable tela.jpg under Base replaces the built-in 360 by 200 picture, while an
        // unreadable one falls back to the built-in picture.
        QTest::newRow("tela.jpg replaces it") << QByteArray("jpg") << QSize(50, 40);
        QTest::newRow("unreadable tela.jpg: built-in") << QByteArray("corrupt") << QSize(360, 200);
    }
    void backgroundPicture() {
        QFETCH(QByteArray, kind);
        QFETCH(QSize, expected);
        QVERIFY(QDir().mkpath(m_drive->native("ZELGED/Base")));
        const QString file = m_drive->native("ZELGED/Base/tela.jpg");
        if (kind == "jpg") {
            QImage picture(50, 40, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            QVERIFY(picture.save(file, "JPG"));
        }
        if (kind == "corrupt") writeFile(file, "not a picture");
        TF_menu w;
        auto* background = w.findChild<QLabel*>("imgFundo");
        QVERIFY(background);
        QCOMPARE(background->pixmap().size(), expected);
    }

    void menu() {
        TF_menu w;
        QStringList top;
        for (QAction* action : w.menuBar()->actions())
            top << action->text();
        QCOMPARE(top, (QStringList{"Cadastros", "Relatórios", "Importação", "Sair"}));

        // Separators are written as "-" so that the order of items, dividers included, can be
        // compared.
        auto items = [&](const char* name) {
            QStringList texts;
            for (QAction* action : w.findChild<QMenu*>(name)->actions())
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            return texts;
        };
        QCOMPARE(items("Cadastros1"), (QStringList{"&Credores", "-", "&Gestoras", "-", "&Pastas", "-", "Grupos"}));
        QCOMPARE(items("Relatorios1"),
                 (QStringList{"Resumo Quantitativo", "Processos não Escaneados", "Processos Escaneados"}));
        QCOMPARE(items("Importacao1"), QStringList{"Arquivos do Tribunal de Contas"});
    }

    // ---- status bar ----

    void weekdayName_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sunday") << QDate(2024, 3, 10) << "Domingo";
        QTest::newRow("monday") << QDate(2024, 3, 11) << "Segunda-feira";
        QTest::newRow("tuesday") << QDate(2024, 3, 12) << "Terça-feira";
        QTest::newRow("wednesday") << QDate(2024, 3, 13) << "Quarta-feira";
        QTest::newRow("thursday") << QDate(2024, 3, 14) << "Quinta-feira";
        QTest::newRow("friday") << QDate(2024, 3, 15) << "Sexta-feira";
        QTest::newRow("saturday") << QDate(2024, 3, 16) << "Sábado";
        QTest::newRow("leap day 2000") << QDate(2000, 2, 29) << "Terça-feira";
        // An invalid date gives an empty name rather than any weekday.
        QTest::newRow("invalid date") << QDate() << "";
    }
    void weekdayName() {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(TF_menu::WeekdayName(date), expected);
    }

    void statusTexts_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no update note")
            << QString()
            << QStringList{"Suporte Sistema " + TF_menu::SupportPhone,
                           "Usuário: ", "Data: 15/03/2024 (Sexta-feira) - Hora: 14:05:03", "Atualização: "};
        QTest::newRow("with a note") << QStringLiteral("versão 2")
                                     << QStringList{"Suporte Sistema " + TF_menu::SupportPhone, "Usuário: ",
                                                    "Data: 15/03/2024 (Sexta-feira) - Hora: 14:05:03",
                                                    "Atualização: versão 2"};
    }
    void statusTexts() {
        QFETCH(QString, note);
        QFETCH(QStringList, expected);
        const QDateTime now(QDate(2024, 3, 15), QTime(14, 5, 3));
        // Because time and locale are arguments, the texts are fixed. There are four panels:
        // support, user, date with weekday and time, and the update note, which is appended after
        // the label only when it is given.
        QCOMPARE(TF_menu::StatusTexts(now, note, QLocale(QLocale::Portuguese, QLocale::Brazil)), expected);
    }

    void longTimeFormatHasNoZone() {
        QCOMPARE(TF_menu::LongTimeFormat(QLocale(QLocale::Portuguese, QLocale::Brazil)),
                 QStringLiteral("HH:mm:ss"));
        // Whatever the system locale, the long time format must not contain the time-zone letter
        // 't'.
        QVERIFY(!TF_menu::LongTimeFormat(QLocale::system()).contains('t'));
    }

    void statusPanelsOnTick() {
        TF_menu w;
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(w.Timer1->interval(), 1000);
        w.updateNote.clear();
        // Calling the slot directly fills the panels without waiting for the 1000 ms timer to
        // fire.
        w.Timer1Timer();
        const QStringList texts = w.panelTexts();
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[0], "Suporte Sistema " + TF_menu::SupportPhone);
        QCOMPARE(texts[1], QStringLiteral("Usuário: "));
        QCOMPARE(texts[3], QStringLiteral("Atualização: "));
        // Only the shape of the date panel is checked, since its text follows the real clock; the
        // weekday in group 2 must name today or yesterday.
        const QRegularExpression shape(QStringLiteral("^Data: (.+) \\((\\S+)\\) - Hora: (\\S.*)$"));
        const auto match = shape.match(texts[2]);
        QVERIFY2(match.hasMatch(), qPrintable(texts[2]));
        const QDate today = QDate::currentDate();
        const QStringList days{TF_menu::WeekdayName(today), TF_menu::WeekdayName(today.addDays(-1))};
        QVERIFY2(days.contains(match.captured(2)), qPrintable(texts[2])); // the tick may straddle midnight
        QCOMPARE(w.stbar->font().pointSize(), 8);
        QVERIFY(w.stbar->font().bold());
    }

    void panelWidth_data() {
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<int>("expected");
        // Each panel gets a quarter of the bar, rounded half to even: 999/4 = 249.75 gives 250,
        // 1002/4 = 250.5 gives 250, and 1006/4 = 251.5 gives 252.
        QTest::newRow("1000") << 1000 << 250;
        QTest::newRow("999: 249.75") << 999 << 250;
        QTest::newRow("1002: 250.5 to even") << 1002 << 250;
        QTest::newRow("1006: 251.5 to even") << 1006 << 252;
        QTest::newRow("0") << 0 << 0;
    }
    void panelWidth() {
        QFETCH(int, barWidth);
        QFETCH(int, expected);
        QCOMPARE(TF_menu::PanelWidth(barWidth), expected);
    }

    void panelsFollowStatusBarWidth() {
        TF_menu w;
        // Before any layout the panels keep their built widths of 100, 100, 50 and 50. Once the
        // bar is 1000 wide each panel is 250, and panel i starts at 250 times i.
        QCOMPARE((QList<int>{w.panelWidth(0), w.panelWidth(1), w.panelWidth(2), w.panelWidth(3)}),
                 (QList<int>{100, 100, 50, 50}));
        w.showNormal();
        w.resize(1000, 600);
        QTRY_COMPARE(w.stbar->width(), 1000);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w.panelWidth(i), 250);
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("stbarPanel%1").arg(i + 1))->x(), 250 * i);
        }
        w.resize(1006, 600);
        QTRY_COMPARE(w.stbar->width(), 1006);
        QCOMPARE(w.panelWidth(3), 252);
    }

    // ---- keys ----

    void yearBoxTakesOnlyUpDownEnter() {
        // Without the rule a combo box jumps to the year typed.
        QComboBox plain;
        plain.addItems({"2022", "2023", "2024"});
        // As a baseline, a plain QComboBox does select the matching item from typed text.
        QTest::keyClicks(&plain, "2024");
        QCOMPARE(plain.currentIndex(), 2);

        TF_menu w;
        QList<int> chosen;
        // yearChosen receives the new index each time the selection changes.
        w.yearChosen = [&](int index) { chosen << index; };
        w.exercicio->addItems({"2022", "2023", "2024"});
        w.exercicio->setCurrentIndex(0);
        w.show();

        QTest::keyClicks(w.exercicio, "2024");
        QTest::keyClicks(w.exercicio, "3");
        for (Qt::Key key :
             {Qt::Key_End, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Space, Qt::Key_F4, Qt::Key_Delete})
            QTest::keyClick(w.exercicio, key);
        // Typed digits and the keys End, PageDown, Home, Space, F4 and Delete neither move the
        // selection, nor call yearChosen, nor open the popup.
        QCOMPARE(w.exercicio->currentIndex(), 0);
        QVERIFY(chosen.isEmpty());
        QVERIFY(!w.exercicio->view()->isVisible());

        QTest::keyClick(w.exercicio, Qt::Key_Down);
        QCOMPARE(w.exercicio->currentText(), QStringLiteral("2023"));
        QTest::keyClick(w.exercicio, Qt::Key_Down);
        QCOMPARE(w.exercicio->currentText(), QStringLiteral("2024"));
        QTest::keyClick(w.exercicio, Qt::Key_Up);
        QCOMPARE(w.exercicio->currentText(), QStringLiteral("2023"));
        // Each arrow step reports its index once: down to 1, down to 2, then up to 1.
        QCOMPARE(chosen, (QList<int>{1, 2, 1}));
        QVERIFY(w.isVisible());
    }

    void yearListRefusesTypedDigits() {
        TF_menu w;
        w.exercicio->addItems({"2022", "2023", "2024"});
        w.exercicio->setCurrentIndex(0);
        w.show();
        w.exercicio->showPopup();
        QAbstractItemView* list = w.exercicio->view();
        QTRY_VERIFY(list->isVisible());
        const int before = list->currentIndex().row();
        // Even inside the open popup list, typed digits must not move the current row.
        QTest::keyClicks(list, "2024");
        QCOMPARE(list->currentIndex().row(), before);
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QVERIFY(w.isVisible()); // Esc in the list closes the list, not the program
        QCOMPARE(w.exercicio->currentIndex(), 0);
    }

    void escapeCloses_data() {
        QTest::addColumn<QString>("receiver");
        QTest::newRow("form") << QString();
        QTest::newRow("year box") << QStringLiteral("exercicio");
        QTest::newRow("second bar") << QStringLiteral("pnlUsuario");
    }
    void escapeCloses() {
        QFETCH(QString, receiver);
        TF_menu w;
        int closes = 0;
        w.closeHandler = [&] { ++closes; };
        w.show();
        // Escape closes the window whether it is sent to the form itself or to a child such as the
        // year box or the second bar, and closeHandler runs exactly once.
        QWidget* target = receiver.isEmpty() ? &w : w.findChild<QWidget*>(receiver);
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(closes, 1);
    }

    void f5StartsRemoteSupport_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("receiver");
        QTest::newRow("installed, form") << true << QString();
        QTest::newRow("installed, year box") << true << QStringLiteral("exercicio");
        QTest::newRow("missing") << false << QString();
    }
    void f5StartsRemoteSupport() {
        QFETCH(bool, installed);
        QFETCH(QString, receiver);
        QVERIFY(QDir().mkpath(m_drive->native("ZELGED")));
        const QString marker = m_drive->native("ZELGED/started");
        if (installed) {
            const QString program = m_drive->native("ZELGED/AnyDesk.exe");
            // The file written as the support program is a shell script that creates the marker
            // next to itself, so the marker appears only if F5 launched it.
            writeFile(program, "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
            QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
        }
        TF_menu w;
        w.show();
        QWidget* target = receiver.isEmpty() ? &w : w.findChild<QWidget*>(receiver);
        QTest::keyClick(target, Qt::Key_F5);
        // QTRY gives the launched script time to run before the marker is checked.
        if (installed)
            QTRY_VERIFY(QFile::exists(marker));
        else
            QVERIFY(!QFile::exists(marker));
        // Whether or not the program exists, F5 shows no dialog and leaves the window open.
        QVERIFY(w.isVisible());
        QVERIFY((*m_dialogs)->log.isEmpty());
    }

    // ---- opening screens ----

    void openScreenReconnectsCreatesShowsAndDeletes() {
        TF_menu w;
        QStringList log;
        QPointer<QDialog> screen;
        QWidget* parentSeen = nullptr;
        w.reconnect = [&] { log << "reconnect"; };
        w.registerScreen("acervo", [&](QWidget* parent) {
            log << "create";
            parentSeen = parent;
            auto* dialog = new QDialog(parent);
            QObject::connect(dialog, &QDialog::finished,
                             [&] { log << (screen->isModal() ? "closed modal" : "closed"); });
            QObject::connect(dialog, &QObject::destroyed, [&] { log << "deleted"; });
            QTimer::singleShot(0, dialog, &QDialog::accept);
            screen = dialog;
            return dialog;
        });
        w.openScreen("acervo");
        // reconnect runs before the factory, and the screen is closed and deleted before
        // openScreen returns.
        QCOMPARE(log, (QStringList{"reconnect", "create", "closed modal", "deleted"}));
        QCOMPARE(parentSeen, &w);
        QVERIFY(screen.isNull());
        QVERIFY((*m_dialogs)->log.isEmpty());
    }

    void everyTriggerOpensItsScreen_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("key");
        QTest::newRow("button credores") << "btCredor"
                                         << "credor";
        QTest::newRow("button gestoras") << "btGestora"
                                         << "gestora";
        QTest::newRow("button subpastas") << "btSubPasta"
                                          << "subpasta";
        QTest::newRow("button proteger") << "btFechamento"
                                         << "fechamento";
        QTest::newRow("button acervo") << "btAcervo"
                                       << "acervo";
        QTest::newRow("button digitalizar") << "btCadAce"
                                            << "cadace";
        QTest::newRow("menu credores") << "Credores1"
                                       << "credor";
        QTest::newRow("menu gestoras") << "Gestoras1"
                                       << "gestora";
        QTest::newRow("menu pastas") << "Pastas1"
                                     << "subpasta";
        QTest::newRow("menu grupos") << "Grupos1"
                                     << "grupo";
        QTest::newRow("menu resumo") << "ResumoQuantitativo1"
                                     << "rel_resumo";
        QTest::newRow("menu nao escaneados") << "ProcessosNaoEscaneados1"
                                             << "rel_naoescaneados";
        QTest::newRow("menu escaneados") << "ProcessosEscaneados1"
                                         << "rel_escaneados";
        QTest::newRow("menu importacao") << "ArquivosTribunal1"
                                         << "importacao";
    }
    void everyTriggerOpensItsScreen() {
        QFETCH(QString, trigger);
        QFETCH(QString, key);
        TF_menu w;
        QStringList log;
        w.reconnect = [&] { log << "reconnect"; };
        for (const QString& screen : AllScreens)
            w.registerScreen(screen, [&log, screen](QWidget* parent) {
                log << screen;
                return selfClosingScreen(parent);
            });
        // Toolbar buttons are tried first, then menu actions, both found by object name.
        if (auto* button = w.findChild<QToolButton*>(trigger))
            button->click();
        else if (auto* action = w.findChild<QAction*>(trigger))
            action->trigger();
        else
            QFAIL("trigger not found");
        QCOMPARE(log, (QStringList{"reconnect", key}));
    }

    void screenNotYetAvailable() {
        TF_menu w;
        QStringList log;
        w.reconnect = [&] { log << "reconnect"; };
        // No factory is registered for cadace, so after reconnect the window shows the
        // ScreenNotAvailable message instead of a screen.
        w.findChild<QToolButton*>("btCadAce")->click();
        QCOMPARE(log, QStringList{"reconnect"});
        QCOMPARE((*m_dialogs)->log, QStringList{"message: " + TF_menu::ScreenNotAvailable});
    }

    void sairCloses() {
        TF_menu w;
        int closes = 0;
        w.closeHandler = [&] { ++closes; };
        w.show();
        w.findChild<QAction*>("Sair1")->trigger();
        QVERIFY(!w.isVisible());
        QCOMPARE(closes, 1);
    }

    void failingScreensLeaveTheWindowUsable_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("expectedLog");
        // Each row throws at a later stage. The log shows how far openScreen got, and only the row
        // that created a screen logs its deletion.
        QTest::newRow("reconnect throws") << "reconnect" << QStringList{"reconnect"};
        QTest::newRow("factory throws") << "factory" << QStringList{"reconnect", "create"};
        QTest::newRow("screen throws while shown") << "exec" << QStringList{"reconnect", "create", "deleted"};
    }
    void failingScreensLeaveTheWindowUsable() {
        QFETCH(QString, failure);
        QFETCH(QStringList, expectedLog);
        TF_menu w;
        w.show();
        QStringList log;
        w.reconnect = [&] {
            log << "reconnect";
            if (failure == "reconnect") throw std::runtime_error("unavailable database");
        };
        w.registerScreen("gestora", [&](QWidget* parent) -> QDialog* {
            log << "create";
            if (failure == "factory") throw std::runtime_error("falha ao criar");
            auto* dialog = new ThrowingScreen(parent);
            QObject::connect(dialog, &QObject::destroyed, [&] { log << "deleted"; });
            return dialog;
        });
        w.openScreen("gestora");
        QCOMPARE(log, expectedLog);
        // Whatever stage fails, exactly one error box is shown and no QDialog is left as a child
        // of the window.
        QCOMPARE((*m_dialogs)->log.size(), 1);
        QVERIFY((*m_dialogs)->log[0].startsWith("error: "));
        QVERIFY(w.findChildren<QDialog*>().isEmpty());

        // The window goes on: the next screen opens and closes normally.
        log.clear();
        // The reconnect lambda reads failure by reference, so clearing it stops later calls from
        // throwing.
        failure.clear();
        w.registerScreen("credor", [&](QWidget* parent) {
            log << "credor";
            return selfClosingScreen(parent);
        });
        w.findChild<QToolButton*>("btCredor")->click();
        QCOMPARE(log, (QStringList{"reconnect", "credor"}));
        QVERIFY(w.isVisible());
    }

    void screenDeletingItselfIsDeletedOnce() {
        TF_menu w;
        QPointer<QDialog> screen;
        w.registerScreen("subpasta", [&](QWidget* parent) {
            QDialog* dialog = selfClosingScreen(parent);
            // The screen schedules its own deletion when it is accepted; openScreen has to cope
            // with that.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            screen = dialog;
            return dialog;
        });
        w.openScreen("subpasta");
        // Flushing deferred deletes completes any pending delete, after which the guarded pointer
        // must be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screen.isNull());
    }

    // ---- show and close ----

    void showSetsDateAndRunsHandler() {
        TF_menu w;
        // atual is set to an old date so the test proves that show resets it to today before
        // showHandler runs.
        w.atual = QDate(2000, 1, 1);
        QDate seenByHandler;
        int shows = 0;
        w.showHandler = [&] {
            ++shows;
            seenByHandler = w.atual;
        };
        w.show();
        QCOMPARE(shows, 1);
        QCOMPARE(seenByHandler, QDate::currentDate());
        QVERIFY((*m_dialogs)->log.isEmpty());
    }

    void showHandlerErrorGoesToErrorBox() {
        TF_menu w;
        // The exception's message becomes the error box text unchanged, and the window stays
        // shown.
        w.showHandler = [] { throw std::runtime_error("Exercicio Inexistente "); };
        w.show();
        QCOMPARE((*m_dialogs)->log, QStringList{"error: Exercicio Inexistente "});
        QVERIFY(w.isVisible());
    }

    void yearChosenErrorGoesToErrorBox() {
        TF_menu w;
        w.exercicio->addItems({"2023", "2024"});
        w.yearChosen = [](int) { throw std::runtime_error("base fechada"); };
        w.show();
        QTest::keyClick(w.exercicio, Qt::Key_Down);
        QCOMPARE((*m_dialogs)->log, QStringList{"error: base fechada"});
        // The selection still moves to the next year even though yearChosen threw.
        QCOMPARE(w.exercicio->currentText(), QStringLiteral("2024"));
    }

    // ---- helpers ----

    void countFiles_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("expected");
        QTest::newRow("every entry") << "*.*" << 3;
        QTest::newRow("jpg pages, any case") << "*.jpg" << 2;
        QTest::newRow("no match") << "*.pdf" << 0;
    }
    void countFiles() {
        QFETCH(QString, mask);
        QFETCH(int, expected);
        // The folder holds two jpg files whose extensions differ in case, plus a subfolder. "*.*"
        // counts all three entries, the folder included, and "*.jpg" matches both files.
        QVERIFY(QDir().mkpath(m_drive->native("ZELGED/P231/2024/03/7/P1/1/sub")));
        writeFile(m_drive->native("ZELGED/P231/2024/03/7/P1/1/P1_0001.jpg"), "x");
        writeFile(m_drive->native("ZELGED/P231/2024/03/7/P1/1/P1_0002.JPG"), "x");
        // The path uses a drive letter, backslashes and a trailing backslash, and the temporary
        // drive resolves it to the tree built above.
        QCOMPARE(CountFiles("C:\\ZELGED\\P231\\2024\\03\\7\\P1\\1\\", mask), expected);
    }

    void trimWorkingSetProcessesEvents() {
        int calls = 0;
        QObject receiver;
        // A queued call runs only when events are processed, so calls reaching 1 shows that
        // TrimWorkingSet processes pending events.
        QMetaObject::invokeMethod(
            &receiver, [&] { ++calls; }, Qt::QueuedConnection);
        TrimWorkingSet();
        QCOMPARE(calls, 1);
    }

private:
    std::unique_ptr<TempDrive> m_drive;
    std::unique_ptr<ScriptedDialogsScope> m_dialogs;
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
