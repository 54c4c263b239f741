/*
 * Fills and copies rectangles of pixels, and decodes bitmap files into the same top-down RGBA
 * layout. The drawing calls clip to the target, so callers may pass places partly outside it. A
 * file the decoder does not take gives empty Pixels, whose width of 0 tells the caller.
 */
#include "backends/web/web_picture.h"

#include <algorithm>

namespace webui {

void Pixels::Fill(int x, int y, int w, int h, std::uint32_t colour) {
    // The far edges are exclusive: x = -2 with w = 5 fills columns 0 to 2.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
    for (int row = y0; row < y1; ++row)
        std::fill(data.begin() + row * width + x0, data.begin() + row * width + x1, colour);
}

void Pixels::Copy(const Pixels& from, int x, int y, int clipX, int clipY, int clipW, int clipH) {
    const int x0 = std::max({x, clipX, 0}), y0 = std::max({y, clipY, 0});
    const int x1 = std::min({x + from.width, clipX + clipW, width});
    const int y1 = std::min({y + from.height, clipY + clipH, height});
    // Columns need this check, as the copy below would get a negative length; with no rows the
    // loop simply does not run.
    if (x0 >= x1) return;
    for (int row = y0; row < y1; ++row) {
        // Skips what was clipped off the source: with x = -3 and x0 = 0, each row starts at its
        // column 3.
        const auto src = from.data.begin() + (row - y) * from.width + (x0 - x);
        std::copy(src, src + (x1 - x0), data.begin() + row * width + x0);
    }
}

const Pixels* PixelsOf(const platform::Picture& picture) {
    const auto* data = static_cast<const WebPicture*>(picture.Data());
    return data ? &data->Image() : nullptr;
}

namespace {
// Reads a little-endian number from its highest byte down: the bytes 18 00 (hex) give 0x18, or 24.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    return v;
}
}  // namespace

Pixels DecodeBitmap(std::span<const std::uint8_t> file) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return {};
    const std::uint32_t offset = Le(file, 10, 4);
    const std::uint32_t header = Le(file, 14, 4);
    const int width = static_cast<std::int32_t>(Le(file, 18, 4));
    const int rawHeight = static_cast<std::int32_t>(Le(file, 22, 4));
    const int bits = static_cast<int>(Le(file, 28, 2));
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    if (width <= 0 || height <= 0 || (bits != 24 && bits != 8) || Le(file, 30, 4) != 0) return {};
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
    if (offset + stride * height > file.size()) return {};
    const std::size_t palette = 14 + header;
    Pixels out(width, height, 0xFF000000u);
    for (int row = 0; row < height; ++row) {
        // A positive height means the last row is stored first, so row 0 is read from the final
        // line.
        const std::size_t line = offset + stride * static_cast<std::size_t>(bottomUp ? height - 1 - row : row);
        for (int col = 0; col < width; ++col) {
            std::size_t at = line + static_cast<std::size_t>(col) * 3;
            if (bits == 8) {
                // The byte is an index into palette entries of 4 bytes, blue, green, red and one
                // unused here.
                at = palette + 4u * file[line + static_cast<std::size_t>(col)];
                if (at + 3 > file.size()) return {};
            }
            const std::uint32_t b = file[at], g = file[at + 1], r = file[at + 2];
            out.data[static_cast<std::size_t>(row) * width + col] = 0xFF000000u | (b << 16) | (g << 8) | r;
        }
    }
    return out;
}

}  // namespace webui
