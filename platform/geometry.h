#pragma once
// Units of the control layer. Controls are placed in twips; picGame works in pixels.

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
