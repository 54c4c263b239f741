#pragma once
// A few threads kept for copying large images: a whole field that opens at once is tens of
// megabytes, more than one core writes within a frame. Work is split into parts, each a
// range of rows of its own, and the caller takes parts too.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qtui {

// With VERMO_PLAIN_PAINT set to anything but 0, the surfaces paint the plain way: no copy into
// the window's own image, no rows shared out among threads. It tells a fault of the fast path
// from one of the game's, and lets the tests compare the two.
bool PlainPaintForced();

class RowWorkers {
public:
    RowWorkers() = default;
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;
    ~RowWorkers();

    // The process's one pool, which every surface shares. Work is run on it from one thread,
    // the GUI's.
    static RowWorkers& Shared();
    // How many parts are worth making: the cores, up to a few; one when the plain path is forced.
    static int Parts();
    // Runs work(0) ... work(parts - 1), at once where there are threads for it, and returns
    // when all have run. One part runs on the calling thread, with no thread started for it.
    void Run(int parts, const std::function<void(int)>& work);
    // Work for the threads is on its way: they wake now and wait awake for it a while, so that
    // their waking hides under what the caller does first.
    void Expect();

private:
    void Serve();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* work_ = nullptr;
    int parts_ = 0, taken_ = 0;
    // Changed under the mutex; read without it too, by a thread that waits a little awake
    // before it sleeps: a large change comes as a dozen rounds a few microseconds apart, and
    // a sleeping thread takes longer than that to wake.
    std::atomic<int> finished_ = 0;
    std::atomic<unsigned> round_ = 0;  // a new round of work, so a worker never takes a part twice
    unsigned expected_ = 0;  // rounds announced by Expect, changed under the mutex
    bool stopping_ = false;
};

}  // namespace qtui
