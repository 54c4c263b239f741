// The best times between runs: read at start, written at exit, through every fault the file
// and its directories can have.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "core/mdlFunctions.h"
#include "tests/support/test_system.h"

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
                    {0, 0, 0}, [](TestSystem&) { Win(2, 60); }, kSample, Le16({0, 60, 0})},
        RecordsCase{"DirectoryOfThatName", [](TestSystem& s) { s.AddDirectory(kProgramFile); }, {0, 0, 0},
                    [](TestSystem&) { Win(3, 200); }, std::nullopt, Le16({0, 0, 200})},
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
                    {42, 100, 999}, [](TestSystem&) { Win(1, 41); }, kSample, std::nullopt},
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
                    Le16({35, 80, 0}), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The first open creates the file empty; it gets its six bytes only at exit.
TEST_F(RecordsFile, StartCreatesAnEmptyFile) {
    m::LoadRecords();
    EXPECT_EQ(sys.File(kProgramFile), Bytes{});
}

}  // namespace
