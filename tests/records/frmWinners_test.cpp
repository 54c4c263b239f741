// The best players window as the player opens it from the menu: how it looks, what its three
// displays show of the best times in memory, and what closes it.

#include <gtest/gtest.h>

#include <vector>

#include "core/mdlFunctions.h"
#include "tests/support/window_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

namespace m = mdlFunctions;
using namespace testsupport;

// Fixture shared by the fixed tests and the table of times below. Both go through the real menu
// item, so the menu entry is exercised along with the window.
class BestPlayersWindow : public WindowTest {
protected:
    // Opens the window from the menu, runs `whileOpen` on it and closes it with OK.
    void Open(const std::function<void(TestForm&)>& whileOpen) {
        // The second callback clicks the menu item that brings the window up; the first is handed
        // the form while it is up.
        WhileModal(
            [&](TestForm& f) {
                // An ASSERT that fails inside `whileOpen` returns from that lambda alone, so the
                // click on OK still follows and the window is not left open.
                whileOpen(f);
                EXPECT_TRUE(f.ClickLabel("OK"));
            },
            [&] { Main().ClickMenu("Лучшие игроки"); });
    }

    // The three displays, top to bottom, as the window shows them.
    static std::vector<std::string> Displays(TestForm& f) {
        std::vector<std::string> shown;
        // The order is that of PictureBoxes(); LooksAsDesigned pins it to top to bottom by
        // checking each index against its top edge. A display with nothing painted reads as "___".
        for (const auto& box : f.PictureBoxes()) shown.push_back(DisplayText(*box));
        return shown;
    }
};

TEST_F(BestPlayersWindow, LooksAsDesigned) {
    Start();
    Open([&](TestForm& f) {
        EXPECT_EQ(f.caption, "Лучшие игроки");
        EXPECT_EQ(f.backColor, (platform::Color{0x000000}));
        EXPECT_EQ(f.borderStyle, platform::FormBorderStyle::FixedDialog);
        EXPECT_EQ(f.startUpPosition, platform::StartUpPosition::CenterOwner);
        EXPECT_FALSE(f.showInTaskbar);
        EXPECT_EQ(f.Owner(), &Main());
        EXPECT_TRUE(f.IsModal());
        EXPECT_EQ(f.ClientWidth(), 4095);
        EXPECT_EQ(f.ClientHeight(), 2535);
        EXPECT_TRUE(f.MenuItems().empty());
        EXPECT_TRUE(f.TextBoxes().empty());

        const platform::Font arialItalic{"Arial", 14.25, true, false};
        struct LabelCase {
            const char* caption;
            double left, top, width, height;
            unsigned color;
        };
        // The first three tops, 240, 720 and 1200, are those of the displays, which puts each name
        // on the line of its time. The widest name ends at 240 + 2430 = 2670, short of the
        // displays at 3000.
        const LabelCase labels[] = {
            {"Новички -", 240, 240, 1305, 345, 0xC0C0FF},
            {"Любители -", 240, 720, 1650, 345, 0xC0C0FF},
            {"Профессионалы -", 240, 1200, 2430, 345, 0xC0C0FF},
            {"&OK", 1560, 1920, 1200, 405, 0xFFC0C0},
        };
        // The loop looks labels up by caption, so it would miss an extra one; the count catches
        // that.
        ASSERT_EQ(f.Labels().size(), std::size(labels));
        for (const LabelCase& want : labels) {
            SCOPED_TRACE(want.caption);
            const TestLabel& l = f.LabelCaptioned(want.caption);
            // The lookup also accepts a caption without its ampersand, as "OK" below shows, so the
            // exact text is compared separately.
            EXPECT_EQ(l.Caption(), want.caption);
            ExpectPlaced(l, want.left, want.top, want.width, want.height);
            EXPECT_EQ(l.ForeColor(), (platform::Color{want.color}));
            EXPECT_EQ(l.FontSet(), arialItalic);
            EXPECT_TRUE(l.Transparent());
            EXPECT_FALSE(l.autoSize);
        }
        const TestLabel& ok = f.LabelCaptioned("OK");
        EXPECT_EQ(ok.alignment, platform::Alignment::Center);
        EXPECT_EQ(ok.borderStyle, platform::BorderStyle::FixedSingle);
        EXPECT_EQ(f.LabelCaptioned("Новички -").borderStyle, platform::BorderStyle::None);

        const double tops[] = {240, 720, 1200};
        // Must be fatal: the loop indexes the boxes by n and would run past a shorter list.
        ASSERT_EQ(f.PictureBoxes().size(), std::size(tops));
        for (std::size_t n = 0; n < std::size(tops); ++n) {
            SCOPED_TRACE(n + 1);
            const TestPictureBox& d = *f.PictureBoxes()[n];
            EXPECT_EQ(d.Container(), nullptr);
            ExpectPlaced(d, 3000, tops[n], 975, 375);
            EXPECT_EQ(d.backColor, (platform::Color{0x000000}));
            EXPECT_EQ(d.borderStyle, platform::BorderStyle::FixedSingle);
            // The digit positions checked in OnTheirDisplays, 195 apart, are in this unit.
            EXPECT_EQ(d.scaleMode, platform::ScaleMode::Twips);
            EXPECT_TRUE(d.autoRedraw);
        }
    });
}

