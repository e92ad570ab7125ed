#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class QScrollArea;

// The picture of the enlarged view: as wide as the scroll area's visible width, as high as the page's own
// height in pixels, the page stretched to that rectangle.
class StretchedPicture : public QWidget {
    Q_OBJECT

public:
    StretchedPicture(QImage image, QWidget* parent = nullptr);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;  // the page at its own size
    QImage m_scaled; // the page at the widget's size
};

// The enlarged view "Ampliação": one page in a vertical scroll area filling a maximized window. Esc closes
// it; it has no other command and never changes the file.
class TF_AmpliarImg : public QDialog {
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Ampliação");

    // Reads `windowsPath` and builds the view. When the file cannot be read the standard error box names it
    // and the result is null: the view is not shown.
    static std::unique_ptr<TF_AmpliarImg> create(const QString& windowsPath, QWidget* parent = nullptr);
    // create(), then shows the view maximized and modal until it is closed. False when it was not shown.
    static bool Ampliar(const QString& windowsPath, QWidget* parent = nullptr);

    TF_AmpliarImg(QImage picture, const QString& windowsPath, QWidget* parent = nullptr);

    QString pagePath() const { return m_path; }
    QScrollArea* scrollArea() const { return m_scroll; }
    StretchedPicture* picture() const { return m_picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPicture();

    QString m_path;
    QScrollArea* m_scroll;
    StretchedPicture* m_picture;
};
