/*
 * Shows a picture in a child window and turns mouse and key presses into clicks. SetPicture
 * renders the pixels once into a buffer at the screen's scale, and WM_PAINT then copies only the
 * damaged part of it. The window may come later than the picture, since the buffer does not depend
 * on it.
 */
#include "backends/win32/win32_image.h"

#include <windowsx.h>


namespace win32ui {

Win32Image::Win32Image(HWND container, std::function<void(HWND)> stack)
    : container_(container), stack_(std::move(stack)) {}

void Win32Image::Realize() {
    if (hwnd_ || !Visible()) return;
    const RECT r = Bounds();
    hwnd_.reset(CreateWindowOf(this, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, container_));
    Adopt(hwnd_.get(), stack_);
}

void Win32Image::SetPicture(const platform::Picture& picture) {
    picture_ = picture;
    if (const Win32PictureData* pixels = PixelsOf(picture_)) {
        // The buffer is in device pixels and is sized first, as Paint clips to it; SizeTo takes
        // picture pixels. At scale 2 a 20 x 10 picture fills 40 x 20.
        shown_.Resize(pixels->WidthPx() * Scale(), pixels->HeightPx() * Scale(), 0);
        shown_.Paint(*pixels, 0, 0, Scale());
        SizeTo(pixels->WidthPx(), pixels->HeightPx());
    }
    Invalidate(hwnd_.get());
}

void Win32Image::OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (picture_) shown_.CopyTo(dc, ps.rcPaint);
    if (ShowsFocus(hwnd)) {
        // The system's dotted focus line, inside the picture's own raised edge.
        RECT inside{};
        GetClientRect(hwnd, &inside);
        InflateRect(&inside, -3 * Scale(), -3 * Scale());
        // DrawFocusRect inverts by XOR, so it must follow the copy. At scale 2 the lines lie 6 and
        // 7 pixels in.
        for (int t = 0; t < Scale(); ++t, InflateRect(&inside, -1, -1)) DrawFocusRect(dc, &inside);
    }
    EndPaint(hwnd, &ps);
}

LRESULT Win32Image::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            OnPaint(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
            SetCapture(hwnd);
            return 0;
        case WM_LBUTTONUP: {
            // The press took the capture.
            const bool pressedHere = GetCapture() == hwnd;
            if (pressedHere) ReleaseCapture();
            RECT client{};
            GetClientRect(hwnd, &client);
            // Signed, because under capture the pointer can be left of or above the window: -5
            // must not become 65531.
            const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            if (platform::IsClick(platform::vbLeftButton, pressedHere, PtInRect(&client, at) != FALSE)) Fire(Click);
            return 0;
        }
        // Bit 30 of lp is set when the key was already down, so a held key clicks once.
        case WM_KEYDOWN:
            // A push button with the focus: Space or Enter presses it, as a click does.
            if ((wp == VK_SPACE || wp == VK_RETURN) && (lp & (1 << 30)) == 0 &&
                AccessibleRole() == platform::Role::PushButton) {
                Fire(Click);
                return 0;
            }
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Invalidate(hwnd);
            return 0;
        case WM_UPDATEUISTATE:
            Invalidate(hwnd);
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_GETOBJECT:
            if (auto answer = accessible_.GetObject(hwnd, wp, lp)) return *answer;
            return DefWindowProcW(hwnd, msg, wp, lp);
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace win32ui
