#pragma once
// What the Qt backend asks of the display server directly, where Qt has no call for it.

namespace qtui {

// Sends the requests queued for the display server now. On X11 a window's flush only queues
// its picture; without this the server starts on it when the event loop next waits.
void SendToDisplay();

}  // namespace qtui
