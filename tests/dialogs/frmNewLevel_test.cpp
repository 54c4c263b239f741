// The custom level dialog and the three commands of the main window that open windows, as the
// player uses them from the menu.

#include <gtest/gtest.h>

#include <string>

#include "core/mdlFunctions.h"
#include "dialogs/custom_field.h"
#include "tests/support/window_fixture.h"

namespace {

namespace m = mdlFunctions;
using namespace testsupport;

class CustomLevelDialog : public WindowTest {
protected:
    // Chooses "Другой..." and lets `whileOpen` use the dialog and close it.
    void Choose(const std::function<void(TestForm&)>& whileOpen) {
        WhileModal(whileOpen, [&] { Main().ClickMenu("Другой..."); });
    }

    // Types the three texts and clicks OK.
    static std::function<void(TestForm&)> Confirm(std::string height, std::string width, std::string mines) {
        return [=](TestForm& f) {
            As(*f.TextBoxes().at(0)).Type(height);
            As(*f.TextBoxes().at(1)).Type(width);
            As(*f.TextBoxes().at(2)).Type(mines);
            EXPECT_TRUE(f.ClickLabel("OK"));
        };
    }

    static void ExpectField(std::int16_t width, std::int16_t height, std::int16_t mines) {
        EXPECT_EQ(m::intLevel, 4);
        EXPECT_EQ(m::intWidth, width);
        EXPECT_EQ(m::intHeight, height);
        EXPECT_EQ(m::intMines, mines);
        EXPECT_EQ(m::arrCells.Width(), width);
        EXPECT_EQ(m::arrCells.Height(), height);
        EXPECT_TRUE(m::blnPlaying);
    }
};

TEST_F(CustomLevelDialog, LooksAsDesignedAtEveryOpening) {
    Start();
    const auto inspect = [&](TestForm& f) {
        EXPECT_EQ(f.caption, "Другой уровень");
        EXPECT_EQ(f.background.Name(), "frmNewLevel");
        EXPECT_EQ(f.borderStyle, platform::FormBorderStyle::FixedDialog);
        EXPECT_EQ(f.startUpPosition, platform::StartUpPosition::WindowsDefault);
        EXPECT_FALSE(f.showInTaskbar);
        EXPECT_EQ(f.Owner(), &Main());
        EXPECT_TRUE(f.IsModal());
        EXPECT_EQ(f.ClientWidth(), 2505);
        EXPECT_EQ(f.ClientHeight(), 2130);
        EXPECT_TRUE(f.MenuItems().empty());
        EXPECT_TRUE(f.PictureBoxes().empty());

        struct LabelCase {
            const char* caption;
            double left, top, width, height;
        };
        const LabelCase labels[] = {
            {"Высота:", 120, 120, 615, 195},
            {"Ширина:", 120, 480, 630, 195},
            {"Кол-во мин:", 120, 840, 900, 195},
        };
        ASSERT_EQ(f.Labels().size(), std::size(labels) + 1);
        for (const LabelCase& want : labels) {
            SCOPED_TRACE(want.caption);
            const TestLabel& l = f.LabelCaptioned(want.caption);
            EXPECT_EQ(l.Caption(), want.caption);
            ExpectPlaced(l, want.left, want.top, want.width, want.height);
            EXPECT_EQ(l.ForeColor(), (platform::Color{0xFFFFC0}));
            EXPECT_EQ(l.FontSet(), platform::Font{}) << "the window's own font";
            EXPECT_TRUE(l.Transparent());
            EXPECT_EQ(l.borderStyle, platform::BorderStyle::None);
        }

        const TestLabel& ok = f.LabelCaptioned("&OK");
        ExpectPlaced(ok, 600, 1560, 1200, 405);
        EXPECT_EQ(ok.ForeColor(), (platform::Color{0xFFC0C0}));
        EXPECT_EQ(ok.FontSet(), (platform::Font{"Arial", 14.25, true, false}));
        EXPECT_EQ(ok.alignment, platform::Alignment::Center);
        EXPECT_EQ(ok.borderStyle, platform::BorderStyle::FixedSingle);
        EXPECT_TRUE(ok.Transparent());

        // In Tab order: height, width, mines.
        struct BoxCase {
            double top;
            const char* text;
        };
        const BoxCase boxes[] = {{120, "9"}, {480, "9"}, {840, "10"}};
        ASSERT_EQ(f.TextBoxes().size(), std::size(boxes));
        for (std::size_t n = 0; n < std::size(boxes); ++n) {
            SCOPED_TRACE(n);
            const TestTextBox& b = *f.TextBoxes()[n];
            ExpectPlaced(b, 1440, boxes[n].top, 975, 285);
            EXPECT_EQ(b.Text(), boxes[n].text);
        }
        EXPECT_EQ(f.Focused(), f.TextBoxes()[0].get());
        EXPECT_TRUE(f.TextBoxes()[0]->AllSelected());
    };
    Choose([&](TestForm& f) {
        inspect(f);
        Confirm("20", "12", "30")(f);
    });
    // Not the values last confirmed: the design's texts again.
    Choose([&](TestForm& f) {
        inspect(f);
        f.CloseBox();
    });
}

struct OkCase {
    const char* name;
    std::string height, width, mines;
    std::int16_t newWidth, newHeight, newMines;
};

void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }

