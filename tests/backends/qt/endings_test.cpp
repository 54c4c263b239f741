// However the system stops the game, it keeps the best times: a signal ends the real program
// as closing its window does, and the records file then holds what the run left in memory.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::Child;
using testsupport::CloseWatch;
using testsupport::FindProgram;
using testsupport::FullDisk;
using testsupport::Le16;
using testsupport::OpenGate;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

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

// The X server goes away under a game holding a new best time (a session ending without a
// session manager, a broken connection): Qt ends the process at once, and the time is written.
TEST_F(Folders, LostDisplayStillWritesTheNewBestTime) {
    const std::optional<fs::path> xvfb = FindProgram("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed, so no display can be taken away from the game";
    Child server(*xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"}, {});
    const std::string display = server.ReadLine();
    ASSERT_FALSE(display.empty()) << "Xvfb gave no display number";

    WriteFile(records_, Le16({100, 200, 999}));
    // No session bus: Qt on a display would otherwise have one launched, outliving the test.
    std::vector<std::string> env{"QT_QPA_PLATFORM=xcb", "DISPLAY=:" + display, "XDG_DATA_HOME=" + dataHome_.string(),
                                 "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dataHome_ / "no-session-bus").string()};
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
