#pragma once
// The POSIX half of the program's endings: SIGTERM, SIGINT and SIGHUP caught through a self-pipe,
// so a backend's event loop can watch one descriptor and end the game on its own thread, and a
// hook that runs a save when the process exits past that loop.

#include <functional>

namespace posix {

class SignalEndings {
public:
    // Takes over the three signals from here on, all but those ignored when it starts (a game
    // started with nohup stays deaf to SIGHUP); one at a time. Without a pipe it takes none.
    SignalEndings();
    // Gives the signals back their previous handling and closes the pipe.
    ~SignalEndings();
    SignalEndings(const SignalEndings&) = delete;
    SignalEndings& operator=(const SignalEndings&) = delete;

    // The descriptor that turns readable when a signal came; -1 without a pipe.
    int ReadableOnSignal() const;
    // Empties the pipe, so the descriptor waits for the next signal.
    void Drain();
    // Gives the signals back their previous handling now; once only.
    void Restore();

    // Runs `save` if the process exits while this object lives, for the endings that leave past
    // the event loop (a toolkit that exits at once when its display goes away).
    void SetSaveAtExit(std::function<void()> save);
    // Runs that save now, once, for an ending that will leave past every exit hook (_exit); a
    // second ending waits until the first one's save is on the disk.
    static void SaveBeforeLeaving();

private:
    bool installed_ = false;
};

}  // namespace posix
