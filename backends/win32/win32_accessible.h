#pragma once
// What assistive tools read of a window of ours. A tool asks a window for its object with
// WM_GETOBJECT; we answer with the system's own object for the window, wrapped so that the
// control's role, name, value, description and press come first. Every change raises the
// system's WinEvent, and a surface's or an image's window text is its name, for tools that
// read window texts.
//
// The labels have no window (their form draws them): they are the form's simple children, read
// by their captions after its child windows. A window's news (a game lost, a new field) is its
// last simple child once it has any, read by the news.
//
// What a tool should say unasked (the news, the mines left after a flag; never the clock's
// tick) goes out as UI Automation's notification where the system has it and a tool listens
// there, and otherwise as MSAA's live-region change of the object that reads it.

#include <windows.h>

#include <oleauto.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"

struct IRawElementProviderSimple;

namespace win32ui {

class AccessibleWindow {
public:
    // A push button's press runs its Click (an image's).
    explicit AccessibleWindow(platform::Control& control);
    ~AccessibleWindow();
    AccessibleWindow(const AccessibleWindow&) = delete;
    AccessibleWindow& operator=(const AccessibleWindow&) = delete;

    // The answer to WM_GETOBJECT, nullopt when the window procedure answers it as before.
    std::optional<LRESULT> GetObject(HWND hwnd, WPARAM wp, LPARAM lp) const;
    // After a change of the control's properties; `ownText`: the name is the window's text.
    void Changed(HWND hwnd, platform::AccessibleProperty what, bool ownText) const;
    // The controls the window draws itself, each with where it lies in the client area.
    struct Drawn {
        const platform::Control* control;
        RECT bounds;
    };
    void SetDrawn(std::function<std::vector<Drawn>()> drawn);
    // After the cells of the control's grid changed.
    void CellsChanged(HWND hwnd, const platform::CellRegion& region) const;
    // Said politely of the window, at once.
    void Announce(HWND hwnd, const std::string& news) const;

    struct Link;

private:
    std::shared_ptr<Link> link_;  // shared with the objects handed out, which outlive us
};

// UI Automation's notification and what it needs, from the system (Windows 10 1709 on), loaded
// with the first news; null where the system has none. A test puts its own in.
struct Notifications {
    BOOL(WINAPI* ClientsAreListening)() = nullptr;
    HRESULT(WINAPI* HostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
    // The kind and processing are UI Automation's NotificationKind and NotificationProcessing.
    HRESULT(WINAPI* RaiseNotificationEvent)(IRawElementProviderSimple*, int kind, int processing, BSTR text,
                                            BSTR activity) = nullptr;
};
Notifications& UiaNotifications();

// The same for a window of a system class (an edit control): WM_GETOBJECT is taken before the
// class's own procedure sees it. Removed when the window goes.
void AnswerGetObject(HWND hwnd, const AccessibleWindow& accessible);

}  // namespace win32ui
