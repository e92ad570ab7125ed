#pragma once

#include "shell/menuhelpers.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QStatusBar;
class QTimer;
class QToolButton;

// The main window: toolbar, menu and status bar from which every other screen opens modally. It also holds
// the run-time values the other screens read (entity, server prefix, year, entity name, import variant).
class TF_menu : public QMainWindow {
    Q_OBJECT

public:
    using ScreenFactory = std::function<QDialog*(QWidget* parent)>;

    static inline const QString DesignedCaption =
        QStringLiteral("ZEL - Sistema de Gestão de Documentos Eletrônicos - GED");
    static inline const QString UpdatedCaption = QStringLiteral("  -  Atualizado em :    ");
    // Optional replacement of the built-in background picture.
    static inline const QString BackgroundPicturePath = QStringLiteral("C:\\ZELGED\\Base\\tela.jpg");
    // Remote-support program started with F5 when it is installed.
    static inline const QString RemoteSupportProgram = QStringLiteral("C:\\ZELGED\\AnyDesk.exe");
    static inline const QString SupportPhone = QStringLiteral("(85) 3000-0000");
    // Shown when a screen is opened whose implementation is not part of this build yet.
    static inline const QString ScreenNotAvailable =
        QStringLiteral("Esta tela ainda não está disponível nesta versão.");
    // Reported when a screen fails with something other than a standard exception.
    static inline const QString UnknownScreenError = QStringLiteral("Erro inesperado na tela.");

    explicit TF_menu(QWidget* parent = nullptr);
    ~TF_menu() override;

    // Screens are opened by key: "credor", "gestora", "subpasta", "grupo", "fechamento", "acervo", "cadace",
    // "importacao", "rel_resumo", "rel_naoescaneados", "rel_escaneados".
    void registerScreen(const QString& key, ScreenFactory factory);
    bool hasScreen(const QString& key) const { return m_screens.contains(key); }

    // Reconnects, creates the screen, shows it modally and deletes it when it closes. An error from any of
    // these steps is reported in the standard error box after the screen is gone; the main window goes on.
    void openScreen(const QString& key);

    // The status-bar clock tick (also run once at creation).
    void Timer1Timer();
    QStringList panelTexts() const;
    int panelWidth(int index) const;

    // Window caption for the program file's date (no date part when the date is invalid).
    static QString CaptionFor(const QDateTime& programDate);
    // "Domingo" .. "Sábado"; empty for an invalid date.
    static QString WeekdayName(const QDate& date);
    // The locale's long time format without its time-zone part (a Windows long time has none).
    static QString LongTimeFormat(const QLocale& locale);
    // The four status-bar texts at `now`.
    static QStringList StatusTexts(const QDateTime& now, const QString& updateNote,
                                   const QLocale& locale = QLocale::system());
    // Width of each of the four panels for a status bar `statusBarWidth` wide.
    static int PanelWidth(int statusBarWidth);

    // Set by the program.
    std::function<void()> reconnect;           // closes and reopens the document connection
    std::function<void()> showHandler;         // runs on every show (year list, database check)
    std::function<void()> closeHandler;        // closes both connections
    std::function<void(int index)> yearChosen; // the year switch

    // The run-time values other screens read (entity code, server prefix, year, import variant) live in the
    // data module's session (data/session.h); the window shows the year and the entity name.
    QString updateNote; // shown after "Atualização: "; nothing assigns it today
    QDate atual;

    QComboBox* exercicio = nullptr;
    QLabel* lbentidade = nullptr;
    QLabel* lbNom_usu = nullptr;
    QStatusBar* stbar = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // Installed on the application: keys reach the form before the focused control (key preview), and
    // resizes of the toolbar and the status bar re-place their contents.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildMenu();
    QWidget* buildToolbar();
    QWidget* buildSecondBar();
    QWidget* buildBackground();
    void buildStatusBar();
    void placeYearBox();
    void applyPanelWidths(const QList<int>& widths);
    // Keys seen before the focused control; true when the key is used up.
    bool previewKey(QWidget* receiver, QKeyEvent* event);
    // Runs a program-provided handler; its errors go to the standard error box.
    void runGuarded(const std::function<void()>& handler);

    QHash<QString, ScreenFactory> m_screens;
    QList<QLabel*> m_panels;
    QWidget* m_toolbar = nullptr;
    QLabel* m_yearCaption = nullptr;
};
