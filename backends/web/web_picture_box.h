#pragma once
// A picture surface: one canvas holding the whole box, its sunken border drawn in its own
// pixels around a persistent image of the inside. A handler's paints go into the pixels at
// once; the canvas gets the changed rectangle once the handler has returned.

#include "backends/web/web_control.h"
#include "backends/web/web_picture.h"
#include "platform/surface_base.h"

namespace webui {

class WebPictureBox final : public WebControl<platform::SurfaceBase>, public Presentable {
public:
    WebPictureBox(int parent, int inset);

    void SetBackColor(platform::Color color) override { back_ = ToRgba(color); }

    void OnMouse(bool down, int button, int shift, double x, double y) override;
    void Present() override;

protected:
    void Placed() override;
    void Shown(bool visible) override;
    void BorderChanged() override;
    void ClearImage() override;
    void PaintPx(const platform::Picture& picture, int x, int y) override;

private:
    void DrawBorder();
    void Changed(int x, int y, int w, int h);

    Pixels pixels_;
    std::uint32_t back_;
    // The rectangle changed since the page last got it; empty when w is 0.
    int changedX_ = 0, changedY_ = 0, changedW_ = 0, changedH_ = 0;
};

}  // namespace webui
