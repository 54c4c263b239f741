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
#include <optional>
#include <string>
#include <system_error>
#include <utility>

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

// A descriptor, closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Closed to others: no one but this user writes there. A group of the user's own (one group
// per user) is still only this user.
bool ClosedToOthers(const struct stat& st) {
    const bool groupWrites = (st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid();
    return !groupWrites && (st.st_mode & S_IWOTH) == 0;
}

// Mine: this user's own, or the system's.
bool Mine(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

bool Sticky(const struct stat& st) { return (st.st_mode & S_ISVTX) != 0; }

// Another user could have put a link in a folder open to them, to a file of someone else's
// that this user may write (as root: any file). So a link is followed, and a file reached
// through one is used, only where no one else could have put it: in a folder that is this
// user's and closed to others, or as this user's own entry in a sticky folder (as /tmp),
// where no one else can move it. The kernel's protected links apply that rule, but only where
// it is switched on, and never in a folder open to others without the sticky bit.
bool NoOneElseCouldHavePut(const struct stat& folder, const struct stat& entry) {
    if (Mine(folder) && ClosedToOthers(folder)) return true;
    return Sticky(folder) && entry.st_uid == ::geteuid();
}

// The folders on the way to the player's data folder: each must be this user's or the
// system's, and closed to others unless sticky (as /tmp is: no one can move another's entry
// there); the data folder itself this user's alone.
FileFault FolderAboveRefused(const struct stat& st) {
    if (!S_ISDIR(st.st_mode)) return FileFault::NotAFile;
    return Mine(st) && (ClosedToOthers(st) || Sticky(st)) ? FileFault::None : FileFault::OpenToOthers;
}

FileFault DataFolderRefused(const struct stat& st) {
    return st.st_uid == ::geteuid() && ClosedToOthers(st) ? FileFault::None : FileFault::OpenToOthers;
}

std::optional<struct stat> StatOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return st;
}

// The folder part and the last name of a path: "a/b" gives "a" and "b", "b" gives "." and "b".
std::pair<std::string, std::string> Split(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// As many links as the kernel follows in one path.
constexpr int MOST_LINKS = 40;

}  // namespace

// One search for a file or a folder, name by name from a folder already open: every step is
// taken relative to the descriptor the step before it checked, so no name is looked up twice
// and nothing another user swaps in between is ever used unchecked.
class Lookup {
public:
    // What the search for a folder found: the folder, or why it may not be used.
    struct Found {
        Descriptor folder;
        FileFault fault = FileFault::None;
        bool missing = false;  // a folder on the way is not there yet (nor the ones under it)
    };
    // How a search holds the folders on its way.
    struct Rules {
        bool holdFolders = false;  // each folder entered is held to the data folder's rules
        bool make = false;         // missing folders are made
    };

    // recordLength: of the record file that Open makes, if it is asked for one.
    explicit Lookup(PosixServices& services, std::size_t recordLength = 0)
        : services_(services), recordLength_(recordLength) {}

    // The folder at `path` from `from` (or from the root for an absolute path).
    Found Enter(Descriptor from, const std::string& path, Rules rules) {
        Descriptor at = path.starts_with('/') ? Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)) : std::move(from);
        if (!at) return {Descriptor(), FaultOf(errno)};
        if (rules.holdFolders) {
            if (const FileFault refused = Held(at.get()); refused != FileFault::None) return {Descriptor(), refused};
        }
        std::size_t begin = 0;
        while (begin <= path.size()) {
            const std::size_t end = std::min(path.find('/', begin), path.size());
            const std::string name = path.substr(begin, end - begin);
            begin = end + 1;
            if (name.empty() || name == ".") continue;
            Found next = Further(std::move(at), name, rules);
            if (!next.folder) return next;
            at = std::move(next.folder);
        }
        return {std::move(at)};
    }

    // The file `name` in `folder`, opened with `flags`; `reached` when a link led there.
    platform::OpenedFile Open(Descriptor folder, const std::string& name, int flags, bool reached) {
        const std::optional<struct stat> folderStat = StatOf(folder.get());
        if (!folderStat) return {nullptr, FaultOf(errno)};
        // Through a link, the file must be one no one else could have put there: in a folder
        // open to others without the sticky bit, there is no such file, so nothing is made.
        const bool anyEntry = Mine(*folderStat) && ClosedToOthers(*folderStat);
        if (reached && !anyEntry && !Sticky(*folderStat)) return {nullptr, FileFault::ForeignLink};
        Descriptor file(::openat(folder.get(), name.c_str(), flags | O_NOFOLLOW, 0644));
        if (file) {
            const std::optional<struct stat> st = StatOf(file.get());
            if (!st || !S_ISREG(st->st_mode)) return {nullptr, FileFault::NotAFile};
            if (reached && !NoOneElseCouldHavePut(*folderStat, *st)) return {nullptr, FileFault::ForeignLink};
            return {std::make_unique<PosixRecordFile>(file.release(), recordLength_)};
        }
        // A link refuses O_NOFOLLOW: ELOOP, or EACCES where the open would create its file.
        const int error = errno;
        services_.Between(PosixServices::Step::NameRefused);
        Descriptor link(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const std::optional<struct stat> linkStat = link ? StatOf(link.get()) : std::nullopt;
        if (!linkStat || !S_ISLNK(linkStat->st_mode)) return {nullptr, FaultOf(error)};
        services_.Between(PosixServices::Step::LinkOpened);
        if (!NoOneElseCouldHavePut(*folderStat, *linkStat)) return {nullptr, FileFault::ForeignLink};
        const std::optional<std::string> target = ReadLink(link.get());
        if (!target) return {nullptr, FaultOf(errno)};
        services_.Between(PosixServices::Step::LinkRead);
        const auto [targetFolder, targetName] = Split(*target);
        Found found = Enter(std::move(folder), targetFolder, Rules{});
        if (!found.folder) return {nullptr, found.fault};
        return Open(std::move(found.folder), targetName, flags, true);
    }

private:
    // One name further from `at`: a folder, or a link followed under the rule above.
    Found Further(Descriptor at, const std::string& name, Rules rules) {
        Descriptor next(::openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next && errno == ENOENT && rules.make) {
            if (::mkdirat(at.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return {Descriptor(), FaultOf(errno)};
            services_.Between(PosixServices::Step::FolderMade);
            next = Descriptor(::openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!next) return {Descriptor(), FaultOf(errno), errno == ENOENT};
        const std::optional<struct stat> st = StatOf(next.get());
        if (!st) return {Descriptor(), FaultOf(errno)};
        if (S_ISLNK(st->st_mode)) {
            const std::optional<struct stat> folderStat = StatOf(at.get());
            if (!folderStat || !NoOneElseCouldHavePut(*folderStat, *st)) return {Descriptor(), FileFault::ForeignLink};
            const std::optional<std::string> target = ReadLink(next.get());
            if (!target) return {Descriptor(), FaultOf(errno)};
            services_.Between(PosixServices::Step::LinkRead);
            return Enter(std::move(at), *target, rules);
        }
        if (!S_ISDIR(st->st_mode)) return {Descriptor(), FileFault::NotAFile};
        if (rules.holdFolders) {
            if (const FileFault refused = FolderAboveRefused(*st); refused != FileFault::None) return {Descriptor(), refused};
        }
        services_.Between(PosixServices::Step::FolderEntered);
        return {std::move(next)};
    }

    FileFault Held(int folder) {
        const std::optional<struct stat> st = StatOf(folder);
        return st ? FolderAboveRefused(*st) : FaultOf(errno);
    }

    // What the link itself holds, read through its own descriptor: the link checked is the
    // link read.
    std::optional<std::string> ReadLink(int link) {
        if (++links_ > MOST_LINKS) {
            errno = ELOOP;
            return std::nullopt;
        }
        std::string target(256, '\0');
        for (;;) {
            const ssize_t n = ::readlinkat(link, "", target.data(), target.size());
            if (n < 0) return std::nullopt;
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                return target;
            }
            target.resize(target.size() * 2);
        }
    }

    PosixServices& services_;
    std::size_t recordLength_;
    int links_ = 0;
};

platform::OpenedFile PosixServices::OpenRecordFile(const std::string& path, std::size_t recordLength,
                                                  OpenMode mode) {
    // O_NONBLOCK keeps a FIFO of that name from hanging the game; a regular file ignores it.
    const int flags = (mode == OpenMode::ReadWrite ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // The folder is the program's own, or the player's data folder, every part of which the
    // check before held to no one else's changing; what lies in it is found from here on.
    const auto [folder, name] = Split(path);
    Descriptor dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return {nullptr, FaultOf(errno)};
    Between(Step::FolderOpened);
    return Lookup(*this, recordLength).Open(std::move(dir), name, flags, false);
}

bool PosixServices::FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Made name by name under the same rules as the data folder is checked by: a folder of
// another user's on the way stops it, and each folder made is held to them once it exists
// (a umask of 000 makes it open to all).
bool PosixServices::MakeDirectories(const std::string& path) {
    return static_cast<bool>(Lookup(*this).Enter(Descriptor(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), path,
                                                 Lookup::Rules{true, true})
                                 .folder);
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
    // A folder another user can write to could be filled beforehand with a link to someone's
    // private file: each folder on the way is held to the rules as the search goes, through
    // the descriptor it opened. Folders still missing are left for the game to make.
    const std::string dir = (base / "vermo").string();
    Lookup::Found found = Lookup(*this).Enter(Descriptor(), dir, Lookup::Rules{true, false});
    if (found.missing) return {dir};
    if (!found.folder) return {dir, found.fault};
    const std::optional<struct stat> st = StatOf(found.folder.get());
    return {dir, st ? DataFolderRefused(*st) : FaultOf(errno)};
}

void PosixServices::ReportProblem(const std::string& line) {
    const std::string text = line + "\n";
    // One write, so a line never mixes with another program's output on the same terminal.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace posix
