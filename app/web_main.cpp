// Starts the game in a browser: the web backend and the main window. The page calls
// vermo_start once its script is ready; from then on the page's events drive the game.
//
// A page can be closed or discarded by the browser without any event, so a new best time is
// saved the moment it is set, and the times are saved again whenever the page is hidden.

#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>

#include "backends/web/web_system.h"
#include "backends/web/web_units.h"
#include "core/mdlFunctions.h"
#include "platform/system.h"
#include "ui/frmMine.h"

namespace {

namespace m = mdlFunctions;

std::array<std::int16_t, 3> Held() { return {m::arrRecords(1), m::arrRecords(2), m::arrRecords(3)}; }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void vermo_start() {
    // They live as long as the page: the page's events reach them after this returns.
    static webui::WebSystem system;
    platform::SetSystem(&system);
    static std::array<std::int16_t, 3> saved{};
    system.Settled = [] {
        if (Held() == saved) return;
        saved = Held();
        m::SaveRecords();
    };
    system.Hidden = [] { m::SaveRecords(); };
    static forms::frmMine window;
    saved = Held();
    window.Show();
    webui::PresentAll();
}
