#pragma once
// An image holder: a canvas of its picture's size showing the picture.

#include "backends/web/web_control.h"
#include "backends/web/web_picture.h"
#include "platform/controls.h"

namespace webui {

class WebImage final : public WebControl<platform::PlacedControl<platform::Image>>, public Presentable {
public:
    WebImage(int parent, int inset) : WebControl(VERMO_CANVAS, parent, inset) {}

    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override;

    void OnMouse(bool down, int button, int shift, double x, double y) override;
    // A tool's press of the face runs the same Click as the player's.
    void OnPress() override {
        if (AccessibleRole() == platform::Role::PushButton) platform::Fire(Click);
    }
    void Present() override;

protected:
    void Shown(bool visible) override {
        WebControl::Shown(visible);
        AskPresent();
    }

private:
    platform::Picture picture_;
};

}  // namespace webui
