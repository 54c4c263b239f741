// The end of a game: what a loss shows on the field, and the best-time rule of a win.

#include "tests/support/game_fixture.h"

namespace {

namespace m = mdlFunctions;
using testsupport::FieldText;
using testsupport::Paint;

using testsupport::Cell;

struct LossCase {
    const char* name;
    FieldText field;
    std::vector<Cell> opened;  // openings before the loss
    Cell blown;
    FieldText cells;           // arrCells after the loss, as CellsText
};

// The paints of a loss: each mine, wrong flag and kept flag in sweep order, the blown mine last.
std::vector<Paint> LossPaints(const LossCase& t) {
    std::vector<Paint> paints = testsupport::ColumnByColumn(t.cells, [](char c) -> const char* {
        return c == '*' ? "imgMine" : c == 'X' ? "imgWrongMine" : c == 'F' ? "imgFlag" : nullptr;
    });
    paints.push_back(testsupport::CellPaint("imgBlown", t.blown.i, t.blown.j));
    return paints;
}

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class Loss : public testsupport::GameTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(Loss, ShowsMinesAndWrongFlagsAndMarksTheBlownMine) {
    const LossCase& t = GetParam();
    testsupport::LayField(t.field);
    for (const Cell& o : t.opened) m::OpenCells(o.i, o.j);
    m::blnPlaying = true;
    Clock().SetEnabled(true);
    m::intTime = 17;
    const std::int16_t minesLeft = m::intMinesLeft;
    const std::size_t from = Field().Log().size();

    m::GameLost(t.blown.i, t.blown.j);

    EXPECT_EQ(testsupport::CellsText(), t.cells);
    EXPECT_EQ(Field().PaintsFrom(from), LossPaints(t));
    EXPECT_EQ(testsupport::CellPicture(Field(), t.blown.i, t.blown.j), "imgBlown");
    EXPECT_FALSE(m::blnPlaying);
    EXPECT_FALSE(Clock().Enabled());
    EXPECT_EQ(Face().PictureName(), "imgNotSmile");
    EXPECT_EQ(m::intMinesLeft, minesLeft);
    EXPECT_EQ(m::intTime, 17);
    EXPECT_TRUE(Mines().Log().empty());
    EXPECT_TRUE(Timer().Log().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Loss,
    ::testing::Values(
        LossCase{"EveryKindOfCell",
                 {"*M..", "F...", "..*."}, {{4, 1}}, {1, 1},
                 {"*F1 ", "X#21", "##*#"}},
        LossCase{"FlaggedMineOpened", {"M.", ".*"}, {}, {1, 1}, {"F#", "#*"}},
        LossCase{"OnlyMine", {"*"}, {}, {1, 1}, {"*"}},
        LossCase{"LastCell", {"..", ".*"}, {{1, 1}}, {2, 2}, {"1#", "#*"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The blown mine covers the cell's top-left 16 x 16 pixels only: the pressed tile's light
// right column and bottom row stay.
TEST_F(Loss, BlownMineLeavesThePressedTilesEdge) {
    testsupport::LayField({"*"});
    c.picGame->PaintPicture(c.imgPressed->GetPicture(), 0, 0);
    m::GameLost(1, 1);
    EXPECT_EQ(Field().TopAt(8, 8), "imgBlown");
    EXPECT_EQ(Field().TopAt(16, 8), "imgPressed");
    EXPECT_EQ(Field().TopAt(8, 16), "imgPressed");
}

struct WinCase {
    const char* name;
    std::int16_t level;
    std::int16_t time;
    std::int16_t best;   // arrRecords(level) before, for a preset level
    std::int16_t after;  // arrRecords(level) afterwards
    bool greeted;
};

void PrintTo(const WinCase& c, std::ostream* os) { *os << c.name; }

class Win : public testsupport::GameTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(Win, KeepsABetterTimeAndGreetsOnlyThen) {
    const WinCase& t = GetParam();
    m::intLevel = t.level;
    m::intTime = t.time;
    for (int level = 1; level <= 3; ++level) m::arrRecords(level) = static_cast<std::int16_t>(100 + level);
    if (t.level < 4) m::arrRecords(t.level) = t.best;
    m::blnPlaying = true;
    Clock().SetEnabled(true);
    // A new best time is on the disk by the time the message opens: a crash or a kill while
    // it is open cannot take it.
    const std::string file = sys.appPath + "/Program.dat";
    std::optional<std::vector<std::uint8_t>> onDiskAtMessage;
    sys.onMsgBox = [&](const testsupport::Message&) { onDiskAtMessage = sys.File(file); };

    m::GameFinished();

    EXPECT_FALSE(m::blnPlaying);
    EXPECT_FALSE(Clock().Enabled());
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(m::arrRecords(level), level == t.level ? t.after : 100 + level) << "level " << level;
    const std::vector<testsupport::Message> greeting{{"Вы выиграли!", "Вермо"}};
    EXPECT_EQ(sys.messages, t.greeted ? greeting : std::vector<testsupport::Message>{});
    EXPECT_EQ(Face().PictureName(), "imgSmile") << "a win leaves the face alone";
    const bool newBest = t.level < 4 && t.after != t.best;
    const std::optional<std::vector<std::uint8_t>> saved =
        testsupport::Le16({m::arrRecords(1), m::arrRecords(2), m::arrRecords(3)});
    EXPECT_EQ(onDiskAtMessage, newBest ? saved : std::nullopt);
    EXPECT_EQ(sys.File(file), newBest ? saved : std::nullopt) << "only a new best time is saved at once";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Win,
    ::testing::Values(WinCase{"BetterTime", 1, 35, 50, 35, true},
                      WinCase{"EqualTimeIsNotBetter", 1, 50, 50, 50, false},
                      WinCase{"SlowerTime", 2, 51, 50, 50, false},
                      WinCase{"BetterTimeLevel3", 3, 1, 999, 1, true},
                      // No best time yet: a stored 0 or below is beaten by any time above 0.
                      WinCase{"FirstBestTime", 1, 35, 0, 35, true},
                      WinCase{"FirstBestTimeOverNegative", 2, 700, -1, 700, true},
                      WinCase{"FirstBestTimeOverMostNegative", 3, 32767, -32768, 32767, true},
                      WinCase{"WinAtZeroIsNeverStored", 1, 0, 50, 50, false},
                      WinCase{"WinAtZeroWithNoBestTime", 2, 0, 0, 0, false},
                      WinCase{"CustomLevelAlwaysGreets", 4, 0, 0, 0, true},
                      WinCase{"CustomLevelStoresNothing", 4, 12, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The start-up call: level 1, 0 seconds: it only stops the game.
TEST_F(Win, StartUpCallOnlyStopsTheGame) {
    sys.UseSeededRnd(1);
    m::intLevel = 1;
    m::NewGame();
    m::GameFinished();
    EXPECT_FALSE(m::blnPlaying);
    EXPECT_FALSE(Clock().Enabled());
    EXPECT_TRUE(sys.messages.empty());
    EXPECT_EQ(m::arrRecords(1), 0);
}

}  // namespace
