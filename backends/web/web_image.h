#pragma once
// An image holder: a canvas of its picture's size showing the picture.

#include "backends/web/web_control.h"
#include "backends/web/web_picture.h"
#include "platform/controls.h"

namespace webui {

class WebImage final : public WebControl<platform::Image>, public Presentable {
public:
    WebImage(int parent, int inset) : WebControl(VERMO_CANVAS, parent, inset) {}

    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override;

    void OnMouse(bool down, std::int16_t button, std::int16_t shift, double x, double y) override;
    void Present() override;

protected:
    void Shown() override { AskPresent(); }

private:
    platform::Picture picture_;
};

}  // namespace webui
