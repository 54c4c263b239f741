// The POSIX services under the game's files: where the player's file may live, and the locks
// that keep two copies of the game from cutting into each other's saves.

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "backends/posix/posix_services.h"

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
    if ((t.foreign || t.foreignGroup) && ::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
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
    EnvVar xdg("XDG_DATA_HOME", Expand(t.xdg));
    EnvVar home("HOME", Expand(t.home));
    Services sys;
    const platform::DataFolder folder = sys.UserDataFolder();
    EXPECT_EQ(folder.refused == platform::FileFault::None ? folder.path : "", Expand(t.expected));
    // A refused folder is still named, with why, for the player's error line.
    if (t.expected.empty()) {
        EXPECT_EQ(folder.refused, platform::FileFault::OpenToOthers);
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
                      DataCase{"AnotherUsersFolderAboveIt", "T/theirs", "T/home", "", {{"theirs", 0755}}, true}),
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

}  // namespace
