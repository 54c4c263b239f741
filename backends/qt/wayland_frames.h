#pragma once
// Where the game's windows get their frames from on Wayland. Qt 6.4 draws a frame of its own
// where the compositor leaves it to the program (GNOME's mutter, weston): that frame offers
// minimise and maximise on windows of a fixed size, cuts the caption short, and its maximise
// ends the game on weston. Through XWayland the desktop's own frame is drawn, as designed.

namespace qtui {

// Whether the compositor at WAYLAND_DISPLAY offers to draw the frames of its windows; false
// when none answers.
bool CompositorDrawsFrames();

// Sends Qt to XWayland when the game would run natively on a compositor that draws no frames
// and an X server is there; a platform chosen by the player (QT_QPA_PLATFORM) stands.
void PreferFramedPlatform();

}  // namespace qtui
