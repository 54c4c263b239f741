#pragma once
// A picture surface: a frame that draws the sunken border, and inside it a client widget over
// a persistent QImage the size of the inside. A handler's paints are gathered; the paint event
// sends the window the image with them on it, and they go into the image soon after, or before
// anything reads it.

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <limits>

#include "backends/qt/gathered_paints.h"
#include "backends/qt/qt_control.h"
#include "platform/surface_base.h"

namespace qtui {

// A surface's image and the paints gathered for it, which together are what the surface shows.
// The image is read only through Applied(), which copies the paints in first, or a row at a
// time as it will be once they are in.
class PaintedImage {
public:
    // The image with every gathered paint copied in.
    const QImage& Applied();
    // Takes `size`, keeping what was painted; new space shows `back`.
    void Fit(QSize size, const QColor& back);
    // Fills the image, and forgets the paints gathered: the fill covers all they would paint.
    // The paints from then on are kept, to make the image's rows from.
    void Fill(const QColor& colour);
    // Gathers the paints, clipped to the image; how many will change something.
    std::size_t Gather(std::span<const platform::PictureAtPx> paints);
    bool Pending() const { return !paints_.Empty(); }
    // The rectangle covered by every paint gathered since the last call.
    QRect TakeArea() { return paints_.TakeArea(); }
    // Draws `area` of the image with `painter`, once the paints on its rows are in.
    void Draw(QPainter& painter, const QRect& area);
    // Streams each row of `area` as it will be once the paints are in; several threads at
    // once (GatheredPaints::ShowRows).
    void ShowRows(const QRect& area, const GatheredPaints::StreamedTo& to, bool intoImage) {
        paints_.ShowRows(image_, area, to, intoImage);
    }

private:
    QImage image_;
    QSize size_;  // read once per cell painted, so kept beside the image
    GatheredPaints paints_;
};

class SurfaceClient final : public QWidget {
public:
    explicit SurfaceClient(QWidget* parent);

    const QImage& Image() const {
        FitImage();
        return image_.Applied();
    }
    void SetBackColor(const QColor& color) { back_ = color; }
    void Clear();
    void Paint(const platform::Picture& picture, int x, int y);
    void PaintAll(std::span<const platform::PictureAtPx> paints);
    // The image takes the widget's size, keeping what was painted; new space shows the back colour.
    // Done when the image is next used, so a surface resized twice in a row allocates once.
    void FitImage() const { image_.Fit(size(), back_); }
    // How many paint events have copied the image into the window's own a row at a time, on
    // the worker threads: the fast path, which rests on how Qt paints a window.
    int FramesByRows() const { return framesByRows_; }

    std::function<void(QMouseEvent*, bool pressed)> Mouse;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AskRepaint();
    // Copies the gathered paints into the image a little later: the window has them already,
    // and anything that reads the image before then copies them first.
    void ApplyLater();
    // Has the window's store wait for the display server over what was shown, once the event
    // loop is free: the next paint there then starts at once.
    void SettleLater(const QRect& area);

    // Rows of a band: a few megabytes of a large field, so a dozen bands make it.
    static constexpr int BandRows = 256, FirstBandRows = 64;
    // Long enough for the display server to have taken in the largest field's bands.
    static constexpr int ApplyAfterMs = 50;

    mutable PaintedImage image_;
    QColor back_;
    QRect changed_;  // cleared since the last repaint was asked for
    bool repaintAsked_ = false;
    bool applyAsked_ = false;
    QRect unsettled_;  // shown since the store last waited for the display server
    int framesByRows_ = 0;
};

class SurfaceFrame final : public QWidget {
public:
    explicit SurfaceFrame(QWidget* parent);

    SurfaceClient& Client() { return *client_; }
    void SetBorder(bool sunken);
    // Lays the client inside the border.
    void Fit();
    int BorderPx() const { return sunken_ ? SunkenBorderPx : 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A grid takes the focus, and shows it on its edge; it takes no key.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    SurfaceClient* client_;  // owned by this frame
    bool sunken_ = true;
    KeyboardFocus focus_;
};

class QtPictureBox final : public QtControl<platform::SurfaceBase> {
public:
    explicit QtPictureBox(QWidget* container);

    void SetBackColor(platform::Color color) override;

    // The client widget: the container of the controls placed on this surface.
    QWidget* ClientWidget() { return &frame_->Client(); }
    SurfaceFrame* Frame() { return frame_.data(); }

protected:
    QWidget& widget() override { return *frame_; }
    void Placed() override { frame_->Fit(); }
    void BorderChanged() override { frame_->SetBorder(BorderPx() > 0); }
    void ClearImage() override { frame_->Client().Clear(); }
    void PaintPx(const platform::Picture& picture, int x, int y) override { frame_->Client().Paint(picture, x, y); }
    void PaintAllPx(std::span<const platform::PictureAtPx> paints) override { frame_->Client().PaintAll(paints); }

private:
    QPointer<SurfaceFrame> frame_;
};

}  // namespace qtui
