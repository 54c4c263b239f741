#include "backends/web/web_label.h"

namespace webui {

void WebLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    vermo_label_caption(Id(), caption_.c_str());
}

void WebLabel::Style() {
    vermo_label_style(Id(), colour_.rgb, font_.family.c_str(), font_.pointSize, font_.italic, font_.bold,
                      alignment_ == platform::Alignment::Center, border_ == platform::BorderStyle::FixedSingle,
                      transparent_, autoSize_);
}

void WebLabel::OnMouse(bool down, std::int16_t button, std::int16_t, double x, double y) {
    if (IsClick(down, button, x, y)) Fire(Click);
}

}  // namespace webui
