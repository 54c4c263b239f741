// A small Windows-side helper for the package tests: it starts the game and ends it the way a
// player does, and reads back what the setup left behind (a shortcut, the uninstall entry).
// Everything it prints is UTF-8, so the shell script can compare the Russian names as they are.
//
//   windows_probe start EXE             start EXE and return once its window is up
//   windows_probe end EXE f12|close     press F12 in, or close, the window of EXE; wait for the exit
//   windows_probe running EXE           exit 0 while a window of EXE is open, 1 otherwise
//   windows_probe shortcut LNK          the shortcut's target, folder, arguments and icon
//   windows_probe uninstall-entry KEY   the values of HKCU\...\Uninstall\KEY, one Name=Value a line
//   windows_probe folder local|programs the user's LocalAppData or Start-menu Programs folder
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <knownfolders.h>

#include <cwchar>
#include <string>

namespace {

// The bounds of every wait: generous for a cold Wine prefix, small enough to fail a stuck run.
constexpr DWORD kPollMs = 50;
constexpr DWORD kWindowWaitMs = 60000;
constexpr DWORD kExitWaitMs = 60000;

void print(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), bytes.data(), size, nullptr, nullptr);
    bytes += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), (DWORD)bytes.size(), &written, nullptr);
}

int fail(const std::wstring& why, int code) {
    std::wstring line = L"windows_probe: " + why + L"\n";
    DWORD written = 0;
    std::string ascii(line.begin(), line.end());
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), ascii.data(), (DWORD)ascii.size(), &written, nullptr);
    return code;
}

std::wstring fullPath(const wchar_t* path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(path, MAX_PATH * 2, buffer, nullptr);
    return n ? std::wstring(buffer, n) : std::wstring(path);
}

std::wstring imageOf(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t buffer[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    std::wstring image;
    if (QueryFullProcessImageNameW(process, 0, buffer, &size)) image.assign(buffer, size);
    CloseHandle(process);
    return image;
}

// The visible top-level window of a process, found by its id or by the path of its program.
struct Search {
    DWORD pid = 0;
    std::wstring image;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    bool match = search->pid ? pid == search->pid
                             : lstrcmpiW(imageOf(pid).c_str(), search->image.c_str()) == 0;
    if (match) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND windowOf(Search search) {
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int start(const std::wstring& exe) {
    std::wstring command = L"\"" + exe + L"\"";
    std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info))
        return fail(L"cannot start the program", 2);
    for (DWORD waited = 0; waited < kWindowWaitMs; waited += kPollMs) {
        if (windowOf({info.dwProcessId, {}, nullptr})) return 0;
        if (WaitForSingleObject(info.hProcess, kPollMs) == WAIT_OBJECT_0) break;
    }
    return fail(L"the program showed no window", 2);
}

int end(const std::wstring& exe, const std::wstring& how) {
    HWND window = windowOf({0, exe, nullptr});
    if (!window) return fail(L"the program has no window", 2);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return fail(L"cannot watch the program", 2);
    if (how == L"f12") {
        // A posted key goes through the game's message loop, where its accelerators are.
        PostMessageW(window, WM_KEYDOWN, VK_F12, 0x00580001);
        PostMessageW(window, WM_KEYUP, VK_F12, 0xC0580001);
    } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process, kExitWaitMs) != WAIT_OBJECT_0)
        return fail(L"the program did not end", 3);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code == 0 ? 0 : fail(L"the program ended with an error", 4);
}

int shortcut(const std::wstring& lnk) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return fail(L"no shell link object", 2);
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (!file || FAILED(file->Load(lnk.c_str(), STGM_READ))) return fail(L"cannot read the shortcut", 3);
    wchar_t text[MAX_PATH * 2];
    int index = 0;
    // The target through its item list, as Explorer follows it: the list keeps the Unicode
    // names, while the plain path of a shortcut is stored in the ANSI code page.
    PIDLIST_ABSOLUTE items = nullptr;
    if (FAILED(link->GetIDList(&items)) || !items || !SHGetPathFromIDListW(items, text))
        return fail(L"the shortcut has no target", 3);
    CoTaskMemFree(items);
    print(L"target=" + std::wstring(text));
    link->GetWorkingDirectory(text, MAX_PATH * 2);
    print(L"folder=" + std::wstring(text));
    link->GetArguments(text, MAX_PATH * 2);
    print(L"arguments=" + std::wstring(text));
    link->GetIconLocation(text, MAX_PATH * 2, &index);
    // A location without an icon behind it shows the blank program icon in the Start menu.
    HICON icon = nullptr;
    bool found = ExtractIconExW(text, index, &icon, nullptr, 1) == 1 && icon;
    if (icon) DestroyIcon(icon);
    print(L"icon=" + std::wstring(text) + L"," + std::to_wstring(index) + (found ? L"" : L" (no icon there)"));
    file->Release();
    link->Release();
    return 0;
}

int uninstallEntry(const std::wstring& name) {
    std::wstring path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return fail(L"no uninstall entry", 3);
    for (DWORD i = 0;; ++i) {
        wchar_t value[256];
        DWORD valueSize = 256, type = 0;
        BYTE data[4096];
        DWORD dataSize = sizeof data;
        if (RegEnumValueW(key, i, value, &valueSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        std::wstring text;
        if (type == REG_DWORD) text = std::to_wstring(*reinterpret_cast<DWORD*>(data));
        else if (type == REG_SZ || type == REG_EXPAND_SZ) text = reinterpret_cast<wchar_t*>(data);
        else text = L"?";
        print(std::wstring(value) + L"=" + text);
    }
    RegCloseKey(key);
    return 0;
}

int folder(const std::wstring& which) {
    PWSTR path = nullptr;
    const KNOWNFOLDERID& id = which == L"programs" ? FOLDERID_Programs : FOLDERID_LocalAppData;
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path))) return fail(L"no such folder", 2);
    print(path);
    CoTaskMemFree(path);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"start" && argc == 3) return start(fullPath(argv[2]));
    if (command == L"end" && argc == 4) return end(fullPath(argv[2]), argv[3]);
    if (command == L"running" && argc == 3) return windowOf({0, fullPath(argv[2]), nullptr}) ? 0 : 1;
    if (command == L"shortcut" && argc == 3) return shortcut(argv[2]);
    if (command == L"uninstall-entry" && argc == 3) return uninstallEntry(argv[2]);
    if (command == L"folder" && argc == 3) return folder(argv[2]);
    return fail(L"usage: start EXE | end EXE f12|close | running EXE | shortcut LNK | uninstall-entry KEY | folder local|programs", 64);
}
