#pragma once
// A label: a text element of the page over its form, in the form's font unless it has its own.

#include "backends/web/web_control.h"
#include "platform/controls.h"

namespace webui {

class WebLabel final : public WebControl<platform::Label> {
public:
    explicit WebLabel(int form) : WebControl(VERMO_LABEL, form, 0) { Style(); }

    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetForeColor(platform::Color color) override { colour_ = color; Style(); }
    void SetFont(const platform::Font& font) override { font_ = font; Style(); }
    void SetAlignment(platform::Alignment alignment) override { alignment_ = alignment; Style(); }
    void SetBorderStyle(platform::BorderStyle style) override { border_ = style; Style(); }
    void SetTransparent(bool transparent) override { transparent_ = transparent; Style(); }
    void SetAutoSize(bool on) override { autoSize_ = on; Style(); }

    void OnMouse(bool down, std::int16_t button, std::int16_t shift, double x, double y) override;

private:
    void Style();

    std::string caption_;
    platform::Color colour_{0x000000};
    platform::Font font_;
    platform::Alignment alignment_ = platform::Alignment::Left;
    platform::BorderStyle border_ = platform::BorderStyle::None;
    bool transparent_ = false;
    bool autoSize_ = false;
};

}  // namespace webui
