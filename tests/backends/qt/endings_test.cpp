// However the system stops the game, it keeps the best times: a signal ends the real program
// as closing its window does, and the records file then holds what the run left in memory.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Only a guard against a game that never answers; no test waits for it to pass.
constexpr int kGuardMilliseconds = 120'000;

using testsupport::TempDir;

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A program started with its standard output on a pipe; killed and reaped if a test leaves early.
class Child {
public:
    // errors: a file that takes its error output; empty: the test's own.
    Child(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const fs::path& errors = {}) {
        std::array<int, 2> out{};
        if (::pipe2(out.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        std::vector<std::string> argvText{program.string()};
        argvText.insert(argvText.end(), args.begin(), args.end());
        std::vector<std::string> envText = env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const auto& given : env) replaced = replaced || given.starts_with(key);
            if (!replaced) envText.push_back(entry);
        }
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
                const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(126);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line of its output, without the newline; empty when it closed its output.
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (true) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, kGuardMilliseconds) <= 0) throw std::runtime_error("no output from the game");
            const ssize_t got = ::read(out_, &c, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || c == '\n') return line;
            line += c;
        }
    }

    void Signal(int signo) { ASSERT_EQ(::kill(pid_, signo), 0) << std::strerror(errno); }
    pid_t Pid() const { return pid_; }

    // True once it has ended, without reaping it.
    bool Ended() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
    }

    // The wait status once it has ended; nullopt when it did not end (it is then killed).
    std::optional<int> Wait() {
        const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        pollfd p{ended, POLLIN, 0};
        const bool done = ended >= 0 && ::poll(&p, 1, kGuardMilliseconds) > 0;
        ::close(ended);
        if (!done) return std::nullopt;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// Tells when a file of a given name in watched directories has been opened and closed again.
class CloseWatch {
public:
    explicit CloseWatch(std::string name) : fd_(::inotify_init1(IN_CLOEXEC)), name_(std::move(name)) {}
    ~CloseWatch() { ::close(fd_); }
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

    void Watch(const fs::path& dir) {
        ASSERT_GE(::inotify_add_watch(fd_, dir.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0)
            << dir << ": " << std::strerror(errno);
    }

    void WaitForClose() {
        alignas(inotify_event) std::array<char, 4096> buffer{};
        while (true) {
            pollfd p{fd_, POLLIN, 0};
            ASSERT_GT(::poll(&p, 1, kGuardMilliseconds), 0) << "the game never read " << name_;
            const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            ASSERT_GT(got, 0);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (event->len > 0 && name_ == event->name) return;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    std::string name_;
};

const char* SignalName(int signo) {
    switch (signo) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "other";
    }
}

void ExpectCleanExit(std::optional<int> ended, int signo) {
    ASSERT_TRUE(ended.has_value()) << "the game did not end after " << SignalName(signo);
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << " after " << SignalName(signo);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A program's directory and a player's data home of the test's own.
class Folders : public ::testing::Test {
protected:
    Folders() {
        fs::create_directories(appDir_);
        fs::create_directories(dataHome_);
    }
    std::vector<std::string> Environment() const {
        return {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + dataHome_.string()};
    }

    TempDir temp_;
    fs::path appDir_ = temp_.Path() / "app";
    fs::path dataHome_ = temp_.Path() / "data";
    fs::path records_ = appDir_ / "Program.dat";
};

class Ending : public Folders, public ::testing::WithParamInterface<int> {};

// A win in 7 seconds beats the stored 100 on level 1; the message box is still open when the
// signal comes. The bytes past the three records belong to no one and stay.
TEST_P(Ending, NewBestTimeIsWrittenBeforeTheGameEnds) {
    WriteFile(records_, {0x64, 0x00, 0x2A, 0x00, 0xE7, 0x03, 'v', 'e', 'r', 'm'});
    Child game(VERMO_HARNESS, {appDir_.string()}, Environment());
    ASSERT_EQ(game.ReadLine(), "won");
    game.Signal(GetParam());
    ExpectCleanExit(game.Wait(), GetParam());
    EXPECT_EQ(ReadFile(records_), (Bytes{0x07, 0x00, 0x2A, 0x00, 0xE7, 0x03, 'v', 'e', 'r', 'm'}));
}

// The program itself, beside a short records file: it reads the file at start, and the
// signal makes it write the three records back, so the file grows to six bytes.
TEST_P(Ending, ProgramWritesTheRecordsWhenStopped) {
    const fs::path program = appDir_ / "vermo";
    fs::copy_file(VERMO_GAME, program);
    WriteFile(records_, {0x2A, 0x00, 0x64, 0x00});
    CloseWatch watch("Program.dat");
    watch.Watch(appDir_);

    Child game(program, {}, Environment());
    watch.WaitForClose();
    game.Signal(GetParam());
    ExpectCleanExit(game.Wait(), GetParam());
    EXPECT_EQ(ReadFile(records_), (Bytes{0x2A, 0x00, 0x64, 0x00, 0x00, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(Signals, Ending, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) { return SignalName(info.param); });

Bytes Le16(std::initializer_list<std::int16_t> values) {
    Bytes bytes;
    for (const std::int16_t v : values) {
        const auto u = static_cast<std::uint16_t>(v);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

std::vector<std::string> HarnessArgs(const fs::path& dir, int level, int seconds) {
    return {dir.string(), std::to_string(level), std::to_string(seconds)};
}

// The lines the game itself wrote to an error output, without the toolkit's.
std::vector<std::string> GamesLines(const fs::path& errors) {
    std::ifstream in(errors);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Вермо:")) lines.push_back(line);
    return lines;
}

// A new best time is on the disk the moment it is set: a kill while the win message is open
// (SIGKILL, taskkill /F, a crash) leaves it there.
TEST_F(Folders, NewBestTimeSurvivesAKillWhileTheWinMessageIsOpen) {
    WriteFile(records_, Le16({100, 200, 999}));
    Child game(VERMO_HARNESS, {appDir_.string()}, Environment());
    ASSERT_EQ(game.ReadLine(), "won");
    game.Signal(SIGKILL);
    ASSERT_TRUE(game.Wait().has_value());
    EXPECT_EQ(ReadFile(records_), Le16({7, 200, 999}));
}

// Another program holds a lock on the file at exit (flock -s Program.dat sleep 75, or a
// stopped copy of the game): the game waits about two seconds of its clock, then saves
// without the lock, merging what the file holds, says so, and ends. Its pauses take no time
// here, so the test waits for nothing.
class LockHeldAtExit : public Folders, public ::testing::WithParamInterface<int> {};

TEST_P(LockHeldAtExit, TheGameStillEndsAndKeepsEveryBestTime) {
    WriteFile(records_, Le16({100, 200, 999}));
    const fs::path errors = temp_.Path() / "errors";
    Child game(VERMO_HARNESS, {"--instant-pauses", appDir_.string()}, Environment(), errors);
    ASSERT_EQ(game.ReadLine(), "won");
    const int other = ::open(records_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(other, GetParam() | LOCK_NB), 0) << std::strerror(errno);
    WriteFile(records_, Le16({100, 150, 999}));  // the holder's own save, older in level 1
    game.Signal(SIGTERM);
    const std::optional<int> ended = game.Wait();
    ::close(other);
    ExpectCleanExit(ended, SIGTERM);
    EXPECT_EQ(ReadFile(records_), Le16({7, 150, 999}));
    const std::vector<std::string> lines{"Вермо: лучшие времена сохранены в " + records_.string() +
                                         " без блокировки: файл занят другой программой дольше 2 секунд"};
    EXPECT_EQ(GamesLines(errors), lines);
}

// Neither file can take the times: a folder named Program.dat beside the program, and a
// player's folder under one that any user can write to. Each line names both files and why.
TEST_F(Folders, EveryFileTriedIsNamedWithWhyItFailed) {
    fs::create_directories(records_);
    const fs::path open = temp_.Path() / "open";
    fs::create_directories(open);
    fs::permissions(open, fs::perms::all);
    const fs::path errors = temp_.Path() / "errors";
    Child game(VERMO_HARNESS, {appDir_.string()}, {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + open.string()},
               errors);
    ASSERT_EQ(game.ReadLine(), "won");
    game.Signal(SIGTERM);
    ExpectCleanExit(game.Wait(), SIGTERM);
    const std::string notSaved = "Вермо: не удалось сохранить лучшие времена в " + records_.string() +
                                 " (это не обычный файл), " + (open / "vermo" / "Program.dat").string() +
                                 " (в папку могут писать другие пользователи)";
    const std::vector<std::string> lines{
        "Вермо: не удалось прочитать лучшие времена из " + records_.string() + " (это не обычный файл)",
        notSaved,   // at the win
        notSaved};  // at the end
    EXPECT_EQ(GamesLines(errors), lines);
    EXPECT_FALSE(fs::exists(open / "vermo"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockHeldAtExit, ::testing::Values(LOCK_SH, LOCK_EX),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == LOCK_SH ? "Shared" : "Exclusive");
                         });

// Two copies in one folder, each holding a new best time, stopped at the same instant as a
// desktop session stops them; tried many times over, since a lost time shows in some runs only.
// The one started first wins with the worse time, so the second one's is still a new best.
struct Together {
    const char* name;
    int levelA, secondsA, levelB, secondsB;
    Bytes after;
};

void PrintTo(const Together& c, std::ostream* os) { *os << c.name; }

class CopiesEndingTogether : public Folders, public ::testing::WithParamInterface<Together> {};

constexpr int kTogetherRuns = 12;

TEST_P(CopiesEndingTogether, KeepEveryNewBestTime) {
    const Together& t = GetParam();
    const Bytes before = Le16({100, 200, 999});
    Bytes expected = t.after;
    expected.insert(expected.end(), {'t', 'a', 'i', 'l'});
    for (int run = 0; run < kTogetherRuns; ++run) {
        Bytes file = before;
        file.insert(file.end(), {'t', 'a', 'i', 'l'});
        WriteFile(records_, file);
        // One after the other up to the win: a win saves at once, and a copy started after
        // the other's win on the same level starts from that time.
        Child a(VERMO_HARNESS, HarnessArgs(appDir_, t.levelA, t.secondsA), Environment());
        ASSERT_EQ(a.ReadLine(), "won");
        Child b(VERMO_HARNESS, HarnessArgs(appDir_, t.levelB, t.secondsB), Environment());
        ASSERT_EQ(b.ReadLine(), "won");
        a.Signal(SIGTERM);
        b.Signal(SIGTERM);
        ExpectCleanExit(a.Wait(), SIGTERM);
        ExpectCleanExit(b.Wait(), SIGTERM);
        ASSERT_EQ(ReadFile(records_), expected) << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopiesEndingTogether,
    ::testing::Values(Together{"TwoLevels", 1, 7, 2, 9, Le16({7, 9, 999})},
                      Together{"OneLevel", 3, 500, 3, 400, Le16({100, 200, 400})}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds every open of one file until each copy still running has an open waiting, then lets
// them all through at once: the two copies' saves are made to meet in the file, the worst
// moment for them, on every run rather than on some.
class OpenGate {
public:
    explicit OpenGate(const fs::path& file) : fd_(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY)) {
        if (fd_ < 0 || ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.c_str()) != 0)
            error_ = std::strerror(errno);
    }
    ~OpenGate() {
        for (const Held& held : held_) Allow(held.fd);
        if (fd_ >= 0) ::close(fd_);
    }
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    // Empty when the gate works.
    const std::string& Error() const { return error_; }

    // Until every copy has ended.
    void Run(const std::vector<const Child*>& copies) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMilliseconds);
        while (std::any_of(copies.begin(), copies.end(), [](const Child* c) { return !c->Ended(); })) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the copies never finished their saves";
            pollfd p{fd_, POLLIN, 0};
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

private:
    struct Held {
        int fd;
        pid_t pid;
    };

    void Take(const std::vector<const Child*>& copies) {
        alignas(fanotify_event_metadata) std::array<char, 4096> buffer{};
        ssize_t got = ::read(fd_, buffer.data(), buffer.size());  // FAN_EVENT_NEXT counts it down
        for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer.data()); got > 0 && FAN_EVENT_OK(event, got);
             event = FAN_EVENT_NEXT(event, got)) {
            const bool aCopy =
                std::any_of(copies.begin(), copies.end(), [event](const Child* c) { return c->Pid() == event->pid; });
            if (aCopy)
                held_.push_back({event->fd, event->pid});
            else
                Allow(event->fd);
        }
    }

    void Allow(int eventFd) {
        const fanotify_response response{eventFd, FAN_ALLOW};
        [[maybe_unused]] const ssize_t written = ::write(fd_, &response, sizeof response);
        ::close(eventFd);
    }

    int fd_;
    std::string error_;
    std::vector<Held> held_;
};

// Once met, what the copies do next still races; a few runs make every order likely.
TEST_P(CopiesEndingTogether, KeepEveryNewBestTimeWhenTheirSavesMeet) {
    const Together& t = GetParam();
    constexpr int kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
        WriteFile(records_, Le16({100, 200, 999}));
        // One after the other up to the win: a win saves at once, and a copy started after
        // the other's win on the same level starts from that time.
        Child a(VERMO_HARNESS, HarnessArgs(appDir_, t.levelA, t.secondsA), Environment());
        ASSERT_EQ(a.ReadLine(), "won");
        Child b(VERMO_HARNESS, HarnessArgs(appDir_, t.levelB, t.secondsB), Environment());
        ASSERT_EQ(b.ReadLine(), "won");
        {
            OpenGate gate(records_);
            if (!gate.Error().empty()) GTEST_SKIP() << "cannot hold the copies' opens (fanotify needs root): " << gate.Error();
            a.Signal(SIGTERM);
            b.Signal(SIGTERM);
            gate.Run({&a, &b});
        }
        ExpectCleanExit(a.Wait(), SIGTERM);
        ExpectCleanExit(b.Wait(), SIGTERM);
        ASSERT_EQ(ReadFile(records_), t.after) << "run " << run;
    }
}

// A burst of ending signals, 10 to 50 microseconds apart, from the first until the game has
// ended, against a game holding a new best time: none may stop it before the time is written.
TEST_F(Folders, BurstOfSignalsStillWritesTheNewBestTime) {
    constexpr int kRuns = 10;
    constexpr int kMostSignals = 20'000;
    std::minstd_rand gaps(1);
    for (int run = 0; run < kRuns; ++run) {
        WriteFile(records_, Le16({100, 200, 999}));
        Child game(VERMO_HARNESS, {appDir_.string()}, Environment());
        ASSERT_EQ(game.ReadLine(), "won");
        for (int k = 0; k < kMostSignals && !game.Ended(); ++k) {
            game.Signal(k % 3 == 0 ? SIGTERM : k % 3 == 1 ? SIGHUP : SIGINT);
            // Paces the burst; it waits for nothing.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(10 + gaps() % 41);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        ASSERT_TRUE(game.Wait().has_value()) << "the game did not end";
        ASSERT_EQ(ReadFile(records_), Le16({7, 200, 999})) << "run " << run;
    }
}

std::optional<fs::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t from = 0; from <= dirs.size();) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(from, to - from)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return std::nullopt;
}

// The X server goes away under a game holding a new best time (a session ending without a
// session manager, a broken connection): Qt ends the process at once, and the time is written.
TEST_F(Folders, LostDisplayStillWritesTheNewBestTime) {
    const std::optional<fs::path> xvfb = FindProgram("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed, so no display can be taken away from the game";
    Child server(*xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"}, {});
    const std::string display = server.ReadLine();
    ASSERT_FALSE(display.empty()) << "Xvfb gave no display number";

    WriteFile(records_, Le16({100, 200, 999}));
    std::vector<std::string> env{"QT_QPA_PLATFORM=xcb", "DISPLAY=:" + display, "XDG_DATA_HOME=" + dataHome_.string()};
    // The keyboard library under Qt's xcb plugin copies names with strndup from buffers of
    // exactly their length, which is sound, but which strict string checks take for an
    // overflow; and a process that Qt exits in the middle of its event loop frees nothing.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + asan + ":strict_string_checks=0:detect_leaks=0");
    Child game(VERMO_HARNESS, {appDir_.string()}, env);
    ASSERT_EQ(game.ReadLine(), "won");
    server.Signal(SIGTERM);
    ASSERT_TRUE(server.Wait().has_value());
    ASSERT_TRUE(game.Wait().has_value()) << "the game did not end with its display";
    EXPECT_EQ(ReadFile(records_), Le16({7, 200, 999}));
}

// A small file system of our own, filled up; unmounted when done.
class FullDisk {
public:
    explicit FullDisk(const fs::path& at) : at_(at) {
        if (::mount("vermo-full", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
            error_ = std::strerror(errno);
            return;
        }
        mounted_ = true;
        const int fd = ::open((at / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::array<char, 4096> block{};
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    ~FullDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }
    void MakeRoom() { fs::remove(at_ / "filler"); }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string error_;
};

// A run on a full disk keeps its time in the player's file; the next run, with room again,
// still sees that time and writes it, with its own, beside the program.
TEST_F(Folders, TimesKeptWhileTheDiskWasFullAreNotHidden) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tiny tmpfs as a full disk needs root";
    FullDisk disk(appDir_);
    if (!disk.Mounted()) GTEST_SKIP() << "could not mount a tmpfs for a full disk: " << disk.Error();
    const fs::path userFile = dataHome_ / "vermo" / "Program.dat";
    {
        Child game(VERMO_HARNESS, HarnessArgs(appDir_, 1, 7), Environment());
        ASSERT_EQ(game.ReadLine(), "won");
        game.Signal(SIGTERM);
        ExpectCleanExit(game.Wait(), SIGTERM);
    }
    ASSERT_EQ(ReadFile(userFile), Le16({7, 0, 0}));
    disk.MakeRoom();
    {
        Child game(VERMO_HARNESS, HarnessArgs(appDir_, 2, 9), Environment());
        ASSERT_EQ(game.ReadLine(), "won");
        game.Signal(SIGTERM);
        ExpectCleanExit(game.Wait(), SIGTERM);
    }
    EXPECT_EQ(ReadFile(records_), Le16({7, 9, 0}));
    EXPECT_EQ(ReadFile(userFile), Le16({7, 0, 0}));
}

// The installed game, run by a user who cannot write the program's directory: the best times
// go to the per-user file, which starts from the file beside the program. Run by
// scripts/check-package with VERMO_INSTALLED_GAME set; skipped otherwise.
TEST(InstalledGame, KeepsTheBestTimesInTheUsersFile) {
    const char* installed = std::getenv("VERMO_INSTALLED_GAME");
    if (installed == nullptr) GTEST_SKIP() << "VERMO_INSTALLED_GAME is not set";
    const fs::path program = installed;
    const fs::path beside = program.parent_path() / "Program.dat";
    if (::access(program.parent_path().c_str(), W_OK) == 0) GTEST_SKIP() << "the program's directory is writable";
    ASSERT_TRUE(fs::exists(beside)) << "seed " << beside << " first";

    TempDir temp;
    const fs::path dataHome = temp.Path() / "data";
    fs::create_directories(dataHome);
    const Bytes besideBefore = ReadFile(beside);
    CloseWatch watch("Program.dat");
    watch.Watch(program.parent_path());

    Child game(program, {}, {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + dataHome.string()});
    watch.WaitForClose();
    game.Signal(SIGTERM);
    ExpectCleanExit(game.Wait(), SIGTERM);

    Bytes expected(besideBefore.begin(), besideBefore.begin() + std::min<std::size_t>(6, besideBefore.size()));
    if (expected.size() % 2 != 0) expected.back() = 0;
    expected.resize(6, 0);
    EXPECT_EQ(ReadFile(dataHome / "vermo" / "Program.dat"), expected);
    EXPECT_EQ(ReadFile(beside), besideBefore);
}

}  // namespace
