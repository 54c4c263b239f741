// The records file's services on the real file system, with the faults a player's machine
// has: a read-only file, a folder of that name, a file another program holds without sharing,
// and a program folder named in Cyrillic.

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "backends/win32/win32_units.h"
#include "backends/win32/windows_services.h"
#include "tests/backends/win32/win32_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::OpenMode;

// Runs the Win32 file, folder and clock services against real files in a temporary folder that the
// fixture makes for each test and removes after it. Files are prepared and checked through
// std::filesystem, streams or plain Win32 calls on wide paths, while the services get the same
// paths as UTF-8 from Path, so a service's answer is compared with what the system itself reports.
// Two free functions further down open handles of their own to stand for another program, and the
// lock test calls them while the service's file is open.
class Files : public ::testing::Test {
protected:
    // The process id keeps two runs at the same time apart. Tests within one run share the name,
    // so each relies on the destructor of the one before it. The Cyrillic last folder puts
    // non-ASCII characters in every path the services are given.
    Files() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        root_ = fs::path(temp) / (L"vermo-files-" + std::to_wstring(GetCurrentProcessId())) / L"Вермо игры";
        fs::create_directories(root_);
    }
    ~Files() override {
        std::error_code ec;
        // DeleteFile refuses a file marked read-only, so the attribute is cleared on everything
        // before the removal. The walk starts at the parent, the folder named after the process,
        // so that it goes too.
        for (const auto& entry : fs::recursive_directory_iterator(root_.parent_path(), ec))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(root_.parent_path(), ec);
    }

    std::string Path(const wchar_t* name) { return win32ui::Utf8((root_ / name).wstring()); }
    void Write(const wchar_t* name, std::initializer_list<std::uint8_t> bytes) {
        // Binary mode keeps a byte 10 from being written as 13, 10. The stream closes on return,
        // so it no longer holds the file when a service opens it.
        std::ofstream out(root_ / name, std::ios::binary);
        for (auto b : bytes) out.put(static_cast<char>(b));
    }

    fs::path root_;
    win32ui::Win32System services_;
};

// Records count from 1, so with a length of 2 record n starts at byte (n - 1) * 2.
TEST_F(Files, RecordsAreReadAndWrittenAtTheirOffsetsInACyrillicFolder) {
    const std::string path = Path(L"Program.dat");
    EXPECT_FALSE(services_.FileExists(path));
    {
        // Opening for reading and writing creates the missing file. The inner block closes it
        // again before its size is checked.
        auto file = services_.OpenRecordFile(path, 2, OpenMode::ReadWrite).file;
        ASSERT_NE(file, nullptr);
        const std::array<std::uint8_t, 2> third{0x2C, 0x01};
        EXPECT_TRUE(file->Put(3, third));
        // Filled with nines so that the zeros expected further down can only have been put there
        // by Get.
        std::array<std::uint8_t, 2> got{9, 9};
        EXPECT_EQ(file->Get(3, got), 2u);
        EXPECT_EQ(got, third);
        // Past the end reads as 0.
        EXPECT_EQ(file->Get(4, got), 0u);
        EXPECT_EQ(got, (std::array<std::uint8_t, 2>{0, 0}));
        // There is no record 0: reading it gives no bytes and writing it is refused.
        EXPECT_EQ(file->Get(0, got), 0u);
        EXPECT_FALSE(file->Put(0, third));
    }
    EXPECT_TRUE(services_.FileExists(path));
    // Record 3 starts at byte 4 and takes 2 bytes, hence 6, although records 1 and 2 were never
    // written.
    EXPECT_EQ(fs::file_size(root_ / L"Program.dat"), 6u);
    auto again = services_.OpenRecordFile(path, 2, OpenMode::ReadOnly).file;
    ASSERT_NE(again, nullptr);
    std::array<std::uint8_t, 2> first{};
    EXPECT_EQ(again->Get(1, first), 2u);
    EXPECT_EQ(first, (std::array<std::uint8_t, 2>{0, 0}));
}

