#pragma once
// An image holder: a child window that shows its picture at natural size, takes its size from
// it, and is clicked with the left button. The window is made only once the image is to be
// seen: the main window's hidden holders, two thirds of its controls, never need one.

#include <windows.h>

#include "backends/win32/win32_picture.h"
#include "backends/win32/win32_window.h"
#include "platform/controls.h"

namespace win32ui {

class Win32Image final : public Win32Control<platform::PlacedControl<platform::Image>> {
public:
    // `stack` puts a window made late where the order of making puts it among its siblings.
    Win32Image(HWND container, std::function<void(HWND)> stack);

    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override;

    // Null until the image is placed or shown while visible.
    HWND Hwnd() const { return hwnd_.get(); }
    // Makes the window of a visible image if it has none.
    void Realize();

    static const wchar_t* ClassName() { return L"VermoImage"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

protected:
    void Place() override { PlaceOrMake(hwnd_.get()); }
    void Shown(bool visible) override { ShowOrMake(hwnd_.get(), visible); }
    void MakeWindow() override { Realize(); }
    HWND AccessibleHwnd() const override { return hwnd_.get(); }

private:
    void OnPaint(HWND hwnd);

    HWND container_;
    std::function<void(HWND)> stack_;
    platform::Picture picture_;
    DibImage shown_;  // the picture at the screen's scale, made when it is assigned
    UniqueWindow hwnd_;  // last: its messages may read everything above
};

}  // namespace win32ui
