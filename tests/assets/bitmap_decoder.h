#pragma once
// A reader for the picture files written apart from the code that writes them, so the tests
// check the files against the format itself rather than against the writer's own idea of it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets_test {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

struct InfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: rows stored bottom-up
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
};

// 0xRRGGBB for each pixel, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb.at(static_cast<std::size_t>(y * width + x)); }
};

struct Bitmap {
    char magic[2] = {};
    std::uint32_t fileSizeField = 0;
    std::uint32_t pixelOffset = 0;
    InfoHeader info;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB entries
    Pixels pixels;
};

struct Icon {
    std::uint16_t reserved = 0, type = 0, count = 0;
    std::uint8_t entryWidth = 0, entryHeight = 0, entryColours = 0;
    std::uint16_t entryPlanes = 0, entryBits = 0;
    std::uint32_t entrySize = 0, entryOffset = 0;
    InfoHeader info;
    std::vector<std::uint32_t> palette;
    Pixels pixels;
    std::vector<bool> transparent;  // from the 1-bit mask, top row first
    bool Transparent(int x, int y) const { return transparent.at(static_cast<std::size_t>(y * pixels.width + x)); }
};

// Throws std::runtime_error on anything but an uncompressed 8- or 24-bit bottom-up bitmap.
Bitmap DecodeBitmap(const std::vector<std::uint8_t>& bytes);
Icon DecodeIcon(const std::vector<std::uint8_t>& bytes);

}  // namespace assets_test
