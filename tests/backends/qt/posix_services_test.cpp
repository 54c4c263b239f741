// The POSIX services under the game's files: where the player's file may live, and the locks
// that keep two copies of the game from cutting into each other's saves.

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "backends/qt/qt_system.h"

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::TempDir;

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
    bool foreign = false;  // the last of them given to another user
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
    if (t.foreign && ::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    fs::create_directories(temp.Path() / "home");
    fs::create_directories(temp.Path() / "xdg");
    for (const auto& [folder, mode] : t.folders) {
        const fs::path made = temp.Path() / folder;
        fs::create_directories(made);
        ASSERT_EQ(::chmod(made.c_str(), mode), 0);
        if (t.foreign) {
            ASSERT_EQ(::chown(made.c_str(), 65534, 65534), 0);
        }
    }
    EnvVar xdg("XDG_DATA_HOME", Expand(t.xdg));
    EnvVar home("HOME", Expand(t.home));
    qtui::QtSystem sys;
    EXPECT_EQ(sys.UserDataPath(), Expand(t.expected));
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
                      DataCase{"OthersCanWriteWhereItWouldBeMade", "T/open", "T/home", "", {{"open", 0777}}},
                      DataCase{"OthersCanWriteAboveIt", "T/open", "T/home", "", {{"open", 0777}, {"open/vermo", 0755}}},
                      DataCase{"StickyFolderAboveIt", "T/open", "T/home", "T/open/vermo", {{"open", 01777}}},
                      DataCase{"AnotherUsersFolderAboveIt", "T/theirs", "T/home", "", {{"theirs", 0755}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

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
    RecordFileLock() : file(sys.OpenRecordFile(path.string(), 2, platform::OpenMode::ReadWrite)) {}
    TempDir temp;
    const fs::path path = temp.Path() / "Program.dat";
    qtui::QtSystem sys;
    std::unique_ptr<platform::RecordFile> file;
};

TEST_F(RecordFileLock, ExclusiveShutsOutEveryOtherOpenUntilClosed) {
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->TryLock(platform::LockKind::Exclusive), platform::LockResult::Taken);
    EXPECT_FALSE(CanLock(path, LOCK_SH));
    // Another look at the same file from this process, opened and closed, leaves the lock.
    sys.OpenRecordFile(path.string(), 2, platform::OpenMode::ReadOnly).reset();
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
        auto mine = sys.OpenRecordFile(path.string(), 2, platform::OpenMode::ReadWrite);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->TryLock(c.asked), c.result) << "held " << c.held << ", asked " << static_cast<int>(c.asked);
        ::close(other);
    }
}

}  // namespace
