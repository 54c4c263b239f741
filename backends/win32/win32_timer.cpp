/*
 * Turns WM_TIMER messages of a hidden window into calls of Fired.
 */
#include "backends/win32/win32_timer.h"

namespace win32ui {

namespace {
constexpr UINT_PTR kTimerId = 1;
}

Win32TickSource::Win32TickSource() : hwnd_(CreateWindowOf(this, 0, 0, 0, 0, 0, 0, HWND_MESSAGE)) {}

void Win32TickSource::Start(int milliseconds) {
    // Starting again with the same id replaces the running timer, so there are never two.
    SetTimer(hwnd_.get(), kTimerId, static_cast<UINT>(milliseconds), nullptr);
    running_ = true;
}

void Win32TickSource::Stop() {
    KillTimer(hwnd_.get(), kTimerId);
    running_ = false;
}

LRESULT Win32TickSource::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kTimerId) {
        // Fired may be unset; the tick is then dropped.
        if (Fired) Fired();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace win32ui
