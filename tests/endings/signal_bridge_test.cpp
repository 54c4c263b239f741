// The bridge from the system's endings to the game: a signal becomes one call on the event
// loop, whenever it comes, and the signals' own handling comes back once the ending began.

#include <signal.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "backends/qt/signal_bridge.h"

namespace {

// The handling a signal has now.
void (*HandlerOf(int signo))(int) {
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

// Each test starts with the three signals ignored, so a signal the bridge lets through is harmless.
class Bridge : public ::testing::TestWithParam<int> {
protected:
    Bridge() {
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_IGN);
    }
    ~Bridge() override {
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
    }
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
    EXPECT_EQ(HandlerOf(GetParam()), SIG_IGN) << "a second signal gets the handling from before the bridge";
}

TEST_P(Bridge, ASignalBeforeTheGameIsReadyEndsItOnceReady) {
    qtui::SignalBridge bridge;
    raise(GetParam());
    QCoreApplication::processEvents();
    bridge.SetEnding([this] { ++endings; });
    EXPECT_EQ(endings, 1);
}

TEST_P(Bridge, GivesTheSignalsBackWhenGone) {
    {
        qtui::SignalBridge bridge;
        EXPECT_NE(HandlerOf(GetParam()), SIG_IGN);
    }
    EXPECT_EQ(HandlerOf(GetParam()), SIG_IGN);
}

INSTANTIATE_TEST_SUITE_P(Signals, Bridge, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
});

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
