#pragma once
// The game's timer on Windows: the shared rules over SetTimer on a message-only window of its
// own, so its ticks arrive through whatever message loop runs, a modal window's or a message
// box's included.

#include <windows.h>

#include <memory>

#include "backends/win32/win32_window.h"
#include "platform/tick_timer.h"

namespace win32ui {

class Win32TickSource final : public platform::TickSource {
public:
    Win32TickSource();

    void Start(int milliseconds) override;
    void Stop() override;
    bool Active() const override { return running_; }

    HWND Hwnd() const { return hwnd_.get(); }

    static const wchar_t* ClassName() { return L"VermoTimer"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    bool running_ = false;
    UniqueWindow hwnd_;  // last: its messages may read everything above
};

class Win32Timer final : public platform::TickTimer {
public:
    Win32Timer() : TickTimer(std::make_unique<Win32TickSource>()) {}

    // True while the system timer runs.
    bool Running() const { return Source().Active(); }
    HWND Hwnd() const { return Ticks().Hwnd(); }

private:
    const Win32TickSource& Ticks() const { return static_cast<const Win32TickSource&>(Source()); }
};

}  // namespace win32ui
