// NewGame: the level table, the draw order of the mines, and what a new game resets and leaves.

#include <cmath>

#include "tests/support/game_fixture.h"

namespace {

namespace m = mdlFunctions;
using testsupport::GameTest;
using testsupport::TestSystem;

// Adds up arrMines, where a mine counts as 1, over columns and rows that start at 1. The bounds
// come from intWidth and intHeight, so it is only meaningful once NewGame has set them to match
// the grid.
int MinesOnField() {
    int count = 0;
    for (int i = 1; i <= m::intWidth; ++i)
        for (int j = 1; j <= m::intHeight; ++j) count += m::arrMines(i, j);
    return count;
}

// One row of the level table. Preset levels get custom values that differ from their own, such as
// 20 x 10 with 30 mines for level 1, so a preset that took them by mistake would fail.
struct LevelCase {
    std::int16_t level;
    std::int16_t newWidth, newHeight, newMines;  // the custom values, also set for preset levels
    std::int16_t width, height, mines;
    // The counter as DisplayText reads it, one character per digit place, with an underscore for a
    // place that shows nothing.
    std::string minesShown;
};

class NewGameTest : public GameTest {};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the
// parameter, so it has to stay beside LevelCase.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level << ", custom " << c.newWidth << " x " << c.newHeight << ", " << c.newMines;
}

class NewGameLevels : public GameTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(NewGameLevels, AppliesTheLevelAndResetsTheGame) {
    const LevelCase& t = GetParam();
    // Collisions make the number of draws unpredictable here, so a seeded generator is used and
    // not a fixed script.
    sys.UseSeededRnd(7);
    m::intLevel = t.level;
    m::intNewWidth = t.newWidth;
    m::intNewHeight = t.newHeight;
    m::intNewMines = t.newMines;
    // Leftovers of an earlier game: without them the checks for 0 seconds and a full mine count
    // could pass with no reset at all.
    m::intTime = 123;
    m::intMinesLeft = -4;

    m::NewGame();

    EXPECT_EQ(m::intWidth, t.width);
    EXPECT_EQ(m::intHeight, t.height);
    EXPECT_EQ(m::intMines, t.mines);
    // Sizes are asserted, not just expected, because the loop below indexes arrCells up to t.width
    // and t.height and would leave a smaller grid.
    ASSERT_EQ(m::arrMines.Width(), t.width);
    ASSERT_EQ(m::arrMines.Height(), t.height);
    ASSERT_EQ(m::arrCells.Width(), t.width);
    ASSERT_EQ(m::arrCells.Height(), t.height);
    // A count of -3 must leave 0 mines on the field, while intMines and intMinesLeft still hold
    // -3.
    EXPECT_EQ(MinesOnField(), std::max<int>(t.mines, 0));
    for (int i = 1; i <= t.width; ++i)
        for (int j = 1; j <= t.height; ++j) ASSERT_EQ(m::arrCells(i, j), m::CELL_CLOSED) << i << "," << j;
    EXPECT_EQ(m::intTime, 0);
    EXPECT_EQ(m::intMinesLeft, t.mines);
    EXPECT_TRUE(m::blnPlaying);
    EXPECT_TRUE(Clock().Enabled());
    EXPECT_EQ(Face().PictureName(), "imgSmile");
    EXPECT_EQ(testsupport::DisplayText(Mines()), t.minesShown);
    EXPECT_EQ(sys.randomizeCalls, 1);
    EXPECT_EQ(sys.rndCallsAtRandomize, 0) << "the generator is seeded before the first draw";
    // The custom values are read, never written.
    EXPECT_EQ(m::intNewWidth, t.newWidth);
    EXPECT_EQ(m::intNewMines, t.newMines);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NewGameLevels,
    ::testing::Values(LevelCase{1, 20, 10, 30, 9, 9, 10, "010"}, LevelCase{2, 20, 10, 30, 16, 16, 40, "040"},
                      LevelCase{3, 20, 10, 30, 30, 16, 99, "099"}, LevelCase{4, 20, 10, 30, 20, 10, 30, "030"},
                      LevelCase{4, 9, 20, 10, 9, 20, 10, "010"}, LevelCase{4, 5, 4, 0, 5, 4, 0, "000"},
                      LevelCase{4, 3, 2, 6, 3, 2, 6, "006"}, LevelCase{4, 1, 1, 1, 1, 1, 1, "001"},
                      // A negative count places no mine, and the display shows nothing for it.
                      LevelCase{4, 4, 4, -3, 4, 4, -3, "___"}),
    [](const auto& info) {
        // Test names must be unique and may not contain a minus sign. Level 4 occurs several
        // times, so its names carry size and mines, as in Custom4x4WithMinus3.
        const LevelCase& c = info.param;
        if (c.level < 4) return "Level" + std::to_string(c.level);
        const std::string mines = c.mines < 0 ? "Minus" + std::to_string(-c.mines) : std::to_string(c.mines);
        return "Custom" + std::to_string(c.width) + "x" + std::to_string(c.height) + "With" + mines;
    });

