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
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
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
    // The classic sunken edge: shadow and dark shadow above and left, highlight and light below
    // and right. Filled as whole pixels, so at any scale each one is a block of its colour.
    QPainter p(this);
    const int w = width();
    const int h = height();
    const QColor shadow(0xAC, 0xA8, 0x99), darkShadow(0x71, 0x6F, 0x64);
    const QColor highlight(0xFF, 0xFF, 0xFF), light(0xF1, 0xEF, 0xE2);
    p.fillRect(0, 0, w - 1, 1, shadow);
    p.fillRect(0, 0, 1, h - 1, shadow);
    p.fillRect(1, 1, w - 3, 1, darkShadow);
    p.fillRect(1, 1, 1, h - 3, darkShadow);
    p.fillRect(0, h - 1, w, 1, highlight);
    p.fillRect(w - 1, 0, 1, h, highlight);
    p.fillRect(1, h - 2, w - 2, 1, light);
    p.fillRect(w - 2, 1, 1, h - 2, light);
}

QtPictureBox::QtPictureBox(QWidget* container) : frame_(new SurfaceFrame(container)) {
    frame_->Client().Mouse = [this](QMouseEvent* event, bool pressed) { OnMouse(event, pressed); };
    Expose(*frame_, *this);
    LookThrough(frame_->Client());
    SetVisible(true);
}

void QtPictureBox::SetBorderStyle(platform::BorderStyle style) {
    frame_->SetBorder(style == platform::BorderStyle::FixedSingle);
    FitPicture();
}

void QtPictureBox::SetBackColor(platform::Color color) { frame_->Client().SetBackColor(ToQColor(color)); }

void QtPictureBox::SetAutoSize(bool on) {
    autoSize_ = on;
    FitPicture();
}

void QtPictureBox::SetPicture(const platform::Picture& picture) {
    picture_ = picture;
    FitPicture();
    frame_->Client().Paint(picture_, 0, 0);
}

void QtPictureBox::FitPicture() {
    if (!autoSize_ || !picture_) return;
    const int border = 2 * frame_->BorderPx();
    SizeTo(picture_.WidthPx() + border, picture_.HeightPx() + border);
}

void QtPictureBox::Cls() {
    frame_->Client().Clear();
    // The surface's own picture is its background and survives a clear.
    if (picture_) frame_->Client().Paint(picture_, 0, 0);
}

int QtPictureBox::ToPixels(float v) const {
    const double px = scale_ == platform::ScaleMode::Pixels ? v : v / platform::TwipsPerPixel;
    // Half away from zero, as lround, without its library call: this runs once per cell painted.
    return px < 0 ? -static_cast<int>(0.5 - px) : static_cast<int>(px + 0.5);
}

float QtPictureBox::FromPixels(double px) const {
    return static_cast<float>(scale_ == platform::ScaleMode::Pixels ? px : platform::PixelsToTwips(px));
}

void QtPictureBox::PaintPicture(const platform::Picture& picture, float x, float y) {
    frame_->Client().Paint(picture, ToPixels(x), ToPixels(y));
}

void QtPictureBox::OnMouse(QMouseEvent* event, bool pressed) {
    const std::int16_t button = ButtonCode(event->button());
    if (button == 0 || ProgramEnded()) return;
    const auto& handler = pressed ? MouseDown : MouseUp;
    if (!handler) return;
    const QPointF at = event->position();
    handler(button, ShiftCode(event->modifiers()), FromPixels(at.x()), FromPixels(at.y()));
}

}  // namespace qtui
