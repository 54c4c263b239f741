#pragma once
// What every backend's controls share: the geometry kept in twips exactly as the game set it,
// and the whole pixels a backend that draws on a screen places it on.

#include <algorithm>

#include "platform/geometry.h"

namespace platform {

// A place on whole pixels of the game's own 96 DPI.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

template <class Base>
class PlacedControl : public Base {
public:
    double Left() const override { return left_; }
    double Top() const override { return top_; }
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void SetLeft(double twips) override { left_ = twips; Place(); }
    void SetTop(double twips) override { top_ = twips; Place(); }
    void SetWidth(double twips) override { width_ = twips; Place(); }
    void SetHeight(double twips) override { height_ = twips; Place(); }

    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override {
        visible_ = visible;
        Shown(visible);
    }

    // Each edge is rounded on its own, as the classic platform placed controls.
    PixelRect PlacePx() const {
        return {Whole(left_), Whole(top_), std::max(0, Whole(width_)), std::max(0, Whole(height_))};
    }

protected:
    // After every change of geometry, and of visibility: where the backend moves or shows its
    // native thing.
    virtual void Place() {}
    virtual void Shown(bool) {}

    // A size the control takes from its content, in pixels.
    void SizeTo(int widthPx, int heightPx) {
        width_ = PixelsToTwips(widthPx);
        height_ = PixelsToTwips(heightPx);
        Place();
    }

private:
    static int Whole(double twips) { return static_cast<int>(TwipsToWholePixels(twips)); }

    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    bool visible_ = true;
};

}  // namespace platform
