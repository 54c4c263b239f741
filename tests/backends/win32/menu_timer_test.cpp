// The main window's native menu, as the player sees and uses it, and the timer's rhythm.

#include <string>
#include <vector>

#include "backends/win32/win32_menu_item.h"
#include "backends/win32/win32_timer.h"
#include "core/mdlFunctions.h"
#include "tests/backends/win32/win32_fixture.h"
#include "ui/frmMine.h"

namespace {

namespace m = mdlFunctions;

// Reads the main window's menu back through the system's menu functions and works it by keys, by
// command messages and by direct clicks, checking the game's state and the count of program ends
// after each. The timer tests drive the timer by sending WM_TIMER to its window by hand, so they
// need not wait for an interval to pass. A key that opens a message box blocks until the box is
// answered, so the answer is queued with Later first.
std::wstring TextOf(HMENU menu, UINT position) {
    wchar_t text[64] = {};
    // Looked up by position because a separator or a submenu title has no command of its own to
    // find it by; a text beyond 63 characters would be cut to fit the buffer.
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return text;
}

class Menu : public Win32MainWindowTest {
protected:
    // A key pressed while the main window has the focus, through the program's own loop.
    void Key(WORD key) {
        // Given to Dispatch directly instead of being posted, so the key's handler has run by the
        // time Key returns.
        MSG msg{Form().Hwnd(), WM_KEYDOWN, key, 1, 0, {}};
        win32ui::Win32Form::Dispatch(msg);
    }
};

TEST_F(Menu, ShowsItsCaptionsChecksSeparatorsAndKeysInOrder) {
    HMENU bar = GetMenu(Form().Hwnd());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(TextOf(bar, 0), L"&Игра");
    EXPECT_EQ(TextOf(bar, 1), L"&Лучшие игроки");
    EXPECT_EQ(TextOf(bar, 2), L"&?");
    // The best players title is a command of its own, not a submenu.
    EXPECT_EQ(GetSubMenu(bar, 1), nullptr);

    // The text holds the caption and, after a tab, the key shown at the right; a separator's text
    // is not compared.
    struct Row { const wchar_t* text; bool separator, checked; };
    const std::vector<Row> expected = {{L"&Новая игра\tF3", false, false}, {L"", true, false},
                                       {L"Новичок", false, true},        {L"Любитель", false, false},
                                       {L"Профессионал", false, false},  {L"Другой...", false, false},
                                       {L"", true, false},               {L"Вы&ход\tF12", false, false}};
    HMENU game = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(game), static_cast<int>(expected.size()));
    for (UINT n = 0; n < expected.size(); ++n) {
        const UINT state = GetMenuState(game, n, MF_BYPOSITION);
        EXPECT_EQ((state & MF_SEPARATOR) != 0, expected[n].separator) << n;
        EXPECT_EQ((state & MF_CHECKED) != 0, expected[n].checked) << n;
        if (!expected[n].separator) {
            EXPECT_EQ(TextOf(game, n), expected[n].text) << n;
        }
    }
    HMENU help = GetSubMenu(bar, 2);
    ASSERT_EQ(GetMenuItemCount(help), 1);
    EXPECT_EQ(TextOf(help, 0), L"О &программе...\tF1");

