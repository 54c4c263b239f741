// Where the three windows and their controls land on the real window system: outer sizes as
// the system computes them from the layout's twips, client areas as designed, on every level
// and on a field of one cell, whose narrow window wraps its menu bar.

#include "backends/win32/win32_image.h"
#include "backends/win32/win32_units.h"
#include "core/mdlFunctions.h"
#include "records/frmWinners.h"
#include "dialogs/frmNewLevel.h"
#include "tests/backends/win32/win32_fixture.h"
#include "ui/frmMine.h"

namespace {

namespace m = mdlFunctions;

// The frame, caption and one menu row the system puts around a client area.
SIZE SystemFrame(HWND hwnd) {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    return {r.right - r.left, r.bottom - r.top};
}

SIZE ClientOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right, r.bottom};
}

using MainWindow = Win32MainWindowTest;

struct Layout {
    const char* name;
    std::int16_t width, height;  // the field's columns and rows
    SIZE outer;                  // the window as the layout sizes it, in pixels
    RECT field, panel, face, timer;
};

class Levels : public MainWindow, public ::testing::WithParamInterface<Layout> {};

TEST_P(Levels, ControlsLandOnWholePixelsAndTheClientAreaComesOutAsDesigned) {
    const Layout l = GetParam();
    m::intLevel = 4;
    m::intNewWidth = l.width;
    m::intNewHeight = l.height;
    m::intNewMines = 1;
    m::NewGame();

    EXPECT_EQ(PlacedRect(Surface(C().picGame).Hwnd()), l.field);
    EXPECT_EQ(PlacedRect(Surface(C().Picture1).Hwnd()), l.panel);
    EXPECT_EQ(PlacedRect(Surface(C().picMines).Hwnd()), Box(0, 6, 42, 25));
    EXPECT_EQ(PlacedRect(Surface(C().picTimer).Hwnd()), l.timer);
    EXPECT_EQ(PlacedRect(static_cast<win32ui::Win32Image*>(C().imgControl)->Hwnd()), l.face);
    // The field's image is its client area: the sunken edge lies outside it.
    EXPECT_EQ(Surface(C().picGame).Image().Width(), l.field.right - l.field.left - 4);

    const SIZE frame = SystemFrame(Hwnd());
    EXPECT_EQ(ClientOf(Hwnd()), (SIZE{l.outer.cx - frame.cx, l.outer.cy - frame.cy}));
    const RECT outer = WindowRectOf(Hwnd());
    EXPECT_EQ(outer.right - outer.left, l.outer.cx);
    // A wrapped menu bar takes rows of its own; the window grows by them, never the client.
    EXPECT_GE(outer.bottom - outer.top, l.outer.cy);
    if (l.width > 1) {
        EXPECT_EQ(outer.bottom - outer.top, l.outer.cy);
    }
}

// The face's and the timer's offsets are as the panel's client area gives them, inside its
// two-pixel sunken edge.
INSTANTIATE_TEST_SUITE_P(
    Fields, Levels,
    ::testing::Values(
        Layout{"Level1", 9, 9, {178, 274}, Box(8, 56, 158, 158), Box(8, 8, 158, 41), Box(64, 3, 30, 29), Box(112, 6, 42, 25)},
        Layout{"Level2", 16, 16, {297, 393}, Box(8, 56, 277, 277), Box(8, 8, 277, 41), Box(123, 3, 30, 29), Box(231, 6, 42, 25)},
        Layout{"Level3", 30, 16, {535, 393}, Box(8, 56, 515, 277), Box(8, 8, 515, 41), Box(242, 3, 30, 29), Box(469, 6, 42, 25)},
        Layout{"OneCell", 1, 1, {42, 138}, Box(8, 56, 22, 22), Box(8, 8, 22, 41), Box(-4, 3, 30, 29), Box(-24, 6, 42, 25)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, IsAFixedWindowWithACaptionAndACloseBoxOnly) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(Hwnd(), GWL_STYLE));
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_EQ(GetWindow(Hwnd(), GW_OWNER), nullptr);
    // The game's icon, from the executable's first icon resource.
    EXPECT_NE(SendMessageW(Hwnd(), WM_GETICON, ICON_BIG, 0), 0);
    wchar_t title[16] = {};
    GetWindowTextW(Hwnd(), title, 16);
    EXPECT_STREQ(title, L"Вермо");
}

