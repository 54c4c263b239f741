#pragma once
// Where twips meet Qt's pixels.

#include <QColor>

#include "platform/events.h"
#include "platform/geometry.h"

namespace qtui {

// The sunken edge of a picture surface without a border of its own.
inline constexpr int SunkenBorderPx = 2;

using platform::Fire;
using platform::ProgramEnded;

inline int Px(double twips) { return static_cast<int>(platform::TwipsToWholePixels(twips)); }

inline QColor ToQColor(platform::Color c) {
    return QColor((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF);
}

}  // namespace qtui
