// Whether the game asks for XWayland: a compositor of the test's own, on a socket of its own,
// announces the frame services it is given, and the game's question is answered from them.

#include <sys/eventfd.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wayland-server.h>

#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/qt/wayland_frames.h"
#include "tests/support/temp_dir.h"

namespace {

// A global needs an interface; one without requests or events is enough to be announced.
wl_interface Named(const char* name) { return wl_interface{name, 1, 0, nullptr, 0, nullptr}; }

void NoBind(wl_client*, void*, uint32_t, uint32_t) {}

// A compositor that only announces globals, serving on its own thread until destroyed.
class Compositor {
public:
    Compositor(const std::string& socket, const std::vector<const char*>& globals) : display_(wl_display_create()) {
        for (const char* name : globals) interfaces_.push_back(Named(name));
        for (const wl_interface& interface : interfaces_) wl_global_create(display_, &interface, 1, nullptr, NoBind);
        listening_ = wl_display_add_socket(display_, socket.c_str()) == 0;
        wl_event_loop* loop = wl_display_get_event_loop(display_);
        waker_ = wl_event_loop_add_fd(loop, wake_, WL_EVENT_READABLE, [](int, uint32_t, void*) { return 0; }, nullptr);
        thread_ = std::thread([this, loop] {
            while (!stop_) {
                wl_display_flush_clients(display_);
                wl_event_loop_dispatch(loop, -1);
            }
        });
    }
    ~Compositor() {
        // Seen by the loop before it waits again, or it wakes it from its wait.
        stop_ = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        thread_.join();
        wl_event_source_remove(waker_);
        wl_display_destroy(display_);
        ::close(wake_);
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    bool Listening() const { return listening_; }

private:
    wl_display* display_;
    std::vector<wl_interface> interfaces_;  // reserved above: the globals point into it
    bool listening_ = false;
    int wake_ = ::eventfd(0, EFD_CLOEXEC);
    wl_event_source* waker_ = nullptr;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// The session's variables of the test's own; the previous ones come back afterwards.
class Session : public ::testing::Test {
protected:
    Session() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        ::setenv("WAYLAND_DISPLAY", "wayland-vermo-test", 1);
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("XDG_SESSION_TYPE");
        ::setenv("DISPLAY", ":0", 1);
    }
    ~Session() override {
        for (std::size_t k = 0; k < std::size(kNames); ++k) {
            if (saved_[k])
                ::setenv(kNames[k], saved_[k]->c_str(), 1);
            else
                ::unsetenv(kNames[k]);
        }
    }
    static constexpr const char* kNames[] = {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                                             "DISPLAY"};
    testsupport::TempDir runtime_;
    std::vector<std::optional<std::string>> saved_;
};

struct FramesCase {
    const char* name;
    std::vector<const char*> globals;
    bool draws;
};

class Frames : public Session, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(Frames, AreThoseTheCompositorAnnounces) {
    const Compositor compositor("wayland-vermo-test", GetParam().globals);
    ASSERT_TRUE(compositor.Listening());
    EXPECT_EQ(qtui::CompositorDrawsFrames(), GetParam().draws);
    // Asked again on the same compositor, the answer holds: the question leaves no trace.
    EXPECT_EQ(qtui::CompositorDrawsFrames(), GetParam().draws);
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, Frames,
    ::testing::Values(FramesCase{"NoneLikeMutterOrWeston", {"wl_compositor", "xdg_wm_base"}, false},
                      FramesCase{"Standard", {"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1"}, true},
                      FramesCase{"KdeOwn", {"wl_compositor", "org_kde_kwin_server_decoration_manager"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Session, NoCompositorDrawsNoFrames) { EXPECT_FALSE(qtui::CompositorDrawsFrames()); }

struct PlatformCase {
    const char* name;
    bool framed;                       // the compositor draws frames
    std::optional<std::string> chosen;  // QT_QPA_PLATFORM before
    std::optional<std::string> display;
    std::optional<std::string> expected;  // QT_QPA_PLATFORM after
};

class Platform : public Session, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(Platform, GoesToXWaylandOnlyForAFrame) {
    const PlatformCase& c = GetParam();
    const Compositor compositor("wayland-vermo-test",
                                c.framed ? std::vector<const char*>{"zxdg_decoration_manager_v1"}
                                         : std::vector<const char*>{"wl_compositor"});
    ASSERT_TRUE(compositor.Listening());
    if (c.chosen) ::setenv("QT_QPA_PLATFORM", c.chosen->c_str(), 1);
    if (c.display)
        ::setenv("DISPLAY", c.display->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    qtui::PreferFramedPlatform();
    const char* after = std::getenv("QT_QPA_PLATFORM");
    EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Platform,
    ::testing::Values(PlatformCase{"FramelessGoesToXWayland", false, std::nullopt, ":0", "xcb;wayland"},
                      PlatformCase{"FramedStaysNative", true, std::nullopt, ":0", std::nullopt},
                      PlatformCase{"WithoutXWaylandStaysNative", false, std::nullopt, std::nullopt, std::nullopt},
                      PlatformCase{"ThePlayersChoiceStands", false, "wayland", ":0", "wayland"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
