#pragma once
// The game's timer: SetTimer on a message-only window of its own, so its ticks arrive through
// whatever message loop runs, a modal window's or a message box's included. Enabling a running
// timer leaves it alone, so a second that has begun is not begun again.

#include <windows.h>

#include "backends/win32/win32_window.h"
#include "platform/controls.h"

namespace win32ui {

class Win32Timer final : public platform::Timer {
public:
    Win32Timer();

    int Interval() const override { return interval_; }
    void SetInterval(int milliseconds) override;
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;

    // True while the system timer runs.
    bool Running() const { return running_; }
    // How many times the system timer was started: a restart begins its second anew.
    int Starts() const { return starts_; }
    HWND Hwnd() const { return hwnd_.get(); }

    static const wchar_t* ClassName() { return L"VermoTimer"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    void Apply();

    int interval_ = 0;
    bool enabled_ = false;
    bool running_ = false;
    int starts_ = 0;
    UniqueWindow hwnd_;  // last: its messages may read everything above
};

}  // namespace win32ui
