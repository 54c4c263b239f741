#include "backends/win32/win32_system.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>


#include "backends/win32/win32_form.h"
#include "backends/win32/win32_picture.h"
#include "backends/win32/win32_units.h"
#include "backends/win32/win32_window.h"

namespace win32ui {

namespace {

// The first icon of the executable: the game's icon.
constexpr int kIconId = 1;

}  // namespace

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void PrepareProcess() {
    SetProcessDPIAware();
    HDC screen = GetDC(nullptr);
    SetScale(ScaleForDpi(GetDeviceCaps(screen, LOGPIXELSX)));
    ReleaseDC(nullptr, screen);
}

const CommonControls& LoadCommonControls() {
    // Loaded when first needed rather than imported: their start, themes and all, was a tenth
    // of the main window's start under Wine, and the main window holds none of them. The
    // manifest's activation context makes this the version it names.
    static const CommonControls loaded = [] {
        CommonControls c;
        const HMODULE module = LoadLibraryW(L"comctl32.dll");
        if (module == nullptr) return c;
        const auto entry = [module](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        if (const auto init = reinterpret_cast<Init>(entry("InitCommonControlsEx"))) {
            const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
            init(&controls);
        }
        c.SetWindowSubclass = reinterpret_cast<decltype(c.SetWindowSubclass)>(entry("SetWindowSubclass"));
        c.RemoveWindowSubclass = reinterpret_cast<decltype(c.RemoveWindowSubclass)>(entry("RemoveWindowSubclass"));
        c.DefSubclassProc = reinterpret_cast<decltype(c.DefSubclassProc)>(entry("DefSubclassProc"));
        return c;
    }();
    return loaded;
}

// Assistive tools fetch the windows' objects through COM: the thread is an apartment of its own.
Win32System::Win32System(std::function<void()> end)
    : end_(std::move(end)),
      com_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))),
      pictures_([](std::string_view name) { return LoadBitmapResource(Instance(), std::string(name)); }) {
    platform::SetProgramEnded(false);
}

Win32System::~Win32System() {
    if (com_) CoUninitialize();
}

void Win32System::DefaultEnd() { PostQuitMessage(0); }

std::unique_ptr<platform::Form> Win32System::NewForm(platform::Form* owner) {
    auto form = std::make_unique<Win32Form>(static_cast<Win32Form*>(owner));
    // Shared icons: loaded once by the system, never destroyed.
    const auto big = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                                   LR_SHARED));
    const auto small = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                     LR_SHARED));
    SendMessageW(form->Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(form->Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    return form;
}

platform::Picture Win32System::LoadPicture(std::string_view holder) { return pictures_.Get(holder); }

void Win32System::MsgBox(const std::string& text, const std::string& title) {
    LoadCommonControls();  // its buttons, as the edit boxes
    MessageBoxW(GetActiveWindow(), Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

void Win32System::End() {
    platform::SetProgramEnded(true);
    if (end_) end_();
}

platform::Area Win32System::WorkArea(const platform::Form& window) {
    const RECT room = WorkAreaOf(static_cast<const Win32Form&>(window).Hwnd());
    const auto twips = [](LONG devicePx) { return platform::PixelsToTwips(static_cast<double>(devicePx) / Scale()); };
    return {twips(room.left), twips(room.top), twips(room.right - room.left), twips(room.bottom - room.top)};
}

int Win32System::Run() {
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) Win32Form::Dispatch(msg);
    return got < 0 ? 1 : static_cast<int>(msg.wParam);
}

}  // namespace win32ui
