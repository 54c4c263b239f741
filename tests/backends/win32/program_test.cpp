// vermo.exe itself under the window system: started in a folder of its own, ended with F12
// and with WM_CLOSE from another program, the six bytes it wrote read back, and its controls
// read, its focus followed and its news heard by an assistive tool from another process.

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <oleacc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/backends/win32/child_id.h"

namespace {

namespace fs = std::filesystem;

// Runs a copy of the built program as a separate process and watches it only from outside: through
// its windows, its exit code, the file it leaves and its accessible objects. The path is set once
// by main before any test runs. Each test that needs the running program makes a Started, which
// prepares a folder, launches the copy and finds its main window, and whose destructor cleans up
// even when an assertion leaves the test early. One test never starts the program and reads the
// resources from the file instead.
fs::path program;  // vermo.exe, from the command line

// The main window of the process, once it has one; polled, a bounded number of times.
HWND MainWindowOf(DWORD process) {
    for (int tries = 0; tries < 400; ++tries) {
        struct Search { DWORD process; HWND found; } search{process, nullptr};
        EnumWindows([](HWND hwnd, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t name[32] = {};
            GetClassNameW(hwnd, name, 32);
            // Visible and without an owner, so that hidden helper windows and dialogs of the same
            // process are passed over.
            if (owner == s->process && IsWindowVisible(hwnd) && std::wstring_view(name) == L"VermoForm" &&
                GetWindow(hwnd, GW_OWNER) == nullptr) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        // This process's own handle is not signalled while it runs, so the wait lasts the full 25
        // ms; 400 tries make about ten seconds in all.
        WaitForSingleObject(GetCurrentProcess(), 25);  // a bounded poll, not a timed wait
    }
    return nullptr;
}

// vermo.exe copied into a folder of its own, `prepare`d, and started there; the folder goes
// with the object, and the program too if it is still running.
struct Started {
    Started(const std::wstring& name, const std::function<void(const fs::path&)>& prepare) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id and the test's name keep runs and tests from sharing a folder.
        dir = fs::path(temp) / (L"Вермо-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name);
        fs::create_directories(dir);
        fs::copy_file(program, dir / L"vermo.exe", fs::copy_options::overwrite_existing);
        // Runs before the launch, so that the files it writes are there when the program starts.
        prepare(dir);
        // Quoted because the temporary path may hold spaces, and kept in a string of its own
        // because CreateProcessW may write to the command line.
        std::wstring command = L"\"" + (dir / L"vermo.exe").wstring() + L"\"";
        STARTUPINFOW start{};
        start.cb = sizeof start;
        started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &start, &info);
        // The window stays null and the destructor skips the handles, which were never opened.
        if (!started) return;
        // The result is not needed: the search below polls for the window in either case.
        WaitForInputIdle(info.hProcess, 10000);
        window = MainWindowOf(info.dwProcessId);
    }
    ~Started() {
        if (started) {
            // A wait of 0 only asks whether the process has already ended; it is stopped by force
            // only if not.
            if (WaitForSingleObject(info.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        std::error_code ec;
        // With the error code a file still in use leaves the folder behind, where the throwing
        // form would end the test program from inside a destructor.
        fs::remove_all(dir, ec);
    }
    // A copy would close the same handles and remove the same folder a second time.
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Waits for the program's end; false when it did not end in time.
    bool Ended() { return WaitForSingleObject(info.hProcess, 20000) == WAIT_OBJECT_0; }

    fs::path dir;
    bool started = false;
    PROCESS_INFORMATION info{};
    // Null when the launch failed or no main window appeared in time, so tests check it before
    // use.
    HWND window = nullptr;
};

struct Ending {
    // Names both the test and its folder; it is widened character by character, which holds for
    // plain ASCII only.
    const char* name;
    UINT msg;
    WPARAM wp;
};

class Program : public ::testing::TestWithParam<Ending> {};

TEST_P(Program, EndsAndWritesTheSixBytesOfTheBestTimes) {
    Started game(std::wstring(GetParam().name, GetParam().name + std::strlen(GetParam().name)), [](const fs::path& dir) {
        // A short file, as an older or damaged copy might leave: the game keeps what it read.
        std::ofstream seed(dir / L"Program.dat", std::ios::binary);
        // The length is given because the data holds zero bytes. The four bytes come back
        // unchanged at the end and the two that were not there are written as zeros.
        seed.write("\x2A\x00\x00\x01", 4);
    });
    ASSERT_TRUE(game.started);
    ASSERT_NE(game.window, nullptr);
    // The 1 is the repeat count of the key message; WM_CLOSE does not use it.
    PostMessageW(game.window, GetParam().msg, GetParam().wp, 1);
    // The file is read only after the process has ended, when all it writes is there.
    ASSERT_TRUE(game.Ended());
    // Starts as a failure, so that a failed query is not taken for a clean exit.
    DWORD code = 1;
    GetExitCodeProcess(game.info.hProcess, &code);
    EXPECT_EQ(code, 0u);

    std::ifstream in(game.dir / L"Program.dat", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, (std::vector<char>{0x2A, 0x00, 0x00, 0x01, 0x00, 0x00}));
}

std::string Utf8(const wchar_t* text) {
    const int n = text ? WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr) : 0;
    std::string utf8(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string NameOf(IAccessible* object, LONG id) {
    BSTR name = nullptr;
    object->get_accName(ChildId(id), &name);
    std::string utf8 = Utf8(name);
    SysFreeString(name);
    return utf8;
}

LONG VariantOf(IAccessible* object, LONG id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
    VARIANT out;
    VariantInit(&out);
    return (object->*get)(ChildId(id), &out) == S_OK && out.vt == VT_I4 ? out.lVal : -1;
}

IAccessible* ClientObject(HWND hwnd) {
    IAccessible* object = nullptr;
    EXPECT_EQ(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&object)), S_OK);
    return object;
}

// The named objects a tool reads walking down from a window's object, child by child, with
// their roles; the table's cells are left to be read on their own.
void Walk(HWND hwnd, std::vector<std::pair<std::string, LONG>>& read) {
    IAccessible* object = ClientObject(hwnd);
    if (object == nullptr) return;
    const LONG role = VariantOf(object, CHILDID_SELF, &IAccessible::get_accRole);
    if ((VariantOf(object, CHILDID_SELF, &IAccessible::get_accState) & STATE_SYSTEM_INVISIBLE) == 0) {
        if (const std::string name = NameOf(object, CHILDID_SELF); !name.empty()) read.emplace_back(name, role);
        LONG count = 0;
        object->get_accChildCount(&count);
        for (LONG k = 1; k <= count && role != ROLE_SYSTEM_TABLE; ++k) {
            IDispatch* dispatch = nullptr;
            if (object->get_accChild(ChildId(k), &dispatch) != S_OK || dispatch == nullptr) {
                read.emplace_back(NameOf(object, k), VariantOf(object, k, &IAccessible::get_accRole));
                continue;
            }
            IAccessible* window = nullptr;
            HWND below = nullptr;
            if (SUCCEEDED(dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&window)))) {
                WindowFromAccessibleObject(window, &below);
                window->Release();
            }
            dispatch->Release();
            if (below != nullptr) Walk(below, read);
        }
    }
    object->Release();
}

// A screen reader is a program of its own: the objects reach it through COM, across processes,
// in the order the window is read, and the field's cells as child ids where they are drawn.
TEST(ProgramObjects, ReachAToolInAnotherProcess) {
    Started game(L"tool", [](const fs::path&) {});
    ASSERT_NE(game.window, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    std::vector<std::pair<std::string, LONG>> read;
    Walk(game.window, read);
    EXPECT_EQ(read, (std::vector<std::pair<std::string, LONG>>{{"Вермо", ROLE_SYSTEM_CLIENT},
                                                               {"Осталось мин: 10", ROLE_SYSTEM_STATUSBAR},
                                                               {"Новая игра", ROLE_SYSTEM_PUSHBUTTON},
                                                               {"Время: 0", ROLE_SYSTEM_CLOCK},
                                                               {"Поле", ROLE_SYSTEM_TABLE}}));

    HWND fieldWindow = nullptr;
    EnumChildWindows(game.window, [](HWND child, LPARAM found) -> BOOL {
        wchar_t text[16] = {};
        GetWindowTextW(child, text, 16);
        if (std::wstring_view(text) == L"Поле") *reinterpret_cast<HWND*>(found) = child;
        return TRUE;
    }, reinterpret_cast<LPARAM>(&fieldWindow));
    ASSERT_NE(fieldWindow, nullptr);
    IAccessible* field = ClientObject(fieldWindow);
    ASSERT_NE(field, nullptr);
    LONG count = 0;
    EXPECT_EQ(field->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 81);
    const LONG id = 2 * 9 + 5;  // row 3, column 5
    EXPECT_EQ(NameOf(field, id), "строка 3, столбец 5: закрыта");
    EXPECT_EQ(VariantOf(field, id, &IAccessible::get_accRole), ROLE_SYSTEM_CELL);
    RECT client{};
    GetClientRect(fieldWindow, &client);
    const int scale = client.right / (9 * 17);
    POINT corner{4 * 17 * scale, 2 * 17 * scale};
    ClientToScreen(fieldWindow, &corner);
    LONG x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(field->accLocation(&x, &y, &w, &h, ChildId(id)), S_OK);
    EXPECT_EQ(std::vector<LONG>({x, y, w, h}), std::vector<LONG>({corner.x, corner.y, 17 * scale, 17 * scale}));
    VARIANT hit;
    VariantInit(&hit);
    EXPECT_EQ(field->accHitTest(x + w / 2, y + h / 2, &hit), S_OK);
    EXPECT_EQ(hit.vt == VT_I4 ? hit.lVal : -1, id);
    field->Release();
    CoUninitialize();
    PostMessageW(game.window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(game.Ended());
}

// The events a tool hooked on the game hears, as they come.
struct Heard {
    DWORD event;
    HWND hwnd;
    LONG object, child;
};
std::vector<Heard>& HeardEvents() {
    static std::vector<Heard> heard;
    return heard;
}
void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    HeardEvents().push_back({event, hwnd, object, child});
}

// The object an event names, read as a tool reads it: its name and its state. (Whether the
// state says focused is the system's to tell: Wine says it only of the foreground window's.)
struct Read {
    std::string name;
    LONG state = 0;
};
Read ReadFrom(const Heard& h) {
    Read read;
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (AccessibleObjectFromEvent(h.hwnd, static_cast<DWORD>(h.object), static_cast<DWORD>(h.child), &object, &child) != S_OK)
        return read;
    BSTR name = nullptr;
    object->get_accName(child, &name);
    read.name = Utf8(name);
    SysFreeString(name);
    VARIANT state;
    VariantInit(&state);
    if (object->get_accState(child, &state) == S_OK && state.vt == VT_I4) read.state = state.lVal;
    object->Release();
    return read;
}

// Hands this thread the events on their way, until one of `event` on `hwnd` has come; its
// object is read then. A bounded number of rounds, each ended by the next message.
std::optional<Read> HeardOf(DWORD event, HWND hwnd) {
    for (int round = 0; round < 400; ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        std::vector<Heard>& heard = HeardEvents();
        const auto found = std::find_if(heard.begin(), heard.end(), [&](const Heard& h) {
            return h.event == event && h.hwnd == hwnd && h.object == OBJID_CLIENT;
        });
        if (found != heard.end()) {
            const Heard h = *found;
            heard.erase(heard.begin(), found + 1);
            return ReadFrom(h);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 25, QS_ALLINPUT);
    }
    return std::nullopt;
}

// The game's child window whose text, the name a tool reads, is `name`.
HWND ChildNamed(HWND window, const std::wstring& name) {
    struct Search { const std::wstring* name; HWND found; } search{&name, nullptr};
    EnumChildWindows(window, [](HWND child, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        wchar_t text[64] = {};
        GetWindowTextW(child, text, 64);
        if (*s->name == text) s->found = child;
        return s->found == nullptr;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LPARAM CellCentre(int column, int row) { return MAKELPARAM((column - 1) * 17 + 8, (row - 1) * 17 + 8); }

// A tool out of the process follows the focus that Tab moves and hears, read from the objects
// the events name, the news: a new game from the face's Space, the mines left after a flag,
// and a loss. Windows without UI Automation's notification (Wine's among them) tell it so.
TEST(ProgramObjects, AToolFollowsTheFocusAndHearsTheNews) {
    Started game(L"news", [](const fs::path&) {});
    ASSERT_NE(game.window, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    HeardEvents().clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, Hear,
                                               game.info.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const HWND face = ChildNamed(game.window, L"Новая игра");
    const HWND field = ChildNamed(game.window, L"Поле");
    const HWND counter = ChildNamed(game.window, L"Осталось мин: 10");
    ASSERT_TRUE(face && field && counter);

    PostMessageW(game.window, WM_KEYDOWN, VK_TAB, 1);
    std::optional<Read> read = HeardOf(EVENT_OBJECT_FOCUS, face);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Новая игра");
    EXPECT_NE(read->state & STATE_SYSTEM_FOCUSABLE, 0);
    PostMessageW(face, WM_KEYDOWN, VK_SPACE, 1);
    read = HeardOf(EVENT_OBJECT_LIVEREGIONCHANGED, game.window);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "новая игра: 9 на 9, мин: 10");

    PostMessageW(face, WM_KEYDOWN, VK_TAB, 1);
    read = HeardOf(EVENT_OBJECT_FOCUS, field);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Поле");
    EXPECT_NE(read->state & STATE_SYSTEM_FOCUSABLE, 0);

    SendMessageW(field, WM_RBUTTONDOWN, MK_RBUTTON, CellCentre(1, 1));
    SendMessageW(field, WM_RBUTTONUP, 0, CellCentre(1, 1));
    read = HeardOf(EVENT_OBJECT_LIVEREGIONCHANGED, counter);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Осталось мин: 9");

    // The mines lie where chance put them: closed cells are opened one after another, as the
    // field reads them, until one holds a mine, which the last closed ones must.
    IAccessible* cells = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(field, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&cells)), S_OK);
    const auto shows = [cells](LONG id) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = id;
        BSTR name = nullptr;
        EXPECT_EQ(cells->get_accName(child, &name), S_OK);
        const std::string text = Utf8(name);
        SysFreeString(name);
        return text.substr(text.find(": ") + 2);
    };
    std::optional<Read> lost;
    for (LONG id = 2; id <= 81 && !lost; ++id) {
        if (shows(id) != "закрыта") continue;
        const LPARAM at = CellCentre(static_cast<int>((id - 1) % 9) + 1, static_cast<int>((id - 1) / 9) + 1);
        SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(field, WM_LBUTTONUP, 0, at);
        if (shows(id) == "взорванная мина") lost = HeardOf(EVENT_OBJECT_LIVEREGIONCHANGED, game.window);
    }
    cells->Release();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->name, "игра проиграна");

    UnhookWinEvent(hook);
    CoUninitialize();
    PostMessageW(game.window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(game.Ended());
}

TEST(ProgramFile, CarriesItsIconVersionAndManifest) {
    // Mapped as data, so none of the program's code runs.
    HMODULE exe = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(exe, nullptr);
    // The first icon is the one the shell shows for the file.
    ENUMRESNAMEPROCW first = [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
        *reinterpret_cast<ULONG_PTR*>(found) = IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0;
        // Stops after the first name. A number is passed back as it is and a string name as 0, so
        // 1 below means the icon with the number 1.
        return FALSE;
    };
    ULONG_PTR icon = 0;
    EnumResourceNamesW(exe, RT_GROUP_ICON, first, reinterpret_cast<LONG_PTR>(&icon));
    EXPECT_EQ(icon, 1u);
    EXPECT_NE(FindResourceW(exe, L"PICNULL", RT_BITMAP), nullptr);
    EXPECT_NE(FindResourceW(exe, L"FRMNEWLEVEL", RT_BITMAP), nullptr);

    HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(found, nullptr);
    // A resource has no terminator, so its length comes from its size; the copy stays valid after
    // FreeLibrary.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(exe, found))), SizeofResource(exe, found));
    for (const char* part : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", "level=\"asInvoker\"",
                             "<dpiAware", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    FreeLibrary(exe);

    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &unused);
    ASSERT_GT(size, 0u);
    std::vector<std::byte> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointers returned lead into the info buffer, which therefore has to outlive them.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);  // 1.0
    wchar_t* product = nullptr;
    // The block name joins a language and a code page in hex, 0419 and 04B0; the product name is
    // looked up in that translation only.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041904B0\\ProductName",
                               reinterpret_cast<void**>(&product), &length));
    EXPECT_STREQ(product, L"Вермо");
}

INSTANTIATE_TEST_SUITE_P(Ways, Program,
                         ::testing::Values(Ending{"F12", WM_KEYDOWN, VK_F12}, Ending{"Close", WM_CLOSE, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken out its own flags, so the first argument left is the
    // program's path.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s vermo.exe\n", argv[0]);
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
