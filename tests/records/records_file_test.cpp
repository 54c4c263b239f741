// The best times between runs: read at start, written at exit, through every fault the file
// and its directories can have.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>

#include "core/mdlFunctions.h"
#include "backends/memory/memory_system.h"
#include "tests/support/bytes.h"

namespace {

namespace m = mdlFunctions;
using testsupport::Le16;
using testsupport::TestSystem;
using Bytes = std::vector<std::uint8_t>;
using Times = std::array<std::int16_t, 3>;

const std::string kProgramFile = "/opt/vermo/Program.dat";
const std::string kUserFile = "/home/player/.local/share/vermo/Program.dat";

struct RecordsCase {
    const char* name;
    std::function<void(TestSystem&)> before;  // the files as the program finds them
    Times loaded;                             // arrRecords after LoadRecords
    std::function<void(TestSystem&)> during;  // this run's wins, other copies' saves
    std::optional<Bytes> programFile;         // the files after SaveRecords; nullopt: no file
    std::optional<Bytes> userFile;
    std::vector<std::string> problems = {};   // the lines on the error output, load and save
};

void PrintTo(const RecordsCase& c, std::ostream* os) { *os << c.name; }

class RecordsFile : public ::testing::TestWithParam<RecordsCase> {
protected:
    RecordsFile() { m::ResetRecord(); }
    ~RecordsFile() override { m::ResetRecord(); }
    TestSystem sys;
};

Times Loaded() { return {m::arrRecords(1), m::arrRecords(2), m::arrRecords(3)}; }

void Nothing(TestSystem&) {}
void Win(int level, std::int16_t time) { m::arrRecords(level) = time; }

TEST_P(RecordsFile, KeepsTheBestTimesAcrossRuns) {
    const RecordsCase& t = GetParam();
    t.before(sys);
    m::LoadRecords();
    EXPECT_EQ(Loaded(), t.loaded);
    t.during(sys);
    m::SaveRecords();
    EXPECT_EQ(sys.File(kProgramFile), t.programFile);
    EXPECT_EQ(sys.File(kUserFile), t.userFile);
    EXPECT_EQ(sys.problems, t.problems);
}

const Bytes kSample{0x2A, 0x00, 0x64, 0x00, 0xE7, 0x03};

INSTANTIATE_TEST_SUITE_P(
    Table, RecordsFile,
    ::testing::Values(
        RecordsCase{"MissingFileReadsZeros", Nothing, {0, 0, 0}, Nothing, Bytes(6, 0), std::nullopt},
        RecordsCase{"MissingFileGetsANewBestTime", Nothing, {0, 0, 0}, [](TestSystem&) { Win(1, 35); },
                    Le16({35, 0, 0}), std::nullopt},
        RecordsCase{"SampleWrittenBackUnchanged", [](TestSystem& s) { s.SetFile(kProgramFile, kSample); },
                    {42, 100, 999}, Nothing, kSample, std::nullopt},
        RecordsCase{"SampleImproved", [](TestSystem& s) { s.SetFile(kProgramFile, kSample); }, {42, 100, 999},
                    [](TestSystem&) { Win(2, 99); }, Le16({42, 99, 999}), std::nullopt},
        RecordsCase{"AllOnesReadAsMinusOne", [](TestSystem& s) { s.SetFile(kProgramFile, {0xFF, 0xFF, 0x01, 0x80, 0xFF, 0x7F}); },
                    {-1, -32767, 32767}, Nothing, Bytes({0xFF, 0xFF, 0x01, 0x80, 0xFF, 0x7F}), std::nullopt},
        RecordsCase{"FourBytesLackLevel3", [](TestSystem& s) { s.SetFile(kProgramFile, Le16({42, 100})); },
                    {42, 100, 0}, Nothing, Le16({42, 100, 0}), std::nullopt},
        // A record only partly inside the file reads as 0.
        RecordsCase{"FiveBytesLackLevel3", [](TestSystem& s) { s.SetFile(kProgramFile, {0x2A, 0x00, 0x64, 0x00, 0xE7}); },
                    {42, 100, 0}, Nothing, Le16({42, 100, 0}), std::nullopt},
        RecordsCase{"OneByteReadsNothing", [](TestSystem& s) { s.SetFile(kProgramFile, {0x2A}); }, {0, 0, 0}, Nothing,
                    Bytes(6, 0), std::nullopt},
        RecordsCase{"TenBytesKeepTheirTail",
                    [](TestSystem& s) { s.SetFile(kProgramFile, {0x2A, 0, 0x64, 0, 0xE7, 0x03, 1, 2, 3, 4}); },
                    {42, 100, 999}, [](TestSystem&) { Win(3, 500); },
                    Bytes({0x2A, 0, 0x64, 0, 0xF4, 0x01, 1, 2, 3, 4}), std::nullopt},
        // The program's directory cannot be written: the player's data directory keeps the times,
        // starting from what the program's file holds.
        RecordsCase{"UnwritableDirectoryWithoutFile", [](TestSystem& s) { s.SetUnwritable("/opt/vermo"); }, {0, 0, 0},
                    [](TestSystem&) { Win(1, 35); }, std::nullopt, Le16({35, 0, 0})},
        RecordsCase{"UnwritableDirectoryWithFile",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.SetUnwritable("/opt/vermo");
                    },
                    {42, 100, 999}, [](TestSystem&) { Win(1, 35); }, kSample, Le16({35, 100, 999})},
        RecordsCase{"UnwritableDirectoryAndAnEarlierUserFile",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.SetFile(kUserFile, Le16({5, 6, 7}));
                        s.SetUnwritable("/opt/vermo");
                    },
                    {5, 6, 7}, Nothing, kSample, Le16({5, 6, 7})},
        RecordsCase{"LockedFile",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.LockFile(kProgramFile);
                    },
                    {0, 0, 0}, [](TestSystem&) { Win(2, 60); }, kSample, Le16({0, 60, 0}),
                    {"Вермо: не удалось прочитать лучшие времена из /opt/vermo/Program.dat (файл занят другой программой)"}},
        RecordsCase{"DirectoryOfThatName", [](TestSystem& s) { s.AddDirectory(kProgramFile); }, {0, 0, 0},
                    [](TestSystem&) { Win(3, 200); }, std::nullopt, Le16({0, 0, 200}),
                    {"Вермо: не удалось прочитать лучшие времена из /opt/vermo/Program.dat (это не обычный файл)"}},
        RecordsCase{"WritesFail",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.FailWrites(kProgramFile);
                    },
                    {42, 100, 999}, [](TestSystem&) { Win(1, 41); }, kSample, Le16({41, 100, 999})},
        RecordsCase{"NowhereToWrite",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.SetUnwritable("/opt/vermo");
                        s.SetUnwritable("/home/player");
                    },
                    {42, 100, 999}, [](TestSystem&) { Win(1, 41); }, kSample, std::nullopt,
                    {"Вермо: не удалось сохранить лучшие времена в /opt/vermo/Program.dat (нет доступа), "
                     "/home/player/.local/share/vermo/Program.dat (нет доступа)"}},
        RecordsCase{"NoHomeAndNowhereToWrite",
                    [](TestSystem& s) {
                        s.userDataPath.clear();
                        s.SetFile(kProgramFile, kSample);
                        s.FailWrites(kProgramFile);
                    },
                    {42, 100, 999}, [](TestSystem&) { Win(1, 41); }, kSample, std::nullopt,
                    {"Вермо: не удалось сохранить лучшие времена в /opt/vermo/Program.dat (нет места на диске), "
                     "файл игрока (не задана домашняя папка)"}},
        // The player's folder is refused because another user could write there: the line
        // still names it, and says why.
        RecordsCase{"PlayersFolderOpenToOthers",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.SetFile(kUserFile, Le16({5, 6, 7}));  // not read: anyone could have put it there
                        s.SetUnwritable("/opt/vermo");
                        s.userDataRefused = platform::FileFault::OpenToOthers;
                    },
                    {42, 100, 999}, [](TestSystem&) { Win(1, 41); }, kSample, Le16({5, 6, 7}),
                    {"Вермо: не удалось сохранить лучшие времена в /opt/vermo/Program.dat (нет доступа), "
                     "/home/player/.local/share/vermo/Program.dat (в папку могут писать другие пользователи)"}},
        // The player's folder is made only at the save, and a umask of 000 makes it open to
        // everyone: it is asked about again once it exists, and refused.
        RecordsCase{"PlayersFolderMadeOpenToOthers",
                    [](TestSystem& s) {
                        s.SetUnwritable("/opt/vermo");
                        s.userDataRefusedOnceMade = platform::FileFault::OpenToOthers;
                    },
                    {0, 0, 0}, [](TestSystem&) { Win(1, 41); }, std::nullopt, std::nullopt,
                    {"Вермо: не удалось сохранить лучшие времена в /opt/vermo/Program.dat (нет доступа), "
                     "/home/player/.local/share/vermo/Program.dat (в папку могут писать другие пользователи)"}},
        RecordsCase{"NeitherDiskConfirms",
                    [](TestSystem& s) {
                        s.FailFlushes(kProgramFile);
                        s.FailFlushes(kUserFile);
                    },
                    {0, 0, 0}, [](TestSystem&) { Win(1, 41); }, Le16({41, 0, 0}), Le16({41, 0, 0}),
                    {"Вермо: не удалось сохранить лучшие времена в /opt/vermo/Program.dat (диск не подтвердил запись), "
                     "/home/player/.local/share/vermo/Program.dat (диск не подтвердил запись)"}},
        // Written, but the disk never confirmed it: the player's file keeps a copy that did.
        RecordsCase{"FlushFails",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.FailFlushes(kProgramFile);
                    },
                    {42, 100, 999}, [](TestSystem&) { Win(1, 41); }, Le16({41, 100, 999}), Le16({41, 100, 999})},
        // Where the file system has no locks, the times are read and written all the same.
        RecordsCase{"FileSystemWithoutLocks",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.FailLocks(kProgramFile);
                    },
                    {42, 100, 999}, [](TestSystem&) { Win(1, 41); }, Le16({41, 100, 999}), std::nullopt},
        // The player's file holds times from a run whose program's file was full; a later
        // run with a working program's file still sees them.
        RecordsCase{"BothFilesAreRead",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, Le16({42, 100, 0}));
                        s.SetFile(kUserFile, Le16({50, 90, 300}));
                    },
                    {42, 90, 300}, [](TestSystem&) { Win(3, 250); }, Le16({42, 90, 250}), Le16({50, 90, 300})},
        RecordsCase{"EmptyProgramsFileDoesNotHideThePlayers",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, {});
                        s.SetFile(kUserFile, Le16({7, 0, 0}));
                    },
                    {7, 0, 0}, Nothing, Le16({7, 0, 0}), Le16({7, 0, 0})},
        RecordsCase{"NoBestTimeInEitherKeepsTheProgramsFile",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, Le16({-1, 0, 0}));
                        s.SetFile(kUserFile, Le16({0, -1, -5}));
                    },
                    {-1, 0, 0}, Nothing, Le16({-1, 0, 0}), Le16({0, -1, -5})},
        RecordsCase{"UnreadablePlayersFileIsTold",
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, kSample);
                        s.SetFile(kUserFile, Le16({5, 6, 7}));
                        s.LockFile(kUserFile);
                    },
                    {42, 100, 999}, Nothing, kSample, Le16({5, 6, 7}),
                    {"Вермо: не удалось прочитать лучшие времена из /home/player/.local/share/vermo/Program.dat "
                     "(файл занят другой программой)"}},
        // Another copy of the game saved while this one ran.
        RecordsCase{"OtherCopysBetterTimeIsKept", [](TestSystem& s) { s.SetFile(kProgramFile, kSample); }, {42, 100, 999},
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, Le16({30, 90, 999}));
                        Win(1, 35);
                        Win(3, 500);
                    },
                    Le16({30, 90, 500}), std::nullopt},
        RecordsCase{"ThisRunsBetterTimeWins", [](TestSystem& s) { s.SetFile(kProgramFile, kSample); }, {42, 100, 999},
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, Le16({40, 100, 999}));
                        Win(1, 35);
                    },
                    Le16({35, 100, 999}), std::nullopt},
        RecordsCase{"OtherCopysZeroIsNoBestTime", [](TestSystem& s) { s.SetFile(kProgramFile, kSample); }, {42, 100, 999},
                    [](TestSystem& s) {
                        s.SetFile(kProgramFile, Le16({0, -1, 0}));
                        Win(1, 35);
                        Win(2, 80);
                    },
                    Le16({35, 80, 999}), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The first open creates the file empty; it gets its six bytes only at exit.
TEST_F(RecordsFile, StartCreatesAnEmptyFile) {
    m::LoadRecords();
    EXPECT_EQ(sys.File(kProgramFile), Bytes{});
}

// What the file holds at exit, against the times this run holds: no save makes a level's
// best time worse, whatever happened to the file meanwhile.
struct MergeCase {
    const char* name;
    Times held;
    std::optional<Bytes> file;  // nullopt: deleted while the game ran
    Bytes saved;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class SaveMerge : public ::testing::TestWithParam<MergeCase> {
protected:
    SaveMerge() { m::ResetRecord(); }
    ~SaveMerge() override { m::ResetRecord(); }
    TestSystem sys;
};

TEST_P(SaveMerge, KeepsTheBetterTimeOfEachLevel) {
    const MergeCase& t = GetParam();
    if (t.file) sys.SetFile(kProgramFile, *t.file);
    for (int level = 1; level <= 3; ++level) m::arrRecords(level) = t.held[static_cast<std::size_t>(level - 1)];
    m::SaveRecords();
    EXPECT_EQ(sys.File(kProgramFile), t.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveMerge,
    ::testing::Values(MergeCase{"FileDeleted", {42, 100, 999}, std::nullopt, kSample},
                      MergeCase{"FileEmptied", {42, 100, 999}, Bytes{}, kSample},
                      MergeCase{"FileShortened", {42, 100, 999}, Le16({42}), kSample},
                      MergeCase{"WorseTimesWrittenMeanwhile", {42, 100, 999}, Le16({43, 1000, 32767}), kSample},
                      MergeCase{"BetterTimesWrittenMeanwhile", {42, 100, 999}, Le16({41, 100, 1}), Le16({41, 100, 1})},
                      MergeCase{"AllOnesStay", {-1, -1, -1}, Bytes(6, 0xFF), Bytes(6, 0xFF)},
                      MergeCase{"AllOnesComeBackToADeletedFile", {-1, 0, -32768}, std::nullopt, Le16({-1, 0, -32768})},
                      MergeCase{"NeitherAboveZeroKeepsTheHeld", {0, -1, 0}, Le16({-1, 0, -7}), Le16({0, -1, 0})},
                      MergeCase{"AboveZeroBeatsNone", {0, -1, -7}, Le16({5, 6, 32767}), Le16({5, 6, 32767})},
                      MergeCase{"TailStays", {1, 2, 3}, Bytes({9, 0, 9, 0, 9, 0, 0xAA, 0xBB, 0xCC}),
                                Bytes({1, 0, 2, 0, 3, 0, 0xAA, 0xBB, 0xCC})}),
    [](const auto& info) { return std::string(info.param.name); });

// A save is one critical section: the file is locked before it is read, and the three
// records go in one write that is flushed before the lock goes with the file.
TEST_F(RecordsFile, SaveReadsAndWritesUnderOneExclusiveLock) {
    sys.SetFile(kProgramFile, kSample);
    Win(1, 35);
    m::SaveRecords();
    const std::vector<std::string> expected{kProgramFile + " lock exclusive", kProgramFile + " get 6",
                                            kProgramFile + " put 6", kProgramFile + " flush", kProgramFile + " close"};
    EXPECT_EQ(sys.FileLog(), expected);
}

TEST_F(RecordsFile, LoadReadsUnderASharedLock) {
    sys.SetFile(kProgramFile, kSample);
    sys.SetFile(kUserFile, Le16({5, 6, 7}));
    m::LoadRecords();
    const std::vector<std::string> expected{kProgramFile + " lock shared", kProgramFile + " get 6", kProgramFile + " close",
                                            kUserFile + " lock shared", kUserFile + " get 6", kUserFile + " close"};
    EXPECT_EQ(sys.FileLog(), expected);
}

// Another copy ends a moment earlier and holds the lock; its save lands while this one waits,
// and this one's save must start from it.
TEST_F(RecordsFile, SaveWaitingForTheLockSeesTheOtherCopysSave) {
    sys.SetFile(kProgramFile, kSample);
    m::LoadRecords();
    sys.onLock = [this](const std::string& path, platform::LockKind kind) {
        if (kind == platform::LockKind::Exclusive) sys.SetFile(path, Le16({42, 60, 999}));
    };
    Win(1, 35);
    m::SaveRecords();
    EXPECT_EQ(sys.File(kProgramFile), Le16({35, 60, 999}));
}

// Another program, or a stopped copy, holds a lock on the file. The game waits about two
// seconds of its own clock for it, then reads or saves without it and says so; it never
// hangs on it.
struct HeldLockCase {
    const char* name;
    platform::LockKind held;
    int releasedAfter;  // milliseconds of waiting; -1: never
    bool atLoad;        // held while the game starts, else while it saves
    int overrun;        // how much longer than asked each of the game's pauses takes
    int waited;         // milliseconds the game waited in all
    int pauses;         // how many times it paused to look again
    Bytes saved;
    std::vector<std::string> problems;
};

void PrintTo(const HeldLockCase& c, std::ostream* os) { *os << c.name; }

// Two seconds of looks twenty milliseconds apart.
constexpr int kMostLooks = 2000 / 20;

class HeldLock : public ::testing::TestWithParam<HeldLockCase> {
protected:
    HeldLock() { m::ResetRecord(); }
    ~HeldLock() override { m::ResetRecord(); }
    TestSystem sys;
};

TEST_P(HeldLock, IsWaitedForABoundedTimeThenTheTimesAreKeptAllTheSame) {
    const HeldLockCase& t = GetParam();
    sys.SetFile(kProgramFile, kSample);
    int pauses = 0;
    const auto hold = [&] {
        sys.HoldLock(kProgramFile, t.held);
        sys.pausedMilliseconds = 0;
        sys.pauseOverrun = t.overrun;
        sys.onPause = [&] {
            ++pauses;
            if (sys.pausedMilliseconds == t.releasedAfter) sys.ReleaseLock(kProgramFile);
            // A wait that never ends would hang the test: ten times the looks it may take end it.
            if (pauses == 10 * kMostLooks) {
                ADD_FAILURE() << "the game was still waiting for the lock after " << pauses << " pauses";
                sys.ReleaseLock(kProgramFile);
            }
        };
    };
    if (t.atLoad) hold();
    m::LoadRecords();
    EXPECT_EQ(Loaded(), (Times{42, 100, 999}));
    sys.ReleaseLock(kProgramFile);
    if (!t.atLoad) hold();
    Win(1, 35);
    sys.SetFile(kProgramFile, Le16({42, 90, 999}));  // the holder's own save, seen all the same
    m::SaveRecords();
    EXPECT_EQ(sys.pausedMilliseconds, t.waited);
    EXPECT_EQ(pauses, t.pauses);
    EXPECT_EQ(sys.File(kProgramFile), t.saved);
    EXPECT_EQ(sys.File(kUserFile), std::nullopt);
    EXPECT_EQ(sys.problems, t.problems);
}

const std::string kUnlocked = " без блокировки: файл занят другой программой дольше 2 секунд";

INSTANTIATE_TEST_SUITE_P(
    Table, HeldLock,
    ::testing::Values(
        HeldLockCase{"ExclusiveNeverLetGo", platform::LockKind::Exclusive, -1, false, 0, 2000, 100, Le16({35, 90, 999}),
                     {"Вермо: лучшие времена сохранены в " + kProgramFile + kUnlocked}},
        // flock -s Program.dat sleep 75
        HeldLockCase{"SharedNeverLetGo", platform::LockKind::Shared, -1, false, 0, 2000, 100, Le16({35, 90, 999}),
                     {"Вермо: лучшие времена сохранены в " + kProgramFile + kUnlocked}},
        // A busy machine makes each pause longer: the wait is bounded by the time that
        // passed, not by the number of looks.
        HeldLockCase{"BusyMachine", platform::LockKind::Exclusive, -1, false, 30, 2000, 40, Le16({35, 90, 999}),
                     {"Вермо: лучшие времена сохранены в " + kProgramFile + kUnlocked}},
        // A clock too coarse to see a pause tells 0 ms: each look still counts as the pause asked.
        HeldLockCase{"PauseThatTellsNoTime", platform::LockKind::Exclusive, -1, false, -20, 0, 100, Le16({35, 90, 999}),
                     {"Вермо: лучшие времена сохранены в " + kProgramFile + kUnlocked}},
        HeldLockCase{"LetGoWithinTheWait", platform::LockKind::Exclusive, 500, false, 0, 500, 25, Le16({35, 90, 999}), {}},
        HeldLockCase{"LetGoAtTheLastLook", platform::LockKind::Exclusive, 2000, false, 0, 2000, 100, Le16({35, 90, 999}), {}},
        HeldLockCase{"ExclusiveAtStart", platform::LockKind::Exclusive, -1, true, 0, 2000, 100, Le16({35, 90, 999}),
                     {"Вермо: лучшие времена прочитаны из " + kProgramFile + kUnlocked}},
        // Readers share: a reader holding it does not delay the start.
        HeldLockCase{"SharedAtStart", platform::LockKind::Shared, -1, true, 0, 0, 0, Le16({35, 90, 999}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's file refused the times and the player's is held by another program: one
// line tells both.
TEST_F(RecordsFile, UnlockedSaveIntoThePlayersFileAlsoNamesTheFileThatFailed) {
    sys.SetUnwritable("/opt/vermo");
    sys.SetFile(kUserFile, Le16({50, 0, 0}));
    sys.HoldLock(kUserFile, platform::LockKind::Shared);
    Win(1, 35);
    m::SaveRecords();
    EXPECT_EQ(sys.File(kUserFile), Le16({35, 0, 0}));
    const std::vector<std::string> said{"Вермо: лучшие времена сохранены в " + kUserFile + kUnlocked +
                                        "; не удалось сохранить их в /opt/vermo/Program.dat (нет доступа)"};
    EXPECT_EQ(sys.problems, said);
}

}  // namespace
