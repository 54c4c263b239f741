#include "backends/web/web_picture_box.h"

#include <algorithm>

namespace webui {

WebPictureBox::WebPictureBox(int parent, int inset)
    : WebControl(VERMO_CANVAS, parent, inset), back_(ToRgba(platform::DefaultBackColor)) {}

void WebPictureBox::SetBorderStyle(platform::BorderStyle style) {
    sunken_ = style == platform::BorderStyle::FixedSingle;
    FitPicture();
    DrawBorder();
}

void WebPictureBox::SetAutoSize(bool on) {
    autoSize_ = on;
    FitPicture();
}

void WebPictureBox::SetPicture(const platform::Picture& picture) {
    picture_ = picture;
    FitPicture();
    if (const Pixels* p = PixelsOf(picture_)) Paint(*p, 0, 0);
}

void WebPictureBox::FitPicture() {
    if (!autoSize_ || !picture_) return;
    const int border = 2 * BorderPx();
    SizeTo(picture_.WidthPx() + border, picture_.HeightPx() + border);
}

// The pixels take the box's size, keeping what was painted; new room shows the back colour.
void WebPictureBox::Placed() {
    const int w = WidthPx(), h = HeightPx();
    if (w == pixels_.width && h == pixels_.height) return;
    Pixels grown(w, h, back_);
    const int b = BorderPx();
    grown.Copy(pixels_, 0, 0, b, b, w - 2 * b, h - 2 * b);
    pixels_ = std::move(grown);
    DrawBorder();
}

void WebPictureBox::Shown() {
    if (Visible()) Changed(0, 0, pixels_.width, pixels_.height);
}

// The classic sunken edge: shadow and dark shadow above and left, highlight and light below
// and right.
void WebPictureBox::DrawBorder() {
    const int w = pixels_.width, h = pixels_.height;
    if (sunken_ && w > 0 && h > 0) {
        const std::uint32_t shadow = ToRgba({0xACA899}), darkShadow = ToRgba({0x716F64});
        const std::uint32_t highlight = ToRgba({0xFFFFFF}), light = ToRgba({0xF1EFE2});
        pixels_.Fill(0, 0, w - 1, 1, shadow);
        pixels_.Fill(0, 0, 1, h - 1, shadow);
        pixels_.Fill(1, 1, w - 3, 1, darkShadow);
        pixels_.Fill(1, 1, 1, h - 3, darkShadow);
        pixels_.Fill(0, h - 1, w, 1, highlight);
        pixels_.Fill(w - 1, 0, 1, h, highlight);
        pixels_.Fill(1, h - 2, w - 2, 1, light);
        pixels_.Fill(w - 2, 1, 1, h - 2, light);
    }
    Changed(0, 0, w, h);
}

void WebPictureBox::Cls() {
    const int b = BorderPx();
    pixels_.Fill(b, b, pixels_.width - 2 * b, pixels_.height - 2 * b, back_);
    Changed(0, 0, pixels_.width, pixels_.height);
    // The surface's own picture is its background and survives a clear.
    if (const Pixels* p = PixelsOf(picture_)) Paint(*p, 0, 0);
}

int WebPictureBox::ToPixels(float v) const {
    const double px = scale_ == platform::ScaleMode::Pixels ? v : v / platform::TwipsPerPixel;
    // Half away from zero, as lround, without its library call: this runs once per cell painted.
    return px < 0 ? -static_cast<int>(0.5 - px) : static_cast<int>(px + 0.5);
}

float WebPictureBox::FromPixels(double px) const {
    return static_cast<float>(scale_ == platform::ScaleMode::Pixels ? px : platform::PixelsToTwips(px));
}

void WebPictureBox::PaintPicture(const platform::Picture& picture, float x, float y) {
    if (const Pixels* p = PixelsOf(picture)) Paint(*p, ToPixels(x), ToPixels(y));
}

void WebPictureBox::Paint(const Pixels& picture, int x, int y) {
    const int b = BorderPx();
    pixels_.Copy(picture, x + b, y + b, b, b, pixels_.width - 2 * b, pixels_.height - 2 * b);
    Changed(x + b, y + b, picture.width, picture.height);
}

void WebPictureBox::Changed(int x, int y, int w, int h) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(pixels_.width, x + w), y1 = std::min(pixels_.height, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    if (changedW_ == 0) {
        changedX_ = x0, changedY_ = y0, changedW_ = x1 - x0, changedH_ = y1 - y0;
    } else {
        const int cx1 = std::max(changedX_ + changedW_, x1), cy1 = std::max(changedY_ + changedH_, y1);
        changedX_ = std::min(changedX_, x0), changedY_ = std::min(changedY_, y0);
        changedW_ = cx1 - changedX_, changedH_ = cy1 - changedY_;
    }
    if (Visible()) AskPresent();
}

void WebPictureBox::Present() {
    if (changedW_ == 0 || !Visible()) return;
    vermo_canvas_present(Id(), pixels_.Bytes(), pixels_.width, pixels_.height, changedX_, changedY_, changedW_,
                         changedH_);
    changedW_ = changedH_ = 0;
}

void WebPictureBox::OnMouse(bool down, std::int16_t button, std::int16_t shift, double x, double y) {
    const auto& handler = down ? MouseDown : MouseUp;
    if (!handler || ProgramEnded()) return;
    // The page measures from the canvas's corner, the game from the inside's.
    handler(button, shift, FromPixels(x - BorderPx()), FromPixels(y - BorderPx()));
}

}  // namespace webui