// The first window is laid out, and may be moved onto the screen, before it first shows; the
// system is given the place when it shows, and that place must be the one the game gave.
TEST_F(Win32BackendTest, APlaceGivenToAWindowNotYetShownIsWhereItOpens) {
    auto form = NewForm();
    form->SetClientSize(2535, 3165);
    form->SetLeft(1500);
    form->SetTop(1200);
    ASSERT_FALSE(IsWindowVisible(form->Hwnd()));
    form->Show();
    const RECT at = WindowRectOf(form->Hwnd());
    EXPECT_EQ(at.left, win32ui::Px(1500));
    EXPECT_EQ(at.top, win32ui::Px(1200));
}

TEST_F(MainWindow, ShrinksFromLevelThreeToOneAboutItsTopLeftCorner) {
    m::intLevel = 3;
    m::NewGame();
    const RECT before = WindowRectOf(Hwnd());
    m::intLevel = 1;
    m::NewGame();
    const RECT after = WindowRectOf(Hwnd());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, 178);
}

struct Dialog {
    const char* name;
    SIZE client;
};

class Dialogs : public MainWindow, public ::testing::WithParamInterface<Dialog> {};

TEST_P(Dialogs, AreFixedDialogFramesOwnedByTheMainWindowWithTheirDesignedClientArea) {
    const std::string name = GetParam().name;
    // Well inside the screen, so that nothing keeps the dialog from its place.
    SetWindowPos(Hwnd(), nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND seen = nullptr;
    Later inspect([&] {
        seen = OwnedForm(Hwnd());
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(ClientOf(seen), GetParam().client);
        const SIZE frame = SystemFrame(seen);
        const RECT outer = WindowRectOf(seen);
        EXPECT_EQ((SIZE{outer.right - outer.left, outer.bottom - outer.top}),
                  (SIZE{GetParam().client.cx + frame.cx, GetParam().client.cy + frame.cy}));
        EXPECT_TRUE(GetWindowLongPtrW(seen, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        EXPECT_FALSE(GetWindowLongPtrW(seen, GWL_EXSTYLE) & WS_EX_APPWINDOW);
        EXPECT_FALSE(GetWindowLongPtrW(seen, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
        // Modal: the main window takes no input while it is open.
        EXPECT_FALSE(IsWindowEnabled(Hwnd()));
        if (name == "Winners") {
            // Centred over the main window.
            const RECT main = WindowRectOf(Hwnd());
            EXPECT_NEAR((outer.left + outer.right) / 2, (main.left + main.right) / 2, 1);
            EXPECT_NEAR((outer.top + outer.bottom) / 2, (main.top + main.bottom) / 2, 1);
        }
        PostMessageW(seen, WM_CLOSE, 0, 0);
    });
    if (name == "Winners") {
        forms::frmWinners(window_->Form()).ShowModal();
    } else {
        forms::frmNewLevel(window_->Form()).ShowModal();
    }
    EXPECT_NE(seen, nullptr);
    EXPECT_TRUE(IsWindowEnabled(Hwnd()));
}

INSTANTIATE_TEST_SUITE_P(Both, Dialogs, ::testing::Values(Dialog{"Winners", {273, 169}}, Dialog{"NewLevel", {167, 142}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(Win32MainWindowTest, TheWorkAreaIsTheMonitorsInTwipsTaskBarLeftOut) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(Hwnd(), MONITOR_DEFAULTTONEAREST), &info);
    const RECT& w = info.rcWork;
    const platform::Area expected{w.left * 15.0, w.top * 15.0, (w.right - w.left) * 15.0, (w.bottom - w.top) * 15.0};
    EXPECT_EQ(system_.WorkArea(Form()), expected);
    EXPECT_GT(expected.width, 0);
    // A window not shown yet lies where it will open: on the same monitor here.
    auto hidden = NewForm(&Form());
    EXPECT_EQ(system_.WorkArea(*hidden), expected);
}

}  // namespace
