/*
 * Shows a picture on a canvas resized to fit it: setting one asks for a present, Present sends all
 * its pixels while visible, and mouse clicks fire Click.
 */
#include "backends/web/web_image.h"

namespace webui {

void WebImage::SetPicture(const platform::Picture& picture) {
    picture_ = picture;
    SizeTo(picture_.WidthPx(), picture_.HeightPx());
    AskPresent();
}

void WebImage::Present() {
    const Pixels* p = PixelsOf(picture_);
    if (p == nullptr || !Visible()) return;
    vermo_canvas_present(Id(), p->Bytes(), p->width, p->height, 0, 0, p->width, p->height);
}

void WebImage::OnMouse(bool down, int button, int, double x, double y) {
    if (Clicked(down, button, x, y)) platform::Fire(Click);
}

}  // namespace webui