// One row of the table: the records on disk before the start and the text expected on each
// display. `file` holds either nothing or three values, and `shown` has one string of three
// characters per display.
struct TimesCase {
    const char* name;
    std::vector<std::int16_t> file;  // empty: no records file
    std::vector<std::string> shown;  // "___": nothing painted
};

// GoogleTest finds this by its name and prints the row's name in a failure instead of its raw
// bytes.
void PrintTo(const TimesCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the window fixture already has.
class BestTimesShown : public BestPlayersWindow, public ::testing::WithParamInterface<TimesCase> {};

TEST_P(BestTimesShown, OnTheirDisplays) {
    const TimesCase& c = GetParam();
    // Has to come before Start(), as the times are read from the file at start. Each takes two
    // bytes, low byte first: {7, 999, 1234} is stored as 07 00 E7 03 D2 04.
    if (!c.file.empty()) sys.SetFile(sys.appPath + "/Program.dat", Le16({c.file[0], c.file[1], c.file[2]}));
    Start();
    Open([&](TestForm& f) {
        EXPECT_EQ(Displays(f), c.shown);
        // Three digits side by side from the left edge, taken from the main window's pictures.
        for (std::size_t n = 0; n < 3; ++n) {
            // The text alone can't tell where a digit was painted or from which picture, so the
            // display's log of operations is checked too.
            const auto& paints = f.PictureBoxes()[n]->Log();
            if (c.shown[n] == "___") {
                // A negative time must leave the log wholly empty, so even clearing the display
                // would fail here.
                EXPECT_TRUE(paints.empty()) << "display " << n + 1;
                continue;
            }
            // Fatal because three entries are indexed next; a fourth operation, such as a repaint,
            // fails as well.
            ASSERT_EQ(paints.size(), 3u) << "display " << n + 1;
            for (std::size_t p = 0; p < 3; ++p) {
                EXPECT_EQ(paints[p].kind, SurfaceOp::Kind::Paint);
                // For "007" the pictures are imgText0, imgText0 and imgText7, at x = 0, 195 and
                // 390.
                EXPECT_EQ(paints[p].picture, "imgText" + c.shown[n].substr(p, 1));
                EXPECT_EQ(paints[p].x, 195.0f * static_cast<float>(p));
                EXPECT_EQ(paints[p].y, 0.0f);
            }
        }
    });
}

// Short times are padded with zeros, 7 to "007", and long ones keep their leading digits, 1234 to
// "123" and 32767 to "327". Zero is painted as "000", unlike a negative time. The row names become
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Records, BestTimesShown,
    ::testing::Values(TimesCase{"NoFile", {}, {"000", "000", "000"}},
                      TimesCase{"FirstThreeDigits", {7, 999, 1234}, {"007", "999", "123"}},
                      TimesCase{"NegativeStaysBlack", {42, -1, 32767}, {"042", "___", "327"}},
                      TimesCase{"LowestIsNegativeToo", {-32768, 5, 0}, {"___", "005", "000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards against a window that rereads the file or keeps what it showed before: the second opening
// has to take level 2 from memory, 57 as "057", while the file still holds 200.
TEST_F(BestPlayersWindow, ShowsATimeSetInThisRunAtTheNextOpening) {
    Start({100, 200, 300});
    Open([&](TestForm& f) { EXPECT_EQ(Displays(f), (std::vector<std::string>{"100", "200", "300"})); });
    // A win improves level 2; the file is written only at exit.
    m::arrRecords(2) = 57;
    Open([&](TestForm& f) { EXPECT_EQ(Displays(f), (std::vector<std::string>{"100", "057", "300"})); });
    // Neither opening nor closing the window may write the times.
    EXPECT_EQ(sys.File(sys.appPath + "/Program.dat"), Le16({100, 200, 300}));
}

// Each way of closing gets its own opening, and the clicks that must do nothing come first, so a
// window closed by one of them is caught before the real close.
TEST_F(BestPlayersWindow, OnlyOkAndTheCloseBoxCloseIt) {
    Start({7, 8, 9});
    struct CloseCase {
        const char* name;
        std::function<void(TestForm&)> close;
    };
    const CloseCase cases[] = {
        {"OK", [](TestForm& f) { EXPECT_TRUE(f.ClickLabel("OK")); }},
        {"close box", [](TestForm& f) { f.CloseBox(); }},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Open() isn't used here because it ends with its own click on OK, which would come after
        // the window has already been closed.
        WhileModal(
            [&](TestForm& f) {
                // The result of ClickLabel is ignored: what matters is only that the form is still
                // loaded afterwards.
                for (const char* name : {"Новички -", "Любители -", "Профессионалы -"}) f.ClickLabel(name);
                for (const auto& box : f.PictureBoxes()) {
                    // The point (100, 100) lies inside a display of 975 by 375.
                    box->Click(platform::vbLeftButton, 100, 100);
                    box->Click(platform::vbRightButton, 100, 100);
                }
                EXPECT_TRUE(f.IsLoaded());
                c.close(f);
                EXPECT_FALSE(f.IsLoaded());
            },
            [&] { Main().ClickMenu("Лучшие игроки"); });
        // Opening, clicking and closing must leave the times in memory as they were; levels count
        // from 1.
        EXPECT_EQ(m::arrRecords(1), 7);
        EXPECT_EQ(m::arrRecords(2), 8);
        EXPECT_EQ(m::arrRecords(3), 9);
    }
    // Each opening is a window of its own, gone once closed.
    EXPECT_EQ(sys.Forms().size(), 1u);
}

}  // namespace
