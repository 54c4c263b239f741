#pragma once
// A picture surface: a child window over a DIB the size of its client area. Painting goes into
// the DIB at once and invalidates what changed; WM_PAINT only copies the DIB out. The border is
// the sunken client edge, drawn in the non-client area. The window is made only once the
// surface is to be seen or holds other controls: hidden holders of pictures never need one.

#include <windows.h>

#include <functional>

#include "backends/win32/win32_picture.h"
#include "backends/win32/win32_window.h"
#include "platform/controls.h"

namespace win32ui {

class Win32PictureBox final : public Win32Control<platform::PictureBox> {
public:
    // `stack` puts a window made late where the order of making puts it among its siblings.
    Win32PictureBox(HWND container, std::function<void(HWND)> stack);

    void SetBorderStyle(platform::BorderStyle style) override;
    void SetBackColor(platform::Color color) override { back_ = PixelOf(color); }
    void SetScaleMode(platform::ScaleMode mode) override { scale_ = mode; }
    void SetAutoRedraw(bool) override {}  // every surface keeps its image
    void SetAutoSize(bool on) override;

    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override;

    void Cls() override;
    void PaintPicture(const platform::Picture& picture, float x, float y) override;

    // Null until the surface is placed or shown while visible, or holds a control.
    HWND Hwnd() const { return hwnd_.get(); }
    // Makes the window if it has none: when visible, or `hidden` too, for a container.
    void Realize(bool hidden = false);
    // The persistent image, sized to the client area.
    const DibImage& Image() const;
    int BorderPx() const { return sunken_ ? 2 : 0; }

    static const wchar_t* ClassName() { return L"VermoSurface"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

protected:
    void Place() override { PlaceOrMake(hwnd_.get()); }
    void Shown(bool visible) override { ShowOrMake(hwnd_.get(), visible); }
    void MakeWindow() override { Realize(); }

private:
    void Paint(const platform::Picture& picture, int x, int y);
    void FitPicture();
    int ToPixels(float v) const;
    float FromPixels(int devicePx) const;
    void OnMouse(UINT msg, WPARAM wp, LPARAM lp);
    void PaintBorder() const;

    HWND container_;
    std::function<void(HWND)> stack_;
    mutable DibImage image_;
    std::uint32_t back_ = PixelOf(platform::DefaultBackColor);
    platform::Picture picture_;
    platform::ScaleMode scale_ = platform::ScaleMode::Twips;
    bool autoSize_ = false;
    bool sunken_ = true;
    UniqueWindow hwnd_;  // last: its messages may read everything above
};

// The game's button code for a mouse message; 0 for one the game does not know.
std::int16_t ButtonCode(UINT msg);
// The game's shift state from a mouse message's key flags: 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t ShiftCode(WPARAM keys, bool alt);

}  // namespace win32ui
