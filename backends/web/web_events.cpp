// The page's events, as the wasm exports them: each reaches the object of its element id, and
// what the handler painted goes to the page once it has returned.

#include <emscripten/emscripten.h>

#include "backends/web/web_page.h"
#include "backends/web/web_system.h"
#include "backends/web/web_units.h"
#include "platform/events.h"
#include "platform/form_base.h"
#include "platform/system.h"

namespace {

// Page events come in through the exported functions, which go through Deliver to find the
// receiver by id, run its handler and then settle. Settling runs the Settled hook before
// PresentAll, so anything the hook paints goes out in the same pass; once the program has ended
// only the presenting remains. Grid and placement queries and the hide event skip this step.
void Settle() {
    auto& system = static_cast<webui::WebSystem&>(platform::Sys());
    if (system.Settled && !platform::ProgramEnded()) system.Settled();
    webui::PresentAll();
}

template <class Event>
void Deliver(int id, Event event) {
    // An id with no receiver drops the event, but the page is still settled.
    if (webui::Receiver* receiver = webui::Receiver::Find(id)) event(*receiver);
    // A handler that opens a modal form gets here only after that form closes, which is why
    // WebForm::ShowModal presents before it waits.
    Settle();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vermo_on_mouse(int id, int down, int button, int shift, double x, double y) {
    Deliver(id, [&](webui::Receiver& r) {
        r.OnMouse(down != 0, button, shift, x, y);
    });
}

EMSCRIPTEN_KEEPALIVE void vermo_on_touch(int id, int down, int button, double x, double y) {
    Deliver(id, [&](webui::Receiver& r) {
        // Only the press is special to touch; its release takes the mouse path, with no shift
        // keys.
        if (down != 0) r.OnTouchPress(button, x, y);
        else r.OnMouse(false, button, 0, x, y);
    });
}

EMSCRIPTEN_KEEPALIVE void vermo_on_touch_cancel(int id) {
    Deliver(id, [](webui::Receiver& r) { r.OnTouchCancel(); });
}

EMSCRIPTEN_KEEPALIVE void vermo_on_menu(int id) {
    Deliver(id, [](webui::Receiver& r) { r.OnMenu(); });
}

// For a WebForm this unloads it, and hiding it ends a modal wait.
EMSCRIPTEN_KEEPALIVE void vermo_on_close(int form) {
    Deliver(form, [](webui::Receiver& r) { r.OnClose(); });
}

EMSCRIPTEN_KEEPALIVE void vermo_on_tick(int id) {
    Deliver(id, [](webui::Receiver& r) { r.OnTick(); });
}

EMSCRIPTEN_KEEPALIVE void vermo_on_press(int id) {
    Deliver(id, [](webui::Receiver& r) { r.OnPress(); });
}

EMSCRIPTEN_KEEPALIVE void vermo_on_idle(int id) {
    Deliver(id, [](webui::Receiver& r) { r.OnIdle(); });
}

EMSCRIPTEN_KEEPALIVE const char* vermo_grid_cells(int id, int firstColumn, int firstRow, int lastColumn, int lastRow) {
    webui::Receiver* receiver = webui::Receiver::Find(id);
    return receiver ? receiver->OnCells(firstColumn, firstRow, lastColumn, lastRow) : "";
}

EMSCRIPTEN_KEEPALIVE int vermo_centred_along(int ownerAt, int ownerLength, int length, int room) {
    return platform::CentredAlong(ownerAt, ownerLength, length, 0, room);
}

// The room starts at 0, the page's corner.
EMSCRIPTEN_KEEPALIVE int vermo_kept_within(int at, int length, int room) {
    return static_cast<int>(platform::KeptWithin(at, length, 0, room));
}

// Calls the hook directly, with no Settled and no presenting.
EMSCRIPTEN_KEEPALIVE void vermo_on_hide() {
    auto& system = static_cast<webui::WebSystem&>(platform::Sys());
    if (system.Hidden && !platform::ProgramEnded()) system.Hidden();
}

}  // extern "C"
