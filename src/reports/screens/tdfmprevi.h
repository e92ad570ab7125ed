#pragma once

#include "reports/engine/pagepainter.h"
#include "reports/engine/reltexto.h"

#include <QDialog>
#include <QPoint>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace reports {

class TFindDialog;

// The page of the preview: one report page drawn at the zoom, at (10, 10) of a box 10 pixels larger than
// the zoomed page.
class PreviewPage : public QWidget {
    Q_OBJECT
public:
    PreviewPage(TRelTexto& engine, QWidget* parent);
    void setPage(int page) {
        m_page = page;
        update();
    }
    void setZoom(int percent);
    void setMark(const SearchMark& mark) {
        m_mark = mark;
        update();
    }
    QSize pictureSize() const;
    // Where a cell of the page lies in the widget, at the current zoom.
    QRect cellRect(int line, int column, int width = 1) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TRelTexto& m_engine;
    int m_page = 1;
    int m_zoom = 100;
    SearchMark m_mark;
};

// The report preview: a finished report looked at page by page, zoomed, searched, printed, saved or
// replaced by a saved one. Shown modally by the engine's Fechar; closing it discards the report.
class TDFMPrevi : public QDialog {
    Q_OBJECT
public:
    TDFMPrevi(TRelTexto& engine, QWidget* parent = nullptr);
    ~TDFMPrevi() override;

    int currentPage() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int zoom() const { return m_zoom; }

    // Shows `page` (1 to the last page), with the status bar and the navigation buttons.
    void showPage(int page);
    // A percentage (kept between 20 and 400), ZoomFitWidth or ZoomWholePage.
    void setZoom(int zoom);
    // Up (-1) or Down (+1): scrolls by 1/20 of the zoomed page; at the top or bottom it goes on to the
    // previous page from its end or the next page from its start.
    void scrollStep(int direction);

    // The toolbar's actions.
    void goToPage();
    void openFind();
    // Searches from the entry after the last hit; false (with the message) when nothing is found.
    bool findNext(const QString& text, bool forward, bool matchCase);
    void findAgain();
    void print();
    void save();
    void load();
    void setup();

    QToolButton* btLargura = nullptr;
    QToolButton* btInteira = nullptr;
    QToolButton* btPrimeira = nullptr;
    QToolButton* btAnterior = nullptr;
    QToolButton* btProxima = nullptr;
    QToolButton* btUltima = nullptr;
    QToolButton* btIrPara = nullptr;
    QToolButton* btSetup = nullptr;
    QToolButton* btImprimir = nullptr;
    QToolButton* btGravar = nullptr;
    QToolButton* btLer = nullptr;
    QToolButton* btProcurar = nullptr;
    QToolButton* btZoomMais = nullptr;
    QToolButton* btZoomMenos = nullptr;
    QToolButton* btFechar = nullptr;
    QScrollArea* scrollArea = nullptr;
    PreviewPage* page = nullptr;
    QStatusBar* statusBar = nullptr;
    QMenu* menuZoom = nullptr;
    TFindDialog* findDialog = nullptr;

    // The four status panels: page, zoom, printer, model.
    QStringList panelTexts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar(QWidget* bar);
    void buildZoomMenu();
    void updateStatus();
    // The printer the status bar names: the chosen one, else the system's default (asked of CUPS once).
    void refreshPrinter();
    void updateButtons();
    void applyButtonState(QToolButton* button, ButtonState state);
    bool buttonUsable(QToolButton* button) const;
    bool previewKey(QKeyEvent* event);
    int worked(int zoom) const;
    void newReport();

    TRelTexto& m_engine;
    int m_page = 1;
    int m_pageCount = 1;
    int m_zoom = 100;
    int m_zoomMode = 100; // the zoom asked for: a percentage or a fit mode, worked out again on resizes
    qsizetype m_lastHit = -1;
    QString m_findText;
    bool m_findForward = true;
    bool m_findMatchCase = false;
    bool m_dragging = false;
    QPoint m_pressPoint;
    QPoint m_pressScroll;
    QList<QLabel*> m_panels;
    bool m_shown = false;
    QString m_printerShown;
};

} // namespace reports
