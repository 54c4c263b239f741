#pragma once
// A control as a page element: the shared geometry in twips, placed on whole pixels.

#include <cstdint>

#include "backends/web/web_page.h"
#include "backends/web/web_units.h"
#include "platform/events.h"
#include "platform/placed_control.h"

namespace webui {

// Base: the shared control it makes real, a PlacedControl of the game's kind of control.
template <class Base>
class WebControl : public Base, public Receiver {
public:
    // parent: the form's or the picture box's element id; inset: where the parent's inside starts.
    WebControl(int kind, int parent, int inset) { vermo_element_new(Id(), kind, parent, inset); }
    ~WebControl() override { vermo_element_remove(Id()); }

protected:
    void Place() override {
        const platform::PixelRect at = this->PlacePx();
        vermo_element_place(Id(), at.left, at.top, at.width, at.height);
        Placed();
    }
    void Shown(bool visible) override { vermo_element_visible(Id(), visible ? 1 : 0); }
    // After every change of geometry.
    virtual void Placed() {}

    void AccessibleChanged(platform::AccessibleProperty) override { TellAria(*this, Id()); }

    // A click of the page's mouse: down and up, the release at (x, y) from the corner.
    bool Clicked(bool down, int button, double x, double y) {
        if (down) {
            pressed_ = true;
            return false;
        }
        const platform::PixelRect at = this->PlacePx();
        const bool over = x >= 0 && y >= 0 && x < at.width && y < at.height;
        const bool click = platform::IsClick(static_cast<std::int16_t>(button), pressed_, over);
        pressed_ = false;
        return click;
    }
    void OnTouchCancel() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace webui
