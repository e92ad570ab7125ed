#include "shell/startup.h"

#include "data/dados.h"
#include "data/location.h"
#include "platform/shortdate.h"
#include "platform/singleinstance.h"
#include "platform/termination.h"
#include "platform/winpath.h"
#include "platform/workstation.h"
#include "shell/dialogs.h"
#include "shell/mainwindow.h"
#include "shell/splash.h"
#include "shell/translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QTimer>

namespace {

const QString IconPath = QStringLiteral("C:\\ZELGED\\Base\\icone.ico");

// Errors nobody caught reach the standard error box instead of ending the program.
class ZelgedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(e.message());
        } catch (const std::exception& e) {
            Dialogs::instance().error(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

void requestEnd() {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// SIGTERM or SIGINT: the program ends as with "Sair". Open screens are closed first; the event loops end,
// and work in progress (an import's files, a scan's pages) stops at its next item. The connections are
// closed only once control is back in RunProgram, when no handler is using them any more.
void endOnSignal() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
    QCoreApplication::exit(0);
}

} // namespace

void MainWindowShow(TF_menu& menu, TDados& dados) {
    // The year list, keeping the year shown.
    const QString shown = dados.session.exercicio.trimmed();
    const QStringList years = data::YearList(dados);
    QSignalBlocker block(menu.exercicio);
    menu.exercicio->clear();
    menu.exercicio->addItems(years);
    menu.exercicio->setCurrentIndex(years.indexOf(shown));
    menu.exercicio->setPlaceholderText(shown); // a year missing from the list still shows
    menu.lbentidade->setText(dados.session.lbentidade);
    menu.atual = QDate::currentDate();

    if (!data::DatabaseFileExists(dados.session, platform::localIpAddress())) {
        Dialogs::instance().message(MissingYearMessage);
        requestEnd();
        return;
    }
    data::ImportVariantFlag(dados);
}

void ConnectMainWindow(TF_menu& menu, TDados& dados) {
    menu.reconnect = [&dados] { dados.reconnect(); };
    menu.showHandler = [&menu, &dados] { MainWindowShow(menu, dados); };
    menu.yearChosen = [&menu, &dados](int index) {
        const QString year = menu.exercicio->itemText(index);
        data::YearSwitch(dados, year);
        menu.exercicio->setPlaceholderText(year);
    };
    menu.closeHandler = [&dados] {
        dados.SQLConexao.close();
        dados.SQLConexaoBase.close();
    };
    dados.showMessage = [](const QString& text) { Dialogs::instance().message(text); };
    dados.processEvents = [] { QCoreApplication::processEvents(); };
}

int RunProgram(int& argc, char** argv, const std::function<void(TF_menu&)>& registerScreens) {
    // Before the first database call, so that the database client leaves these signals to the program.
    platform::ignoreBrokenPipes();
    platform::installTerminationHandlers();
    ZelgedApplication app(argc, argv);
    if (!installPortugueseTranslations(app))
        qWarning(
            "As traduções do Qt (qt6-translations-l10n) não estão instaladas: diálogos do Qt em inglês.");
    platform::TerminationWatcher terminationWatcher;
    QObject::connect(&terminationWatcher, &platform::TerminationWatcher::terminationRequested, &app,
                     [] { endOnSignal(); });

    platform::SingleInstance instance(ApplicationTitle);
    if (instance.anotherIsRunning()) return 0;

    auto* splash = new TSplashfrm;
    splash->show();
    splash->FadeIn(1000);

    QApplication::setApplicationName(QStringLiteral("zelged"));
    QApplication::setApplicationDisplayName(ApplicationTitle);
    if (platform::fileExists(IconPath)) QApplication::setWindowIcon(QIcon(platform::nativePath(IconPath)));

    TF_menu menu;
    TDados dados;
    ConnectMainWindow(menu, dados);
    if (registerScreens) registerScreens(menu);
    // Without the workstation's base database nothing can be found: say which file and end.
    try {
        dados.SQLConexaoBase.open();
    } catch (const fb::Error& e) {
        delete splash;
        Dialogs::instance().error(BaseDatabaseMessage.arg(data::kBaseDatabase, e.message()));
        return 1;
    }
    try {
        dados.DataModuleCreate();
    } catch (const fb::Error& e) {
        // The start goes on: the show handler's check tells the user what is missing.
        Dialogs::instance().error(e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(QString::fromLocal8Bit(e.what()));
    }

    const bool dateOk = platform::systemShortDateIsValid();
    if (!dateOk) Dialogs::instance().message(DateFormatMessage);

    splash->repaint();
    splash->hide();
    delete splash;
    if (!dateOk) return 0;

    menu.show();
    const int code = app.exec();
    if (menu.isVisible()) menu.close(); // ended by a signal: close as "Sair" does
    return code;
}
