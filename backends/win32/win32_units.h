#pragma once
// Where twips meet device pixels, and the few facts every window of the backend shares.
// At 96 DPI a twip is a fifteenth of a pixel; on a denser screen every logical pixel becomes a
// block of Scale() x Scale() device pixels, so the pictures stay crisp.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/events.h"
#include "platform/geometry.h"

namespace win32ui {

// The whole number of device pixels per logical pixel: 1 below 144 DPI, the nearest whole
// number from there on.
int ScaleForDpi(int dpi);
int Scale();
// Set once at start, before the first window; tests set it to try other screens.
void SetScale(int scale);

using platform::Fire;
using platform::ProgramEnded;

// A length in twips as whole device pixels: rounded to the logical pixel first, then scaled.
inline int Px(double twips) { return static_cast<int>(platform::TwipsToWholePixels(twips)) * Scale(); }

inline COLORREF ToColorRef(platform::Color c) {
    return RGB((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF);
}

// UTF-8 inside the game, UTF-16 at the API.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace win32ui
