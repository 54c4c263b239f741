/*
 * Keeps a persistent image behind a child window, draws the window's sunken edge and passes mouse
 * input on in logical pixels. PaintPx and ClearImage first call Image, which fits the DIB to the
 * client area, then change the bits and invalidate; WM_PAINT copies them out. This works before
 * the window exists too, with the size worked out from the bounds. WM_NCCALCSIZE, Image and
 * PaintBorder must agree on the border's thickness.
 */
#include "backends/win32/win32_picture_box.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace win32ui {

// A double-click message stands in for the second press, so it maps to the same button as a press.
std::int16_t ButtonCode(UINT msg) {
    switch (msg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return platform::vbLeftButton;
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return platform::vbRightButton;
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return platform::vbMiddleButton;
        default: return 0;
    }
}

// Alt is a separate argument because a mouse message's key flags do not carry it.
std::int16_t ShiftCode(WPARAM keys, bool alt) {
    std::int16_t code = 0;
    if (keys & MK_SHIFT) code |= platform::vbShiftMask;
    if (keys & MK_CONTROL) code |= platform::vbCtrlMask;
    if (alt) code |= platform::vbAltMask;
    return code;
}

Win32PictureBox::Win32PictureBox(HWND container, std::function<void(HWND)> stack)
    : container_(container), stack_(std::move(stack)) {}

void Win32PictureBox::Realize(bool hidden) {
    // A hidden container still needs a window to hold its children; it is then made without
    // WS_VISIBLE.
    if (hwnd_ || !(Visible() || hidden)) return;
    const RECT r = Bounds();
    const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0);
    hwnd_.reset(CreateWindowOf(this, 0, style, r.left, r.top, r.right - r.left, r.bottom - r.top, container_));
    Adopt(hwnd_.get(), stack_);
}

const DibImage& Win32PictureBox::Image() const {
    RECT client{};
    if (hwnd_) {
        GetClientRect(hwnd_.get(), &client);
    } else {
        // What the window's client area will be: its bounds inside the sunken edge.
        const RECT r = Bounds();
        // Counts both sides: a border of 2 at scale 2 takes 8 device pixels, so bounds 100 wide
        // leave 92.
        const int edge = 2 * BorderPx() * Scale();
        client.right = std::max<LONG>(0, r.right - r.left - edge);
        client.bottom = std::max<LONG>(0, r.bottom - r.top - edge);
    }
    // Returns at once if the size is unchanged, so calling Image before each use is cheap.
    image_.Resize(client.right, client.bottom, back_);
    return image_;
}

void Win32PictureBox::BorderChanged() {
    // The frame changed: the client area is measured again.
    if (hwnd_)
        SetWindowPos(hwnd_.get(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32PictureBox::ClearImage() {
    // Called for its resizing, so that the fill covers the present client area.
    Image();
    image_.Fill(back_);
    Invalidate(hwnd_.get());
}

void Win32PictureBox::PaintPx(const platform::Picture& picture, int x, int y) {
    const Win32PictureData* pixels = PixelsOf(picture);
    if (pixels == nullptr) return;
    Image();
    const RECT changed = image_.Paint(*pixels, x, y, Scale());
    if (changed.right > changed.left) Invalidate(hwnd_.get(), &changed);
}

// On a release the key flags name the buttons still down, so capture lasts until the last one is
// up: with left and right held, letting go of left keeps it.
void Win32PictureBox::OnMouse(UINT msg, WPARAM wp, LPARAM lp) {
    const std::int16_t button = ButtonCode(msg);
    const bool pressed = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                         msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    // The release goes to the surface that had the press, wherever the pointer is by then.
    if (pressed) SetCapture(hwnd_.get());
    else if ((wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && GetCapture() == hwnd_.get()) ReleaseCapture();
    const bool alt = GetKeyState(VK_MENU) < 0;
    // Divided as doubles to keep fractions: device 7 at scale 2 is 3.5. Under capture the values
    // can be negative or beyond the client area.
    Mouse(pressed, button, ShiftCode(wp, alt), static_cast<double>(GET_X_LPARAM(lp)) / Scale(),
          static_cast<double>(GET_Y_LPARAM(lp)) / Scale());
}

void Win32PictureBox::PaintBorder() const {
    if (BorderPx() == 0) return;
    HDC dc = GetWindowDC(hwnd_.get());
    RECT r{};
    GetWindowRect(hwnd_.get(), &r);
    // The window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // 0, 0.
    OffsetRect(&r, -r.left, -r.top);
    // The native sunken edge; on a scaled screen each of its two lines as thick as a pixel.
    const int s = Scale();
    // At scale 2, rings 0 and 1 draw the outer line and rings 2 and 3 the inner one.
    for (int t = 0; t < 2 * s; ++t) {
        DrawEdge(dc, &r, t < s ? BDR_SUNKENOUTER : BDR_SUNKENINNER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
    if (ShowsFocus(hwnd_.get())) {
        // The system's dotted focus line over the edge, which leaves the cells as they are.
        GetWindowRect(hwnd_.get(), &r);
        OffsetRect(&r, -r.left, -r.top);
        for (int t = 0; t < s; ++t, InflateRect(&r, -1, -1)) DrawFocusRect(dc, &r);
    }
    ReleaseDC(hwnd_.get(), dc);
}

LRESULT Win32PictureBox::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCALCSIZE: {
            // Leaving the rectangle untouched makes the whole window client area.
            if (BorderPx() == 0) return 0;
            auto* r = reinterpret_cast<RECT*>(lp);  // the first rectangle either way
            InflateRect(r, -BorderPx() * Scale(), -BorderPx() * Scale());
            // A window smaller than its border gets an empty client area, not an inverted one, as
            // in Image.
            if (r->right < r->left) r->right = r->left;
            if (r->bottom < r->top) r->bottom = r->top;
            return 0;
        }
        case WM_NCPAINT:
            PaintBorder();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            // Going through Image also refits the DIB if the window has changed size since the
            // last paint.
            Image().CopyTo(dc, ps.rcPaint);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
        case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
            OnMouse(msg, wp, lp);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE:
            // The focus shows on the edge, drawn with the frame.
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            // The redraw above is only marked, so the frame is painted after the default handling
            // has updated the focus cue state.
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_GETOBJECT:
            if (auto answer = accessible_.GetObject(hwnd, wp, lp)) return *answer;
            return DefWindowProcW(hwnd, msg, wp, lp);
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace win32ui
