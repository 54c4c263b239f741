#pragma once
// A text box: a native single-line edit control. Tab and Shift+Tab move between the text boxes
// of a form in the order they were made; the form's message loop does that.

#include <windows.h>

#include "backends/win32/win32_handles.h"
#include "backends/win32/win32_window.h"
#include "platform/controls.h"

namespace win32ui {

class Win32TextBox final : public Win32Control<platform::PlacedControl<platform::TextBox>> {
public:
    // `focus`: where the form keeps the control it gives the focus to when it is activated.
    Win32TextBox(HWND form, HFONT font, HWND& focus);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    void SetFocus() override;

    HWND Hwnd() const { return hwnd_.get(); }

protected:
    void Place() override { PlaceWindow(hwnd_.get()); }
    void Shown(bool visible) override { ShowWindow(hwnd_.get(), visible ? SW_SHOWNA : SW_HIDE); }
    // The edit's window text is what the player typed: the name goes to the tools alone.
    void AccessibleChanged(platform::AccessibleProperty what) override { accessible_.Changed(hwnd_.get(), what, false); }

private:
    HWND& focus_;
    UniqueWindow hwnd_;
};

}  // namespace win32ui