class CustomLevelOk : public CustomLevelDialog, public ::testing::WithParamInterface<OkCase> {};

TEST_P(CustomLevelOk, StoresTheValuesAndStartsThatGame) {
    const OkCase& c = GetParam();
    Start();
    Choose(Confirm(c.height, c.width, c.mines));
    EXPECT_EQ(m::intNewWidth, c.newWidth);
    EXPECT_EQ(m::intNewHeight, c.newHeight);
    EXPECT_EQ(m::intNewMines, c.newMines);
    ExpectField(c.newWidth, c.newHeight, c.newMines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CustomLevelOk,
    ::testing::Values(OkCase{"Typed", "20", "12", "30", 12, 20, 30},
                      OkCase{"Floored", "9.9", "9,9", "10.5", 9, 9, 10},
                      OkCase{"NegativeMines", "9", "9", "-3", 9, 9, 0},
                      OkCase{"NotNumbersKeepTheirValue", "", "abc", "1e3", 9, 9, 10},
                      OkCase{"TooWideForTheScreen", "20", "2000", "10", 111, 20, 10},
                      OkCase{"MoreMinesThanCells", "3", "4", "99999", 4, 3, 12},
                      OkCase{"NoMines", "5", "5", "0", 5, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomLevelDialog, MovesTheCheckMarkAndSetsTheLevelBeforeShowing) {
    Start();
    Main().ClickMenu("Профессионал");
    Choose([&](TestForm& f) {
        EXPECT_FALSE(window->mnuGameLevel1->Checked());
        EXPECT_FALSE(window->mnuGameLevel2->Checked());
        EXPECT_FALSE(window->mnuGameLevel3->Checked());
        EXPECT_TRUE(window->mnuGameLevelNew->Checked());
        EXPECT_EQ(m::intLevel, 4);
        // The game of level 3 is still there until the dialog closes.
        EXPECT_EQ(m::intWidth, 30);
        f.CloseBox();
    });
    EXPECT_TRUE(window->mnuGameLevelNew->Checked());
    EXPECT_FALSE(window->mnuGameLevel3->Checked());
}

TEST_F(CustomLevelDialog, CloseBoxKeepsTheValuesAndStartsAGameAllTheSame) {
    Start();
    // Idle after start-up: the close box too must leave a game in progress.
    ASSERT_FALSE(m::blnPlaying);
    Choose([](TestForm& f) {
        As(*f.TextBoxes()[0]).Type("30");
        f.CloseBox();
    });
    ExpectField(9, 9, 10);
    EXPECT_TRUE(As(*window->Controls().tmrTime).Enabled());

    Choose(Confirm("20", "12", "30"));
    Choose([](TestForm& f) { f.CloseBox(); });
    ExpectField(12, 20, 30);
}

TEST_F(CustomLevelDialog, LargestFieldsStartAndOpenWhole) {
    // A screen wide and high enough for any side the other rules let through.
    sys.workArea = {0, 0, platform::PixelsToTwips(40000), platform::PixelsToTwips(40000)};
    Start();
    struct Largest {
        const char* width;
        const char* height;
        std::int16_t w, h;
    };
    for (const Largest& c : {Largest{"1928", "16", 1928, 16}, Largest{"181", "181", 181, 181}}) {
        SCOPED_TRACE(c.width);
        sys.messages.clear();
        Choose(Confirm(c.height, c.width, "0"));
        ExpectField(c.w, c.h, 0);
        // With no mine, one opening clears the whole field, and a custom win is always greeted.
        As(*window->Controls().picGame).Click(platform::vbLeftButton, 8, 8);
        EXPECT_FALSE(m::blnPlaying);
        EXPECT_EQ(m::arrCells(c.w, c.h), m::CELL_EMPTY);
        ASSERT_EQ(sys.messages.size(), 1u);
        EXPECT_EQ(sys.messages[0].text, "Вы выиграли!");
    }
}

TEST_F(CustomLevelDialog, TypingAtOpeningReplacesTheHeight) {
    Start();
    Choose([](TestForm& f) {
        f.Focused()->Keys("12");
        EXPECT_TRUE(f.ClickLabel("OK"));
    });
    ExpectField(9, 12, 10);
}

TEST_F(CustomLevelDialog, NegativeMinesShowNoneLeft) {
    Start();
    Choose(Confirm("5", "5", "5"));
    const TestPictureBox& display = As(*window->Controls().picMines);
    const auto shown = [&] {
        std::string digits;
        for (int p = 0; p < 3; ++p) digits += display.TopAt(p * 195 + 1, 1);
        return digits;
    };
    ASSERT_EQ(shown(), "imgText0imgText0imgText5");
    Choose(Confirm("5", "5", "-3"));
    ExpectField(5, 5, 0);
    EXPECT_EQ(m::intMinesLeft, 0);
    EXPECT_EQ(shown(), "imgText0imgText0imgText0");
}

struct ScreenCase {
    const char* name;
    int widthPx, heightPx;  // the work area
    std::int16_t columns, rows;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class CustomLevelOnScreen : public CustomLevelDialog, public ::testing::WithParamInterface<ScreenCase> {};

// The largest field whose window fits, and not one column or row more: the window grows by a
// tile's 255 twips per cell.
TEST_P(CustomLevelOnScreen, FieldLoweredUntilTheWindowFits) {
    const ScreenCase& c = GetParam();
    sys.workArea = {platform::PixelsToTwips(100), platform::PixelsToTwips(30), platform::PixelsToTwips(c.widthPx),
                    platform::PixelsToTwips(c.heightPx)};
    Start();
    Choose(Confirm("1000", "1000", "32767"));
    EXPECT_EQ(sys.workAreaAskedFor, &Main()) << "the main window's screen, not the dialog's";
    ExpectField(c.columns, c.rows, static_cast<std::int16_t>(c.columns * c.rows));
    // A side of one cell stays even where the screen has no room for it.
    if (c.columns > 1) {
        EXPECT_LE(Main().Width(), sys.workArea.width);
        EXPECT_GT(Main().Width() + 255, sys.workArea.width);
    }
    if (c.rows > 1) {
        EXPECT_LE(Main().Height(), sys.workArea.height);
    }
    // Unless the cells, not the screen, held the rows.
    if (c.rows > 1 && c.columns * (c.rows + 1) <= forms::MAX_FIELD_CELLS) {
        EXPECT_GT(Main().Height() + 255, sys.workArea.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CustomLevelOnScreen,
    ::testing::Values(ScreenCase{"FullHdLessTaskBar", 1920, 1160, 111, 61},
                      ScreenCase{"XgaLessTaskBar", 1024, 728, 58, 35},
                      ScreenCase{"Svga", 800, 600, 45, 28},
                      ScreenCase{"UhdLessTaskBar", 3840, 2112, 224, 117},
                      // Room for 450 x 247, but no more than 32767 cells.
                      ScreenCase{"EightK", 7680, 4320, 450, 72},
                      ScreenCase{"Tiny", 320, 240, 17, 7},
                      ScreenCase{"NoRoomForOneRow", 200, 100, 10, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct GrowCase {
    const char* name;
    int screenW, screenH;     // the work area, in pixels
    double wantLeft, wantTop; // where the window stands after, in twips
};

void PrintTo(const GrowCase& c, std::ostream* os) { *os << c.name; }

class WindowGrowingOnScreen : public CustomLevelDialog, public ::testing::WithParamInterface<GrowCase> {};

// A 500 x 500 field is lowered to the largest window the screen holds; the window, grown from
// where it stood (17, 63), moves in only as far as it must to lie on the screen whole.
TEST_P(WindowGrowingOnScreen, MovesInOnlyAsFarAsItMust) {
    const GrowCase& c = GetParam();
    sys.workArea = {0, 0, platform::PixelsToTwips(c.screenW), platform::PixelsToTwips(c.screenH)};
    Start();
    Main().SetLeft(platform::PixelsToTwips(17));
    Main().SetTop(platform::PixelsToTwips(63));
    Choose(Confirm("500", "500", "10"));
    EXPECT_EQ(Main().Left(), c.wantLeft);
    EXPECT_EQ(Main().Top(), c.wantTop);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowGrowingOnScreen,
    ::testing::Values(// 23840 x 14815 twips: 160 twips too wide and 760 too high where it stood.
                      GrowCase{"Screen1600x1000", 1600, 1000, 160, 185},
                      // 49340 x 45160 (170 rows, the cells' limit): too wide only.
                      GrowCase{"Screen3300x3400", 3300, 3400, 160, 945},
                      // Inside with room to spare: it stays.
                      GrowCase{"RoomToSpare", 40000, 40000, 255, 945}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomLevelDialog, AWindowThatShrinksStaysWhereThePlayerPutIt) {
    Start();
    // Partly off the screen's right and bottom edges, as a player may drag it.
    const double left = sys.workArea.width - 1000, top = sys.workArea.height - 1000;
    Main().SetLeft(left);
    Main().SetTop(top);
    Choose(Confirm("5", "5", "1"));
    EXPECT_EQ(Main().Left(), left);
    EXPECT_EQ(Main().Top(), top);
}

// A work area exactly as large as the window of a field keeps that field; one pixel less in
// each direction takes a column and a row.
TEST_F(CustomLevelDialog, WindowThatFillsTheWorkAreaExactlyFits) {
    Start();
    Choose(Confirm("25", "40", "0"));
    const double width = Main().Width();
    const double height = Main().Height();
    struct Fit {
        double lessPx;
        std::int16_t columns, rows;
    };
    for (const Fit& c : {Fit{0, 40, 25}, Fit{1, 39, 24}}) {
        SCOPED_TRACE(c.lessPx);
        const double less = platform::PixelsToTwips(c.lessPx);
        sys.workArea = {0, 0, width - less, height - less};
        Choose(Confirm("1000", "1000", "0"));
        ExpectField(c.columns, c.rows, 0);
    }
}

TEST_F(CustomLevelDialog, FieldWithinTheScreenKeepsItsSize) {
    Start();
    Choose(Confirm("61", "111", "99"));
    ExpectField(111, 61, 99);
}

class WindowCommands : public WindowTest {
protected:
    // A game in progress with a flag set and some seconds gone.
    void PlaySomeSeconds() {
        Main().ClickMenu("Новая игра");
        As(*window->Controls().picGame).Click(platform::vbRightButton, 8, 8);
        for (int s = 0; s < 5; ++s) As(*window->Controls().tmrTime).Fire();
    }

    struct Snapshot {
        std::int16_t level, width, height, mines, time, minesLeft;
        bool playing, timerOn;
        int randomizeCalls;
        std::int16_t cell11;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot Take() {
        return {m::intLevel, m::intWidth, m::intHeight, m::intMines, m::intTime, m::intMinesLeft, m::blnPlaying,
                As(*window->Controls().tmrTime).Enabled(), sys.randomizeCalls, m::arrCells(1, 1)};
    }
};

TEST_F(WindowCommands, AboutBoxFromTheMenuAndF1) {
    Start();
    PlaySomeSeconds();
    const Snapshot before = Take();
    const Message about{"Игра \"Вермо\"\r\nВерсия 1.0\r\nOrlix - 31.12.2002", "Об программе"};
    Main().ClickMenu("О программе...");
    Main().PressKey(platform::Shortcut::F1);
    EXPECT_EQ(sys.messages, (std::vector<Message>{about, about}));
    EXPECT_EQ(Take(), before);
}

TEST_F(WindowCommands, BestPlayersWindowLeavesTheGameAsItWas) {
    Start();
    PlaySomeSeconds();
    const Snapshot before = Take();
    ASSERT_EQ(before.time, 5);
    ASSERT_EQ(before.cell11, m::CELL_FLAG);
    WhileModal(
        [&](TestForm& f) {
            EXPECT_EQ(f.caption, "Лучшие игроки");
            f.CloseBox();
        },
        [&] { Main().ClickMenu("Лучшие игроки"); });
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(sys.messages.empty());
}

}  // namespace
