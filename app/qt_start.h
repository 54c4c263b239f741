#pragma once
// The start of the game on Qt, shared by the program and the tests' harness of the real start.

#include <functional>
#include <memory>

#include "platform/system.h"
#include "ui/frmMine.h"

namespace app {

struct QtStart {
    // The system the game runs on, made once the application object exists; the Qt system
    // when not given.
    std::function<std::unique_ptr<platform::System>()> system;
    // Runs once the main window is shown, before any event is handled.
    std::function<void(forms::frmMine&)> shown;
};

// Runs the game until it ends and returns the program's exit status.
int RunQtGame(int& argc, char** argv, const QtStart& start = {});

}  // namespace app