TEST_F(Files, OpeningFailsCleanlyWhereTheFileCannotBeUsedSo) {
    Write(L"readonly.dat", {1, 0, 2, 0, 3, 0});
    SetFileAttributesW((root_ / L"readonly.dat").c_str(), FILE_ATTRIBUTE_READONLY);
    fs::create_directories(root_ / L"folder.dat");
    Write(L"held.dat", {1, 0});
    // A share mode of 0 makes every other open of the file fail for as long as this handle lives,
    // which is to the end of the test.
    win32ui::UniqueHandle holder(CreateFileW((root_ / L"held.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);

    // Wine run by root cannot refuse root a write: there the read-only case says nothing.
    const bool readOnlyHolds = win32ui::UniqueHandle(CreateFileW((root_ / L"readonly.dat").c_str(), GENERIC_WRITE, 0,
                                                                 nullptr, OPEN_EXISTING, 0, nullptr))
                                   .get() == INVALID_HANDLE_VALUE;
    using platform::FileFault;
    struct Case { const wchar_t* name; OpenMode mode; FileFault fault; };
    for (const Case c : {Case{L"readonly.dat", OpenMode::ReadWrite, FileFault::Denied},
                         Case{L"readonly.dat", OpenMode::ReadOnly, FileFault::None},
                         Case{L"folder.dat", OpenMode::ReadWrite, FileFault::NotAFile},
                         Case{L"folder.dat", OpenMode::ReadOnly, FileFault::NotAFile},
                         Case{L"held.dat", OpenMode::ReadWrite, FileFault::InUse},
                         Case{L"held.dat", OpenMode::ReadOnly, FileFault::InUse},
                         Case{L"missing.dat", OpenMode::ReadOnly, FileFault::Missing}}) {
        if (!readOnlyHolds && c.mode == OpenMode::ReadWrite && std::wstring_view(c.name) == L"readonly.dat") continue;
        const platform::OpenedFile opened = services_.OpenRecordFile(Path(c.name), 2, c.mode);
        // A file comes back exactly when the fault is None; the name and mode are printed because
        // all cases share these two lines.
        EXPECT_EQ(opened.file != nullptr, c.fault == FileFault::None) << win32ui::Utf8(c.name) << " " << static_cast<int>(c.mode);
        EXPECT_EQ(opened.fault, c.fault) << win32ui::Utf8(c.name) << " " << static_cast<int>(c.mode);
    }
    EXPECT_FALSE(services_.FileExists(Path(L"missing.dat")));
    // The read-only file keeps its bytes, and reads as written.
    auto file = services_.OpenRecordFile(Path(L"readonly.dat"), 2, OpenMode::ReadOnly).file;
    std::array<std::uint8_t, 2> second{};
    // Record 2 is bytes 2 and 3 of the six written above, that is 2 and 0.
    EXPECT_EQ(file->Get(2, second), 2u);
    EXPECT_EQ(second, (std::array<std::uint8_t, 2>{2, 0}));
}

// With Developer Mode any user can leave a symbolic link named Program.dat in a folder they
// may write to, aimed at a file of the player's: it is never followed, and that file keeps
// its bytes.
TEST_F(Files, ALinkOfThatNameIsNeverFollowed) {
    Write(L"private.dat", {'s', 'e', 'c', 'r', 'e', 't'});
    const fs::path link = root_ / L"Program.dat";
    CreateSymbolicLinkW(link.c_str(), (root_ / L"private.dat").c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // The attributes are those of the link itself, not of its target, so the reparse flag shows
    // whether a link was really made, whatever the call above returned.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << "no symbolic link can be made here: Wine makes none, Windows only with Developer Mode or the privilege";
    for (const OpenMode mode : {OpenMode::ReadWrite, OpenMode::ReadOnly}) {
        const platform::OpenedFile opened = services_.OpenRecordFile(Path(L"Program.dat"), 2, mode);
        EXPECT_EQ(opened.file, nullptr) << static_cast<int>(mode);
        EXPECT_EQ(opened.fault, platform::FileFault::ForeignLink) << static_cast<int>(mode);
    }
    // Read through the target's own path, so the check does not depend on the link.
    std::ifstream in(root_ / L"private.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
}

TEST_F(Files, FoldersAreMadeWithTheirParentsAndTheProgramsFolderHasNoTrailingSeparator) {
    // None of the three nested folders exists yet, so one call has to make them all.
    const std::string deep = Path(L"а\\б\\в");
    EXPECT_TRUE(services_.MakeDirectories(deep));
    EXPECT_TRUE(fs::is_directory(root_ / L"а" / L"б" / L"в"));
    // A plain file already has this name, so no folder can be made there and the call must report
    // failure.
    Write(L"file", {1});
    EXPECT_FALSE(services_.MakeDirectories(Path(L"file")));

    const std::string app = services_.AppPath();
    ASSERT_FALSE(app.empty());
    EXPECT_NE(app.back(), '\\');
    EXPECT_TRUE(fs::exists(fs::path(win32ui::Wide(app)) / L"vermo_win32_tests.exe"));

}

TEST_F(Files, ThePlayersFolderIsUnderAFullLocalAppDataOnly) {
    wchar_t saved[MAX_PATH] = {};
    // The variable belongs to the whole process, so its value is kept and put back at the end. A
    // result of 0 means there was nothing to keep.
    const DWORD had = GetEnvironmentVariableW(L"LOCALAPPDATA", saved, MAX_PATH);
    struct Case { const wchar_t* value; const char* folder; };
    // Accepted are a drive path, a drive path ending in a separator, which must not be doubled,
    // and a network share. Refused are a relative path, C:AppData, which is relative to the
    // current folder of drive C, and an unset variable. An empty expected folder marks a refusal.
    for (const Case c : {Case{L"C:\\Users\\Иван\\AppData\\Local", "C:\\Users\\Иван\\AppData\\Local\\vermo"},
                         Case{L"D:\\Data\\", "D:\\Data\\vermo"},
                         Case{L"\\\\server\\home\\ivan", "\\\\server\\home\\ivan\\vermo"},
                         Case{L"AppData\\Local", ""}, Case{L"C:AppData", ""}, Case{nullptr, ""}}) {
        // A null value deletes the variable, which makes the unset case.
        SetEnvironmentVariableW(L"LOCALAPPDATA", c.value);
        const platform::DataFolder folder = services_.UserDataFolder();
        EXPECT_EQ(folder.path, c.folder) << (c.value ? win32ui::Utf8(c.value) : "unset");
        EXPECT_EQ(folder.refused, *c.folder ? platform::FileFault::None : platform::FileFault::NoFolder);
    }
    SetEnvironmentVariableW(L"LOCALAPPDATA", had > 0 ? saved : nullptr);
}

// Whether another handle could take an exclusive lock on the file right now.
bool Free(const fs::path& file) {
    // Sharing both reading and writing lets this open succeed beside the service's handle, so that
    // only a lock can make the answer false.
    win32ui::UniqueHandle other(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
    OVERLAPPED from{};
    // The range starts at 0 and has the greatest length, so it collides with a lock on any byte,
    // even one past the file's end. Failing immediately keeps the test from waiting for the
    // holder.
    const bool got = LockFileEx(other.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                                &from) != FALSE;
    return got;  // closing the handle lets the lock go again
}

// How many bytes another program reads from the file's start right now.
DWORD ReadByOther(const fs::path& file) {
    win32ui::UniqueHandle other(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    std::array<std::uint8_t, 6> bytes{};
    DWORD read = 0;
    // ReadFile fails when another handle holds an exclusive lock on part of the range; that counts
    // as 0 bytes read.
    if (!ReadFile(other.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return 0;
    return read;
}

TEST_F(Files, LocksHoldTheWholeFileUntilItIsClosedAndTheHolderStillWritesAndFlushes) {
    const std::string path = Path(L"Program.dat");
    for (const auto kind : {platform::LockKind::Shared, platform::LockKind::Exclusive}) {
        auto file = services_.OpenRecordFile(path, 2, OpenMode::ReadWrite).file;
        ASSERT_NE(file, nullptr);
        // Opening alone takes no lock; only TryLock does.
        EXPECT_TRUE(Free(root_ / L"Program.dat"));
        ASSERT_EQ(file->TryLock(kind), platform::LockResult::Taken);
        EXPECT_FALSE(Free(root_ / L"Program.dat"));
        // A second copy is told at once that the lock is taken; it never waits for it.
        auto second = services_.OpenRecordFile(path, 2, OpenMode::ReadWrite).file;
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->TryLock(platform::LockKind::Exclusive), platform::LockResult::Busy);
        // Beside a shared lock a second shared one would be granted, so this refusal is expected
        // only under the exclusive lock.
        if (kind == platform::LockKind::Exclusive) {
            EXPECT_EQ(second->TryLock(platform::LockKind::Shared), platform::LockResult::Busy);
        }
        second.reset();
        const std::array<std::uint8_t, 6> times{1, 0, 2, 0, 3, 0};
        // Windows bars writing under a shared lock even to its holder, so in the shared round this
        // succeeds only if the locked range leaves the records out. The six bytes fill records 1
        // to 3 in one call.
        EXPECT_TRUE(file->Put(1, times));
        EXPECT_TRUE(file->Flush());
        // Windows' locks bar reading what they cover: another program must still read the times.
        EXPECT_EQ(ReadByOther(root_ / L"Program.dat"), 6u);
        std::array<std::uint8_t, 6> back{};
        EXPECT_EQ(file->Get(1, back), 6u);
        EXPECT_EQ(back, times);
        // Nothing unlocks explicitly: closing the file has to release the lock.
        file.reset();
        EXPECT_TRUE(Free(root_ / L"Program.dat"));
    }
    // Readers share: a second copy's shared lock is granted at once.
    auto first = services_.OpenRecordFile(path, 2, OpenMode::ReadOnly).file;
    auto second = services_.OpenRecordFile(path, 2, OpenMode::ReadOnly).file;
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->TryLock(platform::LockKind::Shared), platform::LockResult::Taken);
    EXPECT_EQ(second->TryLock(platform::LockKind::Shared), platform::LockResult::Taken);
}

TEST_F(Files, TheTimeOfDayIsTheLocalClocksSecondsSinceMidnight) {
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    // Taken between two readings of the system's clock, which bound it from both sides.
    const double t = services_.TimeOfDay();
    GetLocalTime(&after);
    // For example, 01:02:03.500 gives 3600 + 120 + 3 + 0.5 = 3723.5.
    const auto seconds = [](const SYSTEMTIME& s) { return s.wHour * 3600.0 + s.wMinute * 60 + s.wSecond + s.wMilliseconds / 1000.0; };
    // Across midnight the second reading is the smaller: only the lower bound then holds.
    EXPECT_GE(t, seconds(before));
    if (seconds(after) >= seconds(before)) {
        EXPECT_LE(t, seconds(after));
    }
    // A day has 24 * 3600 = 86400 seconds, and midnight itself counts as 0, so that value is never
    // reached.
    EXPECT_LT(t, 86400.0);
}

}  // namespace
