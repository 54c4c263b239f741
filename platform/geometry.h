#pragma once
// Units of the control layer. Controls are placed in twips; picGame works in pixels.

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

inline constexpr double TwipsPerPixel = 15.0;

inline constexpr double PixelsToTwips(double px) { return px * TwipsPerPixel; }

// Backends place a control on a whole pixel: the nearest one, halves away from zero.
inline long TwipsToWholePixels(double twips) { return std::lround(twips / TwipsPerPixel); }

enum class ScaleMode { Twips, Pixels };

// A rectangle of the desktop, in twips from its top-left corner.
struct Area {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

// Where something of `length` that starts at `at` along one axis starts once it lies within
// the `room` that starts at `start`: moved only as far as it must, and when it cannot fit, its
// start (a window's caption and left edge) kept inside.
inline double KeptWithin(double at, double length, double start, double room) {
    return std::max(start, std::min(at, start + room - length));
}

// #RRGGBB
struct Color {
    unsigned rgb = 0;
    friend bool operator==(Color, Color) = default;
};

// The button face of the desktop the game was drawn on: the default back colour of forms and
// picture surfaces (the faces' corners match it).
inline constexpr Color DefaultBackColor{0xECE9D8};

struct Font {
    std::string family;  // empty: the window's default font
    double pointSize = 0;
    bool italic = false;
    bool bold = false;
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace platform
