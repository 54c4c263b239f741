#pragma once
// Pixels as the drawing backends keep them: 32-bit words, row after row from the top, in the
// word order the backend shows (the decoder gives 0xAARRGGBB). One picture decoder for the
// game's bitmaps, one clipped copy of a picture into an image, and the rule of a surface that
// changes size: what was painted stays where it was, and new room shows the back colour.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/placed_control.h"

namespace platform {

// Words of an image someone else owns (a toolkit's, a DIB section's), `stride` words a row.
struct ConstWordsView {
    const std::uint32_t* words = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};
struct WordsView {
    std::uint32_t* words = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    operator ConstWordsView() const { return {words, width, height, stride}; }
};

// Copies `from` with its top-left at (x, y) of `to`, clipped to `clip` and to `to`, a row at a
// time; returns what changed (empty when nothing did).
PixelRect CopyClipped(WordsView to, ConstWordsView from, int x, int y, PixelRect clip);
inline PixelRect CopyClipped(WordsView to, ConstWordsView from, int x, int y) {
    return CopyClipped(to, from, x, y, {0, 0, to.width, to.height});
}

// `to`, at its new size, filled with `back`, then given what `from` showed before it changed
// size, each pixel where it was, within `keep`.
void KeepWhatWasPainted(WordsView to, ConstWordsView from, std::uint32_t back, PixelRect keep);

// An image of its own words.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;

    PixelImage() = default;
    PixelImage(int w, int h, std::uint32_t fill) : width(w), height(h), data(static_cast<std::size_t>(w) * h, fill) {}

    WordsView View() { return {data.data(), width, height, width}; }
    ConstWordsView View() const { return {data.data(), width, height, width}; }
    void Fill(int x, int y, int w, int h, std::uint32_t colour);
    // Copies `from` with its top-left at (x, y), clipped to `clip`.
    void Copy(const PixelImage& from, int x, int y, PixelRect clip) { CopyClipped(View(), from.View(), x, y, clip); }
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(data.data()); }
};

// A Windows bitmap as the game's pictures are stored: uncompressed, 8 bits with a palette, 24
// or 32, rows bottom-up or top-down; each pixel 0xRRGGBB with `alpha` in the top byte. `dib`
// starts at the info header; `pixelsAt` is where the rows start in it, 0 for right after the
// palette. An empty image when the bytes are not such a bitmap.
PixelImage DecodeDib(std::span<const std::uint8_t> dib, std::size_t pixelsAt, std::uint32_t alpha);
// The same from a whole .bmp file, its file header first.
PixelImage DecodeBitmapFile(std::span<const std::uint8_t> file, std::uint32_t alpha);

}  // namespace platform