    // The three levels act as a group: choosing the third moves the check mark from position 2 to
    // position 4.
    window_->mnuGameLevel3->Click();
    EXPECT_FALSE(GetMenuState(game, 2, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(game, 4, MF_BYPOSITION) & MF_CHECKED);
}

TEST_F(Menu, TheKeysAndTheItemsRunTheirHandlers) {
    // F3 starts a game; choosing an item by its command does the same.
    Key(VK_F3);
    EXPECT_TRUE(m::blnPlaying);
    // Cleared so that the second start has to set it again; otherwise the F3 above would satisfy
    // the check.
    m::blnPlaying = false;
    HMENU game = GetSubMenu(GetMenu(Form().Hwnd()), 0);
    // The high word is 0, as for a choice from the menu; an accelerator would send 1 there.
    SendMessageW(Form().Hwnd(), WM_COMMAND, MAKEWPARAM(GetMenuItemID(game, 4), 0), 0);
    EXPECT_EQ(m::intLevel, 3);
    EXPECT_TRUE(m::blnPlaying);

    // F1 opens the about box, a message box of the system; F12 ends the program. Neither key
    // does anything but that.
    EXPECT_EQ(ends_, 0);
    Key(VK_F12);
    EXPECT_EQ(ends_, 1);
    // Once the program has ended no handler runs, so the second F12 leaves the count at 1.
    Key(VK_F12);
    EXPECT_EQ(ends_, 1);
}

// The system's message box this thread shows over `owner`; nullptr if none.
HWND MessageBoxOver(HWND owner) {
    // The system's callback takes a plain function, so the lambda captures nothing and gets the
    // owner and the place for the result through its LPARAM.
    struct Search { HWND owner; HWND found; } search{owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        // #32770 is the system's dialog class, which message boxes use; the owner tells this box
        // from other dialogs of the thread.
        if (std::wstring_view(name) == L"#32770" && GetWindow(hwnd, GW_OWNER) == s->owner) {
            s->found = hwnd;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(Menu, F1ShowsTheAboutBoxAsASystemMessageBoxWithTheInformationIconAndOneOk) {
    std::wstring title, text;
    // Each flag starts at the opposite of what is expected, so the test fails if the callback
    // never runs.
    bool icon = false, cancel = true, ownerEnabled = true;
    Later answer([&] {
        HWND box = MessageBoxOver(Hwnd());
        ASSERT_NE(box, nullptr);
        wchar_t buffer[128] = {};
        GetWindowTextW(box, buffer, 128);
        title = buffer;
        GetDlgItemTextW(box, 0xFFFF, buffer, 128);  // the text's static control
        text = buffer;
        // The information icon stands in a static control of its own; there is no Cancel.
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = true;
        cancel = GetDlgItem(box, IDCANCEL) != nullptr;
        ownerEnabled = IsWindowEnabled(Hwnd()) != FALSE;
        // Posted, not sent, so the box closes only after this callback has finished reading it.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Key(VK_F1);
    EXPECT_EQ(title, L"Об программе");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the text free.
    EXPECT_EQ(text.rfind(L"Игра \"Вермо\"", 0), 0u) << win32ui::Utf8(text);
    EXPECT_TRUE(icon);
    EXPECT_FALSE(cancel);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(Hwnd()));
}

TEST_F(Menu, AcceleratorsCarryTheThreeKeys) {
    ACCEL keys[8] = {};
    // The buffer has room for more than three entries, so an extra key would be copied too and
    // fail the comparison.
    const int n = CopyAcceleratorTableW(Form().Accelerators(), keys, 8);
    std::vector<WORD> found;
    for (int i = 0; i < n; ++i) {
        // Without FVIRTKEY the entry would mean a character code, not a virtual key.
        EXPECT_TRUE(keys[i].fVirt & FVIRTKEY);
        found.push_back(keys[i].key);
    }
    EXPECT_EQ(found, (std::vector<WORD>{VK_F3, VK_F12, VK_F1}));
}

TEST_F(Menu, TheEndOfTheSessionWritesTheTimesOnce) {
    const std::wstring file = win32ui::Wide(system_.AppPath()) + L"\\Program.dat";
    // A file left by an earlier run would make the checks below meaningless.
    DeleteFileW(file.c_str());
    EXPECT_EQ(SendMessageW(Hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);  // asking writes nothing
    SendMessageW(Hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    SendMessageW(Hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // The count shows that the second message was ignored; a file rewritten with the same six
    // bytes would look no different.
    EXPECT_EQ(ends_, 1);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 6u);
    DeleteFileW(file.c_str());
}

class Timer : public Win32BackendTest {
protected:
    win32ui::Win32Timer timer_;
    int ticks_ = 0;
    Timer() { timer_.Tick = [this] { ++ticks_; }; }
    void Fire() { SendMessageW(timer_.Hwnd(), WM_TIMER, 1, 0); }
};

TEST_F(Timer, EnablingARunningTimerKeepsItsRhythmAndANewIntervalStartsAfresh) {
    timer_.SetInterval(1000);
    EXPECT_FALSE(timer_.Running());
    timer_.SetEnabled(true);
    // Setting a system timer again restarts its interval, so a repeated enable that did so would
    // put off the next tick. Starts stays at 1 here and for the unchanged interval below.
    timer_.SetEnabled(true);
    EXPECT_TRUE(timer_.Running());
    EXPECT_EQ(timer_.Starts(), 1);
    timer_.SetInterval(1000);
    EXPECT_EQ(timer_.Starts(), 1);
    timer_.SetInterval(500);
    EXPECT_EQ(timer_.Starts(), 2);
    timer_.SetEnabled(false);
    EXPECT_FALSE(timer_.Running());
    timer_.SetInterval(0);
    timer_.SetEnabled(true);
    // An interval of 0 keeps an enabled timer from running.
    EXPECT_FALSE(timer_.Running());
}

TEST_F(Timer, TicksOnlyWhileEnabledAndWhileAModalWindowIsOpen) {
    timer_.SetInterval(1000);
    Fire();
    EXPECT_EQ(ticks_, 0);
    timer_.SetEnabled(true);
    Fire();
    EXPECT_EQ(ticks_, 1);

    auto owner = NewForm();
    owner->SetClientSize(1500, 1500);
    owner->Show();
    auto dialog = NewForm(owner.get());
    dialog->SetClientSize(1500, 1500);
    // Queued before the dialog's loop starts: its loop delivers the tick, then the close.
    PostMessageW(timer_.Hwnd(), WM_TIMER, 1, 0);
    // Messages posted by hand keep their order, unlike the system's own timer messages, which wait
    // until the queue is otherwise empty.
    PostMessageW(dialog->Hwnd(), WM_CLOSE, 0, 0);
    dialog->ShowModal();
    EXPECT_EQ(ticks_, 2);
}

}  // namespace
