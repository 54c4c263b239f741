#pragma once
// A label as the classic platform had it: no window of its own. Its form draws it over its
// background and tells it of clicks that land on it.

#include <windows.h>

#include "backends/win32/win32_handles.h"
#include "backends/win32/win32_window.h"
#include "platform/label_base.h"

namespace win32ui {

// A platform font at the screen's scale; `fallback` when the font sets no family or size.
UniqueFont MakeFont(const platform::Font& font, const platform::Font& fallback);
// The forms' own font, for labels and text boxes that set none.
const platform::Font& FormFont();

class Win32Label final : public Win32Control<platform::LabelBase> {
public:
    explicit Win32Label(HWND form);

    // Draws the label into its form's client area.
    void Draw(HDC dc) const;
    // True when a click at this point of the form's client area is this label's.
    bool Hit(POINT at) const;
    // The form that draws the label and takes its clicks.
    HWND Form() const { return form_; }

protected:
    void Place() override { Invalidate(); }
    void Shown(bool) override { Invalidate(); }
    void FontChanged() override { font_ = MakeFont(FontSet(), FormFont()); }
    void Redraw() override { Invalidate(); }
    platform::PixelSize TextSizePx() const override;

private:
    void Invalidate() const;

    HWND form_;
    UniqueFont font_;
    COLORREF back_;
    mutable RECT drawn_{};  // where it was last drawn, repainted too when the label moves
};

}  // namespace win32ui
