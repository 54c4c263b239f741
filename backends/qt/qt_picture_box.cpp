#include "backends/qt/qt_picture_box.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "backends/qt/qt_picture.h"

namespace qtui {

std::int16_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return platform::vbLeftButton;
        case Qt::RightButton: return platform::vbRightButton;
        case Qt::MiddleButton: return platform::vbMiddleButton;
        default: return 0;
    }
}

std::int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    std::int16_t code = 0;
    if (modifiers & Qt::ShiftModifier) code |= platform::vbShiftMask;
    if (modifiers & Qt::ControlModifier) code |= platform::vbCtrlMask;
    if (modifiers & Qt::AltModifier) code |= platform::vbAltMask;
    return code;
}

SurfaceClient::SurfaceClient(QWidget* parent)
    : QWidget(parent), back_(ToQColor(platform::DefaultBackColor)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceClient::Clear() {
    FitImage();
    paints_.Discard();  // the fill covers all they would have painted
    image_.fill(back_);
    changed_ = image_.rect();
    AskRepaint();
}

void SurfaceClient::Paint(const platform::Picture& picture, int x, int y) {
    FitImage();
    if (paints_.Add(image_, imageSize_, picture, x, y)) AskRepaint();
}

void SurfaceClient::ApplyPaints() const {
    if (paints_.Empty()) return;
    changed_ = changed_.united(paints_.Area());
    paints_.ApplyTo(image_);
}

void SurfaceClient::AskRepaint() {
    // One repaint for all the cells a move changes, asked for once the handler has returned.
    if (repaintAsked_) return;
    repaintAsked_ = true;
    QMetaObject::invokeMethod(
        this, [this] {
            repaintAsked_ = false;
            ApplyPaints();
            update(changed_);
            changed_ = QRect();
        },
        Qt::QueuedConnection);
}

void SurfaceClient::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Whole device pixels per picture pixel: no smoothing, so a scaled picture stays crisp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect();
    FitImage();
    ApplyPaints();
    painter.drawImage(area, image_, area);
}

void SurfaceClient::FitImage() const {
    if (imageSize_ == size()) return;
    // The gathered paints were clipped to the image as it was.
    ApplyPaints();
    QImage grown(std::max(1, width()), std::max(1, height()), SurfaceFormat);
    grown.fill(back_);
    if (!image_.isNull()) CopyImage(grown, image_, 0, 0);
    image_ = std::move(grown);
    imageSize_ = image_.size();
}

void SurfaceClient::mousePressEvent(QMouseEvent* event) {
    if (Mouse) Mouse(event, true);
}

void SurfaceClient::mouseReleaseEvent(QMouseEvent* event) {
    if (Mouse) Mouse(event, false);
}

SurfaceFrame::SurfaceFrame(QWidget* parent) : QWidget(parent), client_(new SurfaceClient(this)) {}

void SurfaceFrame::SetBorder(bool sunken) {
    sunken_ = sunken;
    Fit();
    update();
}

void SurfaceFrame::Fit() {
    client_->setGeometry(rect().adjusted(BorderPx(), BorderPx(), -BorderPx(), -BorderPx()));
}

void SurfaceFrame::resizeEvent(QResizeEvent*) { Fit(); }

void SurfaceFrame::paintEvent(QPaintEvent*) {
    if (!sunken_) return;
    QPainter p(this);
    for (const platform::EdgeFill& f : platform::SunkenEdge(width(), height()))
        p.fillRect(f.x, f.y, f.width, f.height, ToQColor(f.colour));
}

QtPictureBox::QtPictureBox(QWidget* container) : frame_(new SurfaceFrame(container)) {
    frame_->Client().Mouse = [this](QMouseEvent* event, bool pressed) {
        const QPointF at = event->position();
        Mouse(pressed, ButtonCode(event->button()), ShiftCode(event->modifiers()), at.x(), at.y());
    };
    Expose(*frame_, *this);
    LookThrough(frame_->Client());
    SetVisible(true);
}

void QtPictureBox::SetBackColor(platform::Color color) { frame_->Client().SetBackColor(ToQColor(color)); }

}  // namespace qtui
