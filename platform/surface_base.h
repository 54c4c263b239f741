#pragma once
// What every backend's picture surfaces share: the picture of the surface, which is its
// background and survives a clear; AutoSize, which fits the surface around that picture and
// its border; the scale of the surface's coordinates; and the mouse, reported in that scale.
// A backend keeps the image itself: it clears it and copies pictures into it on whole pixels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/placed_control.h"

namespace platform {

// One rectangle of a surface's border, in pixels from its corner, filled with one colour.
struct EdgeFill {
    int x, y, width, height;
    Color colour;
};

// The classic sunken edge around a surface of w x h pixels: shadow and dark shadow above and
// left, highlight and light below and right, filled in this order as whole pixels, so that at
// any scale each one is a block of its colour.
inline std::array<EdgeFill, 8> SunkenEdge(int w, int h) {
    const Color shadow{0xACA899}, darkShadow{0x716F64}, highlight{0xFFFFFF}, light{0xF1EFE2};
    return {{{0, 0, w - 1, 1, shadow},
             {0, 0, 1, h - 1, shadow},
             {1, 1, w - 3, 1, darkShadow},
             {1, 1, 1, h - 3, darkShadow},
             {0, h - 1, w, 1, highlight},
             {w - 1, 0, 1, h, highlight},
             {1, h - 2, w - 2, 1, light},
             {w - 2, 1, 1, h - 2, light}}};
}

// One picture of many to copy, its top-left at pixel (x, y).
struct PictureAtPx {
    const Picture* picture;
    int x, y;
};

class SurfaceBase : public PlacedControl<PictureBox> {
public:
    void SetBorderStyle(BorderStyle style) override {
        bordered_ = style == BorderStyle::FixedSingle;
        BorderChanged();
        FitPicture();
    }
    void SetScaleMode(ScaleMode mode) override { scale_ = mode; }
    void SetAutoRedraw(bool) override {}  // every surface keeps its image
    void SetAutoSize(bool on) override {
        autoSize_ = on;
        FitPicture();
    }

    Picture GetPicture() const override { return picture_; }
    void SetPicture(const Picture& picture) override {
        picture_ = picture;
        FitPicture();
        PaintPx(picture_, 0, 0);
    }

    void Cls() override {
        ClearImage();
        if (picture_) PaintPx(picture_, 0, 0);
    }
    void PaintPicture(const Picture& picture, float x, float y) override {
        PaintPx(picture, ToPixels(x), ToPixels(y));
    }
    void PaintPictures(std::span<const PictureAt> paints) override {
        // Handed on a block at a time, so the converted block is still in the cache when read.
        for (std::size_t from = 0; from < paints.size(); from += InPixelsAtOnce) {
            const std::size_t count = std::min(InPixelsAtOnce, paints.size() - from);
            for (std::size_t n = 0; n < count; ++n)
                inPixels_[n] = {paints[from + n].picture, ToPixels(paints[from + n].x), ToPixels(paints[from + n].y)};
            PaintAllPx({inPixels_.data(), count});
        }
    }

    // The width of the sunken border on each side, in pixels.
    int BorderPx() const { return bordered_ ? 2 : 0; }

protected:
    virtual void BorderChanged() {}
    virtual void ClearImage() = 0;
    // Copies the picture at natural size, its top-left at pixel (x, y), clipped.
    virtual void PaintPx(const Picture& picture, int x, int y) = 0;
    // Copies each in turn, as PaintPx would.
    virtual void PaintAllPx(std::span<const PictureAtPx> paints) {
        for (const PictureAtPx& p : paints) PaintPx(*p.picture, p.x, p.y);
    }

    // A button pressed or released at (x, y), in pixels of the surface's inside.
    void Mouse(bool pressed, std::int16_t button, std::int16_t shift, double xPx, double yPx) const {
        if (button == 0) return;
        Fire(pressed ? MouseDown : MouseUp, button, shift, FromPixels(xPx), FromPixels(yPx));
    }

private:
    int ToPixels(float v) const {
        const double px = scale_ == ScaleMode::Pixels ? v : v / TwipsPerPixel;
        // Half away from zero, as lround, without its library call: this runs once per cell painted.
        return px < 0 ? -static_cast<int>(0.5 - px) : static_cast<int>(px + 0.5);
    }
    float FromPixels(double px) const {
        return static_cast<float>(scale_ == ScaleMode::Pixels ? px : PixelsToTwips(px));
    }
    void FitPicture() {
        if (autoSize_ && picture_) SizeTo(picture_.WidthPx() + 2 * BorderPx(), picture_.HeightPx() + 2 * BorderPx());
    }

    static constexpr std::size_t InPixelsAtOnce = 512;
    Picture picture_;
    std::array<PictureAtPx, InPixelsAtOnce> inPixels_;
    ScaleMode scale_ = ScaleMode::Twips;
    bool autoSize_ = false;
    bool bordered_ = true;
};

}  // namespace platform
