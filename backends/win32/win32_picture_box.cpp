#include "backends/win32/win32_picture_box.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace win32ui {

std::int16_t ButtonCode(UINT msg) {
    switch (msg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return platform::vbLeftButton;
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return platform::vbRightButton;
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return platform::vbMiddleButton;
        default: return 0;
    }
}

std::int16_t ShiftCode(WPARAM keys, bool alt) {
    std::int16_t code = 0;
    if (keys & MK_SHIFT) code |= 1;
    if (keys & MK_CONTROL) code |= 2;
    if (alt) code |= 4;
    return code;
}

Win32PictureBox::Win32PictureBox(HWND container, std::function<void(HWND)> stack)
    : container_(container), stack_(std::move(stack)) {}

void Win32PictureBox::Realize(bool hidden) {
    if (hwnd_ || !(Visible() || hidden)) return;
    const RECT r = Bounds();
    const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0);
    hwnd_.reset(CreateWindowOf(this, 0, style, r.left, r.top, r.right - r.left, r.bottom - r.top, container_));
    stack_(hwnd_.get());
}


const DibImage& Win32PictureBox::Image() const {
    RECT client{};
    if (hwnd_) {
        GetClientRect(hwnd_.get(), &client);
    } else {
        // What the window's client area will be: its bounds inside the sunken edge.
        const RECT r = Bounds();
        const int edge = sunken_ ? 2 * 2 * Scale() : 0;
        client.right = std::max<LONG>(0, r.right - r.left - edge);
        client.bottom = std::max<LONG>(0, r.bottom - r.top - edge);
    }
    image_.Resize(client.right, client.bottom, back_);
    return image_;
}

void Win32PictureBox::SetBorderStyle(platform::BorderStyle style) {
    sunken_ = style == platform::BorderStyle::FixedSingle;
    // The frame changed: the client area is measured again.
    if (hwnd_)
        SetWindowPos(hwnd_.get(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    FitPicture();
}

void Win32PictureBox::SetAutoSize(bool on) {
    autoSize_ = on;
    FitPicture();
}

void Win32PictureBox::SetPicture(const platform::Picture& picture) {
    picture_ = picture;
    FitPicture();
    Paint(picture_, 0, 0);
}

void Win32PictureBox::FitPicture() {
    if (!autoSize_ || !picture_) return;
    SizeTo(picture_.WidthPx() + 2 * BorderPx(), picture_.HeightPx() + 2 * BorderPx());
}

void Win32PictureBox::Cls() {
    Image();
    image_.Fill(back_);
    Invalidate(hwnd_.get());
    // The surface's own picture is its background and survives a clear.
    if (picture_) Paint(picture_, 0, 0);
}

void Win32PictureBox::Paint(const platform::Picture& picture, int x, int y) {
    const Win32PictureData* pixels = PixelsOf(picture);
    if (pixels == nullptr) return;
    Image();
    const RECT changed = image_.Paint(*pixels, x, y, Scale());
    if (changed.right > changed.left) Invalidate(hwnd_.get(), &changed);
}

int Win32PictureBox::ToPixels(float v) const {
    return static_cast<int>(std::lround(scale_ == platform::ScaleMode::Pixels ? v : v / platform::TwipsPerPixel));
}

float Win32PictureBox::FromPixels(int devicePx) const {
    const double px = static_cast<double>(devicePx) / Scale();
    return static_cast<float>(scale_ == platform::ScaleMode::Pixels ? px : platform::PixelsToTwips(px));
}

void Win32PictureBox::PaintPicture(const platform::Picture& picture, float x, float y) {
    Paint(picture, ToPixels(x), ToPixels(y));
}

void Win32PictureBox::OnMouse(UINT msg, WPARAM wp, LPARAM lp) {
    const std::int16_t button = ButtonCode(msg);
    const bool pressed = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                         msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    // The release goes to the surface that had the press, wherever the pointer is by then.
    if (pressed) SetCapture(hwnd_.get());
    else if ((wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && GetCapture() == hwnd_.get()) ReleaseCapture();
    const bool alt = GetKeyState(VK_MENU) < 0;
    Fire(pressed ? MouseDown : MouseUp, button, ShiftCode(wp, alt), FromPixels(GET_X_LPARAM(lp)),
         FromPixels(GET_Y_LPARAM(lp)));
}

void Win32PictureBox::PaintBorder() const {
    if (!sunken_) return;
    HDC dc = GetWindowDC(hwnd_.get());
    RECT r{};
    GetWindowRect(hwnd_.get(), &r);
    OffsetRect(&r, -r.left, -r.top);
    // The native sunken edge; on a scaled screen each of its two lines as thick as a pixel.
    const int s = Scale();
    for (int t = 0; t < 2 * s; ++t) {
        DrawEdge(dc, &r, t < s ? BDR_SUNKENOUTER : BDR_SUNKENINNER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
    ReleaseDC(hwnd_.get(), dc);
}

LRESULT Win32PictureBox::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCALCSIZE: {
            if (!sunken_) return 0;
            auto* r = reinterpret_cast<RECT*>(lp);  // the first rectangle either way
            InflateRect(r, -2 * Scale(), -2 * Scale());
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
            Image().CopyTo(dc, ps.rcPaint);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
        case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
            OnMouse(msg, wp, lp);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace win32ui
