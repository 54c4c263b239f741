#pragma once
// A label as the classic platform had it: no window of its own. Its form draws it over its
// background and tells it of clicks that land on it.

#include <windows.h>

#include "backends/win32/win32_handles.h"
#include "backends/win32/win32_window.h"
#include "platform/controls.h"

namespace win32ui {

// A platform font at the screen's scale; `fallback` when the font sets no family or size.
UniqueFont MakeFont(const platform::Font& font, const platform::Font& fallback);
// The forms' own font, for labels and text boxes that set none.
const platform::Font& FormFont();

class Win32Label final : public Win32Control<platform::Label> {
public:
    explicit Win32Label(HWND form);

    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetForeColor(platform::Color color) override;
    void SetFont(const platform::Font& font) override;
    void SetAlignment(platform::Alignment alignment) override;
    void SetBorderStyle(platform::BorderStyle style) override;
    void SetTransparent(bool transparent) override;
    void SetAutoSize(bool on) override;

    // Draws the label into its form's client area.
    void Draw(HDC dc) const;
    // True when a click at this point of the form's client area is this label's.
    bool Hit(POINT at) const;

protected:
    void Place() override;
    void Shown(bool) override { Invalidate(); }

private:
    void Fit();
    void Invalidate() const;

    HWND form_;
    std::string caption_;
    std::wstring text_;
    UniqueFont font_;
    COLORREF fore_ = RGB(0, 0, 0);
    COLORREF back_;
    bool centred_ = false;
    bool border_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
    mutable RECT drawn_{};  // where it was last drawn, repainted too when the label moves
};

}  // namespace win32ui
