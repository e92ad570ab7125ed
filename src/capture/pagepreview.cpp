/*
 * Shows one page image scaled to fit the widget and publishes its path as the title of the
 * surrounding group box. showPage decodes the file at a size suited to the widget and keeps both
 * the decoded image and the page's full size. pictureRect and paintEvent draw the image at
 * pages::fitInside of that full size, anchored at the top-left corner. When the widget shrinks,
 * the held pixels are rescaled; when it grows, refit is scheduled to decode the file again.
 * PagePreviewPanel wires captionChanged to the group box's setTitle.
 */
#include "capture/pagepreview.h"

#include "pages/pictureload.h"
#include "shell/dialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

PagePreview::PagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("documento"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool PagePreview::showPage(const QString& windowsPath) {
    // On failure the error is shown, false is returned, and the page shown before is left
    // untouched.
    pages::PictureLoad load = pages::loadPicture(windowsPath, size());
    if (!load.ok()) {
        Dialogs::instance().error(load.error);
        return false;
    }
    m_path = windowsPath;
    m_image = std::move(load.image);
    m_fullSize = load.fullSize;
    setCaption(CaptionPrefix + windowsPath);
    update();
    return true;
}

void PagePreview::clear() {
    m_path.clear();
    m_image = QImage();
    m_fullSize = QSize();
    setCaption(QStringLiteral(" "));
    update();
}

QRect PagePreview::pictureRect() const {
    if (m_image.isNull()) return QRect();
    return QRect(QPoint(0, 0), pages::fitInside(m_fullSize, size()));
}

void PagePreview::setCaption(const QString& caption) {
    // Emits only on a real change, so the group box title is not set again for an equal caption.
    if (caption == m_caption) return;
    m_caption = caption;
    emit captionChanged(m_caption);
}

void PagePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base()); // the plain background shape under the page
    if (m_image.isNull()) return;
    const QRect target = pictureRect();
    // Smooth scaling is switched on only when the drawn size differs from the decoded size.
    if (target.size() != m_image.size()) // only until a resize is followed by a fresh decode
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

void PagePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_image.isNull()) return;
    const QSize target = pages::fitInside(m_fullSize, size());
    if (target == m_image.size()) return;
    // The new box is no larger in either direction, so the held pixels suffice and no file is
    // read. The target keeps the page's proportions, because fitInside already computed it from
    // the full size.
    if (target.width() <= m_image.width() && target.height() <= m_image.height()) {
        m_image = m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (!m_refitPending) {
        // A larger box needs more pixels than were decoded: read the page again once the resizing settles.
        m_refitPending = true;
        // A zero-delay timer merges a burst of resize events into one reload. m_refitPending keeps
        // a second timer from being queued meanwhile.
        QTimer::singleShot(0, this, &PagePreview::refit);
    }
}

void PagePreview::refit() {
    m_refitPending = false;
    // The size may have returned to the decoded size between scheduling and running, in which case
    // no reload is needed.
    if (m_image.isNull() || pages::fitInside(m_fullSize, size()) == m_image.size()) return;
    pages::PictureLoad load = pages::loadPicture(m_path, size());
    if (!load.ok()) {
        // The page changed or vanished since it was shown: say so, and keep drawing the picture held.
        Dialogs::instance().error(load.error);
        // The full size now equals the held image, so later fits are computed from the pixels
        // already in hand.
        m_fullSize = m_image.size();
        update();
        return;
    }
    m_image = std::move(load.image);
    m_fullSize = load.fullSize;
    update();
}

void PagePreview::mouseReleaseEvent(QMouseEvent* event) {
    // The click counts only when the button is released inside the widget, so dragging off before
    // release sends nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

PagePreviewPanel::PagePreviewPanel(QWidget* parent) : QGroupBox(DesignedTitle, parent) {
    setObjectName(QStringLiteral("PanelImagem"));
    m_preview = new PagePreview(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preview);
    connect(m_preview, &PagePreview::captionChanged, this, &QGroupBox::setTitle);
}
