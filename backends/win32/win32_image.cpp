#include "backends/win32/win32_image.h"

#include <windowsx.h>

#include "backends/win32/win32_picture.h"

namespace win32ui {

Win32Image::Win32Image(HWND container)
    : hwnd_(CreateWindowOf(this, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, container)) {
    RaiseNewChild(hwnd_.get());
}

void Win32Image::SetPicture(const platform::Picture& picture) {
    picture_ = picture;
    if (picture_) SizeTo(picture_.WidthPx(), picture_.HeightPx());
    InvalidateRect(hwnd_.get(), nullptr, FALSE);
}

void Win32Image::OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (const Win32PictureData* pixels = PixelsOf(picture_)) {
        DibImage image;
        image.Resize(pixels->WidthPx() * Scale(), pixels->HeightPx() * Scale(), 0);
        image.Paint(*pixels, 0, 0, Scale());
        const RECT all{0, 0, image.Width(), image.Height()};
        image.CopyTo(dc, all);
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
            if (GetCapture() != hwnd) return 0;
            ReleaseCapture();
            // A click: released over the image it was pressed on.
            RECT client{};
            GetClientRect(hwnd, &client);
            const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            if (PtInRect(&client, at)) Fire(Click);
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace win32ui
