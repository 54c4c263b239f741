/*
 * Turns the bytes of a bitmap or icon file into structs of header fields, palette and pixels with
 * the top row first. Both decoders walk the headers with a Reader whose cursor moves on with each
 * U8, U16 or U32, so the calls must follow the order of the fields in the file. The pixel work
 * then goes to ReadPixels, which addresses bytes by absolute position and leaves the cursor alone.
 * Reading past the end of the bytes throws std::runtime_error, so no partial picture is returned.
 */
#include "tests/assets/bitmap_decoder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assets_test {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Holds a reference to the bytes, not a copy, so the vector must outlive the reader.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t at) : bytes_(bytes), at_(at) {}
    std::uint8_t U8() { return Byte(at_++); }
    std::uint16_t U16() {
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation. Bytes 34 12 give 0x1234.
        const auto lo = U8();
        return static_cast<std::uint16_t>(lo | (U8() << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | (static_cast<std::uint32_t>(U16()) << 16);
    }
    std::uint8_t Byte(std::size_t at) const {
        if (at >= bytes_.size()) {
            throw std::runtime_error("file ends early");
        }
        return bytes_[at];
    }
    std::size_t Position() const { return at_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
};

// Consumes exactly 40 bytes, which leaves the cursor where a palette would start. Fields that are
// not kept must still be read to stay in step.
InfoHeader ReadInfo(Reader& r) {
    InfoHeader h;
    h.size = r.U32();
    h.width = static_cast<std::int32_t>(r.U32());
    h.height = static_cast<std::int32_t>(r.U32());
    h.planes = r.U16();
    h.bitsPerPixel = r.U16();
    h.compression = r.U32();
    h.imageSize = r.U32();
    r.U32();  // horizontal resolution
    r.U32();  // vertical resolution
    h.coloursUsed = r.U32();
    r.U32();  // important colours
    if (h.size != 40 || h.compression != 0 || (h.bitsPerPixel != 8 && h.bitsPerPixel != 24)) {
        throw std::runtime_error("not an uncompressed 8- or 24-bit bitmap with a 40-byte header");
    }
    return h;
}

std::vector<std::uint32_t> ReadPalette(Reader& r, std::uint32_t entries) {
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries are stored blue, green, red and one spare byte. Declarators are evaluated left
        // to right, so the three reads keep that order.
        const std::uint32_t b = r.U8(), g = r.U8(), red = r.U8();
        r.U8();
        palette.push_back(red << 16 | g << 8 | b);
    }
    return palette;
}

// Bytes in a row, padded to a multiple of four: 17 pixels of 24 bits are 408 bits, and 439 / 32 *
// 4 gives 52.
int Stride(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// Bottom-up rows starting at byte `at`.
Pixels ReadPixels(const Reader& r, std::size_t at, int width, int height, int bits,
                  const std::vector<std::uint32_t>& palette) {
    Pixels p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y) {
        // The flip to top row first: y = 0 takes the last stored row.
        const std::size_t row = at + static_cast<std::size_t>((height - 1 - y) * Stride(width, bits));
        for (int x = 0; x < width; ++x) {
            std::uint32_t colour = 0;
            if (bits == 24) {
                const std::size_t px = row + static_cast<std::size_t>(x * 3);
                colour = static_cast<std::uint32_t>(r.Byte(px + 2)) << 16 |
                         static_cast<std::uint32_t>(r.Byte(px + 1)) << 8 | r.Byte(px);
            } else {
                // An index beyond a short palette throws std::out_of_range.
                colour = palette.at(r.Byte(row + static_cast<std::size_t>(x)));
            }
            p.rgb[static_cast<std::size_t>(y * width + x)] = colour;
        }
    }
    return p;
}

}  // namespace

Bitmap DecodeBitmap(const std::vector<std::uint8_t>& bytes) {
    Reader r(bytes, 0);
    Bitmap b;
    b.magic[0] = static_cast<char>(r.U8());
    b.magic[1] = static_cast<char>(r.U8());
    b.fileSizeField = r.U32();
    r.U32();
    b.pixelOffset = r.U32();
    b.info = ReadInfo(r);
    if (b.info.height <= 0) {
        throw std::runtime_error("rows are not stored bottom-up");
    }
    if (b.info.bitsPerPixel == 8) {
        // A count of zero stands for the full 256 entries.
        b.palette = ReadPalette(r, b.info.coloursUsed == 0 ? 256 : b.info.coloursUsed);
    }
    b.pixels = ReadPixels(r, b.pixelOffset, b.info.width, b.info.height, b.info.bitsPerPixel, b.palette);
    return b;
}

Icon DecodeIcon(const std::vector<std::uint8_t>& bytes) {
    Reader r(bytes, 0);
    Icon icon;
    icon.reserved = r.U16();
    icon.type = r.U16();
    icon.count = r.U16();
    icon.entryWidth = r.U8();
    icon.entryHeight = r.U8();
    icon.entryColours = r.U8();
    r.U8();
    icon.entryPlanes = r.U16();
    icon.entryBits = r.U16();
    icon.entrySize = r.U32();
    icon.entryOffset = r.U32();

    // The offset counts from the start of the file, so a second reader starts there.
    Reader image(bytes, icon.entryOffset);
    icon.info = ReadInfo(image);
    const int width = icon.info.width;
    const int height = icon.info.height / 2;  // the colour rows and the mask rows
    icon.palette = ReadPalette(image, icon.info.coloursUsed == 0 ? 256 : icon.info.coloursUsed);
    const std::size_t colourAt = image.Position();
    icon.pixels = ReadPixels(image, colourAt, width, height, icon.info.bitsPerPixel, icon.palette);
    const std::size_t maskAt = colourAt + static_cast<std::size_t>(Stride(width, icon.info.bitsPerPixel) * height);
    for (int y = 0; y < height; ++y) {
        const std::size_t row = maskAt + static_cast<std::size_t>((height - 1 - y) * Stride(width, 1));
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            icon.transparent.push_back((image.Byte(row + static_cast<std::size_t>(x / 8)) >> (7 - x % 8) & 1) != 0);
        }
    }
    return icon;
}

}  // namespace assets_test
