// The system's in-memory file system: record files that see each other's changes at once, as
// two copies of the program would, and the faults a test injects.

#include <algorithm>
#include <cstring>
#include <string>

#include "backends/memory/memory_system.h"

namespace testsupport {

namespace {

// "save/old/times" gives "save/old", while "times" and "/times" both give an empty string.
// DirectoryExists accepts the empty string, and that is what ends the climb in MakeDirectories.
std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash);
}

// A record file over the system's in-memory files; it sees changes made by others at once,
// as a second copy of the program would.
class TestRecordFile final : public platform::RecordFile {
public:
    TestRecordFile(TestSystem& system, std::string path, std::size_t length, bool writable)
        : system_(system), path_(std::move(path)), length_(length), writable_(writable) {}
    ~TestRecordFile() override { system_.LogFile(path_, "close"); }
    TestRecordFile(const TestRecordFile&) = delete;
    TestRecordFile& operator=(const TestRecordFile&) = delete;

    std::size_t Get(int n, std::span<std::uint8_t> out) override {
        system_.LogFile(path_, "get " + std::to_string(out.size()));
        // Cleared before any early return, so after a missing file, a bad record number or a short
        // read the buffer holds zeros past the returned count, not the caller's old bytes.
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        const auto bytes = system_.File(path_);
        if (!bytes || n < 1) return 0;
        // Records count from 1. With a length of 6, record 3 starts at byte 12; in a file of 15
        // bytes a 6-byte read copies the last 3 and returns 3.
        const std::size_t offset = static_cast<std::size_t>(n - 1) * length_;
        if (offset >= bytes->size()) return 0;
        const std::size_t inside = std::min(out.size(), bytes->size() - offset);
        std::memcpy(out.data(), bytes->data() + offset, inside);
        return inside;
    }

    bool Put(int n, std::span<const std::uint8_t> in) override {
        system_.LogFile(path_, "put " + std::to_string(in.size()));
        // Refused before WriteAt is reached, so such a call does not use up one of the writes
        // failWrites_ still allows.
        if (!writable_ || n < 1) return Failed(platform::FileFault::Denied);
        if (!system_.WriteAt(path_, static_cast<std::size_t>(n - 1) * length_, in))
            return Failed(platform::FileFault::NoSpace);
        return true;
    }

    platform::LockResult TryLock(platform::LockKind kind) override {
        const bool exclusive = kind == platform::LockKind::Exclusive;
        system_.LogFile(path_, exclusive ? "lock exclusive" : "lock shared");
        const platform::LockResult result = system_.LockFor(path_, kind);
        // The hook runs only for a lock that was taken, and before the caller learns of it. Get
        // looks the file up afresh each time, so what the hook changes is seen by the caller's
        // next read.
        if (result == platform::LockResult::Taken && system_.onLock) system_.onLock(path_, kind);
        return result;
    }

    bool Flush() override {
        system_.LogFile(path_, "flush");
        return system_.FlushAllowed(path_) || Failed(platform::FileFault::NotOnDisk);
    }

    platform::FileFault Fault() const override { return fault_; }

private:
    // Returns false so that a caller can record the fault and fail in one expression. A later
    // success does not reset fault_, so it tells of the last failure, not of the last call.
    bool Failed(platform::FileFault fault) {
        fault_ = fault;
        return false;
    }

    platform::FileFault fault_ = platform::FileFault::None;
    TestSystem& system_;
    std::string path_;
    std::size_t length_;
    bool writable_;
};

}  // namespace

// --- file system ------------------------------------------------------------------------

void TestSystem::SetFile(const std::string& path, std::vector<std::uint8_t> bytes) { files_[path] = std::move(bytes); }

// Hands out a copy, so changing the result leaves the stored file alone. An empty file gives an
// empty vector, a missing one nullopt.
std::optional<std::vector<std::uint8_t>> TestSystem::File(const std::string& path) const {
    if (const auto found = files_.find(path); found != files_.end()) return found->second;
    return std::nullopt;
}

void TestSystem::AddDirectory(const std::string& path) { directories_.insert(path); }

