#pragma once
// A label in memory, on the labels' shared base. It measures no text: AutoSize keeps the size
// the game gave it.

#include <cstdint>
#include <string>

#include "backends/memory/memory_control.h"
#include "platform/label_base.h"

namespace testsupport {

class TestLabel final : public TestControl<platform::LabelBase> {
public:
    // What the game set, as the tests read it back.
    void SetAlignment(platform::Alignment a) override {
        alignment = a;
        LabelBase::SetAlignment(a);
    }
    void SetBorderStyle(platform::BorderStyle style) override {
        borderStyle = style;
        LabelBase::SetBorderStyle(style);
    }
    // Recorded only: with no text to measure, the label keeps its geometry exactly as set.
    void SetAutoSize(bool on) override { autoSize = on; }

    // --- for tests ---
    bool ClickIt() { return ClickIt(platform::vbLeftButton, true); }
    // The player presses `button` on the label and releases it over it or away from it.
    bool ClickIt(std::int16_t button, bool releasedOver);

    platform::Alignment alignment = platform::Alignment::Left;
    platform::BorderStyle borderStyle = platform::BorderStyle::None;
    bool autoSize = false;

protected:
    void Redraw() override {}
    platform::PixelSize TextSizePx() const override { return {PlacePx().width, PlacePx().height}; }  // never asked
};

}  // namespace testsupport