using testsupport::Cell;

// A drawn value r picks the whole part of r times the size, plus 1. On a 4 x 3 field 0.99 gives
// column 4 (3.96, cut to 3, plus 1) and 0.0 gives row 1.
struct DrawCase {
    const char* name;
    std::int16_t width, height;
    std::vector<double> rnd;        // every value the mines may take, in order
    std::vector<Cell> mines;        // where they must end up
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class NewGameDraws : public GameTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(NewGameDraws, DrawsTheColumnThenTheRowAndBothAgainOnACollision) {
    const DrawCase& t = GetParam();
    sys.ScriptRnd(t.rnd);
    m::intLevel = 4;
    m::intNewWidth = t.width;
    m::intNewHeight = t.height;
    // The mine count comes from the expected cells, so a case must list every mine, and its script
    // needs one more pair of values for each collision.
    m::intNewMines = static_cast<std::int16_t>(t.mines.size());

    m::NewGame();

    EXPECT_EQ(sys.ScriptedLeft(), 0u) << "every scripted value is drawn, and no more";
    // The total together with the cell checks below rules out a mine anywhere else.
    EXPECT_EQ(MinesOnField(), static_cast<int>(t.mines.size()));
    for (const Cell& c : t.mines) EXPECT_EQ(m::arrMines(c.i, c.j), 1) << "mine expected at " << c.i << "," << c.j;
}

// The double just under 1. Were its product with 1928 rounded up to 1928, the draw would give
// column 1929, outside the grid.
const double kLargestBelowOne = std::nextafter(1.0, 0.0);

// FullField traced: the pairs give (1,1), (1,2) and (2,1), then 0.0, 0.0 hits (1,1) again and is
// dropped, and 0.9, 0.9 fills (2,2).
INSTANTIATE_TEST_SUITE_P(
    Draws, NewGameDraws,
    ::testing::Values(
        DrawCase{"ColumnFirst", 4, 3, {0.99, 0.0, 0.0, 0.99}, {{4, 1}, {1, 3}}},
        DrawCase{"IntervalEdges", 4, 3, {0.25, 1.0 / 3.0, 0.0, 0.0}, {{2, 2}, {1, 1}}},
        // The second mine lands on the first: both the column and the row are drawn again.
        DrawCase{"CollisionRedrawsBoth", 4, 3, {0.1, 0.1, 0.1, 0.1, 0.6, 0.6}, {{1, 1}, {3, 2}}},
        // Same column, other row: no collision, nothing drawn again.
        DrawCase{"SameColumnOtherRow", 4, 3, {0.1, 0.1, 0.1, 0.5}, {{1, 1}, {1, 2}}},
        DrawCase{"TwoCollisionsInARow", 2, 1, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.9, 0.0}, {{1, 1}, {2, 1}}},
        DrawCase{"LargestValueSmallField", 3, 3, {kLargestBelowOne, kLargestBelowOne}, {{3, 3}}},
        DrawCase{"LargestValueWidestField", 1928, 1, {kLargestBelowOne, kLargestBelowOne}, {{1928, 1}}},
        DrawCase{"LargestValueTallestField", 1, 1928, {kLargestBelowOne, kLargestBelowOne}, {{1, 1928}}},
        DrawCase{"FullField", 2, 2, {0.0, 0.0, 0.0, 0.9, 0.9, 0.0, 0.0, 0.0, 0.9, 0.9}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewGameTest, PlacesNoMineAndDrawsNothingForZeroMines) {
    m::intLevel = 4;
    m::intNewWidth = 3;
    m::intNewHeight = 3;
    m::intNewMines = 0;
    m::NewGame();  // the empty script fails the test on any draw
    EXPECT_EQ(sys.rndCalls, 0);
    EXPECT_EQ(MinesOnField(), 0);
}

// With 35 mines on 7 x 5 cells the last mine has a single free cell left, so the redraw has to go
// on until it is hit and then stop.
TEST_F(NewGameTest, FillsAFullFieldFromRandomDraws) {
    sys.UseSeededRnd(11);
    m::intLevel = 4;
    m::intNewWidth = 7;
    m::intNewHeight = 5;
    m::intNewMines = 35;
    m::NewGame();
    EXPECT_EQ(MinesOnField(), 35);
}

TEST_F(NewGameTest, NewGameRepaintsTheFieldClosedAndFitsTheWindow) {
    sys.UseSeededRnd(3);
    m::intLevel = 3;
    m::NewGame();
    m::OpenCells(1, 1);  // whatever it opens must be gone after the next new game
    m::intLevel = 1;
    m::NewGame();

    const auto paints = Field().PaintsSinceCls();
    // One paint for each of the 9 x 9 cells since the last clearing: nothing from the larger level
    // 3 field or its opened cells may remain.
    ASSERT_EQ(paints.size(), 81u);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) EXPECT_EQ(testsupport::CellPicture(Field(), i, j), "picNull") << i << "," << j;
    // The window size that belongs to 9 x 9 cells. Level 3 came first, so a window that was not
    // fitted again would show up here.
    EXPECT_EQ(Window().Width(), 2675);
    EXPECT_EQ(Window().Height(), 4105);
}

TEST_F(NewGameTest, NewGameDuringAGameKeepsTheTimerRunningAndTheTimeShown) {
    sys.UseSeededRnd(5);
    m::intLevel = 1;
    m::NewGame();
    const int starts = Clock().Starts();
    // Puts a known number on the display without waiting for ticks. The paint count is taken
    // afterwards, so any repaint by NewGame would raise it.
    m::ShowDigits(*c.picTimer, "57");
    const std::size_t timerPaints = Timer().Log().size();

    m::NewGame();

    EXPECT_TRUE(Clock().Enabled());
    EXPECT_EQ(Clock().Starts(), starts) << "a running timer is not stopped and started again";
    EXPECT_EQ(Timer().Log().size(), timerPaints) << "the time display keeps its number";
    EXPECT_EQ(testsupport::DisplayText(Timer()), "057");
}

TEST_F(NewGameTest, NewGameAfterALossShowsTheSmileAgain) {
    sys.UseSeededRnd(9);
    m::intLevel = 1;
    m::NewGame();
    m::GameLost(1, 1);
    // Both asserts confirm that the loss changed the face; otherwise the checks after NewGame
    // would prove nothing. The height goes with the picture: 450 for imgNotSmile, 435 for
    // imgSmile.
    ASSERT_EQ(Face().PictureName(), "imgNotSmile");
    ASSERT_EQ(Face().Height(), 450);
    m::NewGame();
    EXPECT_EQ(Face().PictureName(), "imgSmile");
    EXPECT_EQ(Face().Height(), 435);
    EXPECT_EQ(testsupport::DisplayText(Mines()), "010");
}

}  // namespace
