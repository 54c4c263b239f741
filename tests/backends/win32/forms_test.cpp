// Forms on the real window system: modal forms ending on unload, labels drawn by their form
// and clicked through it, text boxes in Tab order, and the ways a window and a session end.

#include "backends/win32/win32_label.h"
#include "backends/win32/win32_text_box.h"
#include "tests/backends/win32/win32_fixture.h"

namespace {

// Runs each test against a real owner window that is already shown and whose unloads are counted.
// Input is sent as window messages, mostly straight to the window procedures, with keys going
// through the form's own Dispatch. Where a modal form is opened, the steps to run inside it are
// handed to Later beforehand, because ShowModal does not return until the dialog has unloaded.
// What those steps record is then compared once the modal loop is over.
class Forms : public Win32BackendTest {
protected:
    Forms() : owner_(NewForm()) {
        owner_->SetCaption("Вермо");
        // Sizes are in twips, 15 to a pixel, so this client area is 200 x 200 pixels.
        owner_->SetClientSize(3000, 3000);
        owner_->Show();
        owner_->Unloaded = [this] { ++unloads_; };
    }

    std::unique_ptr<win32ui::Win32Form> owner_;
    int unloads_ = 0;
};

TEST_F(Forms, AModalFormDisablesItsOwnerUntilItUnloadsThenGivesItBackTheActivation) {
    auto dialog = NewForm(owner_.get());
    dialog->SetClientSize(1500, 1500);
    platform::Label& ok = dialog->AddLabel();
    ok.Move(150, 150, 600, 300);
    ok.SetCaption("&OK");
    // Starts as true so that a click that never arrives fails the check below instead of passing
    // it.
    bool ownerEnabled = true;
    ok.Click = [&] {
        // Read before Unload, since unloading the dialog is what enables the owner again.
        ownerEnabled = IsWindowEnabled(owner_->Hwnd()) != FALSE;
        dialog->Unload();
    };
    int dialogUnloads = 0;
    dialog->Unloaded = [&] { ++dialogUnloads; };
    Later click([&] {
        // The label covers pixels 10..50 x 10..30, so (15, 15) lies on it; the messages go to the
        // form because the form handles its labels' clicks.
        SendMessageW(dialog->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(15, 15));
        SendMessageW(dialog->Hwnd(), WM_LBUTTONUP, 0, At(15, 15));
    });
    dialog->ShowModal();
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(dialogUnloads, 1);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(IsWindowEnabled(owner_->Hwnd()));
    EXPECT_EQ(GetActiveWindow(), owner_->Hwnd());
}

TEST_F(Forms, ALabelIsClickedOnlyByAPressAndAReleaseOnIt) {
    platform::Label& label = owner_->AddLabel();
    label.Move(300, 300, 1200, 405);  // pixels 20..100 x 20..47
    platform::Label& hidden = owner_->AddLabel();
    hidden.Move(1500, 1500, 300, 300);
    hidden.SetVisible(false);
    int clicks = 0, hiddenClicks = 0;
    label.Click = [&] { ++clicks; };
    hidden.Click = [&] { ++hiddenClicks; };
    struct Case { POINT down, up; int clicks; };
    // In order: both corner pixels inside, as 99 and 46 are the last ones; released outside;
    // pressed outside; the first pixel past the right edge, as 100 is not part of the label; and a
    // click on the hidden label, which covers 100..120 both ways.
    for (const Case c : {Case{{20, 20}, {99, 46}, 1}, Case{{50, 30}, {150, 30}, 0}, Case{{5, 5}, {50, 30}, 0},
                         Case{{100, 30}, {100, 30}, 0}, Case{{105, 105}, {105, 105}, 0}}) {
        clicks = 0;
        SendMessageW(owner_->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(c.down.x, c.down.y));
        SendMessageW(owner_->Hwnd(), WM_LBUTTONUP, 0, At(c.up.x, c.up.y));
        EXPECT_EQ(clicks, c.clicks) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    }
    EXPECT_EQ(hiddenClicks, 0);
}

TEST_F(Forms, LabelsAreDrawnOverTheBackgroundTransparentOrNotWithTheirBorder) {
    owner_->SetBackColor(platform::Color{0x000000});
    platform::Label& framed = owner_->AddLabel();
    // Pixels 10..90 x 10..37, so the frame's corners are (10, 10) and (89, 36), the two points
    // read below.
    framed.Move(150, 150, 1200, 405);
    framed.SetCaption("&OK");
    framed.SetForeColor(platform::Color{0xFFC0C0});
    framed.SetAlignment(platform::Alignment::Center);
    framed.SetBorderStyle(platform::BorderStyle::FixedSingle);
    framed.SetTransparent(true);
    platform::Label& opaque = owner_->AddLabel();
    opaque.Move(150, 900, 600, 300);
    // A blank caption leaves no text pixels that could fall on the point read below.
    opaque.SetCaption(" ");
    win32ui::DibImage shot;
    owner_->Render(shot);
    // The frame in the fore colour, the inside showing what lies behind.
    EXPECT_EQ(shot.At(10, 10), 0xFFC0C0u);
    EXPECT_EQ(shot.At(89, 36), 0xFFC0C0u);
    EXPECT_EQ(shot.At(12, 12), 0x000000u);
    // Some of the caption's pixels carry the fore colour or a blend of it.
    int lit = 0;
    // The bounds leave out the one-pixel frame, so that only the caption can light a pixel here.
    for (int y = 11; y < 36; ++y)
        for (int x = 11; x < 89; ++x) lit += shot.At(x, y) != 0 ? 1 : 0;
    EXPECT_GT(lit, 20);
    // An opaque label fills its box with the button face.
    EXPECT_EQ(shot.At(12, 62), win32ui::PixelOf(platform::DefaultBackColor));
}

TEST_F(Forms, TabMovesThroughTheTextBoxesInOrderAndEnterAndEscapeCloseNothing) {
    auto dialog = NewForm(owner_.get());
    dialog->SetClientSize(2505, 2130);
    std::vector<HWND> boxes;
    for (int n = 0; n < 3; ++n) {
        platform::TextBox& box = dialog->AddTextBox();
        // The tops are 120, 480 and 840 twips, or pixels 8, 32 and 56, so the boxes stand below
        // one another in the order they are added.
        box.Move(1440, 120 + 360 * n, 975, 285);
        box.SetText(std::to_string(n));
        boxes.push_back(static_cast<win32ui::Win32TextBox&>(box).Hwnd());
    }
    int dialogUnloads = 0;
    dialog->Unloaded = [&] { ++dialogUnloads; };
    std::vector<HWND> focus;
    auto key = [](WORD vk) {
        // The focus is read anew at each call, so every key goes to the box that the previous Tab
        // reached.
        MSG msg{GetFocus(), WM_KEYDOWN, vk, 1, 0, {}};
        win32ui::Win32Form::Dispatch(msg);
    };
    Later keys([&] {
        SetActiveWindow(dialog->Hwnd());  // the system's activation may still be on its way
        focus.push_back(GetFocus());
        key(VK_TAB);
        focus.push_back(GetFocus());
        key(VK_TAB);
        focus.push_back(GetFocus());
        key(VK_TAB);
        focus.push_back(GetFocus());
        BYTE state[256] = {};
        GetKeyboardState(state);
        // A key message built by hand does not change the thread's keyboard state, so Shift is
        // marked as held here by its high bit, and released right after the Tab so that it does
        // not affect the later keys.
        state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        key(VK_TAB);
        state[VK_SHIFT] = 0;
        SetKeyboardState(state);
        focus.push_back(GetFocus());
        key(VK_RETURN);
        key(VK_ESCAPE);
        EXPECT_TRUE(dialog->Visible());
        EXPECT_EQ(dialogUnloads, 0);
        // Return and Escape have left the dialog open, so it has to be unloaded here for ShowModal
        // to return.
        dialog->Unload();
    });
    dialog->ShowModal();
    // Three Tabs go from the first box to the last and wrap to the first; Shift+Tab then wraps
    // back to the last.
    EXPECT_EQ(focus, (std::vector<HWND>{boxes[0], boxes[1], boxes[2], boxes[0], boxes[2]}));
    EXPECT_EQ(dialogUnloads, 1);
}

TEST_F(Forms, TheCloseBoxAltF4AndAnotherProgramsCloseUnloadTheWindow) {
    struct Way { UINT msg; WPARAM wp; };
    for (const Way w : {Way{WM_SYSCOMMAND, SC_CLOSE}, Way{WM_CLOSE, 0}}) {
        unloads_ = 0;
        // The way before has unloaded and hidden the window, so it is shown again for each.
        owner_->Show();
        PostMessageW(owner_->Hwnd(), w.msg, w.wp, 0);
        Pump();
        EXPECT_EQ(unloads_, 1) << w.msg;
        EXPECT_FALSE(owner_->Visible());
    }
    // Alt+F4 is the system's close: through the default handling of the key.
    unloads_ = 0;
    owner_->Show();
    // Bit 29 of lParam says that Alt is down.
    DefWindowProcW(owner_->Hwnd(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
    Pump();
    EXPECT_EQ(unloads_, 1);
}

TEST_F(Forms, TheEndOfTheSessionUnloadsTheMainWindowOnce) {
    auto dialog = NewForm(owner_.get());
    int dialogUnloads = 0;
    dialog->Unloaded = [&] { ++dialogUnloads; };
    EXPECT_EQ(SendMessageW(owner_->Hwnd(), WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(owner_->Hwnd(), WM_ENDSESSION, FALSE, 0);  // the end was called off
    // Covers both messages before it: neither the question nor the cancelled end may unload
    // anything.
    EXPECT_EQ(unloads_, 0);
    SendMessageW(owner_->Hwnd(), WM_ENDSESSION, TRUE, 0);
    SendMessageW(owner_->Hwnd(), WM_ENDSESSION, TRUE, 0);
    SendMessageW(dialog->Hwnd(), WM_ENDSESSION, TRUE, 0);  // only the main window keeps the times
    EXPECT_EQ(unloads_, 1);
    EXPECT_EQ(dialogUnloads, 0);
}

}  // namespace
