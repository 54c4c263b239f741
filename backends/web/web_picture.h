#pragma once
// A picture as the page keeps it: RGBA pixels, one 32-bit word each, in the byte order a
// canvas's ImageData reads (red first), so a surface goes to the page without conversion.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/picture.h"
#include "platform/pixel_image.h"

namespace webui {

inline std::uint32_t ToRgba(platform::Color c) {
    const std::uint32_t r = (c.rgb >> 16) & 0xFF, g = (c.rgb >> 8) & 0xFF, b = c.rgb & 0xFF;
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

// Pixels of a width and height, row after row from the top, in the canvas's word order.
using Pixels = platform::PixelImage;

class WebPicture final : public platform::PictureData {
public:
    WebPicture(std::string name, Pixels pixels);
    int WidthPx() const override { return pixels_.width; }
    int HeightPx() const override { return pixels_.height; }
    const std::string& Name() const override { return name_; }
    const Pixels& Image() const { return pixels_; }
    // Which picture this is to the page, never given to another.
    int Serial() const { return serial_; }
    // Whether every pixel is fully opaque, so the page may fill with it over what lies there.
    bool Opaque() const { return opaque_; }

private:
    std::string name_;
    Pixels pixels_;
    int serial_;
    bool opaque_;
};

// The pixels of a picture of this backend; an empty picture has none.
const Pixels* PixelsOf(const platform::Picture& picture);
const WebPicture* WebPictureOf(const platform::Picture& picture);

// A bitmap file as the canvas's pixels; empty Pixels when the bytes are not one.
Pixels DecodeBitmap(std::span<const std::uint8_t> file);

// The bytes of a picture built into the program, by its holder's name; empty when there is none.
std::span<const std::uint8_t> BuiltInBitmap(std::string_view name);

}  // namespace webui
