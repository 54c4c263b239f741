// The control layer's contract on the in-memory backend.

#include "backends/memory/memory_system.h"
#include "tests/platform/control_layer_contract.h"

namespace {

using testsupport::As;

// Stands in for the player by calling the test doubles behind the controls directly; As() gives
// the double for a control.
class MemoryDriver {
public:
    // Being non-null, this text makes the exclusive-lock case skip and is printed as its reason.
    static constexpr const char* kCannotLock =
        "the in-memory files take no locks from each other: another copy of the program and its lock "
        "are what a test scripts (HoldLock, onLock)";
    static constexpr const char* kCannotPlace = nullptr;

    std::string Folder() { return sys_.appPath; }

    void Press(platform::PictureBox& box, std::int16_t button, std::int16_t shift, int x, int y) {
        // Pixels become the surface's own scale: (3, 4) stays as it is in pixels but is (45, 60)
        // on a twips surface.
        As(box).Press(button, Unit(box) * x, Unit(box) * y, shift);
    }
    void Release(platform::PictureBox& box, std::int16_t button, std::int16_t shift, int x, int y) {
        As(box).Release(button, Unit(box) * x, Unit(box) * y, shift);
    }
    void Click(platform::Image& image, std::int16_t button, bool releaseOver) { As(image).ClickIt(button, releaseOver); }
    void Click(platform::Label& label, std::int16_t button, bool releaseOver) { As(label).ClickIt(button, releaseOver); }
    bool Shows(platform::PictureBox& box, const platform::Picture& picture, int x, int y) {
        // Samples the middle of the pixel, clear of picture edges, and compares picture names
        // rather than colours.
        return As(box).TopAt(Unit(box) * (x + 0.5), Unit(box) * (y + 0.5)) == picture.Name();
    }
    void Elapse(platform::Timer& timer) { As(timer).Fire(); }
    void ElapseQueued(platform::Timer& timer, const std::function<void()>& meanwhile) {
        // The rhythm gave its tick before `meanwhile` ran: it comes whatever happens meanwhile.
        const bool due = As(timer).Source().Active();
        meanwhile();
        // Asking Active() only now would lose the tick when `meanwhile` disabled the timer, and
        // the contract wants that tick delivered and ignored.
        if (due) As(timer).Source().Fired();
    }
    int Starts(platform::Timer& timer) { return As(timer).Starts(); }
    void Tab(platform::Form& form) { As(form).Tab(); }
    bool HasFocus(platform::TextBox& box) { return As(box).HasFocus(); }
    void CloseNextModalForm(std::function<void()> whileOpen) {
        sys_.OnModal([whileOpen = std::move(whileOpen)](testsupport::TestForm& form) {
            whileOpen();
            // `whileOpen` may already have unloaded the form, which then has no close box to
            // press.
            if (form.IsLoaded()) form.CloseBox();
        });
    }
    void CloseNextMessageBox(std::function<void()> whileOpen) {
        sys_.onMsgBox = [whileOpen = std::move(whileOpen)](const testsupport::Message&) { whileOpen(); };
    }

private:
    static float Unit(platform::PictureBox& box) {
        return As(box).scaleMode == platform::ScaleMode::Pixels ? 1.0f : static_cast<float>(platform::TwipsPerPixel);
    }

    // The fixture declares its driver before its form, so this system exists before the form is
    // made and outlives it.
    testsupport::TestSystem sys_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, ControlLayerContract, MemoryDriver);
}  // namespace contract