bool TestSystem::DirectoryExists(const std::string& path) const {
    if (path.empty() || path == "/" || path == appPath || directories_.contains(path)) return true;
    // A directory also exists when something lies beneath it: the file "save/old/times" is enough
    // for "save" and "save/old". The added slash keeps "save" from matching "saves/times".
    const std::string prefix = path + "/";
    const auto holdsIt = [&](const auto& entry) { return entry.first.starts_with(prefix); };
    return std::any_of(files_.begin(), files_.end(), holdsIt) ||
           std::any_of(directories_.begin(), directories_.end(), [&](const std::string& d) { return d.starts_with(prefix); });
}

// An unwritable directory covers all beneath it: "save" also bars "save/old", but not "saves".
bool TestSystem::Writable(const std::string& directory) const {
    for (const std::string& locked : unwritable_)
        if (directory == locked || directory.starts_with(locked + "/")) return false;
    return true;
}

platform::OpenedFile TestSystem::OpenRecordFile(const std::string& path, std::size_t recordLength,
                                                platform::OpenMode mode) {
    using platform::FileFault;
    const std::string directory = ParentOf(path);
    const bool exists = files_.contains(path);
    FileFault fault = FileFault::None;
    // The first fault that fits wins, so a locked path reports InUse even when no such file
    // exists.
    if (locked_.contains(path)) {
        fault = FileFault::InUse;
    } else if (DirectoryExists(path)) {
        fault = FileFault::NotAFile;
    } else if (mode == platform::OpenMode::ReadOnly) {
        if (!exists) fault = FileFault::Missing;
    } else if (!Writable(directory)) {
        fault = FileFault::Denied;
    } else if (!exists) {
        // Opening creates the file but not its directory, which has to exist already. Indexing
        // files_ is what adds the empty entry.
        if (DirectoryExists(directory))
            files_[path];  // created empty
        else
            fault = FileFault::Missing;
    }
    const bool opened = fault == FileFault::None;
    // Refused attempts are logged too, with opened false.
    opens_.push_back({path, mode, opened});
    if (!opened) return {nullptr, fault};
    return {std::make_unique<TestRecordFile>(*this, path, recordLength, mode == platform::OpenMode::ReadWrite)};
}

bool TestSystem::WriteAt(const std::string& path, std::size_t offset, std::span<const std::uint8_t> bytes) {
    // The count is how many writes still succeed: 2 lets two through, and every later one fails
    // because the entry stays at 0. A path without an entry is not limited.
    if (const auto failing = failWrites_.find(path); failing != failWrites_.end()) {
        if (failing->second <= 0) return false;
        --failing->second;
    }
    std::vector<std::uint8_t>& file = files_[path];
    // The file grows to fit and never shrinks: 6 bytes written at offset 12 of a 5-byte file make
    // it 18 long, with zeros in bytes 5 to 11.
    if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

// Granting a lock records nothing, so conflicts come from heldLocks_ alone. There a shared lock
// lets another shared one in, and every other pairing is Busy.
platform::LockResult TestSystem::LockFor(const std::string& path, platform::LockKind kind) const {
    if (failLocks_.contains(path)) return platform::LockResult::Unsupported;
    const auto held = heldLocks_.find(path);
    const bool shares = held == heldLocks_.end() ||
                        (held->second == platform::LockKind::Shared && kind == platform::LockKind::Shared);
    return shares ? platform::LockResult::Taken : platform::LockResult::Busy;
}

bool TestSystem::FileExists(const std::string& path) { return files_.contains(path) || DirectoryExists(path); }

bool TestSystem::MakeDirectories(const std::string& path) {
    if (DirectoryExists(path)) return true;
    if (files_.contains(path)) return false;
    const std::string parent = ParentOf(path);
    // The parents are made first, from the top down. Those already made stay when a deeper step is
    // refused: with "a" unwritable and not yet there, asking for "a/b" adds "a" and then returns
    // false.
    if (!MakeDirectories(parent) || !Writable(parent)) return false;
    directories_.insert(path);
    return true;
}

}  // namespace testsupport
