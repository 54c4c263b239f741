/*
 * Gives page elements their ids and finds the object behind an id, gathers surfaces waiting to be
 * shown, and passes a control's role and texts to the page. Receivers enter and leave the id table
 * with their own lifetime; surfaces queue themselves until PresentAll empties the queue.
 */
#include "backends/web/web_units.h"

#include "backends/web/web_page.h"
#include "platform/controls.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace webui {

namespace {
// Counts up and is never reused, so an event arriving late for a destroyed receiver finds null,
// not a newer object.
int lastId = 0;
std::unordered_map<int, Receiver*>& Receivers() {
    static std::unordered_map<int, Receiver*> receivers;
    return receivers;
}
std::vector<Presentable*>& Asked() {
    static std::vector<Presentable*> asked;
    return asked;
}
}  // namespace

Receiver::Receiver() : id_(++lastId) { Receivers()[id_] = this; }
Receiver::~Receiver() { Receivers().erase(id_); }

Receiver* Receiver::Find(int id) {
    const auto found = Receivers().find(id);
    return found == Receivers().end() ? nullptr : found->second;
}

// A surface destroyed while still queued would leave PresentAll a dangling pointer.
Presentable::~Presentable() { std::erase(Asked(), this); }

// Asking three times before PresentAll still gives one Present.
void Presentable::AskPresent() {
    if (std::find(Asked().begin(), Asked().end(), this) == Asked().end()) Asked().push_back(this);
}

// The queue is emptied first, so a surface that asks again during Present waits for the next call
// instead of changing the list being walked.
void PresentAll() {
    std::vector<Presentable*> asked;
    asked.swap(Asked());
    for (Presentable* p : asked) p->Present();
}

void TellAria(const platform::Control& control, int id) {
    using platform::Role;
    int role = VERMO_ROLE_DEFAULT;
    switch (control.AccessibleRole()) {
        case Role::Default: role = VERMO_ROLE_DEFAULT; break;
        case Role::Hidden: role = VERMO_ROLE_HIDDEN; break;
        case Role::Window: role = VERMO_ROLE_WINDOW; break;
        case Role::Dialog: role = VERMO_ROLE_DIALOG; break;
        case Role::PushButton: role = VERMO_ROLE_BUTTON; break;
        case Role::Status: role = VERMO_ROLE_STATUS; break;
        case Role::Timer: role = VERMO_ROLE_TIMER; break;
        case Role::Display: role = VERMO_ROLE_DISPLAY; break;
        case Role::Graphic: role = VERMO_ROLE_GRAPHIC; break;
        // A grid that has no cells to offer is told as a graphic.
        case Role::Grid: role = control.AccessibleCells() ? VERMO_ROLE_GRID : VERMO_ROLE_GRAPHIC; break;
    }
    vermo_element_aria(id, role, platform::SpokenName(control).c_str(), control.AccessibleValue().c_str(),
                             control.AccessibleDescription().c_str());
}

}  // namespace webui
