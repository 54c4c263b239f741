/*
 * Turns bitmap resources into 32-bit pixel words and composes them in a DIB section that GDI can
 * copy to a window. Loading decodes the resource bytes in place and falls back to GDI when that
 * yields nothing. On the drawing side, Resize has to create the bits before Fill or Paint has any
 * effect. Both write that memory directly while CopyTo goes through GDI, hence the flushes before
 * direct writes.
 */
#include "backends/win32/win32_picture.h"

#include <algorithm>
#include <cstring>

#include "backends/win32/win32_units.h"
#include "platform/pixel_image.h"

namespace win32ui {

namespace {

// Serves both GetDIBits and CreateDIBSection, so the two share one layout. Rows of 32-bit pixels
// need no padding, which lets the width serve as the stride everywhere.
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: the top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

Win32PictureData::Win32PictureData(std::string name, int width, int height, std::vector<std::uint32_t> pixels)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {}

// The cast gives nullptr for null data as well as for data of another class, so callers need one
// test.
const Win32PictureData* PixelsOf(const platform::Picture& picture) {
    return dynamic_cast<const Win32PictureData*>(picture.Data());
}

platform::Picture DecodeBitmapResource(HINSTANCE instance, const std::string& name) {
    const std::wstring id = Wide(name);
    // A DIB section keeps the file's own colours, palette pictures included.
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(instance, id.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) return {};
    BITMAP bm{};
    if (GetObjectW(bitmap.get(), sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight == 0) return {};
    const int width = bm.bmWidth;
    const int height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    BITMAPINFO info = TopDown32(width, height);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &info,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A partial read counts as a failure, so no half-filled picture gets out.
    if (rows != height) return {};
    // The top byte of a BI_RGB pixel is unused and may hold anything: 0xFF102030 becomes
    // 0x00102030.
    for (auto& p : pixels) p &= 0xFFFFFFu;
    return platform::Picture(std::make_shared<Win32PictureData>(name, width, height, std::move(pixels)));
}

platform::Picture LoadBitmapResource(HINSTANCE instance, const std::string& name) {
    // Every picture of the game is an uncompressed DIB of 24 bits or of 8 with a palette: read
    // in place, it needs no GDI bitmap, screen DC and conversion each, which were a tenth of the
    // main window's start under Wine. Any other kind goes to the system's decoding.
    const std::wstring id = Wide(name);
    const HRSRC found = FindResourceW(instance, id.c_str(), MAKEINTRESOURCEW(2));  // RT_BITMAP
    const HGLOBAL held = found != nullptr ? LoadResource(instance, found) : nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(held != nullptr ? LockResource(held) : nullptr);
    const std::size_t size = found != nullptr ? SizeofResource(instance, found) : 0;
    if (bytes == nullptr) return DecodeBitmapResource(instance, name);
    platform::PixelImage pixels = platform::DecodeDib({bytes, size}, 0, 0);
    // Zero width means the decoder did not take this bitmap.
    if (pixels.width == 0) return DecodeBitmapResource(instance, name);
    return platform::Picture(
        std::make_shared<Win32PictureData>(name, pixels.width, pixels.height, std::move(pixels.data)));
}

void DibImage::Resize(int width, int height, std::uint32_t fill) {
    // CreateDIBSection refuses a zero size, so an empty client area still gets a 1 x 1 image.
    width = std::max(1, width);
    height = std::max(1, height);
    // Callers may ask before every use: at an unchanged size the bits and what is painted in them
    // stay.
    if (width == width_ && height == height_ && bitmap_) return;
    BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    UniqueBitmap grown(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // On failure the old image and its size remain in use together.
    if (!grown) return;
    auto* fresh = static_cast<std::uint32_t*>(bits);
    GdiFlush();  // GDI may still be drawing into the old bits
    platform::KeepWhatWasPainted({fresh, width, height, width}, {bits_, width_, height_, width_}, fill,
                                 {0, 0, width, height});
    // This frees the old bitmap and its bits, which the call above still reads, so it must come
    // after it.
    bitmap_ = std::move(grown);
    bits_ = fresh;
    width_ = width;
    height_ = height;
}

void DibImage::Fill(std::uint32_t colour) {
    GdiFlush();
    if (bits_ != nullptr) std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * height_, colour);
}

RECT DibImage::Paint(const Win32PictureData& picture, int x, int y, int scale) {
    RECT changed{0, 0, 0, 0};
    if (bits_ == nullptr) return changed;
    GdiFlush();  // GDI may still be drawing into the bits
    // The target is clipped in device pixels. At scale 2 a picture 10 wide at x = -1 covers 0 to
    // 18, not -2 to 18.
    const int left = std::max(0, x * scale);
    const int top = std::max(0, y * scale);
    const int right = std::min(width_, (x + picture.WidthPx()) * scale);
    const int bottom = std::min(height_, (y + picture.HeightPx()) * scale);
    if (left >= right || top >= bottom) return changed;
    const auto& src = picture.Pixels();
    if (scale == 1) {
        platform::CopyClipped({bits_, width_, height_, width_},
                              {src.data(), picture.WidthPx(), picture.HeightPx(), picture.WidthPx()}, x, y);
    } else {
        for (int dy = top; dy < bottom; ++dy) {
            const std::uint32_t* row = src.data() + static_cast<std::size_t>(dy / scale - y) * picture.WidthPx();
            std::uint32_t* out = bits_ + static_cast<std::size_t>(dy) * width_;
            for (int dx = left; dx < right; ++dx) out[dx] = row[dx / scale - x];
        }
    }
    changed = {left, top, right, bottom};
    return changed;
}

void DibImage::CopyTo(HDC dc, const RECT& area) const {
    if (!bitmap_) return;
    // Selected only for this call: a bitmap can be in one DC at a time, and Resize must be able to
    // delete it.
    MemoryDc source(dc, bitmap_.get());
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source, area.left, area.top,
           SRCCOPY);
}

}  // namespace win32ui
