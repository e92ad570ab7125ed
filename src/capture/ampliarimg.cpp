/*
 * Shows a picture file in a maximized modal dialog, stretched to the width of a scroll area but
 * kept at the picture's own height, so a tall page scrolls vertically. Ampliar gets the dialog
 * from create, which loads the file, shows any load error through the Dialogs service and returns
 * null on failure. The constructor puts the image in a StretchedPicture inside a scroll area and
 * watches the viewport's resizes. Each viewport resize calls fitPicture, which resizes the picture
 * widget. Its resizeEvent caches a smoothly scaled copy, and paintEvent draws that copy.
 */
#include "capture/ampliarimg.h"

#include "pages/pictureload.h"
#include "shell/dialogs.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

StretchedPicture::StretchedPicture(QImage image, QWidget* parent)
    : QWidget(parent), m_image(std::move(image)) {
    setObjectName(QStringLiteral("imagem"));
}

void StretchedPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No scaled copy is kept when there is nothing to draw or the widget already has the image's
    // own size; paintEvent then draws the original.
    if (m_image.isNull() || size().isEmpty() || size() == m_image.size()) {
        m_scaled = QImage();
        return;
    }
    // Aspect ratio is ignored because fitPicture gives the widget the viewport's width and the
    // image's own height, so only the width stretches: an 800x3000 image in a 1200-wide viewport
    // becomes 1200x3000.
    m_scaled = m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void StretchedPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage& shown = m_scaled.isNull() ? m_image : m_scaled;
    const QRect area = event->rect();
    // The same rectangle is used for source and target because the image drawn has the widget's
    // size, so a scroll repaints just the exposed strip.
    painter.drawImage(area, shown, area);
}

std::unique_ptr<TF_AmpliarImg> TF_AmpliarImg::create(const QString& windowsPath, QWidget* parent) {
    pages::PictureLoad load = pages::loadPicture(windowsPath);
    if (!load.ok()) {
        Dialogs::instance().error(load.error);
        return nullptr;
    }
    return std::make_unique<TF_AmpliarImg>(std::move(load.image), windowsPath, parent);
}

// Returns false when the file could not be loaded, with the error already shown. Otherwise it
// blocks in exec until the dialog closes, and the dialog is destroyed on return.
bool TF_AmpliarImg::Ampliar(const QString& windowsPath, QWidget* parent) {
    std::unique_ptr<TF_AmpliarImg> view = create(windowsPath, parent);
    if (!view) return false;
    view->setWindowState(Qt::WindowMaximized);
    view->exec();
    return true;
}

TF_AmpliarImg::TF_AmpliarImg(QImage picture, const QString& windowsPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_path(windowsPath) {
    setObjectName(QStringLiteral("TF_AmpliarImg"));
    setWindowTitle(Caption);
    setSizeGripEnabled(false);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->verticalScrollBar()->setTracking(true); // the page follows the thumb while it is dragged
    // The scroll area does not size the picture; fitPicture does, so the height stays the image's
    // and the vertical bar appears when needed.
    m_scroll->setWidgetResizable(false);
    m_picture = new StretchedPicture(std::move(picture));
    m_scroll->setWidget(m_picture);
    // Viewport resizes reach eventFilter, which refits the picture to the new width.
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    fitPicture();
}

bool TF_AmpliarImg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) fitPicture();
    return QDialog::eventFilter(watched, event);
}

void TF_AmpliarImg::fitPicture() {
    const int width = m_scroll->viewport()->width();
    // qMax keeps the width at least 1 before the viewport is laid out, when its width can still be
    // 0.
    const QSize wanted(qMax(width, 1), m_picture->image().height());
    // Resizing only on a real change avoids a fresh resize event and rescale when the viewport
    // reports the same width again.
    if (m_picture->size() != wanted) m_picture->resize(wanted);
}
