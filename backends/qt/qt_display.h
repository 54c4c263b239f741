#pragma once
// What the Qt backend asks of the display server directly, where Qt has no call for it.

class QRect;
class QWidget;

namespace qtui {

// Whether a large change is better shown a band at a time. On X11 the server copies in one
// band while the next is painted, given a core for each; offscreen nothing is shown, and bands
// cost nothing. Elsewhere (Wayland) every band would be a frame of its own, with a buffer of its
// own.
bool ShowsBandsSooner();

// Whether the display server reads the window's pixels while the next band is painted (X11):
// the surface's own image then takes a large change after it is shown, not during it, so as
// not to share the memory's bandwidth with the server.
bool DisplayReadsWhilePainting();

// Sends the requests queued for the display server now. On X11 a window's flush only queues
// its picture; without this the server starts on it when the event loop next waits.
void SendToDisplay();

// Has Qt wait for the display server now, while nothing waits on it, rather than when `area`
// of `widget` is next painted. On X11 Qt waits, before it paints a region of a window again,
// for the server to finish copying that region from the shared image out of the last frame:
// a round trip that would otherwise fall inside the next click. Nothing elsewhere.
void SettleShown(QWidget& widget, const QRect& area);

// Asks the X11 window manager to leave a window just shown out of the task bar; Qt sets no
// such state, and not every window manager keeps dialogs out of it by itself. Nothing elsewhere.
void KeepOutOfTaskbar(const QWidget& window);

}  // namespace qtui
