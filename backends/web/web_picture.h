#pragma once
// A picture as the page keeps it: RGBA pixels, one 32-bit word each, in the byte order a
// canvas's ImageData reads (red first), so a surface goes to the page without conversion.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/picture.h"

namespace webui {

inline std::uint32_t ToRgba(platform::Color c) {
    const std::uint32_t r = (c.rgb >> 16) & 0xFF, g = (c.rgb >> 8) & 0xFF, b = c.rgb & 0xFF;
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

// Pixels of a width and height, row after row from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;

    Pixels() = default;
    Pixels(int w, int h, std::uint32_t fill) : width(w), height(h), data(static_cast<std::size_t>(w) * h, fill) {}

    void Fill(int x, int y, int w, int h, std::uint32_t colour);
    // Copies `from` with its top-left corner at (x, y), clipped to (clipX, clipY, clipW, clipH).
    void Copy(const Pixels& from, int x, int y, int clipX, int clipY, int clipW, int clipH);
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(data.data()); }
};

class WebPicture final : public platform::PictureData {
public:
    WebPicture(std::string name, Pixels pixels) : name_(std::move(name)), pixels_(std::move(pixels)) {}
    int WidthPx() const override { return pixels_.width; }
    int HeightPx() const override { return pixels_.height; }
    const std::string& Name() const override { return name_; }
    const Pixels& Image() const { return pixels_; }

private:
    std::string name_;
    Pixels pixels_;
};

// The pixels of a picture of this backend; an empty picture has none.
const Pixels* PixelsOf(const platform::Picture& picture);

// An uncompressed Windows bitmap (24 bits, or 8 with a palette; rows bottom-up or top-down);
// empty Pixels when the bytes are not one.
Pixels DecodeBitmap(std::span<const std::uint8_t> file);

// The bytes of a picture built into the program, by its holder's name; empty when there is none.
std::span<const std::uint8_t> BuiltInBitmap(std::string_view name);

}  // namespace webui
