#pragma once
// The system's ways of ending a program, SIGTERM, SIGINT and SIGHUP and the end of the desktop
// session, turned into one call on the user-interface thread, so the game can end as it does
// when its window is closed and keep the best times of the run. The signals themselves are
// posix::SignalEndings; this is Qt's side: the pipe watched by the event loop, and the session.

#include <QObject>
#include <functional>

#include "backends/posix/signal_endings.h"

class QSocketNotifier;

namespace qtui {

class SignalBridge final : public QObject {
public:
    // Takes over the three signals from here on, all but those ignored when it starts (a
    // game started with nohup stays deaf to SIGHUP); one bridge at a time.
    explicit SignalBridge(QObject* parent = nullptr);
    // Gives the signals back their previous handling.
    ~SignalBridge() override;
    SignalBridge(const SignalBridge&) = delete;
    SignalBridge& operator=(const SignalBridge&) = delete;

    // Runs at most once, on the first ending asked for; one asked before it is set runs now.
    // Signals that come while it runs are absorbed; once it has returned they get their
    // previous handling back.
    void SetEnding(std::function<void()> ending);

    // Runs `save` if the process exits while the bridge lives, for the endings that leave
    // past the event loop: Qt exits at once when the display's connection is lost (the X
    // server's through exit, the compositor's through _exit after its last warning).
    void SetSaveAtExit(std::function<void()> save);

private:
    void OnPipeReadable();
    void Request();

    posix::SignalEndings signals_;
    std::function<void()> ending_;
    QSocketNotifier* notifier_ = nullptr;  // owned by this object
    bool requested_ = false;
    bool done_ = false;
};

}  // namespace qtui
