#pragma once
// One window class per kind of window, each with its object behind GWLP_USERDATA: the window
// procedure finds the object and hands it the message.

#include <windows.h>

#include <algorithm>

#include "backends/win32/win32_handles.h"
#include "backends/win32/win32_units.h"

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

// A control made later lies over those made before it, as on the classic platform; Windows
// itself puts a new child window below its siblings.
inline void RaiseNewChild(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The geometry every child control shares: kept in twips as the game set it, placed on whole
// pixels, each edge rounded on its own as the classic platform placed controls.
template <class Base>
class Win32Control : public Base {
public:
    double Left() const override { return left_; }
    double Top() const override { return top_; }
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void SetLeft(double twips) override { left_ = twips; Place(); }
    void SetTop(double twips) override { top_ = twips; Place(); }
    void SetWidth(double twips) override { width_ = twips; Place(); }
    void SetHeight(double twips) override { height_ = twips; Place(); }
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override {
        visible_ = visible;
        Shown(visible);
    }

    // Where the control lies in its container's client area, in device pixels.
    RECT Bounds() const {
        return {Px(left_), Px(top_), Px(left_) + std::max(0, Px(width_)), Px(top_) + std::max(0, Px(height_))};
    }

protected:
    virtual void Place() = 0;
    virtual void Shown(bool visible) = 0;

    // A size the control takes from its content, in logical pixels.
    void SizeTo(int widthPx, int heightPx) {
        width_ = platform::PixelsToTwips(widthPx);
        height_ = platform::PixelsToTwips(heightPx);
        Place();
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

    // For controls with a window of their own.
    void PlaceWindow(HWND hwnd) const {
        const RECT r = Bounds();
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    bool visible_ = true;
};

}  // namespace win32ui
