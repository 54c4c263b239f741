/*
 * Runs real programs for the tests and controls when they proceed. A child's life is followed by
 * its pid and by the pipe on its standard output, while inotify, fanotify and a tmpfs mount let a
 * test meet or force particular moments in the files such programs use. Waits on outside events go
 * through poll with the shared guard, so a silent program fails the test instead of hanging it.
 * The gate needs children that are already started, since it tells their opens from others by pid.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

Child::Child(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
             const fs::path& errors) {
    std::array<int, 2> out{};
    // Close-on-exec keeps both pipe ends out of the new program; dup2 clears the flag on its copy,
    // so only standard output reaches it.
    if (::pipe2(out.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<std::string> envText = env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The key keeps its '=', so names match whole: "HOME=/root" gives "HOME=", which a given
        // "HOMEPAGE=x" does not replace.
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& given : env) replaced = replaced || given.starts_with(key);
        if (!replaced) envText.push_back(entry);
    }
    // These pointers lead into the strings above, so argvText and envText must not change from
    // here on. Everything is allocated before the fork, leaving the child only system calls to
    // make before execve.
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        if (!errors.empty()) {
            // Exit status 126 means the error file could not be set up, 127 that the program could
            // not be executed.
            const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
}

Child::~Child() {
    // After Wait the pid is -1, and kill would take -1 as every process it may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
}

// Reads byte by byte so that nothing after the newline is taken from the pipe; the guard therefore
// applies to each byte. Text cut off by the end of output is returned as a line.
std::string Child::ReadLine() {
    std::string line;
    char c = 0;
    while (true) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, kGuardMilliseconds) <= 0) throw std::runtime_error("no output from the program");
        const ssize_t got = ::read(out_, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') return line;
        line += c;
    }
}

void Child::Signal(int signo) { ASSERT_EQ(::kill(pid_, signo), 0) << std::strerror(errno); }

// WNOWAIT leaves the ended child to be reaped, so Wait can still collect its status and the pid is
// not reused meanwhile.
bool Child::Ended() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

std::optional<int> Child::Wait() {
    // waitpid has no time limit, but a pidfd becomes readable when the process ends, so poll can
    // wait for it under the guard.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    pollfd p{ended, POLLIN, 0};
    const bool done = ended >= 0 && ::poll(&p, 1, kGuardMilliseconds) > 0;
    ::close(ended);
    if (!done) return std::nullopt;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the pid may belong to another process; this keeps the destructor from killing
    // it.
    pid_ = -1;
    return status;
}

CloseWatch::CloseWatch(std::string name) : fd_(::inotify_init1(IN_CLOEXEC)), name_(std::move(name)) {}

CloseWatch::~CloseWatch() { ::close(fd_); }

// Call this before the program can touch the file: inotify reports only what happens after the
// watch is added.
void CloseWatch::Watch(const fs::path& dir) {
    ASSERT_GE(::inotify_add_watch(fd_, dir.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0)
        << dir << ": " << std::strerror(errno);
}

void CloseWatch::WaitForClose() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    while (true) {
        pollfd p{fd_, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, kGuardMilliseconds), 0) << "the program never read " << name_;
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        ASSERT_GT(got, 0);
        // One read can return several events of different lengths, each a header followed by len
        // bytes of name.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            if (event->len > 0 && name_ == event->name) return;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

OpenGate::OpenGate(const fs::path& file) : fd_(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY)) {
    if (fd_ < 0 || ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.c_str()) != 0)
        error_ = std::strerror(errno);
}

OpenGate::~OpenGate() {
    for (const Held& held : held_) Allow(held.fd);
    if (fd_ >= 0) ::close(fd_);
}

void OpenGate::Run(const std::vector<const Child*>& copies) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMilliseconds);
    // Copies that open the file repeatedly meet again each round. With A held and B still running,
    // nothing is released; once B opens the file or ends, A goes through.
    while (std::any_of(copies.begin(), copies.end(), [](const Child* c) { return !c->Ended(); })) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the copies never finished their saves";
        pollfd p{fd_, POLLIN, 0};
        // The one-millisecond wait lets the loop notice a copy that ended without raising an
        // event.
        if (::poll(&p, 1, 1) > 0) Take(copies);
        const bool allWaiting = std::all_of(copies.begin(), copies.end(), [this](const Child* c) {
            return c->Ended() || std::any_of(held_.begin(), held_.end(), [c](const Held& h) { return h.pid == c->Pid(); });
        });
        if (allWaiting) {
            for (const Held& held : held_) Allow(held.fd);
            held_.clear();
        }
    }
}

void OpenGate::Take(const std::vector<const Child*>& copies) {
    alignas(fanotify_event_metadata) std::array<char, 4096> buffer{};
    ssize_t got = ::read(fd_, buffer.data(), buffer.size());  // FAN_EVENT_NEXT counts it down
    for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer.data()); got > 0 && FAN_EVENT_OK(event, got);
         event = FAN_EVENT_NEXT(event, got)) {
        // Opens by other processes are allowed at once, as they would otherwise block with no part
        // in the meeting.
        const bool aCopy =
            std::any_of(copies.begin(), copies.end(), [event](const Child* c) { return c->Pid() == event->pid; });
        if (aCopy)
            held_.push_back({event->fd, event->pid});
        else
            Allow(event->fd);
    }
}

// The descriptor identifies the event in the answer, so it is closed only after the write.
void OpenGate::Allow(int eventFd) {
    const fanotify_response response{eventFd, FAN_ALLOW};
    [[maybe_unused]] const ssize_t written = ::write(fd_, &response, sizeof response);
    ::close(eventFd);
}

FullDisk::FullDisk(const fs::path& at) : at_(at) {
    if (::mount("vermo-full", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
        error_ = std::strerror(errno);
        return;
    }
    mounted_ = true;
    const int fd = ::open((at / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::array<char, 4096> block{};
    // Writes until the file system refuses more: 64k takes at most 16 blocks of 4096 bytes.
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

FullDisk::~FullDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
}

void FullDisk::MakeRoom() { fs::remove(at_ / "filler"); }

std::optional<fs::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    // For "/a:/b", from and to run 0 to 2, then 3 to 5, and from = 6 ends the loop. An empty entry
    // yields the bare name, looked up in the current directory.
    for (std::size_t from = 0; from <= dirs.size();) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(from, to - from)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return std::nullopt;
}

}  // namespace testsupport
