// The POSIX half of the endings: a signal only makes the pipe readable, the signals' own handling
// comes back when asked or when the endings go, and a signal ignored at start stays ignored.

#include <poll.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "backends/posix/signal_endings.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handling a signal has now.
void (*HandlerOf(int signo))(int) {
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

bool Readable(const posix::SignalEndings& endings) {
    pollfd p{endings.ReadableOnSignal(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// The handling each test starts with: harmless, and not "ignored", so the endings take it over.
volatile sig_atomic_t before = 0;
void Before(int) { before = before + 1; }

class Endings : public ::testing::TestWithParam<int> {
protected:
    Endings() {
        before = 0;
        for (const int s : kSignals) signal(s, Before);
    }
    ~Endings() override {
        for (const int s : kSignals) signal(s, SIG_DFL);
    }
};

TEST_P(Endings, ASignalOnlyMakesThePipeReadable) {
    posix::SignalEndings endings;
    ASSERT_GE(endings.ReadableOnSignal(), 0);
    EXPECT_FALSE(Readable(endings));
    raise(GetParam());
    raise(GetParam());
    EXPECT_TRUE(Readable(endings));
    EXPECT_EQ(before, 0);
    endings.Drain();
    EXPECT_FALSE(Readable(endings)) << "drained, the pipe waits for the next signal";
    endings.Restore();
    EXPECT_EQ(HandlerOf(GetParam()), Before);
    raise(GetParam());
    EXPECT_EQ(before, 1);
    EXPECT_FALSE(Readable(endings));
}

TEST_P(Endings, GivesTheSignalsBackWhenGone) {
    {
        posix::SignalEndings endings;
        EXPECT_NE(HandlerOf(GetParam()), Before);
    }
    EXPECT_EQ(HandlerOf(GetParam()), Before);
}

// Started under nohup (SIGHUP ignored) or as a background job (SIGINT ignored), the game
// keeps that signal ignored; the others still end it.
TEST_P(Endings, ASignalIgnoredAtStartStaysIgnored) {
    signal(GetParam(), SIG_IGN);
    {
        posix::SignalEndings endings;
        EXPECT_EQ(HandlerOf(GetParam()), SIG_IGN);
        raise(GetParam());
        EXPECT_FALSE(Readable(endings));
        for (const int other : kSignals) {
            if (other != GetParam()) {
                EXPECT_NE(HandlerOf(other), Before);
            }
        }
        raise(GetParam() == SIGTERM ? SIGINT : SIGTERM);
        EXPECT_TRUE(Readable(endings));
    }
    EXPECT_EQ(HandlerOf(GetParam()), SIG_IGN);
}

INSTANTIATE_TEST_SUITE_P(Signals, Endings, ::testing::ValuesIn(kSignals), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
});

}  // namespace
