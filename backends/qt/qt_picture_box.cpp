#include "backends/qt/qt_picture_box.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "backends/qt/qt_display.h"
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

const QImage& PaintedImage::Applied() {
    if (!paints_.Empty()) paints_.ApplyTo(image_);
    return image_;
}

void PaintedImage::Fit(QSize size, const QColor& back) {
    if (size_ == size) return;
    // The gathered paints were clipped to the image as it was.
    Applied();
    QImage grown(std::max(1, size.width()), std::max(1, size.height()), SurfaceFormat);
    const platform::ConstWordsView before = image_.isNull() ? platform::ConstWordsView{} : WordsOf(image_);
    platform::KeepWhatWasPainted(WordsOf(grown), before, back.rgb(), {0, 0, grown.width(), grown.height()});
    paints_.Discard();  // the kept paints made the image of the old size
    image_ = std::move(grown);
    size_ = size;
}

void PaintedImage::Fill(const QColor& colour) {
    if (PlainPaintForced()) {
        paints_.Discard();
        image_.fill(colour);
        return;
    }
    // Not written now: the rows are written once, with what is painted on them, when shown.
    paints_.FillAndKeep(image_, colour.rgb());
}

std::size_t PaintedImage::Gather(std::span<const platform::PictureAtPx> paints) {
    return paints_.AddAll(image_, image_.size(), paints);
}

void PaintedImage::Draw(QPainter& painter, const QRect& area) {
    if (!paints_.Empty()) paints_.ApplyRows(image_, area.bottom());
    painter.drawImage(area, image_, area);
}

SurfaceClient::SurfaceClient(QWidget* parent)
    : QWidget(parent), back_(ToQColor(platform::DefaultBackColor)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceClient::Clear() {
    FitImage();
    image_.Fill(back_);
    changed_ = rect();
    AskRepaint();
}

void SurfaceClient::Paint(const platform::Picture& picture, int x, int y) {
    const platform::PictureAtPx one{&picture, x, y};
    PaintAll({&one, 1});
}

void SurfaceClient::PaintAll(std::span<const platform::PictureAtPx> paints) {
    FitImage();
    if (image_.Gather(paints) > 0) AskRepaint();
}

void SurfaceClient::ApplyLater() {
    if (!image_.Pending() || applyAsked_) return;
    applyAsked_ = true;
    QTimer::singleShot(ApplyAfterMs, this, [this] {
        applyAsked_ = false;
        image_.Applied();
    });
}

void SurfaceClient::SettleLater(const QRect& area) {
    const bool asked = !unsettled_.isEmpty();
    unsettled_ |= area;
    if (asked) return;
    QTimer::singleShot(0, this, [this] { SettleShown(*this, std::exchange(unsettled_, QRect())); });
}

void SurfaceClient::AskRepaint() {
    // One repaint for all the cells a move changes, asked for once the handler has returned.
    if (repaintAsked_) return;
    repaintAsked_ = true;
    QMetaObject::invokeMethod(
        this, [this] {
            repaintAsked_ = false;
            const QRect changed = std::exchange(changed_, QRect()).united(image_.TakeArea());
            if (changed.height() < 2 * BandRows || !ShowsBandsSooner()) {
                update(changed);
                return;
            }
            // A change of many rows goes to the screen a band at a time: the display server
            // takes in one band while the next is being painted, instead of all at the end.
            // The first band is short, so the server starts as soon as it can.
            for (int top = changed.top(), rows = FirstBandRows; top <= changed.bottom(); top += rows, rows = BandRows) {
                repaint(changed.left(), top, changed.width(), std::min(rows, changed.bottom() - top + 1));
                SendToDisplay();
            }
        },
        Qt::QueuedConnection);
}

namespace {

// The window's own image under `painter`, when `area` of the widget can be copied into it row
// for row: a raster image whose pixels are laid out as the surfaces' opaque ones (whatever the
// alpha, since theirs is always full), one device pixel per pixel, the widget only moved, all
// of the area to be painted, and the image not shared with anything else.
QImage* RowTarget(QPainter& painter, const QPaintEvent& event, const QRect& area, QPoint& offset) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    const QImage::Format format = image->format();
    const bool sameBytes = format == SurfaceFormat || format == QImage::Format_ARGB32 ||
                           format == QImage::Format_ARGB32_Premultiplied;
    static_assert(SurfaceFormat == QImage::Format_RGB32);
    if (!sameBytes || image->devicePixelRatio() != 1 || !image->isDetached() ||
        transform.type() > QTransform::TxTranslate || event.region().rectCount() != 1)
        return nullptr;
    offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    const QRect onImage = area.translated(offset);
    if (offset != transform.map(QPointF(0, 0)).toPoint() || !image->rect().contains(onImage)) return nullptr;
    const QRegion clip = engine->systemClip();
    if (!clip.isEmpty() && !(QRegion(onImage) - clip).isEmpty()) return nullptr;
    return image;
}

}  // namespace

void SurfaceClient::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Whole device pixels per picture pixel: no smoothing, so a scaled picture stays crisp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect().intersected(rect());
    FitImage();
    if (DisplayReadsWhilePainting()) SettleLater(area);
    QPoint offset;
    if (QImage* target = PlainPaintForced() ? nullptr : RowTarget(painter, *event, area, offset)) {
        // A field's worth of rows is shared out among the cores: each puts its rows together
        // and copies them on to the window while they are still in its cache, or streams a row
        // of a few stretches (an opened field's) there straight from its pictures. A small change
        // reaches the image later, when the display server no longer shares the memory's
        // bandwidth; a large one is written into it as it is shown.
        const qsizetype toStride = target->bytesPerLine();
        uchar* const to = target->bits() + offset.y() * toStride + (area.left() + offset.x()) * 4;
        image_.ShowRows(area, {to, toStride, area.left(), static_cast<std::size_t>(area.width()) * 4}, !DisplayReadsWhilePainting());
        ++framesByRows_;
        ApplyLater();
        return;
    }
    image_.Draw(painter, area);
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
    // Over the edge, which leaves the cells as they are.
    focus_.Draw(*this, p, rect());
}

void SurfaceFrame::focusInEvent(QFocusEvent* event) {
    focus_.In(*event);
    update();
}

void SurfaceFrame::focusOutEvent(QFocusEvent*) { update(); }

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
