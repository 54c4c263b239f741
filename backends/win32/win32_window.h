#pragma once
// One window class per kind of window, each with its object behind GWLP_USERDATA: the window
// procedure finds the object and hands it the message.

#include <windows.h>

#include <functional>

#include <algorithm>

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_handles.h"
#include "backends/win32/win32_units.h"
#include "platform/placed_control.h"

namespace win32ui {

HINSTANCE Instance();

// Registers the class of T once and creates a window of it, owned by `object`.
// T provides: static const wchar_t* ClassName(); LRESULT Handle(HWND, UINT, WPARAM, LPARAM).
template <class T>
HWND CreateWindowOf(T* object, DWORD exStyle, DWORD style, int x, int y, int w, int h, HWND parent,
                    HMENU menu = nullptr, UINT classStyle = 0) {
    static const ATOM atom = [classStyle] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = classStyle;
        wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg == WM_NCCREATE) {
                const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
            }
            auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
            if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            return self->Handle(hwnd, msg, wp, lp);
        };
        wc.hInstance = Instance();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = T::ClassName();
        return RegisterClassExW(&wc);
    }();
    static_cast<void>(atom);
    return CreateWindowExW(exStyle, T::ClassName(), L"", style, x, y, w, h, parent, menu, Instance(), object);
}

// Asks for a repaint of `area` (all of it when null). A window not on screen is skipped: it is
// repainted whole when shown, and the main window paints its field a hundred times before that.
inline void Invalidate(HWND hwnd, const RECT* area = nullptr) {
    if (hwnd != nullptr && IsWindowVisible(hwnd)) InvalidateRect(hwnd, area, FALSE);
}

// Whether a window shows that it has the focus: only once the keyboard moved it there, as the
// window's UI state says, so that a player of the mouse alone never sees it.
inline bool ShowsFocus(HWND hwnd) {
    return hwnd != nullptr && GetFocus() == hwnd && (SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

// A control made later lies over those made before it, as on the classic platform; Windows
// itself puts a new child window below its siblings.
inline void RaiseNewChild(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The Win32 side of every child control: where the shared geometry lands in device pixels.
// Shared: platform::PlacedControl of the control's interface, or a shared base built on it.
template <class Shared>
class Win32Control : public Shared {
public:
    // Where the control lies in its container's client area, in device pixels.
    RECT Bounds() const {
        const platform::PixelRect r = this->PlacePx();
        const int s = Scale();
        return {r.left * s, r.top * s, (r.left + r.width) * s, (r.top + r.height) * s};
    }

protected:
    // The window tools ask about the control; nullptr for one its form draws.
    virtual HWND AccessibleHwnd() const { return nullptr; }
    void AccessibleChanged(platform::AccessibleProperty what) override { accessible_.Changed(AccessibleHwnd(), what, true); }
    void AccessibleCellsChanged(const platform::CellRegion& region) override {
        accessible_.CellsChanged(AccessibleHwnd(), region);
    }

    // For controls whose window is made only once they are to be seen: placed or shown when
    // there is one, made otherwise.
    virtual void MakeWindow() {}
    void PlaceOrMake(HWND hwnd) {
        if (hwnd != nullptr)
            PlaceWindow(hwnd);
        else
            MakeWindow();
    }
    void ShowOrMake(HWND hwnd, bool visible) {
        if (hwnd != nullptr)
            ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE);
        else
            MakeWindow();
    }
    // A window made late: where the order of making puts it, and with the name set before it.
    void Adopt(HWND hwnd, const std::function<void(HWND)>& stack) {
        stack(hwnd);
        if (!this->AccessibleName().empty()) SetWindowTextW(hwnd, Wide(this->AccessibleName()).c_str());
    }

    // For controls with a window of their own.
    void PlaceWindow(HWND hwnd) const {
        const RECT r = Bounds();
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Outlives the derived control's window: the window's last messages may still ask.
    AccessibleWindow accessible_{*this};
};

}  // namespace win32ui
