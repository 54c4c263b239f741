#include "backends/web/web_label.h"

namespace webui {

void WebLabel::Redraw() {
    const platform::Font& font = FontSet();
    vermo_label_caption(Id(), Caption().c_str());
    vermo_label_style(Id(), ForeColor().rgb, font.family.c_str(), font.pointSize, font.italic, font.bold, Centred(),
                      Bordered(), Transparent());
}

// The page lays the text out: measured there, in the label's own font.
platform::PixelSize WebLabel::TextSizePx() const {
    const_cast<WebLabel*>(this)->Redraw();
    int w = 0, h = 0;
    vermo_label_measure(Id(), &w, &h);
    return {w, h};
}

void WebLabel::OnMouse(bool down, int button, int, double x, double y) {
    if (Clicked(down, button, x, y)) platform::Fire(Click);
}

}  // namespace webui
