// The bridge from the system's endings to the game: a signal becomes one call on the event
// loop, whenever it comes; signals during that call are absorbed; and the signals' own handling
// comes back once it is over. What the signals do underneath is tested with the POSIX services.

#include <signal.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "backends/qt/signal_bridge.h"
#include "tests/support/signal_handling.h"

namespace {

using testsupport::HandlerOf;
using testsupport::kEndingSignals;
constexpr const auto& kSignals = kEndingSignals;

class Bridge : public testsupport::HandledBefore {
protected:
    int endings = 0;
};

TEST_P(Bridge, ASignalEndsTheGameOnceOnTheEventLoop) {
    qtui::SignalBridge bridge;
    bridge.SetEnding([this] { ++endings; });
    raise(GetParam());
    EXPECT_EQ(endings, 0) << "the ending must not run inside the signal handler";
    QCoreApplication::processEvents();
    EXPECT_EQ(endings, 1);
    raise(GetParam());
    QCoreApplication::processEvents();
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(HandlerOf(GetParam()), Before) << "a signal after the ending gets the handling from before the bridge";
    EXPECT_EQ(before, 1);
}

// A desktop session ending sends its signals in a burst; the save must not be cut short.
TEST_P(Bridge, SignalsDuringTheEndingAreAbsorbed) {
    qtui::SignalBridge bridge;
    bridge.SetEnding([this] {
        ++endings;
        for (const int s : kSignals) {
            raise(s);
            raise(s);
        }
        EXPECT_EQ(before, 0) << "a signal reached the old handling before the ending was over";
    });
    raise(GetParam());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(HandlerOf(GetParam()), Before);
}

TEST_P(Bridge, ASignalBeforeTheGameIsReadyEndsItOnceReady) {
    qtui::SignalBridge bridge;
    raise(GetParam());
    QCoreApplication::processEvents();
    bridge.SetEnding([this] { ++endings; });
    EXPECT_EQ(endings, 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, Bridge, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return testsupport::SignalName(info.param); });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
