/*
 * Mouse and key presses both end in the widget's Clicked, which the control fires as its Click
 * event; pictures go the other way, from control to widget.
 */
#include "backends/qt/qt_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "backends/qt/qt_picture.h"

namespace qtui {

void ImageWidget::SetImage(const QImage& image) {
    image_ = image;
    update();
}

void ImageWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(0, 0), image_);
    // Drawn last, or the picture would cover it; a 40 by 30 widget gets a 34 by 24 frame.
    focus_.Draw(*this, painter, rect().adjusted(3, 3, -3, -3));
}

void ImageWidget::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // A held key clicks once, its repeats being passed on; the keypad's Enter carries
    // KeypadModifier, so that one is masked out.
    if ((key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) || event->isAutoRepeat() ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (Clicked) Clicked();
}

void ImageWidget::focusInEvent(QFocusEvent* event) {
    focus_.In(*event);
    update();
}

// The focus frame shows only with the focus, so this repaint removes it.
void ImageWidget::focusOutEvent(QFocusEvent*) { update(); }

void ImageWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (IsClick(*this, *event) && Clicked) Clicked();
}

QtImage::QtImage(QWidget* container) : widget_(new ImageWidget(container)) {
    widget_->Clicked = [this] { Fire(Click); };
    Expose(*widget_, *this);
    SetVisible(true);
}

void QtImage::SetPicture(const platform::Picture& picture) {
    picture_ = picture;
    widget_->SetImage(ImageOf(picture));
    SizeTo(picture.WidthPx(), picture.HeightPx());
}

}  // namespace qtui
