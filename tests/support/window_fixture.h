#pragma once
// The game started as the player starts it, on the in-memory backend, for tests of the windows
// its menu opens.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/mdlFunctions.h"
#include "backends/memory/memory_system.h"
#include "tests/support/bytes.h"
#include "ui/frmMine.h"

namespace testsupport {

// A control at the given place and outer size, in twips.
inline void ExpectPlaced(const platform::Control& c, double left, double top, double width, double height) {
    EXPECT_EQ(c.Left(), left);
    EXPECT_EQ(c.Top(), top);
    EXPECT_EQ(c.Width(), width);
    EXPECT_EQ(c.Height(), height);
}

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        mdlFunctions::ResetRecord();
        sys.UseSeededRnd(31122002);
    }
    ~WindowTest() override {
        window.reset();
        mdlFunctions::ResetRecord();
    }

    // Starts the game; the best times come from a records file holding `times`, when given.
    void Start(std::initializer_list<std::int16_t> times = {}) {
        if (times.size() > 0) sys.SetFile(sys.appPath + "/Program.dat", Le16(times));
        window = std::make_unique<forms::frmMine>();
        window->Show();
    }

    TestForm& Main() { return As(window->Form()); }

    // The form shown modally inside `open`, inspected by `whileOpen`, which also closes it.
    void WhileModal(const std::function<void(TestForm&)>& whileOpen, const std::function<void()>& open) {
        sys.OnModal(whileOpen);
        open();
        EXPECT_EQ(sys.PendingModals(), 0u) << "no window was shown modally";
    }

    TestSystem sys;
    std::unique_ptr<forms::frmMine> window;
};

}  // namespace testsupport
