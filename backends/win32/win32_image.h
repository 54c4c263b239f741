#pragma once
// An image holder: a child window that shows its picture at natural size, takes its size from
// it, and is clicked with the left button.

#include <windows.h>

#include "backends/win32/win32_picture.h"
#include "backends/win32/win32_window.h"
#include "platform/controls.h"

namespace win32ui {

class Win32Image final : public Win32Control<platform::PlacedControl<platform::Image>> {
public:
    explicit Win32Image(HWND container);

    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override;

    HWND Hwnd() const { return hwnd_.get(); }

    static const wchar_t* ClassName() { return L"VermoImage"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

protected:
    void Place() override { PlaceWindow(hwnd_.get()); }
    void Shown(bool visible) override { ShowWindow(hwnd_.get(), visible ? SW_SHOWNA : SW_HIDE); }
    HWND AccessibleHwnd() const override { return hwnd_.get(); }

private:
    void OnPaint(HWND hwnd);

    platform::Picture picture_;
    DibImage shown_;  // the picture at the screen's scale, made when it is assigned
    UniqueWindow hwnd_;  // last: its messages may read everything above
};

}  // namespace win32ui
