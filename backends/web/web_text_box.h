#pragma once
// A single-line text box: an <input> of the page; Tab follows the order of creation, which is
// the page's own order of its elements.

#include <cstdlib>

#include "backends/web/web_control.h"
#include "platform/controls.h"

namespace webui {

class WebTextBox final : public WebControl<platform::PlacedControl<platform::TextBox>> {
public:
    explicit WebTextBox(int form) : WebControl(VERMO_TEXTBOX, form, 0) {}

    std::string Text() const override {
        char* text = vermo_textbox_text(Id());
        std::string copy = text ? text : "";
        std::free(text);
        return copy;
    }
    void SetText(const std::string& text) override { vermo_textbox_set(Id(), text.c_str()); }
    void SetFocus() override { vermo_textbox_focus(Id()); }
};

}  // namespace webui
