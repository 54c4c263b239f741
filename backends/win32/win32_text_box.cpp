/*
 * Wraps a native edit control, converting between its UTF-16 text and the game's UTF-8.
 */
#include "backends/win32/win32_text_box.h"

#include "backends/win32/win32_system.h"

namespace win32ui {

Win32TextBox::Win32TextBox(HWND form, HFONT font, HWND& focus)
    : focus_(focus),
      hwnd_((LoadCommonControls(),
             CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0,
                             0, 0, form, nullptr, Instance(), nullptr))) {
    SendMessageW(hwnd_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    AnswerGetObject(hwnd_.get(), accessible_);
}

std::string Win32TextBox::Text() const {
    const int n = GetWindowTextLengthW(hwnd_.get());
    // One extra character for the terminator; the resize below then cuts to the count really
    // copied.
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd_.get(), text.data(), n + 1);
    text.resize(static_cast<std::size_t>(got));
    return Utf8(text);
}

void Win32TextBox::SetText(const std::string& text) { SetWindowTextW(hwnd_.get(), Wide(text).c_str()); }

void Win32TextBox::SetFocus() {
    // A form not shown or not active yet gives it the focus when it is activated.
    focus_ = hwnd_.get();
    ::SetFocus(hwnd_.get());
    // Selects the whole text, so typing replaces it.
    SendMessageW(hwnd_.get(), EM_SETSEL, 0, -1);
}

}  // namespace win32ui
