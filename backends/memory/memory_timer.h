#pragma once
// The shared timer over a rhythm the test gives by hand. Starts() tells how often the rhythm
// began anew.

#include "platform/tick_timer.h"

namespace testsupport {

class TestTimer final : public platform::TickTimer {
public:
    TestTimer();
    // --- for tests ---
    // One interval passes: runs Tick when running. False when the timer was off.
    bool Fire();
};

}  // namespace testsupport
