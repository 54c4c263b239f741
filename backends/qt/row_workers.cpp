#include "backends/qt/row_workers.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace qtui {

namespace {

constexpr int MostParts = 4;  // beyond this, memory, not the cores, sets the pace

// How long a thread stays awake for what it waits on before it sleeps.
constexpr auto AwakeFor = std::chrono::microseconds(100);
// How long one woken for work on its way waits awake for it: the caller gathers what to copy first.
constexpr auto AwakeForExpected = std::chrono::microseconds(500);

// Returns once `ready` holds or the time awake is over, yielding the core to anyone else meanwhile.
template <class Ready>
void StayAwakeUntil(const Ready& ready, std::chrono::microseconds awake = AwakeFor) {
    const auto until = std::chrono::steady_clock::now() + awake;
    while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

}  // namespace

bool PlainPaintForced() {
    const char* plain = std::getenv("VERMO_PLAIN_PAINT");
    return plain != nullptr && *plain != '\0' && std::strcmp(plain, "0") != 0;
}

RowWorkers& RowWorkers::Shared() {
    static RowWorkers workers;
    return workers;
}

int RowWorkers::Parts() {
    // The cores this process may run on, not all the machine's (taskset, a container's share).
    static const int parts = std::clamp(QThread::idealThreadCount(), 1, MostParts);
    return PlainPaintForced() ? 1 : parts;
}

RowWorkers::~RowWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void RowWorkers::Run(int parts, const std::function<void(int)>& work) {
    if (parts <= 1) {
        if (parts == 1) work(0);
        return;
    }
    std::unique_lock lock(mutex_);
    while (static_cast<int>(threads_.size()) < std::min(parts, Parts()) - 1) threads_.emplace_back([this] { Serve(); });
    work_ = &work;
    parts_ = parts;
    taken_ = finished_ = 0;
    ++round_;
    lock.unlock();
    wake_.notify_all();
    for (;;) {
        lock.lock();
        if (taken_ == parts_) break;
        const int part = taken_++;
        lock.unlock();
        work(part);
        lock.lock();
        ++finished_;
        lock.unlock();
    }
    lock.unlock();
    StayAwakeUntil([this, parts] { return finished_.load() == parts; });
    lock.lock();
    done_.wait(lock, [this] { return finished_ == parts_; });
    work_ = nullptr;
}

void RowWorkers::Expect() {
    {
        std::lock_guard lock(mutex_);
        if (threads_.empty()) return;
        ++expected_;
    }
    // One thread woken here wakes the others, so the caller pays for waking one.
    wake_.notify_one();
}

void RowWorkers::Serve() {
    unsigned served = 0, expected = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool coming = expected != expected_;
        expected = expected_;
        lock.unlock();
        StayAwakeUntil([&] { return round_.load() != served; }, coming ? AwakeForExpected : AwakeFor);
        lock.lock();
        wake_.wait(lock, [&] { return stopping_ || expected != expected_ || (round_ != served && taken_ < parts_); });
        if (stopping_) return;
        if (round_ == served || taken_ == parts_) {  // woken for work still on its way
            if (expected != expected_) {
                lock.unlock();
                wake_.notify_all();
                lock.lock();
            }
            continue;
        }
        served = round_;
        while (taken_ < parts_) {
            const int part = taken_++;
            const std::function<void(int)>& work = *work_;
            lock.unlock();
            work(part);
            lock.lock();
            if (++finished_ == parts_) done_.notify_one();
        }
    }
}

}  // namespace qtui
