// The POSIX half of the endings: a signal only makes the pipe readable, the signals' own handling
// comes back when asked or when the endings go, and a signal ignored at start stays ignored.

#include <poll.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "backends/posix/signal_endings.h"
#include "tests/support/signal_handling.h"

namespace {

using testsupport::HandlerOf;
constexpr const auto& kSignals = testsupport::kEndingSignals;

bool Readable(const posix::SignalEndings& endings) {
    pollfd p{endings.ReadableOnSignal(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

using Endings = testsupport::HandledBefore;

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

INSTANTIATE_TEST_SUITE_P(Signals, Endings, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return testsupport::SignalName(info.param); });

}  // namespace
