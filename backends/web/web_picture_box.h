#pragma once
// A picture surface: one canvas holding the whole box, its sunken border drawn in its own
// pixels around a persistent image of the inside. A handler's paints go into the pixels at
// once; the canvas gets the changed rectangle once the handler has returned.

#include "backends/web/web_control.h"
#include "backends/web/web_picture.h"
#include "platform/controls.h"

namespace webui {

class WebPictureBox final : public WebControl<platform::PictureBox>, public Presentable {
public:
    WebPictureBox(int parent, int inset);

    void SetBorderStyle(platform::BorderStyle style) override;
    void SetBackColor(platform::Color color) override { back_ = ToRgba(color); }
    void SetScaleMode(platform::ScaleMode mode) override { scale_ = mode; }
    void SetAutoRedraw(bool) override {}  // every surface keeps its image
    void SetAutoSize(bool on) override;

    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override;

    void Cls() override;
    void PaintPicture(const platform::Picture& picture, float x, float y) override;

    void OnMouse(bool down, std::int16_t button, std::int16_t shift, double x, double y) override;
    void Present() override;

    int BorderPx() const { return sunken_ ? SunkenBorderPx : 0; }
    // For the tests of the backend: the box's pixels, border included.
    const Pixels& Image() const { return pixels_; }

protected:
    void Placed() override;
    void Shown() override;

private:
    int ToPixels(float v) const;
    float FromPixels(double px) const;
    void Paint(const Pixels& picture, int x, int y);
    void DrawBorder();
    void FitPicture();
    void Changed(int x, int y, int w, int h);

    Pixels pixels_;
    platform::Picture picture_;
    platform::ScaleMode scale_ = platform::ScaleMode::Twips;
    std::uint32_t back_;
    bool sunken_ = true;
    bool autoSize_ = false;
    // The rectangle changed since the page last got it; empty when w is 0.
    int changedX_ = 0, changedY_ = 0, changedW_ = 0, changedH_ = 0;
};

}  // namespace webui
