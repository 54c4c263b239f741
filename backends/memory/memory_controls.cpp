// The small controls' behaviour: clicks as the player makes them, the text box's focus and
// typing, and the timer's hand-given rhythm.

#include "backends/memory/memory_form.h"
#include "backends/memory/memory_image.h"
#include "backends/memory/memory_label.h"
#include "backends/memory/memory_menu_item.h"
#include "backends/memory/memory_text_box.h"
#include "backends/memory/memory_timer.h"
#include "platform/events.h"

#include <memory>

namespace testsupport {

namespace {

// Runs a handler as an event would; false when nothing handles it (or the program has ended).
bool Run(const std::function<void()>& handler) {
    if (!handler || platform::ProgramEnded()) return false;
    handler();
    return true;
}

// A rhythm the test gives by hand, one Fire at a time.
class HandTicks final : public platform::TickSource {
public:
    void Start(int) override { active_ = true; }
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }

private:
    bool active_ = false;
};

}  // namespace

bool TestImage::ClickIt(std::int16_t button, bool releasedOver) {
    return platform::IsClick(button, true, releasedOver) && Run(Click);
}
bool TestLabel::ClickIt(std::int16_t button, bool releasedOver) {
    return platform::IsClick(button, true, releasedOver) && Run(Click);
}
bool TestMenuItem::ClickIt() { return Run(Click); }

void TestTextBox::SetFocus() {
    // The box the focus leaves loses its selection.
    if (TestTextBox* was = form_.Focused(); was != nullptr && was != this) was->allSelected_ = false;
    form_.SetFocused(this);
    allSelected_ = true;
}

void TestTextBox::Keys(const std::string& keys) { SetText(allSelected_ ? keys : text_ + keys); }
bool TestTextBox::HasFocus() const { return form_.Focused() == this; }

TestTimer::TestTimer() : TickTimer(std::make_unique<HandTicks>()) {}

bool TestTimer::Fire() {
    if (!Source().Active()) return false;
    Source().Fired();
    return true;
}

}  // namespace testsupport
