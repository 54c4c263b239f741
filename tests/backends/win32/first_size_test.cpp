// A window manager carries out a hidden window's resizes late, some of them after the window is
// shown: a window given any size but its last before showing may open at a stale one (a best
// players window of 1 x 1 pixel). So every window of the game is given its final size and no
// other, from its creation on, each set up the way its form sets it up.

#include <functional>
#include <map>
#include <vector>

#include "core/mdlFunctions.h"
#include "tests/backends/win32/win32_fixture.h"

namespace {

struct Sizes {
    SIZE outer, client;
    friend bool operator==(const Sizes& a, const Sizes& b) { return a.outer == b.outer && a.client == b.client; }
};
std::ostream& operator<<(std::ostream& out, const Sizes& s) { return out << s.outer << " (client " << s.client << ")"; }

Sizes SizesOf(HWND hwnd) {
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    return {{outer.right - outer.left, outer.bottom - outer.top}, {client.right, client.bottom}};
}

// Every size each top-level window of this thread takes after its creation, as its window
// procedure learns it (a WM_WINDOWPOSCHANGED that leaves both sizes as they were gives none);
// and a callback run from the message loop once a window of `owner` shows.
class SizeLog {
public:
    SizeLog() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, &SizeLog::Seen, nullptr, GetCurrentThreadId())) {
        current_ = this;
    }
    ~SizeLog() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    SizeLog(const SizeLog&) = delete;
    SizeLog& operator=(const SizeLog&) = delete;

    const std::vector<Sizes>& Of(HWND hwnd) { return sizes_[hwnd]; }

    // Runs `then` with the window once one owned by `owner` has been shown, from the loop that
    // runs next: a dialog box's loop shows its box only once its queue is empty.
    void WhenShown(HWND owner, std::function<void(HWND)> then) {
        owner_ = owner;
        then_ = std::move(then);
    }

private:
    static LRESULT CALLBACK Seen(int code, WPARAM wp, LPARAM lp) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && current_ != nullptr && (GetWindowLongPtrW(m->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
            if (m->message == WM_CREATE) current_->had_[m->hwnd] = SizesOf(m->hwnd);
            if (m->message == WM_WINDOWPOSCHANGED)
                current_->Record(m->hwnd, *reinterpret_cast<const WINDOWPOS*>(m->lParam));
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }

    void Record(HWND hwnd, const WINDOWPOS& pos) {
        const Sizes now = SizesOf(hwnd);
        if (const auto had = had_.find(hwnd); had == had_.end() || !(had->second == now)) sizes_[hwnd].push_back(now);
        had_[hwnd] = now;
        if ((pos.flags & SWP_SHOWWINDOW) != 0 && then_ && GetWindow(hwnd, GW_OWNER) == owner_)
            later_ = std::make_unique<Later>([this, hwnd] { std::exchange(then_, nullptr)(hwnd); });
    }

    static inline SizeLog* current_ = nullptr;
    HHOOK hook_;
    std::map<HWND, std::vector<Sizes>> sizes_;
    std::map<HWND, Sizes> had_;  // what each window has now
    HWND owner_ = nullptr;
    std::function<void(HWND)> then_;
    std::unique_ptr<Later> later_;
};

// The sizes a window took that are not the one it has now.
std::vector<Sizes> OtherSizes(SizeLog& log, HWND hwnd) {
    std::vector<Sizes> other;
    for (const Sizes& s : log.Of(hwnd))
        if (!(s == SizesOf(hwnd))) other.push_back(s);
    return other;
}

struct Opening {
    const char* name;
    std::function<void(forms::frmMine&)> open;  // shows a modal window over the main one
};
void PrintTo(const Opening& o, std::ostream* os) { *os << o.name; }

class FirstSize : public Win32BackendTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(FirstSize, EveryWindowTakesItsFinalSizeOnly) {
    SizeLog log;  // before the main window exists: its creation is watched too
    mdlFunctions::ResetRecord();
    forms::frmMine window;
    window.Show();
    Pump();
    HWND main = static_cast<win32ui::Win32Form&>(window.Form()).Hwnd();
    ASSERT_TRUE(IsWindowVisible(main));
    if (GetParam().open == nullptr) {
        EXPECT_FALSE(log.Of(main).empty());
        EXPECT_EQ(OtherSizes(log, main), std::vector<Sizes>{}) << "now " << SizesOf(main);
        return;
    }
    HWND shown = nullptr;
    log.WhenShown(main, [&](HWND hwnd) {
        shown = hwnd;
        Pump();
        EXPECT_EQ(OtherSizes(log, hwnd), std::vector<Sizes>{}) << "now " << SizesOf(hwnd);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    GetParam().open(window);
    EXPECT_NE(shown, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FirstSize,
    ::testing::Values(Opening{"MainWindow", nullptr},
                      Opening{"Winners", [](forms::frmMine& w) { w.mnuWinners->Click(); }},
                      Opening{"NewLevel", [](forms::frmMine& w) { w.mnuGameLevelNew->Click(); }},
                      Opening{"About", [](forms::frmMine& w) { w.mnuHelpAbout->Click(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A window manager's late answer to an old request reaches the window as a resize from
// outside the game.
TEST_F(Win32MainWindowTest, AFixedFrameKeepsTheSizeTheLayoutGaveIt) {
    const RECT laidOut = WindowRectOf(Hwnd());
    for (const SIZE stale : {SIZE{1, 1}, SIZE{954, 743}}) {
        SetWindowPos(Hwnd(), nullptr, 0, 0, stale.cx, stale.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(WindowRectOf(Hwnd()), laidOut) << stale;
    }
    // The layout itself still sizes it.
    mdlFunctions::intLevel = 3;
    mdlFunctions::NewGame();
    EXPECT_EQ(WindowRectOf(Hwnd()).right - laidOut.left, 535);
}

}  // namespace
