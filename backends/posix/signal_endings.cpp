#include "backends/posix/signal_endings.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace posix {

namespace {

constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGINT, SIGHUP};

// The self-pipe: a signal handler may only write a byte; the event loop reads it.
int pipeRead = -1;
int pipeWrite = -1;
std::array<struct sigaction, kEndingSignals.size()> previous{};
std::array<bool, kEndingSignals.size()> caught{};

// What the exit hook runs; empty once it ran or the endings are gone. The lock makes a second
// ending wait until the first one's save is on the disk.
std::function<void()> saveAtExit;
std::mutex saveLock;

void SaveAtExit() {
    const std::lock_guard locked(saveLock);
    const std::function<void()> save = std::move(saveAtExit);
    saveAtExit = nullptr;
    if (save) save();
}

void OnSignal(int signo) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    // A full pipe already holds a request, so a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = saved;
}

}  // namespace

SignalEndings::SignalEndings() {
    assert(pipeRead < 0 && "one at a time");
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;  // the defaults stay
    pipeRead = fds[0];
    pipeWrite = fds[1];

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t k = 0; k < kEndingSignals.size(); ++k) {
        sigaction(kEndingSignals[k], nullptr, &previous[k]);
        caught[k] = previous[k].sa_handler != SIG_IGN;
        if (caught[k]) sigaction(kEndingSignals[k], &action, nullptr);
    }
    installed_ = true;
}

SignalEndings::~SignalEndings() {
    {
        const std::lock_guard locked(saveLock);
        saveAtExit = nullptr;
    }
    if (pipeRead < 0) return;
    Restore();
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

int SignalEndings::ReadableOnSignal() const { return pipeRead; }

void SignalEndings::Drain() {
    std::array<unsigned char, 64> bytes{};
    while (::read(pipeRead, bytes.data(), bytes.size()) > 0) {
    }
}

void SignalEndings::Restore() {
    if (!installed_) return;
    installed_ = false;
    for (std::size_t k = 0; k < kEndingSignals.size(); ++k)
        if (caught[k]) sigaction(kEndingSignals[k], &previous[k], nullptr);
}

void SignalEndings::SetSaveAtExit(std::function<void()> save) {
    static const bool hooked = std::atexit(SaveAtExit) == 0;
    if (!hooked) return;
    const std::lock_guard locked(saveLock);
    saveAtExit = std::move(save);
}

void SignalEndings::SaveBeforeLeaving() { SaveAtExit(); }

}  // namespace posix
