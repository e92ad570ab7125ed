#pragma once

#include <QGroupBox>
#include <QImage>
#include <QString>
#include <QWidget>

// The page preview (`documento`): one page drawn at the top-left corner of its box, scaled down to fit
// with its aspect ratio kept, never enlarged. The picture is decoded at the size it is drawn, so even a
// 300 dpi page costs only a few hundred kilobytes while it is shown.
class PagePreview : public QWidget {
    Q_OBJECT

public:
    static inline const QString CaptionPrefix = QStringLiteral("Arquivo ");

    explicit PagePreview(QWidget* parent = nullptr);

    // Shows the page file `windowsPath`. When it cannot be read the standard error box names the file and
    // the preview keeps the picture and caption it had; returns false then.
    bool showPage(const QString& windowsPath);
    // Empties the preview; the caption becomes a single blank.
    void clear();

    QString pagePath() const { return m_path; } // the page shown, in Windows form; empty when none
    bool hasPicture() const { return !m_image.isNull(); }
    // "Arquivo " + the page shown, a single blank after clear(), empty before anything was shown.
    QString caption() const { return m_caption; }
    // Where the picture is drawn; empty when there is none.
    QRect pictureRect() const;
    // The page's own size in its file.
    QSize pageSize() const { return m_fullSize; }
    // The decoded picture (the size it is drawn at, once the box has settled).
    const QImage& picture() const { return m_image; }

signals:
    void clicked();
    void captionChanged(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setCaption(const QString& caption);
    void refit();

    QString m_path;
    QString m_caption;
    QImage m_image;
    QSize m_fullSize;
    bool m_refitPending = false;
};

// The group "Visualização do Arquivo" (`PanelImagem`) holding the preview; its title follows the preview's
// caption.
class PagePreviewPanel : public QGroupBox {
    Q_OBJECT

public:
    static inline const QString DesignedTitle = QStringLiteral("Visualização do Arquivo");

    explicit PagePreviewPanel(QWidget* parent = nullptr);
    PagePreview* documento() const { return m_preview; }
    bool showPage(const QString& windowsPath) { return m_preview->showPage(windowsPath); }
    void clear() { m_preview->clear(); }

private:
    PagePreview* m_preview;
};
