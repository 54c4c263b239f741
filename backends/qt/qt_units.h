#pragma once
// Where twips meet Qt's pixels, and the frame metrics of the desktop the windows were drawn on.
// Qt does not own the window frame, so a form's outer size is turned into its client area
// with these fixed numbers, whatever the window manager really draws.

#include <QColor>

#include "platform/events.h"
#include "platform/geometry.h"

namespace qtui {

inline constexpr int FrameBorderPx = 3;  // left, right and bottom edge of a fixed window
inline constexpr int CaptionPx = 25;     // the title bar
inline constexpr int MenuBarPx = 19;     // the menu bar the layout formulas count on

// The sunken edge of a picture surface without a border of its own.
inline constexpr int SunkenBorderPx = 2;

using platform::Fire;
using platform::ProgramEnded;

inline int Px(double twips) { return static_cast<int>(platform::TwipsToWholePixels(twips)); }

inline QColor ToQColor(platform::Color c) {
    return QColor((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF);
}

}  // namespace qtui
