#pragma once
// The game's pictures as plain pixels, and the exact file layouts they are stored in:
// uncompressed bottom-up bitmaps (24-bit, or 8-bit with a full palette) and a one-image icon.

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// #RRGGBB as written in the picture descriptions.
constexpr Rgb Hex(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

// Pixels top row first; (x, y) is (column, row) from the top-left pixel.
class Image {
public:
    Image(int width, int height, Rgb fill = {});
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb colour);
    // Draws only inside the picture, so shapes may run over its edge.
    void SetClipped(int x, int y, Rgb colour);
    void FillRect(int x, int y, int w, int h, Rgb colour);

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Transparent pixels of an icon are those outside the mask.
struct IconImage {
    Image pixels;
    std::vector<bool> opaque;  // row-major, top row first
};

using Bytes = std::vector<std::uint8_t>;

Bytes EncodeBmp24(const Image& image);
// Palette built from the picture's own colours in order of first use; the rest of the 256 entries black.
// Throws std::length_error when the picture has more than 256 colours.
Bytes EncodeBmp8(const Image& image);
Bytes EncodeIcon8(const IconImage& icon);

}  // namespace assets
