/*
 * Answers the game's calls for the time, random numbers, record files and folders with POSIX calls
 * and std::filesystem. OpenRecordFile checks a descriptor, then hands it to a PosixRecordFile,
 * which reads and writes by record number and closes it when destroyed. Randomize feeds the clock
 * into the same random_ that Rnd draws from. File trouble comes back as null, false or a short
 * count.
 */
#include "backends/qt/posix_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// A POSIX descriptor opened for random access; pread/pwrite keep no shared position.
class PosixRecordFile final : public RecordFile {
public:
    PosixRecordFile(int fd, std::size_t recordLength) : fd_(fd), length_(recordLength) {}
    ~PosixRecordFile() override { ::close(fd_); }
    PosixRecordFile(const PosixRecordFile&) = delete;
    PosixRecordFile& operator=(const PosixRecordFile&) = delete;

    // Records count from 1: with a length of 20, record 3 starts at byte 40. The buffer is zeroed
    // first, so if the file ends at byte 50, a 20-byte read returns 10 and the last 10 bytes stay
    // zero.
    std::size_t Get(int n, std::span<std::uint8_t> out) override {
        for (auto& b : out) b = 0;
        if (n < 1) return 0;
        const off_t at = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t r = ::pread(fd_, out.data() + got, out.size() - got, at + static_cast<off_t>(got));
            if (r < 0 && errno == EINTR) continue;
            // Zero means the end of the file; an error ends the loop the same way, so the caller
            // sees either as a short count.
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        return got;
    }

    // Writes in.size() bytes from the record's start, whatever length_ is. When it returns false,
    // the first part may already be in the file.
    bool Put(int n, std::span<const std::uint8_t> in) override {
        if (n < 1) return false;
        const off_t at = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
        std::size_t done = 0;
        while (done < in.size()) {
            const ssize_t w = ::pwrite(fd_, in.data() + done, in.size() - done, at + static_cast<off_t>(done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += static_cast<std::size_t>(w);
        }
        return true;
    }

private:
    int fd_;
    std::size_t length_;
};

}  // namespace

double PosixSystem::TimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Measured against t itself, so it restores what the conversion to whole seconds dropped:
    // 01:02:03.25 gives 3723 + 0.25.
    const auto sub = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + sub;
}

void PosixSystem::Randomize() { random_.Mix(TimeOfDay()); }

double PosixSystem::Rnd() { return random_.Next(); }

std::unique_ptr<RecordFile> PosixSystem::OpenRecordFile(const std::string& path, std::size_t recordLength,
                                                         OpenMode mode) {
    const int flags = (mode == OpenMode::ReadWrite ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
    // O_NONBLOCK keeps a FIFO of that name from hanging the game; a regular file ignores it.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Asked of the descriptor, not the path, so the file tested is the file used. Nothing owns fd
    // yet, so this branch has to close it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixRecordFile>(fd, recordLength);
}

bool PosixSystem::FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool PosixSystem::MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories also returns false for a folder that was already there, so the answer
    // comes from looking at the path afterwards.
    return std::filesystem::is_directory(path, ec);
}

std::string PosixSystem::AppPath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

std::string PosixSystem::UserDataPath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = "/tmp";
    }
    return (base / "vermo").string();
}

}  // namespace platform
