#pragma once
// What the best players window and the custom level dialog share: their Arial italic, and the
// label each uses in place of an OK button.

#include "platform/controls.h"

namespace forms {

inline const platform::Font DIALOG_FONT{"Arial", 14.25, true, false};

// "&OK" in light pink, centred in a single-line frame, over whatever lies behind it. The
// window sets its Click.
inline platform::Label& AddOkLabel(platform::Form& form, double left, double top) {
    platform::Label& label = form.AddLabel();
    label.Move(left, top, 1200, 405);
    label.SetCaption("&OK");
    label.SetForeColor(platform::Color{0xFFC0C0});
    label.SetAlignment(platform::Alignment::Center);
    label.SetBorderStyle(platform::BorderStyle::FixedSingle);
    label.SetTransparent(true);
    label.SetFont(DIALOG_FONT);
    return label;
}

}  // namespace forms
