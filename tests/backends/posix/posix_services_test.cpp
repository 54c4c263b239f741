// The POSIX services under the game's files: where the player's file may live, and the locks
// that keep two copies of the game from cutting into each other's saves.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "backends/posix/posix_services.h"
#include "core/mdlFunctions.h"
#include "platform/system.h"

#include "tests/support/temp_dir.h"
#include "tests/support/time_bound.h"

namespace {

namespace fs = std::filesystem;

using testsupport::TempDir;

// The POSIX services alone: the windows a backend adds are never asked for here.
class Services final : public posix::PosixServices {
public:
    std::unique_ptr<platform::Form> NewForm(platform::Form*) override { return nullptr; }
    platform::Picture LoadPicture(std::string_view) override { return {}; }
    void MsgBox(const std::string&, const std::string&) override {}
    void End() override {}
    platform::Area WorkArea(const platform::Form&) override { return {}; }
};

// Sets or unsets a variable for one test and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string PasswdData() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry == nullptr ? std::string() : std::string(entry->pw_dir) + "/.local/share/vermo";
}

// "T" in a value stands for the test's own folder; "pw" in an expectation for the data
// folder under the home the password database gives.
struct DataCase {
    const char* name;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
    std::vector<std::pair<const char*, mode_t>> folders = {};  // made under T, in order, with these modes
    bool foreign = false;       // the last of them given to another user
    bool foreignGroup = false;  // the last of them given to a group not this user's
    std::optional<std::pair<const char*, const char*>> link = {};  // a link made under T, to a folder under T
    bool foreignLink = false;                                       // that link another user's
    platform::FileFault refused = platform::FileFault::OpenToOthers;
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class UserData : public ::testing::TestWithParam<DataCase> {
protected:
    std::string Expand(const std::string& text) const {
        if (text == "pw") return PasswdData();
        return text.starts_with("T") ? temp.Path().string() + text.substr(1) : text;
    }
    std::optional<std::string> Expand(const std::optional<std::string>& text) const {
        return text ? std::optional<std::string>(Expand(*text)) : std::nullopt;
    }
    TempDir temp;
};

// The test's folder lies in the system's temporary folder, sticky and open to all, as /tmp
// is: a data folder under it is still this user's alone.
TEST_P(UserData, LivesUnderAnAbsoluteHomeOfThisUsersOwn) {
    const DataCase& t = GetParam();
    if ((t.foreign || t.foreignGroup || t.foreignLink) && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder or a link to another user needs root";
    fs::create_directories(temp.Path() / "home");
    fs::create_directories(temp.Path() / "xdg");
    for (const auto& [folder, mode] : t.folders) {
        const fs::path made = temp.Path() / folder;
        fs::create_directories(made);
        ASSERT_EQ(::chmod(made.c_str(), mode), 0);
        if (t.foreign) {
            ASSERT_EQ(::chown(made.c_str(), 65534, 65534), 0);
        }
        if (t.foreignGroup) {
            ASSERT_EQ(::chown(made.c_str(), static_cast<uid_t>(-1), 65534), 0);
        }
    }
    if (t.link) {
        const fs::path link = temp.Path() / t.link->first;
        fs::create_symlink(temp.Path() / t.link->second, link);
        if (t.foreignLink) {
            ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
        }
    }
    EnvVar xdg("XDG_DATA_HOME", Expand(t.xdg));
    EnvVar home("HOME", Expand(t.home));
    Services sys;
    const platform::DataFolder folder = sys.UserDataFolder();
    EXPECT_EQ(folder.refused == platform::FileFault::None ? folder.path : "", Expand(t.expected));
    // A refused folder is still named, with why, for the player's error line.
    if (t.expected.empty()) {
        EXPECT_EQ(folder.refused, t.refused);
        EXPECT_EQ(folder.path, Expand(*t.xdg) + "/vermo");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserData,
    ::testing::Values(DataCase{"XdgDataHome", "T/xdg", "T/home", "T/xdg/vermo"},
                      DataCase{"RelativeXdgDataHome", "xdg", "T/home", "T/home/.local/share/vermo"},
                      DataCase{"EmptyXdgDataHome", "", "T/home", "T/home/.local/share/vermo"},
                      DataCase{"NoHome", std::nullopt, std::nullopt, "pw"},
                      DataCase{"EmptyHome", std::nullopt, "", "pw"},
                      DataCase{"RelativeHome", std::nullopt, "home", "pw"},
                      DataCase{"ExistingDataFolder", "T/xdg", "T/home", "T/xdg/vermo", {{"xdg/vermo", 0700}}},
                      // Another user could have made the folder first, or put a link in it.
                      DataCase{"OthersCanWriteTheDataFolder", "T/xdg", "T/home", "", {{"xdg/vermo", 0777}}},
                      DataCase{"StickyDataFolder", "T/xdg", "T/home", "", {{"xdg/vermo", 01777}}},
                      DataCase{"AnotherUsersDataFolder", "T/xdg", "T/home", "", {{"xdg/vermo", 0755}}, true},
                      // Private user groups with umask 002: the game's own folders come out 0775,
                      // writable only by a group of this user alone.
                      DataCase{"OwnGroupCanWriteTheDataFolder", "T/xdg", "T/home", "T/xdg/vermo", {{"xdg/vermo", 0775}}},
                      DataCase{"OwnGroupCanWriteAboveIt", "T/xdg", "T/home", "T/xdg/vermo", {{"xdg", 0775}, {"xdg/vermo", 0775}}},
                      DataCase{"AnotherGroupCanWriteTheDataFolder", "T/xdg", "T/home", "", {{"xdg/vermo", 0775}}, false, true},
                      DataCase{"AnotherGroupCanWriteAboveIt", "T/xdg", "T/home", "", {{"xdg", 0775}}, false, true},
                      DataCase{"OthersCanWriteWhereItWouldBeMade", "T/open", "T/home", "", {{"open", 0777}}},
                      DataCase{"OthersCanWriteAboveIt", "T/open", "T/home", "", {{"open", 0777}, {"open/vermo", 0755}}},
                      DataCase{"StickyFolderAboveIt", "T/open", "T/home", "T/open/vermo", {{"open", 01777}}},
                      DataCase{"AnotherUsersFolderAboveIt", "T/theirs", "T/home", "", {{"theirs", 0755}}, true},
                      // A link on the way counts as the folder it stands in: another user's link in a
                      // sticky folder can be pointed elsewhere at any moment.
                      DataCase{"OwnLinkInAStickyFolderOnTheWay", "T/s/share", "T/home", "T/s/share/vermo",
                               {{"s", 01777}, {"mine", 0700}}, false, false, {{"s/share", "mine"}}},
                      DataCase{"AnotherUsersLinkInAStickyFolderOnTheWay", "T/s/share", "T/home", "",
                               {{"s", 01777}, {"mine", 0700}}, false, false, {{"s/share", "mine"}}, true,
                               platform::FileFault::ForeignLink},
                      DataCase{"OwnLinkToAFolderOpenToOthers", "T/share", "T/home", "", {{"open", 0777}}, false, false,
                               {{"share", "open"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's file as a link, as another user could leave one in a folder open to them,
// pointing at a private file of someone else's: followed only where no one else could have
// put it or swapped it.
struct LinkCase {
    const char* name;
    mode_t folderMode;
    bool theirFolder;
    bool theirLink;
    bool toMissingFile;  // the link points where no file is yet: an open that creates would make it
    bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class ProgramFileLink : public ::testing::TestWithParam<LinkCase> {};

constexpr uid_t kOther = 65534;

TEST_P(ProgramFileLink, IsFollowedOnlyWhereNoOneElseCouldHavePutIt) {
    const LinkCase& t = GetParam();
    if ((t.theirFolder || t.theirLink) && ::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    TempDir temp;
    const fs::path privateFile = temp.Path() / "private" / (t.toMissingFile ? "none" : "secret");
    fs::create_directories(privateFile.parent_path());
    if (!t.toMissingFile) {
        std::ofstream(privateFile) << "secret";
        ::chmod(privateFile.c_str(), 0600);
    }
    const fs::path folder = temp.Path() / "game";
    fs::create_directories(folder);
    const fs::path link = folder / "Program.dat";
    fs::create_symlink(privateFile, link);
    if (t.theirLink) {
        ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0) << std::strerror(errno);
    }
    if (t.theirFolder) {
        ASSERT_EQ(::chown(folder.c_str(), kOther, kOther), 0) << std::strerror(errno);
    }
    ASSERT_EQ(::chmod(folder.c_str(), t.folderMode), 0);

    Services sys;
    for (const auto mode : {platform::OpenMode::ReadWrite, platform::OpenMode::ReadOnly}) {
        const platform::OpenedFile opened = sys.OpenRecordFile(link.string(), 2, mode);
        const bool missing = t.toMissingFile && mode == platform::OpenMode::ReadOnly;
        EXPECT_EQ(opened.file != nullptr, t.followed && !missing)
            << (mode == platform::OpenMode::ReadWrite ? "read-write" : "read-only");
        if (!t.followed) {
            EXPECT_EQ(opened.fault, platform::FileFault::ForeignLink);
        }
    }
    if (!t.followed) {
        if (t.toMissingFile) {
            EXPECT_FALSE(fs::exists(privateFile)) << "the open made the file the link points at";
        } else {
            std::ifstream in(privateFile);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramFileLink,
    ::testing::Values(LinkCase{"OwnLinkInOwnFolder", 0755, false, false, false, true},
                      LinkCase{"TheirLinkInOwnClosedFolder", 0755, false, true, false, true},
                      LinkCase{"OwnLinkInStickyFolder", 01777, false, false, false, true},
                      LinkCase{"TheirLinkInStickyFolder", 01777, false, true, false, false},
                      LinkCase{"TheirLinkToNoFileInStickyFolder", 01777, false, true, true, false},
                      LinkCase{"TheirLinkInOpenFolder", 0777, false, true, false, false},
                      // Without the sticky bit anyone can swap even this user's own link.
                      LinkCase{"OwnLinkInOpenFolder", 0777, false, false, false, false},
                      LinkCase{"TheirLinkInTheirFolder", 0755, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads that reach the end of the file and writes the file system refuses end, each with
// what it got, under a bound of the test's own: a loop that never gives up fails at once.
TEST(RecordFileOnDisk, ReadsStopAtTheEndAndWritesStopWhenRefused) {
    TempDir temp;
    const fs::path path = temp.Path() / "Program.dat";
    std::ofstream(path) << "AB";
    Services sys;
    auto file = sys.OpenRecordFile(path.string(), 2, platform::OpenMode::ReadWrite).file;
    ASSERT_NE(file, nullptr);
    {
        const testsupport::TimeBound bound("reading past the end of a 2-byte file");
        std::vector<std::uint8_t> all(6, 0xEE);
        EXPECT_EQ(file->Get(1, all), 2u);
        EXPECT_EQ(all, (std::vector<std::uint8_t>{'A', 'B', 0, 0, 0, 0}));
    }
    // A file size limit of 3 bytes refuses the write part of the way, as a full disk does.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const rlimit small{3, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool put = true;
    {
        const testsupport::TimeBound bound("writing 6 bytes where 3 fit");
        put = file->Put(1, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6});
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(put);
    EXPECT_NE(file->Fault(), platform::FileFault::None);
    EXPECT_EQ(fs::file_size(path), 3u);
}

// A lock the test takes on its own descriptor, without waiting: false when the game's lock
// stands in the way.
bool CanLock(const fs::path& path, int operation) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = fd >= 0 && ::flock(fd, operation | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

class RecordFileLock : public ::testing::Test {
protected:
    RecordFileLock() : file(sys.OpenRecordFile(path.string(), 2, platform::OpenMode::ReadWrite).file) {}
    TempDir temp;
    const fs::path path = temp.Path() / "Program.dat";
    Services sys;
    std::unique_ptr<platform::RecordFile> file;
};

TEST_F(RecordFileLock, ExclusiveShutsOutEveryOtherOpenUntilClosed) {
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->TryLock(platform::LockKind::Exclusive), platform::LockResult::Taken);
    EXPECT_FALSE(CanLock(path, LOCK_SH));
    // Another look at the same file from this process, opened and closed, leaves the lock.
    sys.OpenRecordFile(path.string(), 2, platform::OpenMode::ReadOnly).file.reset();
    EXPECT_FALSE(CanLock(path, LOCK_SH));
    file.reset();
    EXPECT_TRUE(CanLock(path, LOCK_EX));
}

TEST_F(RecordFileLock, SharedLetsReadersInAndKeepsWritersOut) {
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->TryLock(platform::LockKind::Shared), platform::LockResult::Taken);
    EXPECT_TRUE(CanLock(path, LOCK_SH));
    EXPECT_FALSE(CanLock(path, LOCK_EX));
}

// Another program's lock (flock -s Program.dat sleep 75) is told at once, never waited for.
TEST_F(RecordFileLock, AnotherHoldersLockIsBusyAtOnce) {
    ASSERT_NE(file, nullptr);
    struct Case {
        int held;
        platform::LockKind asked;
        platform::LockResult result;
    };
    for (const Case c : {Case{LOCK_SH, platform::LockKind::Shared, platform::LockResult::Taken},
                         Case{LOCK_SH, platform::LockKind::Exclusive, platform::LockResult::Busy},
                         Case{LOCK_EX, platform::LockKind::Shared, platform::LockResult::Busy},
                         Case{LOCK_EX, platform::LockKind::Exclusive, platform::LockResult::Busy}}) {
        const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(other, c.held | LOCK_NB), 0);
        auto mine = sys.OpenRecordFile(path.string(), 2, platform::OpenMode::ReadWrite).file;
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->TryLock(c.asked), c.result) << "held " << c.held << ", asked " << static_cast<int>(c.asked);
        ::close(other);
    }
}

// --- The game's own saves on the real file system, while another user's program works against them ---

namespace m = mdlFunctions;

// The services installed for the game, its program's folder where the test wants it and its
// lines kept for the test; `between` runs at each step of a look-up.
class GameServices final : public posix::PosixServices {
public:
    using PosixServices::Step;

    explicit GameServices(std::string appPath) : appPath_(std::move(appPath)) {
        platform::SetSystem(this);
        m::ResetRecord();
    }
    ~GameServices() override {
        m::ResetRecord();
        platform::SetSystem(nullptr);
    }
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    std::unique_ptr<platform::Form> NewForm(platform::Form*) override { return nullptr; }
    platform::Picture LoadPicture(std::string_view) override { return {}; }
    void MsgBox(const std::string&, const std::string&) override {}
    void End() override {}
    platform::Area WorkArea(const platform::Form&) override { return {}; }
    std::string AppPath() override { return appPath_; }
    void ReportProblem(const std::string& line) override { problems.push_back(line); }

    std::vector<std::string> problems;
    std::function<void(Step)> between;

protected:
    void Between(Step step) override {
        if (between) between(step);
    }

private:
    std::string appPath_;
};

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kSecret = "secret";  // six bytes, as many as the times
const std::string kTimes35("\x23\x00\x00\x00\x00\x00", 6);

// What another user sets up against the game: a sticky folder of theirs (or one like /tmp)
// where the player keeps the game's file as their own link to a file in a private folder.
// Beside it the other user puts their own link, "evil", to a private file of the player's
// (as root: of anyone's).
struct StickyFolderWithTwoLinks {
    explicit StickyFolderWithTwoLinks(uid_t owner) {
        ::chmod(temp.Path().c_str(), 0711);  // the other user passes through to the sticky folder
        fs::create_directories(sticky);
        fs::create_directories(mine);
        ::chmod(mine.c_str(), 0700);
        std::ofstream(times, std::ios::binary) << std::string(6, '\0');
        std::ofstream(victim, std::ios::binary) << kSecret;
        ::chmod(victim.c_str(), 0600);
        fs::create_symlink(times, sticky / "Program.dat");
        if (owner != ::geteuid()) ::chown(sticky.c_str(), owner, owner);
        ::chmod(sticky.c_str(), 01777);
    }
    // The two names change places at once, as renameat2 lets the folder's owner do.
    bool Swap() const {
        return ::renameat2(AT_FDCWD, (sticky / "Program.dat").c_str(), AT_FDCWD, (sticky / "evil").c_str(),
                           RENAME_EXCHANGE) == 0;
    }

    TempDir temp;
    const fs::path sticky = temp.Path() / "s";
    const fs::path mine = temp.Path() / "mine";
    const fs::path times = mine / "times.dat";
    const fs::path victim = temp.Path() / "victim";
    const fs::path data = temp.Path() / "data";  // the player's data folder, closed to others
};

// The swap at every moment of the look-up, in every combination of moments: whatever the
// game finds at one step, the next step checks what it opened, so the private file is never
// written and the time stays in the player's own file or, when the game saw the other user's
// link, in the player's data folder, with the line that says why.
TEST(SwappedLink, NeverLeadsTheGamesWriteToAnotherFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
    constexpr int kMoments = 8;  // the steps of one open of the player's link, and one more
    for (unsigned moments = 0; moments < (1u << kMoments); ++moments) {
        SCOPED_TRACE("swapped at the steps of mask " + std::to_string(moments));
        StickyFolderWithTwoLinks files(::geteuid());
        fs::create_symlink(files.victim, files.sticky / "evil");
        ASSERT_EQ(::lchown((files.sticky / "evil").c_str(), kOther, kOther), 0);
        fs::create_directories(files.data);
        ::chmod(files.data.c_str(), 0700);
        EnvVar xdg("XDG_DATA_HOME", files.data.string());
        GameServices sys(files.sticky.string());
        int step = 0;
        sys.between = [&](GameServices::Step) {
            if (step < kMoments && (moments & (1u << step)) != 0) {
                EXPECT_TRUE(files.Swap());
            }
            ++step;
        };
        m::LoadRecords();
        step = 0;
        m::arrRecords(1) = 35;
        m::SaveRecords();
        sys.between = nullptr;

        EXPECT_EQ(Contents(files.victim), kSecret);
        const fs::path playersFile = files.data / "vermo" / "Program.dat";
        const bool inOwnFile = Contents(files.times) == kTimes35;
        EXPECT_TRUE(inOwnFile || Contents(playersFile) == kTimes35) << "the time was kept nowhere";
        const std::string refused = "Вермо: не удалось прочитать лучшие времена из " + (files.sticky / "Program.dat").string() +
                                    " (это ссылка, которую мог подменить другой пользователь)";
        for (const std::string& line : sys.problems) EXPECT_EQ(line, refused);
        if (!inOwnFile) {
            EXPECT_EQ(Contents(files.times), std::string(6, '\0'));
        }
    }
}

// A user id no account has: another user, with nothing to add to the system or take away.
uid_t UnusedUserId() {
    for (uid_t id = 61000; id < 65000; ++id)
        if (::getpwuid(id) == nullptr) return id;
    return kOther;
}

// The race as it happens: the folder's owner swaps the two links in a loop of their own
// while the game saves, again and again.
TEST(SwappedLink, AnotherUsersSwappingLoopNeverGetsAWriteToThePrivateFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "running a program as another user needs root";
    const uid_t other = UnusedUserId();
    StickyFolderWithTwoLinks files(other);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        ::close(ready[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(other) != 0 || ::setuid(other) != 0) ::_exit(1);
        if (::symlink(files.victim.c_str(), (files.sticky / "evil").c_str()) != 0) ::_exit(1);
        if (::write(ready[1], "s", 1) != 1) ::_exit(1);
        for (;;) files.Swap();
    }
    ::close(ready[1]);
    char started = 0;
    const bool swapping = ::read(ready[0], &started, 1) == 1;
    ::close(ready[0]);

    constexpr int kRuns = 200;
    int victimWritten = 0;
    int ownFileWritten = 0;
    if (swapping) {
        const testsupport::TimeBound bound("the saves against the swapping loop");
        Services sys;
        const std::vector<std::uint8_t> times{0x23, 0, 0, 0, 0, 0};
        for (int run = 0; run < kRuns; ++run) {
            std::ofstream(files.times, std::ios::binary) << std::string(6, '\0');
            const platform::OpenedFile opened = sys.OpenRecordFile((files.sticky / "Program.dat").string(), 2,
                                                                   platform::OpenMode::ReadWrite);
            if (opened.file) opened.file->Put(1, times);
            if (Contents(files.victim) != kSecret) {
                ++victimWritten;
                std::ofstream(files.victim, std::ios::binary) << kSecret;
            }
            if (Contents(files.times) == kTimes35) ++ownFileWritten;
        }
    }
    ::kill(swapper, SIGKILL);
    int status = 0;
    ::waitpid(swapper, &status, 0);
    ASSERT_TRUE(swapping) << "the other user's swapping loop did not start";
    EXPECT_EQ(victimWritten, 0) << "of " << kRuns << " saves";
    // Whenever the game met the player's own link, it followed it.
    EXPECT_GT(ownFileWritten, 0) << "of " << kRuns << " saves";
}

// XDG_DATA_HOME through another user's link in a sticky folder: that user could point it at
// any folder of the player's, and away again, so it is refused from the start, and said so;
// the time the game holds is kept by the next save that finds a file it may use.
TEST(DataFolderThroughAnotherUsersLink, IsRefusedAndTheTimeWaitsForAUsableFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
    TempDir temp;
    const fs::path game = temp.Path() / "game";
    fs::create_directories(game / "Program.dat");  // a folder in the way: the program's file is no use
    const fs::path sticky = temp.Path() / "s";
    const fs::path mine = temp.Path() / "mine";
    fs::create_directories(sticky);
    ::chmod(sticky.c_str(), 01777);
    fs::create_directories(mine);
    ::chmod(mine.c_str(), 0700);
    const fs::path share = sticky / "share";
    fs::create_symlink(mine, share);
    ASSERT_EQ(::lchown(share.c_str(), kOther, kOther), 0);
    EnvVar xdg("XDG_DATA_HOME", share.string());
    GameServices sys(game.string());

    m::LoadRecords();
    m::arrRecords(1) = 35;
    m::SaveRecords();
    const std::string programFile = (game / "Program.dat").string();
    const std::vector<std::string> said{
        "Вермо: не удалось прочитать лучшие времена из " + programFile + " (это не обычный файл)",
        "Вермо: не удалось сохранить лучшие времена в " + programFile + " (это не обычный файл), " + share.string() +
            "/vermo/Program.dat (это ссылка, которую мог подменить другой пользователь)"};
    EXPECT_EQ(sys.problems, said);
    EXPECT_TRUE(fs::is_empty(mine)) << "the game made its folder where the other user's link pointed";

    fs::remove(game / "Program.dat");
    m::SaveRecords();  // as at the game's end
    EXPECT_EQ(Contents(game / "Program.dat"), kTimes35);
    EXPECT_TRUE(fs::is_empty(mine));
}

}  // namespace
