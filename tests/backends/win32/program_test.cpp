// vermo.exe itself under the window system: started in a folder of its own, ended with F12
// and with WM_CLOSE from another program, and the six bytes it wrote read back.

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
            if (owner == s->process && IsWindowVisible(hwnd) && std::wstring_view(name) == L"VermoForm" &&
                GetWindow(hwnd, GW_OWNER) == nullptr) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        WaitForSingleObject(GetCurrentProcess(), 25);  // a bounded poll, not a timed wait
    }
    return nullptr;
}

struct Ending {
    const char* name;
    UINT msg;
    WPARAM wp;
};

class Program : public ::testing::TestWithParam<Ending> {};

TEST_P(Program, EndsAndWritesTheSixBytesOfTheBestTimes) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const fs::path dir = fs::path(temp) / (L"Вермо-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                           std::wstring(GetParam().name, GetParam().name + std::strlen(GetParam().name)));
    fs::create_directories(dir);
    fs::copy_file(program, dir / L"vermo.exe", fs::copy_options::overwrite_existing);
    {
        // A short file, as an older or damaged copy might leave: the game keeps what it read.
        std::ofstream seed(dir / L"Program.dat", std::ios::binary);
        seed.write("\x2A\x00\x00\x01", 4);
    }

    std::wstring command = L"\"" + (dir / L"vermo.exe").wstring() + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &start, &info));
    WaitForInputIdle(info.hProcess, 10000);
    HWND window = MainWindowOf(info.dwProcessId);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, GetParam().msg, GetParam().wp, 1);
    const DWORD waited = WaitForSingleObject(info.hProcess, 20000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(code, 0u);

    std::ifstream in(dir / L"Program.dat", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    EXPECT_EQ(bytes, (std::vector<char>{0x2A, 0x00, 0x00, 0x01, 0x00, 0x00}));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Ways, Program,
                         ::testing::Values(Ending{"F12", WM_KEYDOWN, VK_F12}, Ending{"Close", WM_CLOSE, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s vermo.exe\n", argv[0]);
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
