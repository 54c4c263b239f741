// The pixels every drawing backend shares: the decoder's refusals and row orders, the clipped
// copy at the edges of an image and of its clip, and a surface's image changing size.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_image.h"

namespace {

using platform::PixelImage;
using Bytes = std::vector<std::uint8_t>;

// Stores the low `bytes` bytes of `v` lowest first, the order a bitmap file keeps its numbers in:
// 0x112233 in four bytes becomes 33 22 11 00. It overwrites in place, so the buffer must already
// reach that far.
void Put(Bytes& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A 2 x 2 file: 24 bits, or 8 with a palette of two colours; bottom-up unless the height is
// given negative.
Bytes File(int bits, int height = 2) {
    // Four bytes a colour; the palette lies between the two headers (14 + 40 bytes) and the rows,
    // so it moves the rows from 54 to 62.
    const std::size_t palette = bits == 8 ? 2 * 4 : 0;
    const std::size_t stride = bits == 8 ? 4 : 8;  // a row of two, padded to whole words
    // The zeros stand for whatever is not written below: no compression, the padding of the rows.
    // Both depths come to 70 bytes.
    Bytes b(14 + 40 + palette + stride * 2, 0);
    b[0] = 'B', b[1] = 'M';
    Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    Put(b, 10, static_cast<std::uint32_t>(14 + 40 + palette), 4);
    Put(b, 14, 40, 4);
    Put(b, 18, 2, 4);
    // The cast keeps the sign's bits: -2 is stored as 0xFFFFFFFE, which a reader of signed heights
    // takes for -2 again.
    Put(b, 22, static_cast<std::uint32_t>(height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, static_cast<std::uint32_t>(bits), 2);
    if (bits == 8) {
        // The count of colours used; left at zero it would mean a full palette of 256.
        Put(b, 46, 2, 4);
        Put(b, 54, 0x112233, 4);  // blue, green, red, zero in the file
        Put(b, 58, 0x445566, 4);
        const std::size_t rows = 54 + palette;
        b[rows] = 0, b[rows + 1] = 1, b[rows + 4] = 1, b[rows + 5] = 0;
    } else {
        const std::size_t rows = 54;
        // Three bytes a pixel, blue first, so the word 0x0000FF is blue; the last two bytes of
        // each eight are padding.
        Put(b, rows, 0x0000FF, 3), Put(b, rows + 3, 0x00FF00, 3);          // the first row stored
        Put(b, rows + 8, 0xFF0000, 3), Put(b, rows + 11, 0xFFFFFF, 3);     // the second
    }
    return b;
}

std::vector<std::uint32_t> Decoded(const Bytes& b) { return platform::DecodeBitmapFile(b, 0).data; }

TEST(DecodeBitmap, ReadsRowsInTheOrderTheHeightSays) {
    // Bottom-up: the row stored first is the picture's last.
    EXPECT_EQ(Decoded(File(24)), (std::vector<std::uint32_t>{0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00}));
    EXPECT_EQ(Decoded(File(24, -2)), (std::vector<std::uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}));
    // The stored rows are 0 1 and then 1 0; turned over, the picture starts with colours 1 and 0.
    EXPECT_EQ(Decoded(File(8)), (std::vector<std::uint32_t>{0x445566, 0x112233, 0x112233, 0x445566}));
    EXPECT_EQ(platform::DecodeBitmapFile(File(24), 0xFF000000u).data[0], 0xFFFF0000u) << "the alpha asked for";
}

TEST(DecodeBitmap, RefusesWhatIsNotAPlainBitmap) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Apart from the empty one, each case spoils one thing in a file that decodes otherwise, so a
    // refusal can be put down to that thing.
    std::vector<Case> cases;
    cases.push_back({"Empty", {}});
    Bytes b = File(24);
    b[0] = 'P';
    cases.push_back({"NotBM", b});
    b = File(24);
    // The lost byte is padding of the last row, not colour: a row must be there to its full
    // stride.
    b.resize(b.size() - 1);
    cases.push_back({"RowsCutShort", b});
    b = File(24);
    Put(b, 30, 1, 4);
    cases.push_back({"Compressed", b});
    b = File(24);
    Put(b, 28, 16, 2);
    cases.push_back({"SixteenBits", b});
    b = File(24);
    Put(b, 18, 0, 4);
    cases.push_back({"NoWidth", b});
    b = File(24, 0);
    cases.push_back({"NoHeight", b});
    b = File(8);
    // The first pixel of the second stored row (62 + 4); the palette has colours 0 and 1.
    b[54 + 8 + 4] = 2;
    cases.push_back({"ColourPastThePalette", b});
    b = File(24);
    Put(b, 10, 10, 4);
    cases.push_back({"PixelsInsideTheFileHeader", b});
    for (const Case& c : cases) EXPECT_EQ(platform::DecodeBitmapFile(c.bytes, 0).width, 0) << c.name;
}

// A 3 x 2 picture of 1 ... 6 into a 4 x 3 image of zeros.
std::vector<std::uint32_t> CopiedAt(int x, int y, platform::PixelRect clip, platform::PixelRect* changed = nullptr) {
    PixelImage from(3, 2, 0);
    for (std::uint32_t k = 0; k < 6; ++k) from.data[k] = k + 1;
    PixelImage to(4, 3, 0);
    const platform::PixelRect area = platform::CopyClipped(to.View(), from.View(), x, y, clip);
    if (changed != nullptr) *changed = area;
    return to.data;
}

TEST(CopyClipped, KeepsToTheImageAndTheClip) {
    const platform::PixelRect all{0, 0, 4, 3};
    platform::PixelRect changed;
    EXPECT_EQ(CopiedAt(0, 0, all, &changed), (std::vector<std::uint32_t>{1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}));
    EXPECT_EQ(changed, (platform::PixelRect{0, 0, 3, 2}));
    // One column and one row fall off the top left, leaving 5 and 6 of the second row.
    EXPECT_EQ(CopiedAt(-1, -1, all, &changed), (std::vector<std::uint32_t>{5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(changed, (platform::PixelRect{0, 0, 2, 1}));
    EXPECT_EQ(CopiedAt(2, 2, all, &changed), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
    // The picture covers columns 1 to 3 of rows 0 and 1, the clip columns 1 and 2 of rows 1 and 2;
    // they share two pixels of row 1, which take 4 and 5.
    EXPECT_EQ(CopiedAt(1, 0, {1, 1, 2, 2}), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 4, 5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CopiedAt(4, 0, all, &changed), std::vector<std::uint32_t>(12, 0));
    // A copy that misses the image reports the default rectangle, not an empty one at x = 4.
    EXPECT_EQ(changed, platform::PixelRect{});
}

TEST(KeepWhatWasPainted, GrowingKeepsEveryPixelWhereItWasAndShrinkingCutsTheRest) {
    PixelImage before(2, 2, 0);
    before.data = {1, 2, 3, 4};
    PixelImage grown(3, 3, 0);
    platform::KeepWhatWasPainted(grown.View(), before.View(), 9, {0, 0, 3, 3});
    // The old rows of two are laid into rows of three, and the fill colour 9 takes the new column
    // and row.
    EXPECT_EQ(grown.data, (std::vector<std::uint32_t>{1, 2, 9, 3, 4, 9, 9, 9, 9}));
    PixelImage shrunk(1, 2, 0);
    platform::KeepWhatWasPainted(shrunk.View(), grown.View(), 9, {0, 0, 1, 2});
    EXPECT_EQ(shrunk.data, (std::vector<std::uint32_t>{1, 3}));
    PixelImage fresh(2, 1, 0);
    platform::KeepWhatWasPainted(fresh.View(), {}, 7, {0, 0, 2, 1});
    EXPECT_EQ(fresh.data, (std::vector<std::uint32_t>{7, 7})) << "nothing painted before";
}

}  // namespace
