// The control layer's contract on the Win32 backend, under Wine in make windows-test.

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "backends/win32/win32_image.h"
#include "backends/win32/win32_label.h"
#include "backends/win32/win32_picture.h"
#include "backends/win32/win32_text_box.h"
#include "backends/win32/win32_timer.h"
#include "tests/backends/win32/win32_fixture.h"
#include "tests/platform/control_layer_contract.h"

namespace {

// What one mouse button sends: its down and up messages, and the flag that says in wParam that it
// is held.
struct Messages {
    UINT down, up;
    WPARAM held;
};

Messages MessagesOf(std::int16_t button) {
    switch (button) {
        case platform::vbLeftButton: return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON};
        case platform::vbRightButton: return {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON};
        default: return {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON};
    }
}

// Mouse messages have flags for Shift and Ctrl but none for Alt, so the Alt bit is left out here.
WPARAM KeysOf(std::int16_t shift) {
    return ((shift & platform::vbShiftMask) ? MK_SHIFT : 0) | ((shift & platform::vbCtrlMask) ? MK_CONTROL : 0);
}

// The visible window of this thread with the class `name` that another window owns.
HWND OwnedWindowOfClass(std::wstring_view name) {
    // The callback must be a plain function pointer, so the lambda captures nothing and gets the
    // name and the result's place through the LPARAM.
    struct Search { std::wstring_view name; HWND found; } search{name, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        // Room for 31 characters and the end mark; a longer class name is cut and would not match.
        wchar_t found[32] = {};
        GetClassNameW(hwnd, found, 32);
        // The owner tells a modal form from an unowned one of the same class. FALSE ends the
        // search at the first match.
        if (IsWindowVisible(hwnd) && std::wstring_view(found) == s->name && GetWindow(hwnd, GW_OWNER) != nullptr) {
            s->found = hwnd;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A folder of the test's own under the system's temporary folder, removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        static int made = 0;
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, base);
        path_ = std::filesystem::path(base) /
                (L"vermo-contract-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code the removal reports failure instead of throwing, which a destructor
        // must not do; a file still open may leave the folder behind.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Utf8() const { return win32ui::Utf8(path_.wstring()); }

private:
    std::filesystem::path path_;
};

// The player's hands for the shared contract: it casts controls down to their Win32 classes and
// gives their windows the messages the system would. The casts are unchecked, so the controls must
// come from this backend.
class Win32Driver {
public:
    static constexpr const char* kCannotLock = nullptr;
    static constexpr const char* kCannotPlace = nullptr;

    std::string Folder() { return folder_.Utf8(); }

    void Press(platform::PictureBox& box, std::int16_t button, std::int16_t shift, int x, int y) {
        const Messages m = MessagesOf(button);
        // SendMessageW returns once the window has handled the message, so a caller can check the
        // outcome at once. A press counts its own button among those held; the release below does
        // not.
        SendMessageW(Surface(&box).Hwnd(), m.down, m.held | KeysOf(shift), Device(x, y));
    }
    void Release(platform::PictureBox& box, std::int16_t button, std::int16_t shift, int x, int y) {
        SendMessageW(Surface(&box).Hwnd(), MessagesOf(button).up, KeysOf(shift), Device(x, y));
    }
    void Click(platform::Image& image, std::int16_t button, bool releaseOver) {
        const Messages m = MessagesOf(button);
        HWND hwnd = static_cast<win32ui::Win32Image&>(image).Hwnd();
        SendMessageW(hwnd, m.down, m.held, Device(1, 1));
        // The point outside is not scaled: -5 lies off the window at whatever scale.
        SendMessageW(hwnd, m.up, 0, releaseOver ? Device(1, 1) : At(-5, -5));
    }
    void Click(platform::Label& label, std::int16_t button, bool releaseOver) {
        const Messages m = MessagesOf(button);
        auto& drawn = static_cast<win32ui::Win32Label&>(label);
        // The messages go to the form's window, at the place where the label is drawn on it.
        HWND form = drawn.Form();
        const RECT r = drawn.Bounds();
        // Bounds are used as they are, without Device(): edges at 10 and 50 give 30.
        const LPARAM middle = At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(form, m.down, m.held, middle);
        SendMessageW(form, m.up, 0, releaseOver ? middle : At(r.left - 5, r.top - 5));
    }
    bool Shows(platform::PictureBox& box, const platform::Picture& picture, int x, int y) {
        const win32ui::Win32PictureData* pixels = win32ui::PixelsOf(picture);
        const int s = win32ui::Scale();
        // The surface is scaled and the picture's data is not: at scale 2, pixel (3, 4) of the
        // picture is looked for at (6, 8). Both use one x and y, so the picture must lie at the
        // box's origin.
        return pixels != nullptr &&
               Surface(&box).Image().At(x * s, y * s) == pixels->Pixels()[static_cast<std::size_t>(y) * pixels->WidthPx() + x];
    }
    void Elapse(platform::Timer& timer) {
        auto& ticks = static_cast<win32ui::Win32Timer&>(timer);
        // The system timer's message, delivered now instead of after a second; none when it is stopped.
        if (ticks.Running()) SendMessageW(ticks.Hwnd(), WM_TIMER, 1, 0);
    }
    void ElapseQueued(platform::Timer& timer, const std::function<void()>& meanwhile) {
        auto& ticks = static_cast<win32ui::Win32Timer&>(timer);
        // KillTimer leaves a WM_TIMER already in the queue where it is.
        if (ticks.Running()) PostMessageW(ticks.Hwnd(), WM_TIMER, 1, 0);
        meanwhile();
        // Posted messages come before the system's own timer messages: this is the one posted.
        MSG msg;
        // PeekMessageW does not wait, so a timer that was stopped, with nothing queued, leaves
        // nothing to dispatch.
        if (PeekMessageW(&msg, ticks.Hwnd(), WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageW(&msg);
    }
    int Starts(platform::Timer& timer) { return static_cast<win32ui::Win32Timer&>(timer).Starts(); }
    void Tab(platform::Form& form) {
        SetActiveWindow(static_cast<win32ui::Win32Form&>(form).Hwnd());  // the activation may be on its way
        // GetFocus is asked after the activation, as it knows just the focus of this thread's
        // active window. The key is handed straight to Dispatch and never enters the queue.
        MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
        win32ui::Win32Form::Dispatch(msg);
    }
    bool HasFocus(platform::TextBox& box) { return GetFocus() == static_cast<win32ui::Win32TextBox&>(box).Hwnd(); }
    void CloseNextModalForm(std::function<void()> whileOpen) {
        later_ = std::make_unique<Later>([whileOpen = std::move(whileOpen)] {
            whileOpen();
            // Looked up after `whileOpen`, which may have closed the form already; then nothing is
            // found and nothing sent.
            if (HWND form = OwnedWindowOfClass(L"VermoForm")) SendMessageW(form, WM_CLOSE, 0, 0);
        });
    }
    void CloseNextMessageBox(std::function<void()> whileOpen) {
        later_ = std::make_unique<Later>([whileOpen = std::move(whileOpen)] {
            whileOpen();
            // #32770 is the system's class for dialogs, message boxes among them. The OK is
            // posted, so the box's own loop handles it after this callback has returned.
            if (HWND box = OwnedWindowOfClass(L"#32770")) PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
    }

private:
    // From the contract's pixels to the window's: at scale 2, (3, 4) becomes (6, 8).
    static LPARAM Device(int x, int y) { return At(x * win32ui::Scale(), y * win32ui::Scale()); }

    // Ending leaves the program's loop for good; the contract only ends the program.
    win32ui::Win32System system_{[] {}};
    // Refers to `system_`, so it must be declared after it.
    contract::Installed installed_{system_};
    TempFolder folder_;
    // Setting a new one drops the one before. Declared last, it is destroyed first, while the
    // system is still there.
    std::unique_ptr<Later> later_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, ControlLayerContract, Win32Driver);
}  // namespace contract
