#include "backends/win32/windows_services.h"

#include <windows.h>

#include "backends/win32/win32_handles.h"
#include "backends/win32/win32_units.h"

namespace win32ui {

using platform::FileFault;
using platform::LockKind;
using platform::LockResult;
using platform::OpenMode;
using platform::RecordFile;

namespace {

FileFault FaultOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE: return FileFault::Missing;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return FileFault::Denied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FileFault::NoSpace;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return FileFault::InUse;
        default: return FileFault::Other;
    }
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// A file handle for random access: every read and write names its own offset.
class WindowsRecordFile final : public platform::OffsetRecordFile {
public:
    WindowsRecordFile(UniqueHandle file, std::size_t recordLength)
        : OffsetRecordFile(recordLength), file_(std::move(file)) {}

    // Windows' byte-range locks are mandatory: every copy of the game locks one byte far past
    // the records instead, so the copies still wait for each other while any other program
    // can read the file during a save. Closing the handle lets the lock go.
    LockResult TryLock(LockKind kind) override {
        OVERLAPPED from = At(std::uint64_t{0x7FFFFFFF} << 32);
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (LockFileEx(file_.get(), flags, 0, 1, 0, &from)) return LockResult::Taken;
        return GetLastError() == ERROR_LOCK_VIOLATION ? LockResult::Busy : LockResult::Unsupported;
    }

    bool Flush() override {
        if (FlushFileBuffers(file_.get())) return true;
        Failed(GetLastError() == ERROR_DISK_FULL ? FileFault::NoSpace : FileFault::NotOnDisk);
        return false;
    }

protected:
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        OVERLAPPED at = At(offset);
        DWORD read = 0;
        if (!ReadFile(file_.get(), into.data(), static_cast<DWORD>(into.size()), &read, &at)) return 0;
        return read;
    }

    std::size_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> from) override {
        OVERLAPPED at = At(offset);
        DWORD written = 0;
        if (!WriteFile(file_.get(), from.data(), static_cast<DWORD>(from.size()), &written, &at)) {
            Failed(FaultOf(GetLastError()));
            return 0;
        }
        if (written == 0) Failed(FileFault::NoSpace);
        return written;
    }

private:
    UniqueHandle file_;
};

std::string ParentOf(const std::wstring& file) {
    const auto slash = file.find_last_of(L"\\/");
    return Utf8(slash == std::wstring::npos ? std::wstring(L".") : file.substr(0, slash));
}

}  // namespace

double WindowsServices::TimeOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

int WindowsServices::Pause(int milliseconds) {
    const ULONGLONG start = GetTickCount64();
    Sleep(static_cast<DWORD>(milliseconds));
    return static_cast<int>(GetTickCount64() - start);
}

platform::OpenedFile WindowsServices::OpenRecordFile(const std::string& path, std::size_t recordLength,
                                                    OpenMode mode) {
    const bool write = mode == OpenMode::ReadWrite;
    const std::wstring wide = Wide(path);
    const DWORD access = GENERIC_READ | (write ? GENERIC_WRITE : 0);
    // Shared for reading and writing: a second copy of the game may hold the same file.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // The name itself is opened, never what a link of that name leads to: with Developer Mode
    // any user can leave a symbolic link in a folder they may write to, aimed at a file of the
    // player's, and whose that folder is cannot be told without reading its whole ACL. What
    // was opened is then looked at through the handle, so nothing can be swapped in between.
    UniqueHandle file(CreateFileW(wide.c_str(), access, share, nullptr, write ? OPEN_ALWAYS : OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder of that name is refused as access denied.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return {nullptr, folder ? FileFault::NotAFile : FaultOf(error)};
    }
    // Only a file on a disk: a device or a pipe of that name is not the records file.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return {nullptr, FileFault::NotAFile};
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A symbolic link or a junction stands for another name: the times go elsewhere.
        if (IsReparseTagNameSurrogate(tag.ReparseTag)) return {nullptr, FileFault::ForeignLink};
        // Any other kind (a cloud file's placeholder) is the file itself: opened again through
        // the handle, so that the driver behind it serves its bytes, and no name is looked up.
        file = UniqueHandle(ReOpenFile(file.get(), access, share, FILE_ATTRIBUTE_NORMAL));
        if (file.get() == INVALID_HANDLE_VALUE) return {nullptr, FaultOf(GetLastError())};
    }
    return {std::make_unique<WindowsRecordFile>(std::move(file), recordLength)};
}

bool WindowsServices::FileExists(const std::string& path) {
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WindowsServices::MakeDirectories(const std::string& path) {
    // Each folder on the way, from the top: a drive or a share's root refuses, and one that is
    // there already too; whether the last one is a folder at the end is what counts.
    const std::wstring dir = Wide(path);
    for (std::size_t at = dir.find_first_of(L"\\/", 1); at != std::wstring::npos; at = dir.find_first_of(L"\\/", at + 1))
        CreateDirectoryW(dir.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string WindowsServices::AppPath() {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return ".";
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);  // a long path: try a larger buffer
    }
    return ParentOf(exe);
}

// Only a full path: a relative one would depend on where the game was started from.
platform::DataFolder WindowsServices::UserDataFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    if (n == 0 || n > MAX_PATH) return {{}, FileFault::NoFolder};
    std::wstring dir(base, n);
    const bool drive = dir.size() >= 3 && dir[1] == L':' && (dir[2] == L'\\' || dir[2] == L'/');
    const bool share = dir.size() >= 3 && dir[0] == L'\\' && dir[1] == L'\\';
    if (!drive && !share) return {{}, FileFault::NoFolder};
    while (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) dir.pop_back();
    return {Utf8(dir + L"\\vermo")};
}

void WindowsServices::ReportProblem(const std::string& line) {
    // A program without a console has no error output unless its starter gave it one; a
    // debugger sees the line either way.
    OutputDebugStringW(Wide(line + "\n").c_str());
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace win32ui
