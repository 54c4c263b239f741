#pragma once
// The ending signals as the tests of their handling see them: the three signals, the handling a
// signal has now, and a fixture that gives each one a harmless handling of its own first (not
// "ignored", so the code under test takes it over) that counts what reaches it.

#include <signal.h>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

inline constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

using SignalHandler = void (*)(int);

inline SignalHandler HandlerOf(int signo) {
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

inline std::string SignalName(int signo) {
    return signo == SIGTERM ? "SIGTERM" : signo == SIGINT ? "SIGINT" : signo == SIGHUP ? "SIGHUP" : "other";
}

// Parameterised by the signal under test; the handling from before is Before, and `before`
// counts the signals it took.
class HandledBefore : public ::testing::TestWithParam<int> {
protected:
    HandledBefore() {
        before = 0;
        for (const int s : kEndingSignals) signal(s, Before);
    }
    ~HandledBefore() override {
        for (const int s : kEndingSignals) signal(s, SIG_DFL);
    }
    static void Before(int) { before = before + 1; }
    static inline volatile sig_atomic_t before = 0;
};

}  // namespace testsupport
