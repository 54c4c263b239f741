#pragma once
// The Win32 backend installed as the game's system, and small helpers to drive its windows
// with the messages the system would send.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "backends/win32/win32_form.h"
#include "backends/win32/win32_picture_box.h"
#include "backends/win32/win32_system.h"
#include "backends/win32/win32_window.h"
#include "core/mdlFunctions.h"
#include "platform/system.h"
#include "ui/frmMine.h"

class Win32BackendTest : public ::testing::Test {
protected:
    Win32BackendTest() { platform::SetSystem(&system_); }
    ~Win32BackendTest() override {
        platform::SetSystem(nullptr);
        platform::SetProgramEnded(false);
    }

    std::unique_ptr<win32ui::Win32Form> NewForm(win32ui::Win32Form* owner = nullptr) {
        auto form = system_.NewForm(owner);
        return std::unique_ptr<win32ui::Win32Form>(static_cast<win32ui::Win32Form*>(form.release()));
    }

    // Dispatches whatever is queued for this thread, the way the program's loop would.
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) win32ui::Win32Form::Dispatch(msg);
    }

    // Ending leaves the program's loops for good; a test only notes that it happened.
    int ends_ = 0;
    win32ui::Win32System system_{[this] { ++ends_; }};
};

inline win32ui::Win32PictureBox& Surface(platform::PictureBox* box) { return *static_cast<win32ui::Win32PictureBox*>(box); }

inline RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Where a child window lies in its parent's client area.
inline RECT PlacedRect(HWND child) {
    RECT r = WindowRectOf(child);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

inline bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
inline bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
inline std::ostream& operator<<(std::ostream& out, const SIZE& s) { return out << s.cx << "x" << s.cy; }

// Runs a callback from the message loop that runs next, a modal window's included: queued,
// not timed, so it runs as soon as that loop asks for messages.
class Later {
public:
    explicit Later(std::function<void()> run) : run_(std::move(run)), hwnd_(win32ui::CreateWindowOf(this, 0, 0, 0, 0, 0, 0, HWND_MESSAGE)) {
        PostMessageW(hwnd_.get(), WM_APP, 0, 0);
    }
    static const wchar_t* ClassName() { return L"VermoTestLater"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != WM_APP) return DefWindowProcW(hwnd, msg, wp, lp);
        if (run_) std::exchange(run_, nullptr)();
        return 0;
    }

private:
    std::function<void()> run_;
    win32ui::UniqueWindow hwnd_;
};

// The visible window of the form class this thread shows that `owner` owns; nullptr if none.
inline HWND OwnedForm(HWND owner) {
    struct Search { HWND owner; HWND found; } search{owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        wchar_t name[32] = {};
        GetClassNameW(hwnd, name, 32);
        if (IsWindowVisible(hwnd) && std::wstring_view(name) == L"VermoForm" && GetWindow(hwnd, GW_OWNER) == s->owner) {
            s->found = hwnd;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline win32ui::Win32Form* FormOf(HWND hwnd) {
    return reinterpret_cast<win32ui::Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// x, y, width, height as a RECT.
inline RECT Box(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// The main window made and shown on the backend, on a fresh game record.
class Win32MainWindowTest : public Win32BackendTest {
protected:
    Win32MainWindowTest() {
        mdlFunctions::ResetRecord();
        window_ = std::make_unique<forms::frmMine>();
        window_->Show();
    }
    ~Win32MainWindowTest() override { window_.reset(); }

    win32ui::Win32Form& Form() { return static_cast<win32ui::Win32Form&>(window_->Form()); }
    HWND Hwnd() { return Form().Hwnd(); }
    MainWindowControls& C() { return window_->Controls(); }

    std::unique_ptr<forms::frmMine> window_;
};
