#pragma once
// A label: a text element of the page over its form, in the form's font unless it has its own.

#include "backends/web/web_control.h"
#include "platform/label_base.h"

namespace webui {

class WebLabel final : public WebControl<platform::LabelBase> {
public:
    explicit WebLabel(int form) : WebControl(VERMO_LABEL, form, 0) { Redraw(); }

    void OnMouse(bool down, int button, int shift, double x, double y) override;

protected:
    void Redraw() override;
    platform::PixelSize TextSizePx() const override;
};

}  // namespace webui
