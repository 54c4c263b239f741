#include "backends/web/web_picture_box.h"

#include <algorithm>

namespace webui {

WebPictureBox::WebPictureBox(int parent, int inset)
    : WebControl(VERMO_CANVAS, parent, inset), back_(ToRgba(platform::DefaultBackColor)) {}

// The pixels take the box's size, keeping what was painted inside; new room, the old border's
// place included, shows the back colour, and the border is drawn where it now stands.
void WebPictureBox::Placed() {
    const platform::PixelRect at = PlacePx();
    if (at.width == pixels_.width && at.height == pixels_.height) return;
    Keep(0, 0, 0, 0);
    Pixels grown(at.width, at.height, back_);
    const int b = BorderPx();
    const int keptW = std::max(0, std::min(at.width, pixels_.width) - 2 * b);
    const int keptH = std::max(0, std::min(at.height, pixels_.height) - 2 * b);
    platform::KeepWhatWasPainted(grown.View(), pixels_.View(), back_, {b, b, keptW, keptH});
    pixels_ = std::move(grown);
    DrawBorder();
}

void WebPictureBox::Shown(bool visible) {
    WebControl::Shown(visible);
    if (visible) Changed(0, 0, pixels_.width, pixels_.height);
}

void WebPictureBox::BorderChanged() { DrawBorder(); }

void WebPictureBox::DrawBorder() {
    const int w = pixels_.width, h = pixels_.height;
    Keep(0, 0, 0, 0);
    if (BorderPx() > 0 && w > 0 && h > 0)
        for (const platform::EdgeFill& f : platform::SunkenEdge(w, h)) pixels_.Fill(f.x, f.y, f.width, f.height, ToRgba(f.colour));
    Changed(0, 0, w, h);
}

void WebPictureBox::ClearImage() {
    Keep(0, 0, 0, 0);
    const int b = BorderPx();
    pixels_.Fill(b, b, pixels_.width - 2 * b, pixels_.height - 2 * b, back_);
    Changed(0, 0, pixels_.width, pixels_.height);
}

void WebPictureBox::PaintPx(const platform::Picture& picture, int x, int y) {
    const Pixels* p = PixelsOf(picture);
    if (p == nullptr) return;
    const int b = BorderPx();
    Keep(x + b, y + b, p->width, p->height);
    pixels_.Copy(*p, x + b, y + b, {b, b, pixels_.width - 2 * b, pixels_.height - 2 * b});
    Changed(x + b, y + b, p->width, p->height);
}

void WebPictureBox::Keep(int x, int y, int w, int h) {
    if (!undoable_) return;
    if (!inTouch_) {
        undoable_ = false;
        covered_.clear();
        return;
    }
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(pixels_.width, x + w), y1 = std::min(pixels_.height, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    Covered c{x0, y0, Pixels(x1 - x0, y1 - y0, 0)};
    c.under.Copy(pixels_, -x0, -y0, {0, 0, c.under.width, c.under.height});
    covered_.push_back(std::move(c));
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

// The page measures from the canvas's corner, the game from the inside's.
void WebPictureBox::OnMouse(bool down, int button, int shift, double x, double y) {
    Mouse(down, static_cast<std::int16_t>(button), static_cast<std::int16_t>(shift), x - BorderPx(), y - BorderPx());
    if (!down) {
        undoable_ = false;
        covered_.clear();
    }
}

// The hold's second press (the right button after the left) adds to what the first painted.
void WebPictureBox::OnTouchPress(int button, double x, double y) {
    if (!undoable_) covered_.clear();
    undoable_ = inTouch_ = true;
    OnMouse(true, button, 0, x, y);
    inTouch_ = false;
}

// The game's press is left as it was: its next press of the button starts afresh.
void WebPictureBox::OnTouchCancel() {
    if (!undoable_) return;
    undoable_ = false;
    for (auto c = covered_.rbegin(); c != covered_.rend(); ++c) {
        pixels_.Copy(c->under, c->x, c->y, {0, 0, pixels_.width, pixels_.height});
        Changed(c->x, c->y, c->under.width, c->under.height);
    }
    covered_.clear();
}

}  // namespace webui
