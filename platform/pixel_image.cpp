/*
 * Turns the bytes of a Windows bitmap into 32-bit words, and moves and fills rectangles of such
 * words. DecodeBitmapFile strips the file header and hands the rest to DecodeDib, which settles
 * size, depth and palette and checks them against the bytes at hand before it allocates the image.
 * KeepWhatWasPainted fills first and then goes through CopyClipped, which does the clipping for
 * it.
 */
#include "platform/pixel_image.h"

#include <algorithm>
#include <cstring>

namespace platform {

PixelRect CopyClipped(WordsView to, ConstWordsView from, int x, int y, PixelRect clip) {
    const int x0 = std::max({x, clip.left, 0}), y0 = std::max({y, clip.top, 0});
    const int x1 = std::min({x + from.width, clip.left + clip.width, to.width});
    const int y1 = std::min({y + from.height, clip.top + clip.height, to.height});
    if (x0 >= x1 || y0 >= y1) return {};
    // Rows are copied whole: a field of tens of thousands of cells is painted in one release.
    const auto bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(x1 - x0);
    // A picture 10 wide at x = -4 gives x0 = 0 and x1 = 6, so each row is read from source column
    // x0 - x = 4. As memcpy does the copying, the two views must not share words.
    for (int row = y0; row < y1; ++row)
        std::memcpy(to.words + row * to.stride + x0, from.words + (row - y) * from.stride + (x0 - x), bytes);
    return {x0, y0, x1 - x0, y1 - y0};
}

void KeepWhatWasPainted(WordsView to, ConstWordsView from, std::uint32_t back, PixelRect keep) {
    // The fill comes before the copy, so `from` must be separate storage, or the old picture would
    // be gone by then.
    for (int row = 0; row < to.height; ++row) std::fill_n(to.words + row * to.stride, to.width, back);
    if (from.words != nullptr) CopyClipped(to, from, 0, 0, keep);
}

void PixelImage::Fill(int x, int y, int w, int h, std::uint32_t colour) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
    for (int row = y0; row < y1; ++row)
        std::fill(data.begin() + row * width + x0, data.begin() + row * width + x1, colour);
}

namespace {

std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    // Lowest byte first in the file, so the loop runs from the last byte down: B8 0B gives 0x0BB8.
    // The caller makes sure the bytes exist.
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    return v;
}

constexpr std::size_t kInfoHeader = 40;
constexpr std::size_t kFileHeader = 14;

}  // namespace

PixelImage DecodeDib(std::span<const std::uint8_t> dib, std::size_t pixelsAt, std::uint32_t alpha) {
    if (dib.size() < kInfoHeader || Le(dib, 0, 4) != kInfoHeader) return {};
    const auto width = static_cast<std::int32_t>(Le(dib, 4, 4));
    const auto rawHeight = static_cast<std::int32_t>(Le(dib, 8, 4));
    const int planes = static_cast<int>(Le(dib, 12, 2));
    const int bits = static_cast<int>(Le(dib, 14, 2));
    const std::uint32_t used = Le(dib, 32, 4);
    if (planes != 1 || Le(dib, 16, 4) != 0 || (bits != 8 && bits != 24 && bits != 32)) return {};
    if (width <= 0 || width > 32767 || rawHeight == 0 || rawHeight < -32767 || rawHeight > 32767) return {};
    // A count of 0 in an 8-bit bitmap means the full 256 entries.
    const std::size_t colours = bits == 8 ? (used != 0 ? used : 256) : 0;
    if (colours > 256 || (bits != 8 && used != 0)) return {};
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and a stride of 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
    const std::size_t palette = kInfoHeader;
    if (pixelsAt == 0) pixelsAt = palette + colours * 4;
    if (palette + colours * 4 > dib.size() || pixelsAt + stride * static_cast<std::size_t>(height) > dib.size()) return {};
    PixelImage out(width, height, 0);
    for (int row = 0; row < height; ++row) {
        const std::size_t line = pixelsAt + stride * static_cast<std::size_t>(bottomUp ? height - 1 - row : row);
        std::uint32_t* to = out.data.data() + static_cast<std::size_t>(row) * width;
        for (int col = 0; col < width; ++col) {
            std::size_t at = line + static_cast<std::size_t>(col) * (bits / 8);
            if (bits == 8) {
                // A short palette leaves some indexes without an entry; one such pixel rejects the
                // whole picture.
                if (dib[at] >= colours) return {};
                // Palette entries are blue, green, red like direct pixels, so one expression below
                // serves every depth.
                at = palette + 4u * dib[at];
            }
            to[col] = alpha | static_cast<std::uint32_t>(dib[at + 2]) << 16 | static_cast<std::uint32_t>(dib[at + 1]) << 8 |
                      dib[at];
        }
    }
    return out;
}

PixelImage DecodeBitmapFile(std::span<const std::uint8_t> file, std::uint32_t alpha) {
    if (file.size() < kFileHeader || file[0] != 'B' || file[1] != 'M') return {};
    const std::uint32_t offset = Le(file, 10, 4);
    // Keeps the unsigned subtraction below from wrapping round.
    if (offset < kFileHeader) return {};
    return DecodeDib(file.subspan(kFileHeader), offset - kFileHeader, alpha);
}

}  // namespace platform
