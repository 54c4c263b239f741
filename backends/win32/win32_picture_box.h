#pragma once
// A picture surface: a child window over a DIB the size of its client area. Painting goes into
// the DIB at once and invalidates what changed; WM_PAINT only copies the DIB out. The border is
// the sunken client edge, drawn in the non-client area.

#include <windows.h>

#include <functional>

#include "backends/win32/win32_picture.h"
#include "backends/win32/win32_window.h"
#include "platform/surface_base.h"

namespace win32ui {

class Win32PictureBox final : public Win32Control<platform::SurfaceBase> {
public:
    // `stack` puts a window made late where the order of making puts it among its siblings.
    Win32PictureBox(HWND container, std::function<void(HWND)> stack);

    void SetBackColor(platform::Color color) override { back_ = PixelOf(color); }

    // Null until the surface is placed or shown while visible, or holds a control.
    HWND Hwnd() const { return hwnd_.get(); }
    // Makes the window if it has none: when visible, or `hidden` too, for a container.
    void Realize(bool hidden = false);
    // The persistent image, sized to the client area.
    const DibImage& Image() const;

    static const wchar_t* ClassName() { return L"VermoSurface"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

protected:
    void Place() override { PlaceOrMake(hwnd_.get()); }
    void Shown(bool visible) override { ShowOrMake(hwnd_.get(), visible); }
    void MakeWindow() override { Realize(); }
    HWND AccessibleHwnd() const override { return hwnd_.get(); }
    void BorderChanged() override;
    void ClearImage() override;
    void PaintPx(const platform::Picture& picture, int x, int y) override;

private:
    void OnMouse(UINT msg, WPARAM wp, LPARAM lp);
    void PaintBorder() const;

    HWND container_;
    std::function<void(HWND)> stack_;
    mutable DibImage image_;
    std::uint32_t back_ = PixelOf(platform::DefaultBackColor);
    UniqueWindow hwnd_;  // last: its messages may read everything above
};

// The game's button code for a mouse message; 0 for one the game does not know.
std::int16_t ButtonCode(UINT msg);
// The game's shift state from a mouse message's key flags: Shift, Ctrl and Alt as the handlers' masks.
std::int16_t ShiftCode(WPARAM keys, bool alt);

}  // namespace win32ui
