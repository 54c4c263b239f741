// The main window's handlers on the in-memory backend: start-up, mouse play on the field,
// the win rule, the counter, the level items, the face, the timer and the two ways out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/mdlFunctions.h"
#include "tests/support/game_fixture.h"
#include "backends/memory/memory_system.h"
#include "tests/support/bytes.h"
#include "ui/frmMine.h"

namespace {

namespace m = mdlFunctions;
using platform::Shortcut;
using platform::vbLeftButton;
using platform::vbMiddleButton;
using platform::vbRightButton;
using testsupport::As;
using testsupport::CellsText;
using testsupport::DisplayText;
using testsupport::FieldText;

// The middle of a cell along one axis, in surface pixels, for the pitch of 17: cell 1 gives 8,
// cell 3 gives 2 * 17 + 8 = 42. Cells count from 1.
float Centre(int cell) { return static_cast<float>((cell - 1) * 17 + 8); }

// Builds a real main window on the test system for each test and drives it through simulated
// input. The game state lives in mdlFunctions, outside the window, so tests read results there as
// well as on the controls.
class MainWindowTest : public ::testing::Test {
protected:
    // The reset has to come before the window: building the window loads the saved best times into
    // those same records, and a later reset would wipe them. The fixed seed makes the random draws
    // repeat from run to run.
    MainWindowTest() {
        m::ResetRecord();
        sys.UseSeededRnd(1);
        window = std::make_unique<forms::frmMine>();
    }
    // The window goes first, while sys still exists, and the shared state is cleared after it, so
    // nothing the window does while closing can reach the next test.
    ~MainWindowTest() override {
        window.reset();
        m::ResetRecord();
    }

    // These accessors look through window on each call, so they follow a window that a test
    // rebuilds. A reference kept from before window.reset() would dangle.
    MainWindowControls& C() { return window->Controls(); }
    testsupport::TestPictureBox& Field() { return As(*C().picGame); }
    testsupport::TestForm& Form() { return As(window->Form()); }
    testsupport::TestTimer& Clock() { return As(*C().tmrTime); }

    // A game in progress on exactly this field (see game_fixture.h for the letters).
    void Play(const FieldText& field) {
        // F3 must come before LayField: it puts the game in progress and deals a field of its own,
        // which the given one then replaces. Reversed, the new game would overwrite the laid
        // cells. The counter starts at the number of mines laid, with no deduction for flags
        // already in the text.
        Form().PressKey(Shortcut::F3);
        testsupport::LayField(field);
        // Drops the painting done by the new game and the laying, so that a test's log holds just
        // what its own input caused.
        Field().ForgetLog();
    }
    // Here i is the column and j the row, both from 1. Tests that need a point off the field or on
    // its edge call Field().Press with raw pixels instead.
    void Press(std::int16_t button, int i, int j) { Field().Press(button, Centre(i), Centre(j)); }
    void Release(std::int16_t button, int i, int j) { Field().Release(button, Centre(i), Centre(j)); }
    void Click(std::int16_t button, int i, int j) {
        Press(button, i, j);
        Release(button, i, j);
    }
    std::string Shows(int i, int j) { return testsupport::CellPicture(Field(), i, j); }

