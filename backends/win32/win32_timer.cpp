#include "backends/win32/win32_timer.h"

namespace win32ui {

namespace {
constexpr UINT_PTR kTimerId = 1;
}

Win32Timer::Win32Timer() : hwnd_(CreateWindowOf(this, 0, 0, 0, 0, 0, 0, HWND_MESSAGE)) {}

void Win32Timer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    // A new interval starts the count afresh, as on the classic platform.
    if (running_) {
        KillTimer(hwnd_.get(), kTimerId);
        running_ = false;
    }
    Apply();
}

void Win32Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Apply();
}

void Win32Timer::Apply() {
    const bool run = enabled_ && interval_ > 0;
    if (run && !running_) {
        SetTimer(hwnd_.get(), kTimerId, static_cast<UINT>(interval_), nullptr);
        running_ = true;
        ++starts_;
    } else if (!run && running_) {
        KillTimer(hwnd_.get(), kTimerId);
        running_ = false;
    }
}

LRESULT Win32Timer::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kTimerId) {
        if (enabled_) Fire(Tick);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace win32ui
