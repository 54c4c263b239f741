#include "backends/posix/posix_services.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace posix {

using platform::FileFault;
using platform::LockKind;
using platform::LockResult;
using platform::OpenMode;
using platform::RecordFile;

namespace {

FileFault FaultOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return FileFault::Missing;
        case EACCES:
        case EPERM:
        case EROFS: return FileFault::Denied;
        case ENOSPC:
        case EDQUOT: return FileFault::NoSpace;
        case EISDIR:
        case ENXIO:
        case ENODEV: return FileFault::NotAFile;
        case ETXTBSY: return FileFault::InUse;
        default: return FileFault::Other;
    }
}

// A POSIX descriptor opened for random access; pread/pwrite keep no shared position.
class PosixRecordFile final : public platform::OffsetRecordFile {
public:
    PosixRecordFile(int fd, std::size_t recordLength) : OffsetRecordFile(recordLength), fd_(fd) {}
    ~PosixRecordFile() override { ::close(fd_); }
    PosixRecordFile(const PosixRecordFile&) = delete;
    PosixRecordFile& operator=(const PosixRecordFile&) = delete;

    // flock belongs to this open file, so closing another descriptor of the same file (as
    // a read-only look at it does) never drops it, unlike a POSIX record lock.
    LockResult TryLock(LockKind kind) override {
        const int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
        while (::flock(fd_, operation) != 0) {
            if (errno == EWOULDBLOCK) return LockResult::Busy;
            if (errno != EINTR) return LockResult::Unsupported;
        }
        return LockResult::Taken;
    }

    bool Flush() override {
        while (::fdatasync(fd_) != 0) {
            if (errno == EINTR) continue;
            Failed(errno == ENOSPC || errno == EDQUOT ? FileFault::NoSpace : FileFault::NotOnDisk);
            return false;
        }
        return true;
    }

protected:
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        for (;;) {
            const ssize_t r = ::pread(fd_, into.data(), into.size(), static_cast<off_t>(offset));
            if (r < 0 && errno == EINTR) continue;
            return r > 0 ? static_cast<std::size_t>(r) : 0;
        }
    }

    std::size_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> from) override {
        for (;;) {
            const ssize_t w = ::pwrite(fd_, from.data(), from.size(), static_cast<off_t>(offset));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) Failed(w < 0 ? FaultOf(errno) : FileFault::NoSpace);
            return w > 0 ? static_cast<std::size_t>(w) : 0;
        }
    }

private:
    int fd_;
};

}  // namespace

double PosixServices::TimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto sub = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + sub;
}

int PosixServices::Pause(int milliseconds) {
    const auto start = std::chrono::steady_clock::now();
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    const auto passed = std::chrono::steady_clock::now() - start;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(passed).count());
}

namespace {

// Closed to others: no one but this user writes there. A group of the user's own (one group
// per user) is still only this user.
bool ClosedToOthers(const struct stat& st) {
    const bool groupWrites = (st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid();
    return !groupWrites && (st.st_mode & S_IWOTH) == 0;
}

// Mine: this user's own, or the system's.
bool Mine(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// Another user could have put a link in a folder open to them, to a file of someone else's
// that this user may write (as root: any file). So a link is followed only where no one else
// could have put it or could swap it before the open: in a folder that is this user's and
// closed to others, or this user's own link in a sticky folder (as /tmp), where no one else
// can move it. The kernel's protected links apply that rule, but only where it is switched
// on, and never in a folder open to others without the sticky bit.
bool MayFollow(const std::string& path, const struct stat& link) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    struct stat dir {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
    if (Mine(dir) && ClosedToOthers(dir)) return true;
    return (dir.st_mode & S_ISVTX) != 0 && link.st_uid == ::geteuid();
}

}  // namespace

platform::OpenedFile PosixServices::OpenRecordFile(const std::string& path, std::size_t recordLength,
                                                  OpenMode mode) {
    // O_NONBLOCK keeps a FIFO of that name from hanging the game; a regular file ignores it.
    const int flags = (mode == OpenMode::ReadWrite ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW, 0644);
    if (fd < 0) {
        // A link refuses O_NOFOLLOW: ELOOP, or EACCES where the open would create its file.
        const int error = errno;
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {nullptr, FaultOf(error)};
        if (!MayFollow(path, link)) return {nullptr, FileFault::ForeignLink};
        fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0) return {nullptr, FaultOf(errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {nullptr, FileFault::NotAFile};
    }
    return {std::make_unique<PosixRecordFile>(fd, recordLength)};
}

bool PosixServices::FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool PosixServices::MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

std::string PosixServices::AppPath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

namespace {

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The home directory the password database gives this user; empty when it gives none.
std::string HomeFromPasswd() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
    return Absolute(found->pw_dir) ? std::string(found->pw_dir) : std::string();
}

// A folder another user can write to could be filled beforehand with a link to someone's
// private file. The data folder must be this user's alone; each folder above it must be this
// user's or the system's, and closed to others unless sticky (as /tmp is: no one can move
// another's entry there). Folders still missing are skipped: the game makes them itself.
FileFault WhyOthersCouldWrite(const std::filesystem::path& dataDir) {
    std::filesystem::path dir = dataDir;
    for (bool data = true;; data = false) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return FileFault::NotAFile;
            if (data && (st.st_uid != ::geteuid() || !ClosedToOthers(st))) return FileFault::OpenToOthers;
            if (!data && (!Mine(st) || (!ClosedToOthers(st) && (st.st_mode & S_ISVTX) == 0)))
                return FileFault::OpenToOthers;
        } else if (errno != ENOENT) {
            return FaultOf(errno);
        }
        if (!dir.has_relative_path()) return FileFault::None;
        dir = dir.parent_path();
    }
}

}  // namespace

// A relative HOME or XDG_DATA_HOME would depend on where the game was started from.
platform::DataFolder PosixServices::UserDataFolder() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); Absolute(xdg)) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); Absolute(home)) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else if (const std::string passwdHome = HomeFromPasswd(); !passwdHome.empty()) {
        base = std::filesystem::path(passwdHome) / ".local" / "share";
    } else {
        return {{}, FileFault::NoFolder};
    }
    const std::filesystem::path dir = base / "vermo";
    return {dir.string(), WhyOthersCouldWrite(dir)};
}

void PosixServices::ReportProblem(const std::string& line) {
    const std::string text = line + "\n";
    // One write, so a line never mixes with another program's output on the same terminal.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace posix
