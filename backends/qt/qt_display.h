#pragma once
// What the Qt backend asks of the display server directly, where Qt has no call for it.

namespace qtui {

// Whether a large change is better shown a band at a time. On X11 the server copies in one
// band while the next is painted; offscreen nothing is shown, and bands cost nothing. Elsewhere
// (Wayland) every band would be a frame of its own, with a buffer of its own.
bool ShowsBandsSooner();

// Sends the requests queued for the display server now. On X11 a window's flush only queues
// its picture; without this the server starts on it when the event loop next waits.
void SendToDisplay();

}  // namespace qtui
