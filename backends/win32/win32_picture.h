#pragma once
// A picture of the game made real: its pixels as 32-bit 0x00RRGGBB words, top row first,
// the layout of a top-down DIB, so painting a picture is a copy of its rows.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/win32/win32_handles.h"
#include "platform/geometry.h"
#include "platform/picture.h"

namespace win32ui {

class Win32PictureData final : public platform::PictureData {
public:
    Win32PictureData(std::string name, int width, int height, std::vector<std::uint32_t> pixels);

    int WidthPx() const override { return width_; }
    int HeightPx() const override { return height_; }
    const std::string& Name() const override { return name_; }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

private:
    std::string name_;
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// The pixels behind a picture; nullptr for an empty picture or one of another backend.
const Win32PictureData* PixelsOf(const platform::Picture& picture);

// A bitmap resource of the executable by name, as a picture; empty when there is none.
platform::Picture LoadBitmapResource(HINSTANCE instance, const std::string& name);
// The same through the system's own decoding, which serves every kind of bitmap.
platform::Picture DecodeBitmapResource(HINSTANCE instance, const std::string& name);

// An image the size of a window's client area in device pixels, kept in a DIB section so that
// it can be painted into directly and copied out to the screen in one BitBlt.
class DibImage {
public:
    void Resize(int width, int height, std::uint32_t fill);
    void Fill(std::uint32_t colour);
    // Copies the picture with its top-left at logical (x, y), each of its pixels a block of
    // scale x scale, clipped; returns the device rectangle that changed (empty when none).
    RECT Paint(const Win32PictureData& picture, int x, int y, int scale);

    int Width() const { return width_; }
    int Height() const { return height_; }
    HBITMAP Bitmap() const { return bitmap_.get(); }
    std::uint32_t At(int x, int y) const { return bits_[static_cast<std::size_t>(y) * width_ + x]; }
    // Copies `area` of the image to `dc` at the same place.
    void CopyTo(HDC dc, const RECT& area) const;

private:
    UniqueBitmap bitmap_;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// #RRGGBB as a pixel word of a DibImage.
inline std::uint32_t PixelOf(platform::Color c) { return c.rgb & 0xFFFFFFu; }

}  // namespace win32ui
