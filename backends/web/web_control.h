#pragma once
// The geometry every control shares: kept in twips as the game set it, placed on whole pixels
// as a page element.

#include <algorithm>

#include "backends/web/web_page.h"
#include "backends/web/web_units.h"
#include "platform/controls.h"

namespace webui {

template <class Base>
class WebControl : public Base, public Receiver {
public:
    // parent: the form's or the picture box's element id; inset: where the parent's inside starts.
    WebControl(int kind, int parent, int inset) { vermo_element_new(Id(), kind, parent, inset); }
    ~WebControl() override { vermo_element_remove(Id()); }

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
        vermo_element_visible(Id(), visible ? 1 : 0);
        Shown();
    }

protected:
    int WidthPx() const { return std::max(0, Px(width_)); }
    int HeightPx() const { return std::max(0, Px(height_)); }

    // Each edge is rounded on its own, as the classic platform placed controls.
    void Place() {
        vermo_element_place(Id(), Px(left_), Px(top_), WidthPx(), HeightPx());
        Placed();
    }
    // After every change of geometry, and after the control is shown or hidden.
    virtual void Placed() {}
    virtual void Shown() {}

    // A size the control takes from its content, in pixels.
    void SizeTo(int widthPx, int heightPx) {
        width_ = platform::PixelsToTwips(widthPx);
        height_ = platform::PixelsToTwips(heightPx);
        Place();
    }

    // A click: the left button released over the control it was pressed on.
    bool IsClick(bool down, std::int16_t button, double x, double y) {
        if (down) {
            pressed_ = button == platform::vbLeftButton;
            return false;
        }
        const bool click = pressed_ && button == platform::vbLeftButton && x >= 0 && y >= 0 && x < WidthPx() &&
                           y < HeightPx();
        pressed_ = false;
        return click;
    }

private:
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    bool visible_ = true;
    bool pressed_ = false;
};

}  // namespace webui
