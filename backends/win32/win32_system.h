#pragma once
// The Win32 backend of the control layer: its forms, the pictures and the icon from the
// program's resources, message boxes and the end of the program, over the Windows services;
// the rules come from platform/ (the client size, centring, unloading once, a grown surface's
// picture, the bitmaps' decoder), the frame from the system itself.
//
// Implements every service, with the system's own frames, menus, edit boxes and message
// boxes. Labels have no window of their own: their form draws them and hands them its clicks.
// Tools read the windows' Active Accessibility objects and hear their WinEvents; what the game
// says unasked goes as UI Automation's notification where Windows has it (10, 1709 on) and a
// tool listens there, otherwise as MSAA's live-region change.
// Does not: refuse a link in place of the program's file, as the POSIX services do; making
// one needs a right that Windows gives only administrators (or developer mode), who could
// write the file anyway.

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "backends/win32/windows_services.h"
#include "platform/picture_cache.h"

namespace win32ui {

class Win32System final : public WindowsServices {
public:
    // `end` runs when the game ends the program; by default the message loop quits.
    explicit Win32System(std::function<void()> end = DefaultEnd);
    ~Win32System() override;

    std::unique_ptr<platform::Form> NewForm(platform::Form* owner) override;
    platform::Picture LoadPicture(std::string_view holder) override;
    void MsgBox(const std::string& text, const std::string& title) override;
    void End() override;
    // The work area of the monitor that shows the window, or that it will open on.
    platform::Area WorkArea(const platform::Form& window) override;

    static void DefaultEnd();
    // Runs the program's message loop until the program ends; returns its exit code.
    static int Run();

private:
    std::function<void()> end_;
    bool com_;
    platform::PictureCache pictures_;
};

// Declares the process DPI aware (the manifest does too) and takes the screen's scale.
void PrepareProcess();

// The common controls the manifest names, in the system's style: loaded and their classes
// registered before the first edit box or message box; the entry points the backend calls,
// null where the system has none.
struct CommonControls {
    BOOL(WINAPI* SetWindowSubclass)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR) = nullptr;
    BOOL(WINAPI* RemoveWindowSubclass)(HWND, SUBCLASSPROC, UINT_PTR) = nullptr;
    LRESULT(WINAPI* DefSubclassProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};
const CommonControls& LoadCommonControls();

}  // namespace win32ui
