/*
 * Turns an in-memory picture into the bytes of a bitmap or icon file. The encoders append to one
 * growing byte vector through shared helpers, so the order of the calls is the order of the fields
 * in the file. Sizes and offsets are worked out before the first byte goes out, because the
 * headers that hold them come first. The 8-bit encoders first reduce the picture to a palette and
 * one index per pixel, while the 24-bit one writes colours straight from the picture.
 */
#include "assets/generator/bitmap_writer.h"

#include <algorithm>
#include <stdexcept>

namespace assets {

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill) {}

// Rows lie one after another in the vector: in a picture 16 wide, (3, 2) is element 2 * 16 + 3 =
// 35.
Rgb Image::At(int x, int y) const {
    return pixels_.at(static_cast<std::size_t>(y * width_ + x));
}

void Image::Set(int x, int y, Rgb colour) {
    // Both coordinates are checked on their own, because a column past the right edge would still
    // give a valid element: with a width of 16, (16, 0) would land on (0, 1).
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel outside the picture");
    }
    pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
}

void Image::SetClipped(int x, int y, Rgb colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        Set(x, y, colour);
    }
}

// Goes through Set, so a rectangle that leaves the picture throws, with the pixels before that
// point already painted. A width or height of zero or less paints nothing.
void Image::FillRect(int x, int y, int w, int h, Rgb colour) {
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            Set(col, row, colour);
        }
    }
}

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPaletteEntries = 256;
constexpr std::int32_t kPixelsPerMetre = 3780;  // 96 dots per inch

// Bytes in one stored row, rounded up to whole 32-bit words. For 17 pixels of 24 bits: (408 + 31)
// / 32 = 13 words, so 52 bytes, of which 51 hold pixels.
int Stride(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Low byte first, as the file formats want it; shifting makes the result independent of the host's
// byte order.
void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// heightField is the stored height: the picture's own, or twice it inside an icon.
void PutInfoHeader(Bytes& out, int width, int heightField, int bitsPerPixel, std::uint32_t imageSize,
                   std::uint32_t coloursUsed) {
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(heightField));
    Put16(out, 1);  // planes
    Put16(out, static_cast<std::uint16_t>(bitsPerPixel));
    Put32(out, 0);  // BI_RGB: uncompressed
    Put32(out, imageSize);
    Put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
    Put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
    Put32(out, coloursUsed);
    Put32(out, 0);  // all colours important
}

void PutFileHeader(Bytes& out, std::uint32_t fileSize, std::uint32_t pixelOffset) {
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileSize);
    Put32(out, 0);  // two reserved words
    Put32(out, pixelOffset);
}

struct Indexed {
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> indices;  // row-major, top row first
};

// Gives each new colour the next free palette place and stores that place for the pixel. The
// search is linear, which the limit of 256 colours keeps short.
Indexed ToIndexed(const Image& image) {
    Indexed result;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            auto it = std::find(result.palette.begin(), result.palette.end(), c);
            if (it == result.palette.end()) {
                // Checked before the insertion, so the 256th colour still gets index 255 and the
                // 257th throws; an index therefore fits its byte.
                if (result.palette.size() == kPaletteEntries) {
                    throw std::length_error("more than 256 colours in an 8-bit picture");
                }
                // The insertion may move the vector's storage, so the iterator is taken anew
                // before the index is computed from it.
                it = result.palette.insert(result.palette.end(), c);
            }
            result.indices.push_back(static_cast<std::uint8_t>(it - result.palette.begin()));
        }
    }
    return result;
}

void PutPalette(Bytes& out, const std::vector<Rgb>& palette) {
    // The table is written at full length, 256 * 4 = 1024 bytes, however few colours are used,
    // since the encoders count on that size in their offsets. Entries are stored blue first.
    for (int i = 0; i < kPaletteEntries; ++i) {
        const Rgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : Rgb{};
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
}

// Rows bottom-up, each padded to a multiple of four bytes.
void PutIndexedRows(Bytes& out, const Indexed& indexed, int width, int height) {
    // From 0 to 3 bytes: a row of 17 indices has a stride of 20 and gets 3.
    const int pad = Stride(width, 8) - width;
    for (int y = height - 1; y >= 0; --y) {
        const auto row = indexed.indices.begin() + static_cast<std::ptrdiff_t>(y * width);
        out.insert(out.end(), row, row + width);
        out.insert(out.end(), static_cast<std::size_t>(pad), 0);
    }
}

}  // namespace

Bytes EncodeBmp24(const Image& image) {
    const int stride = Stride(image.Width(), 24);
    const auto imageSize = static_cast<std::uint32_t>(stride * image.Height());
    // The pixels start right after the two headers, at byte 54, as there is no palette.
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
    Bytes out;
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, image.Width(), image.Height(), 24, imageSize, 0);
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            out.insert(out.end(), {c.b, c.g, c.r});
        }
        out.insert(out.end(), static_cast<std::size_t>(stride - image.Width() * 3), 0);
    }
    return out;
}

Bytes EncodeBmp8(const Image& image) {
    const Indexed indexed = ToIndexed(image);
    const auto imageSize = static_cast<std::uint32_t>(Stride(image.Width(), 8) * image.Height());
    // The palette pushes the pixels back to byte 14 + 40 + 1024 = 1078.
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + kPaletteEntries * 4;
    Bytes out;
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, image.Width(), image.Height(), 8, imageSize, kPaletteEntries);
    PutPalette(out, indexed.palette);
    PutIndexedRows(out, indexed, image.Width(), image.Height());
    return out;
}

// An icon has a directory in place of the bitmap file header, then the info header, palette,
// colour rows and mask rows. The mask must hold one entry per pixel, as it is read without a
// bounds check.
Bytes EncodeIcon8(const IconImage& icon) {
    const int width = icon.pixels.Width();
    const int height = icon.pixels.Height();
    const Indexed indexed = ToIndexed(icon.pixels);
    const int maskStride = Stride(width, 1);
    const auto imageSize = static_cast<std::uint32_t>(Stride(width, 8) * height + maskStride * height);
    // For 16 x 16 the rows take 256 + 16 * 4 = 320 bytes, so the entry is 40 + 1024 + 320 = 1384
    // bytes long.
    const std::uint32_t entrySize = kInfoHeaderSize + kPaletteEntries * 4 + imageSize;
    constexpr std::uint32_t kDirectorySize = 6 + 16;

    Bytes out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, 1);  // one image
    out.push_back(static_cast<std::uint8_t>(width));
    out.push_back(static_cast<std::uint8_t>(height));
    out.push_back(0);  // 256 colours are written as 0
    out.push_back(0);  // reserved
    Put16(out, 1);     // planes
    Put16(out, 8);     // bits per pixel
    Put32(out, entrySize);
    Put32(out, kDirectorySize);

    // An icon's bitmap counts the colour rows and the mask rows in its height.
    PutInfoHeader(out, width, height * 2, 8, imageSize, kPaletteEntries);
    PutPalette(out, indexed.palette);
    PutIndexedRows(out, indexed, width, height);
    // The mask: a set bit is a transparent pixel.
    for (int y = height - 1; y >= 0; --y) {
        // Starting from zero leaves opaque pixels and the padding bits clear.
        Bytes row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < width; ++x) {
            if (!icon.opaque[static_cast<std::size_t>(y * width + x)]) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace assets