    // Declared before window on purpose: members are destroyed in reverse order, so the system
    // outlives the window that runs on it.
    testsupport::TestSystem sys;
    std::unique_ptr<forms::frmMine> window;
};

// ---- start-up ----

TEST_F(MainWindowTest, StartsOnAnIdleLevelOneFieldThatIgnoresTheMouse) {
    EXPECT_EQ(Form().caption, "Вермо");
    EXPECT_EQ(m::intLevel, 1);
    // The new-game settings and the current field are separate variables; both must already hold
    // level 1, although no game is in progress yet.
    EXPECT_EQ((std::vector<int>{m::intNewWidth, m::intNewHeight, m::intNewMines}), (std::vector<int>{9, 9, 10}));
    EXPECT_EQ((std::vector<int>{m::intWidth, m::intHeight}), (std::vector<int>{9, 9}));
    EXPECT_FALSE(m::blnPlaying);
    EXPECT_FALSE(Clock().Enabled());
    EXPECT_EQ(DisplayText(As(*C().picMines)), "010");
    EXPECT_EQ(DisplayText(As(*C().picTimer)), "000");
    EXPECT_EQ(As(*C().imgControl).PictureName(), "imgSmile");
    EXPECT_TRUE(sys.messages.empty());

    // Start-up has painted the closed field, so the log is emptied first. An empty log afterwards
    // then proves that neither press nor release painted anything.
    Field().ForgetLog();
    Click(vbLeftButton, 5, 5);
    Click(vbRightButton, 1, 1);
    EXPECT_TRUE(Field().Log().empty());
    EXPECT_EQ(m::arrCells(5, 5), m::CELL_CLOSED);
    EXPECT_EQ(m::arrCells(1, 1), m::CELL_CLOSED);
}

TEST_F(MainWindowTest, StartUpReadsTheBestTimes) {
    // The fixture's own window was built before the file existed, so it is dropped and a second
    // one built once the file is in place. The file holds the three times as 16-bit little-endian
    // numbers, level 1 first.
    window.reset();
    m::ResetRecord();
    sys.SetFile(sys.appPath + "/Program.dat", testsupport::Le16({42, 100, 999}));
    window = std::make_unique<forms::frmMine>();
    EXPECT_EQ((std::vector<int>{m::arrRecords(1), m::arrRecords(2), m::arrRecords(3)}),
              (std::vector<int>{42, 100, 999}));
}

// ---- one move: a press and its release on one cell ----

struct Move {
    // One row of the move table. The field before is written in laying letters (* mine, M flagged
    // mine, F flagged safe cell, . closed safe cell), while the field after uses those of
    // CellsText, where # is a closed cell whether or not it hides a mine.
    const char* name;
    FieldText field;
    testsupport::Cell cell;
    std::int16_t button;
    const char* pressed;  // what the press shows on the cell ("" when it paints nothing)
    FieldText after;
    const char* shows;    // what the cell shows after the release
    std::int16_t minesLeft;
    bool playing;
};

// GoogleTest finds this overload by argument type and prints the case's name in failures instead
// of the struct's raw bytes.
void PrintTo(const Move& c, std::ostream* os) { *os << c.name; }

class Moves : public MainWindowTest, public ::testing::WithParamInterface<Move> {};

TEST_P(Moves, PressShowsThePressedTileAndReleaseActsOnTheCell) {
    const Move& mv = GetParam();
    Play(mv.field);
    Press(mv.button, mv.cell.i, mv.cell.j);
    // Taken between press and release, since the release paints over the pressed tile and the
    // intermediate picture could no longer be checked.
    const auto paints = Field().PaintsSinceCls();
    if (std::string(mv.pressed).empty()) {
        EXPECT_TRUE(paints.empty());
    } else {
        EXPECT_EQ(Shows(mv.cell.i, mv.cell.j), mv.pressed);
    }
    Release(mv.button, mv.cell.i, mv.cell.j);
    // Comparing the whole field, not just the clicked cell, also catches neighbours opened by
    // mistake or a cascade that stops short.
    EXPECT_EQ(CellsText(), mv.after);
    EXPECT_EQ(Shows(mv.cell.i, mv.cell.j), mv.shows);
    EXPECT_EQ(m::intMinesLeft, mv.minesLeft);
    EXPECT_EQ(m::blnPlaying, mv.playing);
}

// The single mine at (1, 1) gives its three neighbours the number 1 and leaves the other five
// cells empty, so a left click on (3, 3) opens all eight safe cells.
const FieldText kCorner = {"*..", "...", "..."};

// Pictures for numbers count from zero, so a 1 shows picNumber0. LeftCascades leaves the game
// running because the mine is still closed and unflagged. RightUnflags ends at 2: the counter was
// laid at 1 and removing the flag adds one. On a flagged mine the cell's state stays a flag, hence
// F in the text, while the picture becomes imgBlown.
INSTANTIATE_TEST_SUITE_P(
    Cells, Moves,
    ::testing::Values(
        Move{"LeftOpensANumber", kCorner, {2, 1}, vbLeftButton, "imgPressed", {"#1#", "###", "###"}, "picNumber0", 1, true},
        Move{"MiddleOpensLikeLeft", kCorner, {2, 1}, vbMiddleButton, "imgPressed", {"#1#", "###", "###"}, "picNumber0", 1, true},
        Move{"LeftCascades", kCorner, {3, 3}, vbLeftButton, "imgPressed", {"#1 ", "11 ", "   "}, "imgNullMine", 1, true},
        Move{"RightFlags", kCorner, {3, 3}, vbRightButton, "imgPressed", {"###", "###", "##F"}, "imgFlag", 0, true},
        Move{"RightUnflags", {"*..", "...", "..F"}, {3, 3}, vbRightButton, "imgPressed", {"###", "###", "###"}, "picNull", 2, true},
        Move{"LeftOnAFlaggedNumberKeepsTheFlag", {"*F.", "...", "..."}, {2, 1}, vbLeftButton, "imgPressed",
             {"#F#", "###", "###"}, "imgFlag", 1, true},
        Move{"LeftOnAMineLoses", kCorner, {1, 1}, vbLeftButton, "imgPressed", {"*##", "###", "###"}, "imgBlown", 1, false},
        Move{"LeftOnAFlaggedMineLoses", {"M..", "...", "..."}, {1, 1}, vbLeftButton, "imgPressed", {"F##", "###", "###"},
             "imgBlown", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, AnOpenedCellPaintsNothingAndStaysAsItIsWithEveryButton) {
    Play({"*..", "...", "..."});
    Click(vbLeftButton, 2, 1);
    for (const std::int16_t button : {vbLeftButton, vbRightButton, vbMiddleButton}) {
        // Read afresh for each button, so an unchanged size covers both the press and the release
        // of that click. The middle button therefore opens no neighbours around a number either.
        const std::size_t before = Field().Log().size();
        Click(button, 2, 1);
        EXPECT_EQ(Field().Log().size(), before) << button;
        EXPECT_EQ(m::arrCells(2, 1), 1) << button;
    }
    EXPECT_EQ(m::intMinesLeft, 1);
}

TEST_F(MainWindowTest, TheReleaseActsOnThePressedCellWhereverThePointerIs) {
    Play({"*..", "...", "..."});
    Press(vbLeftButton, 2, 1);
    // If the release used its own position, it would open the mine at (1, 1) and end the game. The
    // cell remembered from the press decides.
    Release(vbLeftButton, 1, 1);  // over the mine
    EXPECT_EQ(CellsText(), (FieldText{"#1#", "###", "###"}));
    EXPECT_TRUE(m::blnPlaying);
}

// ---- presses on the field's edge pixels ----

struct EdgePress {
    // A press given in raw surface pixels, with the cell it should count for.
    const char* name;
    float x, y;
    testsupport::Cell cell;
};

void PrintTo(const EdgePress& c, std::ostream* os) { *os << c.name; }

class EdgePresses : public MainWindowTest, public ::testing::WithParamInterface<EdgePress> {};

TEST_P(EdgePresses, OpenTheCellUnderThem) {
    const EdgePress& e = GetParam();
    // Every cell named below touches a mine, so the opening stays on that cell alone.
    Play({".........", ".*.......", ".........", ".........", ".........", ".........", ".........",
          ".......*.", "........."});
    Field().Press(vbLeftButton, e.x, e.y);
    Field().Release(vbLeftButton, e.x, e.y);
    FieldText want(9, "#########");
    // The text is indexed row first and from 0, so cell (3, 1) is want[0][2].
    want[e.cell.j - 1][e.cell.i - 1] = '1';
    EXPECT_EQ(CellsText(), want);
    EXPECT_TRUE(m::blnPlaying);
}

// Nine cells at a pitch of 17 span 153 pixels, so 153 and 153.9 lie at or past their far edge.
// Without a limit on the computed cell such a press could name a tenth column or row, outside the
// field.
INSTANTIATE_TEST_SUITE_P(
    Pixels, EdgePresses,
    ::testing::Values(EdgePress{"FirstPixelOfTheField", 0, 0, {1, 1}},
                      EdgePress{"FirstColumnOnTheThirdRow", 0, Centre(3), {1, 3}},
                      EdgePress{"FirstRowOnTheThirdColumn", Centre(3), 0, {3, 1}},
                      // Past the last cell but still on the surface: the last cell counts.
                      EdgePress{"SurfacesLastPixels", 153, 153.9f, {9, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a second button pressed outside the field while the first is held on a cell ----

struct HeldPress {
    const char* name;
    std::int16_t held, outside;
    FieldText after;
};

void PrintTo(const HeldPress& c, std::ostream* os) { *os << c.name; }

class HeldPresses : public MainWindowTest, public ::testing::WithParamInterface<HeldPress> {};

// Each button's press has to be tracked on its own. If the outside press cleared or replaced the
// remembered cell, releasing the held button would do nothing and the field would stay closed.
TEST_P(HeldPresses, LeaveTheHeldButtonsPressToCount) {
    const HeldPress& h = GetParam();
    Play({"*..", "...", "..."});
    Press(h.held, 2, 1);
    Field().Press(h.outside, -20, 8);  // the pointer has left the field
    Release(h.held, 2, 1);
    // Point (8, 8) is the centre of cell (1, 1). Opening it would lose the game, so the check that
    // play goes on covers this release.
    Field().Release(h.outside, 8, 8);  // over the mine, but its press named no cell
    EXPECT_EQ(CellsText(), h.after);
    EXPECT_TRUE(m::blnPlaying);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HeldPresses,
    ::testing::Values(HeldPress{"LeftHeldMiddleOutside", vbLeftButton, vbMiddleButton, {"#1#", "###", "###"}},
                      HeldPress{"MiddleHeldLeftOutside", vbMiddleButton, vbLeftButton, {"#1#", "###", "###"}},
                      HeldPress{"RightHeldMiddleOutside", vbRightButton, vbMiddleButton, {"#F#", "###", "###"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- presses that name no cell, and releases without their press ----

struct Unpaired {
    // One input sequence that must leave the field as it was. The action takes the base fixture
    // because the derived one is declared further down; each lambda casts to it.
    const char* name;
    // False where the sequence includes a valid press, which shows the pressed tile even though
    // the cell's state does not change.
    bool paintsNothing;
    std::function<void(MainWindowTest&)> act;
};

void PrintTo(const Unpaired& c, std::ostream* os) { *os << c.name; }

// Reopens the protected helpers as public, since the lambdas in the table are not members and
// could not call them otherwise.
class Unpaireds : public MainWindowTest, public ::testing::WithParamInterface<Unpaired> {
public:
    using MainWindowTest::Field;
    using MainWindowTest::Form;
    using MainWindowTest::Play;
    using MainWindowTest::Press;
    using MainWindowTest::Release;
};

TEST_P(Unpaireds, IsIgnoredWholly) {
    Play({"*..", "...", "..."});
    Field().ForgetLog();
    GetParam().act(*this);
    EXPECT_EQ(CellsText(), (FieldText{"###", "###", "###"}));
    if (GetParam().paintsNothing) {
        EXPECT_TRUE(Field().PaintsSinceCls().empty());
    }
    EXPECT_TRUE(m::blnPlaying);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Unpaireds,
    ::testing::Values(
        Unpaired{"PressLeftOfTheField", true,
                 [](MainWindowTest& t) {
                     auto& f = static_cast<Unpaireds&>(t);
                     // Less than a pixel outside. Converting -0.5 to an integer truncates to 0,
                     // which would look like the first column, so the sign has to be tested before
                     // any rounding.
                     f.Field().Press(vbLeftButton, -0.5f, 8);
                     f.Field().Release(vbLeftButton, 8, 8);
                 }},
        Unpaired{"PressAboveTheField", true,
                 [](MainWindowTest& t) {
                     auto& f = static_cast<Unpaireds&>(t);
                     f.Field().Press(vbRightButton, 8, -3);
                     f.Field().Release(vbRightButton, 8, 8);
                 }},
        Unpaired{"ReleaseAfterANewGameFromTheKeyboard", false,
                 [](MainWindowTest& t) {
                     auto& f = static_cast<Unpaireds&>(t);
                     f.Press(vbRightButton, 3, 3);
                     // The new game has to forget the press of the old one. Otherwise the release
                     // below would put a flag on (3, 3) in a game where nothing was pressed.
                     f.Form().PressKey(Shortcut::F3);
                     testsupport::LayField({"*..", "...", "..."});
                     f.Release(vbRightButton, 3, 3);
                 }},
        Unpaired{"ReleaseOfAnotherButtonThanThePressed", false,
                 [](MainWindowTest& t) {
                     auto& f = static_cast<Unpaireds&>(t);
                     f.Press(vbLeftButton, 3, 3);
                     // Neither button may act: a left release here would cascade, and a right one
                     // acting on the left button's cell would set a flag.
                     f.Release(vbRightButton, 3, 3);
                 }},
        Unpaired{"SecondPressOutsideThenBothReleasesOnlyTheFirstCounts", false,
                 [](MainWindowTest& t) {
                     auto& f = static_cast<Unpaireds&>(t);
                     // The left release finds no cell of its own, the right release flags (2, 2),
                     // and the extra right release does nothing. The last click then removes the
                     // flag. Had the extra release toggled (2, 2) again, that click would leave a
                     // flag behind and the final comparison would fail.
                     f.Press(vbRightButton, 2, 2);
                     f.Field().Press(vbLeftButton, -20, 8);  // the pointer has left the field
                     f.Release(vbLeftButton, 2, 2);
                     f.Release(vbRightButton, 2, 2);  // the flag, then nothing more
                     f.Field().Release(vbRightButton, 8, 8);
                     f.Press(vbRightButton, 2, 2);
                     f.Release(vbRightButton, 2, 2);  // and the flag goes again
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, APressWhileNoGameIsInProgressIsNotRememberedForTheNextGame) {
    Play({"*..", "...", "..."});
    Click(vbRightButton, 3, 3);  // remembered cell (3, 3)
    Click(vbLeftButton, 1, 1);   // lost
    Press(vbLeftButton, 2, 1);   // idle: not remembered
    Form().PressKey(Shortcut::F3);
    testsupport::LayField({"*..", "...", "..."});
    // Two stale cells could be acted on here: (2, 1) from the idle press, or (3, 3) from the
    // earlier game, which would cascade. An entirely closed field rules out both.
    Release(vbLeftButton, 2, 1);
    EXPECT_EQ(CellsText(), (FieldText{"###", "###", "###"}));
}

// ---- the win rule ----

TEST_F(MainWindowTest, OpeningTheLastClosedCellWinsAtTheEndOfThatRelease) {
    m::intLevel = 4;  // every custom win is greeted
    // The mine is flagged from the start, so the cascade from (3, 3) opens the eight remaining
    // cells and no closed cell is left at the end of that release.
    Play({"M..", "...", "..."});
    Click(vbLeftButton, 3, 3);
    EXPECT_FALSE(m::blnPlaying);
    EXPECT_FALSE(Clock().Enabled());
    EXPECT_EQ(sys.messages, (std::vector<testsupport::Message>{{"Вы выиграли!", "Вермо"}}));
}

TEST_F(MainWindowTest, FlaggingTheLastClosedCellWinsOnlyAtTheNextReleaseWhichDoesNothingElse) {
    m::intLevel = 4;
    Play({"*..", "...", "..."});
    Click(vbLeftButton, 3, 3);
    // After the cascade the mine is the last closed cell, and this flag leaves none. The win is
    // still not declared here: the game and the clock run on until another release.
    Click(vbRightButton, 1, 1);
    EXPECT_TRUE(m::blnPlaying);
    EXPECT_TRUE(Clock().Enabled());
    EXPECT_TRUE(sys.messages.empty());

    Click(vbRightButton, 1, 1);  // would take the flag away, but the field is won first
    EXPECT_FALSE(m::blnPlaying);
    EXPECT_EQ(m::arrCells(1, 1), m::CELL_FLAG);
    EXPECT_EQ(sys.messages.size(), 1u);
}

TEST_F(MainWindowTest, AFieldWithAFlagOnASafeCellIsWonAllTheSame) {
    m::intLevel = 4;
    Play({"*F.", "...", "..."});
    Click(vbLeftButton, 3, 3);  // the flag on a numbered cell stays
    // The rest depends on this state: the mine is the last closed cell, and (2, 1) carries a wrong
    // flag.
    ASSERT_EQ(CellsText(), (FieldText{"#F ", "11 ", "   "}));
    Click(vbRightButton, 1, 1);
    // Cell (2, 2) is already open, so this release changes no cell and serves just to trigger the
    // win. The rule asks whether closed cells remain, not whether flags sit on mines.
    Click(vbLeftButton, 2, 2);
    EXPECT_FALSE(m::blnPlaying);
    EXPECT_EQ(sys.messages.size(), 1u);
}

TEST_F(MainWindowTest, AfterALossNoReleaseDeclaresAWin) {
    m::intLevel = 4;
    Play({"*."});
    Click(vbLeftButton, 1, 1);
    // The safe cell stays closed because the lost game ignores it. Had it opened, no closed cell
    // would remain and a win could be declared.
    Click(vbLeftButton, 2, 1);
    EXPECT_EQ(CellsText(), (FieldText{"*#"}));
    EXPECT_TRUE(sys.messages.empty());
}

TEST_F(MainWindowTest, ALossOnTheLastClosedCellIsNoWin) {
    Play({"*."});
    Click(vbLeftButton, 2, 1);
    // The level is still 1 here, with three seconds on the clock and no time recorded, so a false
    // win would show up in arrRecords(1) or as a message.
    for (int s = 0; s < 3; ++s) Clock().Fire();  // a win now would be a best time
    Click(vbLeftButton, 1, 1);
    EXPECT_EQ(CellsText(), (FieldText{"*1"}));
    EXPECT_FALSE(m::blnPlaying);
    EXPECT_TRUE(sys.messages.empty());
    EXPECT_EQ(m::arrRecords(1), 0);
    EXPECT_EQ(As(*C().imgControl).PictureName(), "imgNotSmile");
}

// ---- the mines-left counter ----

TEST_F(MainWindowTest, MoreFlagsThanMinesTakeTheCounterBelowZeroAndTheDisplayKeepsItsLastNumber) {
    Play({"*...", "....", "...."});
    auto& mines = As(*C().picMines);
    struct Step {
        std::int16_t button;
        int i;
        std::int16_t left;
        const char* shows;
    };
    // With one mine, three flags on safe cells of row 3 take the count 0, -1, -2, and removing
    // them brings it back -1, 0, 1. The display stays at 000 while the count is negative and moves
    // again at 1.
    for (const Step s : {Step{vbRightButton, 2, 0, "000"}, Step{vbRightButton, 3, -1, "000"},
                         Step{vbRightButton, 4, -2, "000"}, Step{vbRightButton, 4, -1, "000"},
                         Step{vbRightButton, 3, 0, "000"}, Step{vbRightButton, 2, 1, "001"}}) {
        Click(s.button, s.i, 3);
        EXPECT_EQ(m::intMinesLeft, s.left) << s.i;
        EXPECT_EQ(DisplayText(mines), s.shows) << s.i;
    }
}

// ---- the menu, the face and the timer ----

struct LevelItem {
    // A pointer to member, because the table is built without any window; each test applies it to
    // its own window.
    platform::MenuItem* forms::frmMine::*item;
    std::int16_t level, width, height, mines;
};

void PrintTo(const LevelItem& c, std::ostream* os) { *os << "level " << c.level; }

class LevelItems : public MainWindowTest, public ::testing::WithParamInterface<LevelItem> {};

TEST_P(LevelItems, MoveTheCheckMarkAndStartANewGameOfTheirLevel) {
    const LevelItem& l = GetParam();
    As(*(window.get()->*l.item)).ClickIt();
    // Checks all four level items, so a mark left on the previous level fails as surely as one
    // missing from the chosen level.
    for (auto* item : {window->mnuGameLevel1, window->mnuGameLevel2, window->mnuGameLevel3, window->mnuGameLevelNew})
        EXPECT_EQ(item->Checked(), item == window.get()->*l.item) << item->Caption();
    EXPECT_EQ(m::intLevel, l.level);
    EXPECT_EQ((std::vector<int>{m::intWidth, m::intHeight, m::intMines}), (std::vector<int>{l.width, l.height, l.mines}));
    EXPECT_TRUE(m::blnPlaying);

    // A flag leaves a visible trace wherever the random mines lie, whereas opening a cell might
    // end the game. Its absence after the second click proves that the field was dealt again.
    Click(vbRightButton, 1, 1);
    As(*(window.get()->*l.item)).ClickIt();  // the checked item again: a fresh game, the mark stays
    EXPECT_EQ(m::arrCells(1, 1), m::CELL_CLOSED);
    EXPECT_TRUE((window.get()->*l.item)->Checked());
}

INSTANTIATE_TEST_SUITE_P(Presets, LevelItems,
                         ::testing::Values(LevelItem{&forms::frmMine::mnuGameLevel1, 1, 9, 9, 10},
                                           LevelItem{&forms::frmMine::mnuGameLevel2, 2, 16, 16, 40},
                                           LevelItem{&forms::frmMine::mnuGameLevel3, 3, 30, 16, 99}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(MainWindowTest, TheMenuReadsInDisplayOrderWithItsAccessKeysAndShortcuts) {
    std::vector<std::string> items;
    for (const auto& item : Form().MenuItems()) {
        std::string line = item->Caption();
        // Titles on the menu bar have no parent and are bracketed, so the flat list still shows
        // which menu each item belongs to.
        if (item->Parent() == nullptr) line = "[" + line + "]";
        if (item->GetShortcut() == Shortcut::F1) line += " F1";
        if (item->GetShortcut() == Shortcut::F3) line += " F3";
        if (item->GetShortcut() == Shortcut::F12) line += " F12";
        if (item->Checked()) line += " *";
        items.push_back(line);
    }
    // ElementsAre compares order and number too, so an extra, missing or moved item fails. The
    // ampersands mark the access keys and are part of the captions.
    EXPECT_THAT(items, ::testing::ElementsAre("[&Игра]", "&Новая игра F3", "-", "Новичок *", "Любитель", "Профессионал",
                                              "Другой...", "-", "Вы&ход F12", "[&Лучшие игроки]", "[&?]",
                                              "О &программе... F1"));
}

struct FaceMoment {
    const char* name;
    std::function<void(MainWindowTest&)> before;
};

void PrintTo(const FaceMoment& c, std::ostream* os) { *os << c.name; }

// Makes the helpers public for the lambdas in the table, as in Unpaireds.
class FaceClicks : public MainWindowTest, public ::testing::WithParamInterface<FaceMoment> {
public:
    using MainWindowTest::Click;
    using MainWindowTest::Play;
};

TEST_P(FaceClicks, StartANewGameWithTheSmilingFace) {
    GetParam().before(*this);
    As(*C().imgControl).ClickIt();
    EXPECT_EQ(As(*C().imgControl).PictureName(), "imgSmile");
    EXPECT_TRUE(m::blnPlaying);
    EXPECT_EQ(m::intTime, 0);
    // The games laid beforehand are 3 by 1, so 9 by 9 shows that the size comes from the level and
    // not from the field last played.
    EXPECT_EQ((std::vector<int>{m::intWidth, m::intHeight}), (std::vector<int>{9, 9}));
}

// In AfterAWin, the click on (3, 1) cascades to the numbered (2, 1). The mine is already flagged,
// so no closed cell remains and the game is won.
INSTANTIATE_TEST_SUITE_P(
    Moments, FaceClicks,
    ::testing::Values(FaceMoment{"AtStartUp", [](MainWindowTest&) {}},
                      FaceMoment{"DuringAGame",
                                 [](MainWindowTest& t) {
                                     auto& f = static_cast<FaceClicks&>(t);
                                     f.Play({"*.."});
                                     f.Click(vbRightButton, 3, 1);
                                 }},
                      FaceMoment{"AfterALoss",
                                 [](MainWindowTest& t) {
                                     auto& f = static_cast<FaceClicks&>(t);
                                     f.Play({"*.."});
                                     f.Click(vbLeftButton, 1, 1);
                                 }},
                      FaceMoment{"AfterAWin",
                                 [](MainWindowTest& t) {
                                     auto& f = static_cast<FaceClicks&>(t);
                                     f.Play({"M.."});
                                     f.Click(vbLeftButton, 3, 1);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, EachTickAddsASecondUntilTheCountStopsAt32767) {
    Form().PressKey(Shortcut::F3);
    ASSERT_TRUE(Clock().Enabled());
    EXPECT_EQ(Clock().Interval(), 1000);
    Clock().Fire();
    EXPECT_EQ(m::intTime, 1);
    EXPECT_EQ(DisplayText(As(*C().picTimer)), "001");

    // Set one below the largest signed 16-bit value: the first tick reaches 32767 and the next two
    // must leave it there instead of overflowing. The display has room for three digits and shows
    // the leading ones, 327.
    m::intTime = 32766;
    for (int tick = 0; tick < 3; ++tick) Clock().Fire();
    EXPECT_EQ(m::intTime, 32767);
    EXPECT_EQ(DisplayText(As(*C().picTimer)), "327");
}

TEST_F(MainWindowTest, TicksGoOnWhileAModalWindowIsOpen) {
    Form().PressKey(Shortcut::F3);
    // The hook runs while the message box is open, so this tick arrives in the middle of the F1
    // handler and must still be counted.
    sys.onMsgBox = [&](const testsupport::Message&) { Clock().Fire(); };
    Form().PressKey(Shortcut::F1);
    EXPECT_EQ(m::intTime, 1);
    EXPECT_TRUE(m::blnPlaying);
}

// ---- the two ways out ----

struct Way {
    // One way of leaving the program, given as the action on the form that triggers it.
    const char* name;
    std::function<void(testsupport::TestForm&)> leave;
};

void PrintTo(const Way& c, std::ostream* os) { *os << c.name; }

class Exits : public MainWindowTest, public ::testing::WithParamInterface<Way> {};

TEST_P(Exits, WriteTheBestTimesOnceAndEndTheProgram) {
    m::arrRecords(1) = 35;
    GetParam().leave(Form());
    EXPECT_EQ(sys.endCalls, 1);
    EXPECT_EQ(sys.File(sys.appPath + "/Program.dat"), testsupport::Le16({35, 0, 0}));
    // The number of file openings so far. Together with the changed record below, it exposes a
    // second write even if that write stored the same bytes.
    const std::size_t opens = sys.Opens().size();
    // Whatever else the platform sends on its way out writes nothing more.
    m::arrRecords(1) = 20;
    // Each of these could save again or end the program again; both must happen once per window,
    // whichever comes first.
    Form().CloseBox();
    Form().PressKey(Shortcut::F12);
    window->SaveRecordsOnce();
    EXPECT_EQ(sys.endCalls, 1);
    EXPECT_EQ(sys.Opens().size(), opens);
    EXPECT_EQ(sys.File(sys.appPath + "/Program.dat"), testsupport::Le16({35, 0, 0}));
}

// The process ending under the window (its display gone) still writes the run's times, once.
TEST_F(MainWindowTest, SavingOnceWithoutAnEndingWritesTheTimesOnce) {
    m::arrRecords(2) = 60;
    // Writes the times without ending the program. The CloseBox below then still ends it, but
    // skips the writing, so the file keeps 60 and not the later 50.
    window->SaveRecordsOnce();
    EXPECT_EQ(sys.File(sys.appPath + "/Program.dat"), testsupport::Le16({0, 60, 0}));
    m::arrRecords(2) = 50;
    window->SaveRecordsOnce();
    Form().CloseBox();
    EXPECT_EQ(sys.endCalls, 1);
    EXPECT_EQ(sys.File(sys.appPath + "/Program.dat"), testsupport::Le16({0, 60, 0}));
}

// The menu item is looked up by its full caption, ampersand included, so a renamed item or a moved
// access key needs a change here too.
INSTANTIATE_TEST_SUITE_P(Ways, Exits,
                         ::testing::Values(Way{"CloseBox", [](testsupport::TestForm& f) { f.CloseBox(); }},
                                           Way{"F12", [](testsupport::TestForm& f) { f.PressKey(Shortcut::F12); }},
                                           Way{"ExitItem", [](testsupport::TestForm& f) { f.ClickMenu("Вы&ход"); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
