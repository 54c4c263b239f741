#include "backends/qt/signal_bridge.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMutex>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdlib>

namespace qtui {

namespace {

constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGINT, SIGHUP};

// The self-pipe: a signal handler may only write a byte; the event loop reads it.
int pipeRead = -1;
int pipeWrite = -1;
std::array<struct sigaction, kEndingSignals.size()> previous{};
std::array<bool, kEndingSignals.size()> caught{};

// What the exit hook runs; empty once it ran or the bridge is gone. The lock makes a second
// ending wait until the first one's save is on the disk.
std::function<void()> saveAtExit;
QMutex saveLock;
QtMessageHandler previousMessages = nullptr;

void SaveAtExit() {
    const QMutexLocker locked(&saveLock);
    const std::function<void()> save = std::move(saveAtExit);
    saveAtExit = nullptr;
    if (save) save();
}

// Qt's Wayland platform leaves through _exit when the compositor goes away or drops the
// connection, past every exit hook: the warning it prints just before is the last call we get.
// A fatal message ends the program the same way.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg || message.startsWith(QLatin1String("The Wayland connection"))) SaveAtExit();
    if (previousMessages) previousMessages(type, context, message);
}

void OnSignal(int signo) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    // A full pipe already holds a request, so a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = saved;
}

}  // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    assert(pipeRead < 0 && "one bridge at a time");
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;  // no bridge: the defaults stay
    pipeRead = fds[0];
    pipeWrite = fds[1];

    notifier_ = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { OnPipeReadable(); });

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

    // Logging out asks every program to save its work before the session ends.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Request(); });
    }
}

SignalBridge::~SignalBridge() {
    {
        const QMutexLocker locked(&saveLock);
        saveAtExit = nullptr;
    }
    if (previousMessages) {
        qInstallMessageHandler(previousMessages);
        previousMessages = nullptr;
    }
    if (pipeRead < 0) return;
    RestoreSignals();
    delete notifier_;  // before its descriptor closes
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

void SignalBridge::SetEnding(std::function<void()> ending) {
    ending_ = std::move(ending);
    if (requested_) Request();
}

void SignalBridge::SetSaveAtExit(std::function<void()> save) {
    static const bool hooked = std::atexit(SaveAtExit) == 0;
    if (!hooked) return;
    {
        const QMutexLocker locked(&saveLock);
        saveAtExit = std::move(save);
    }
    if (!previousMessages) previousMessages = qInstallMessageHandler(OnMessage);
}

void SignalBridge::OnPipeReadable() {
    std::array<unsigned char, 64> bytes{};
    while (::read(pipeRead, bytes.data(), bytes.size()) > 0) {
    }
    Request();
}

void SignalBridge::RestoreSignals() {
    if (!installed_) return;
    installed_ = false;
    for (std::size_t k = 0; k < kEndingSignals.size(); ++k)
        if (caught[k]) sigaction(kEndingSignals[k], &previous[k], nullptr);
}

void SignalBridge::Request() {
    requested_ = true;
    if (done_ || !ending_) return;
    done_ = true;
    // A burst of signals must not cut the save short; once the times are written, a further
    // signal may stop the program the system's way, should the rest of the ending hang.
    ending_();
    RestoreSignals();
}

}  // namespace qtui
