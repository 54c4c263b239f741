#pragma once
// A picture surface: one canvas holding the whole box, its sunken border drawn in its own
// pixels around a persistent image of the inside. A handler's paints go into the pixels at
// once; the canvas gets the changed rectangle once the handler has returned.

#include <vector>

#include "backends/web/web_control.h"
#include "backends/web/web_picture.h"
#include "platform/surface_base.h"

namespace webui {

class WebPictureBox final : public WebControl<platform::SurfaceBase>, public Presentable {
public:
    WebPictureBox(int parent, int inset);

    void SetBackColor(platform::Color color) override { back_ = ToRgba(color); }

    void OnMouse(bool down, int button, int shift, double x, double y) override;
    void OnTouchPress(int button, double x, double y) override;
    void OnTouchCancel() override;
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
    // Before a paint: what it is about to cover, while a touch's press may yet be taken back.
    void Keep(int x, int y, int w, int h);

    // What the handlers of a pending touch press painted over, oldest first. Any other paint
    // (a new game from the keyboard, a new size) makes the press final: nothing to restore.
    struct Covered {
        int x, y;
        Pixels under;
    };
    std::vector<Covered> covered_;
    bool inTouch_ = false;    // a touch press's handler runs
    bool undoable_ = false;   // covered_ holds all that the pending press painted

    Pixels pixels_;
    std::uint32_t back_;
    // The rectangle changed since the page last got it; empty when w is 0.
    int changedX_ = 0, changedY_ = 0, changedW_ = 0, changedH_ = 0;
};

}  // namespace webui
