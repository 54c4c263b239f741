/*
 * Draws and measures labels that live inside their form's client area, and makes the fonts for
 * them. A change of place, visibility, font or text ends in Invalidate, which asks the form to
 * repaint; Draw then does the painting on the form's DC. Sizes reported to the layout are unscaled
 * pixels, while drawing and hit testing use device pixels.
 */
#include "backends/win32/win32_label.h"

#include <cmath>

namespace win32ui {

const platform::Font& FormFont() {
    // A small sans serif in which every caption of the dialogs fits its designed label.
    static const platform::Font font{"Arial", 7.5, false, false};
    return font;
}

UniqueFont MakeFont(const platform::Font& font, const platform::Font& fallback) {
    const std::wstring family = Wide(font.family.empty() ? fallback.family : font.family);
    // 7.5 points give 10 pixels, so the height is -10, or -20 at Scale() 2. Rounding comes before
    // scaling, which keeps the scaled font an exact multiple. The negative sign asks for character
    // height rather than cell height.
    const double points = font.pointSize > 0 ? font.pointSize : fallback.pointSize;
    // Points at 96 DPI per logical pixel, the way the forms were laid out.
    const int height = -static_cast<int>(std::lround(points * 96.0 / 72.0)) * Scale();
    return UniqueFont(CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_SWISS, family.c_str()));
}

Win32Label::Win32Label(HWND form)
    : form_(form), font_(MakeFont({}, FormFont())), back_(ToColorRef(platform::DefaultBackColor)) {}

platform::PixelSize Win32Label::TextSizePx() const {
    const std::wstring text = Wide(Caption());
    HDC dc = GetDC(form_);
    const HGDIOBJ old = SelectObject(dc, font_.get());
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(form_, dc);
    const int b = Bordered() ? 2 * Scale() : 0;
    // Rounds up so the text is not cut: 41 device pixels with a border at Scale() 2 make (41 + 4 +
    // 1) / 2 = 23.
    return {(r.right + b + Scale() - 1) / Scale(), (r.bottom + b + Scale() - 1) / Scale()};
}

void Win32Label::Invalidate() const {
    if (form_ == nullptr) return;
    // The old rectangle is repainted first to clear what a moved or shrunk label leaves behind,
    // then the new one is recorded and repainted.
    win32ui::Invalidate(form_, &drawn_);
    drawn_ = Bounds();
    win32ui::Invalidate(form_, &drawn_);
}

bool Win32Label::Hit(POINT at) const {
    const RECT r = Bounds();
    return Visible() && PtInRect(&r, at);
}

void Win32Label::Draw(HDC dc) const {
    if (!Visible()) return;
    RECT r = Bounds();
    const COLORREF fore = ToColorRef(ForeColor());
    if (!Transparent()) {
        UniqueBrush brush(CreateSolidBrush(back_));
        FillRect(dc, &r, brush.get());
    }
    if (Bordered()) {
        UniqueBrush pen(CreateSolidBrush(fore));
        // FrameRect draws a line one pixel thick, so it runs once per scale step. Each pass
        // shrinks r, which also leaves the text inside the border.
        for (int t = 0; t < Scale(); ++t) {
            FrameRect(dc, &r, pen.get());
            InflateRect(&r, -1, -1);
        }
    }
    const HGDIOBJ old = SelectObject(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    // "&" marks the access key: drawn underlined, as the system draws it.
    const std::wstring text = Wide(Caption());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              (Centred() ? DT_CENTER : DT_LEFT) | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, old);
}

}  // namespace win32ui
