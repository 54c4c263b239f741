#pragma once
// A bound of a test's own on steps that could hang (a read that never reaches the end of a file,
// a write that never gives up on a full disk): past it the test program ends at once, saying
// which step hung, instead of waiting for the runner's timeout. A step that ends in time costs
// nothing: the watch wakes only to be told it is over.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace testsupport {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// The browser build has no threads to watch with: there the runner's timeout stays the bound.
class TimeBound {
public:
    explicit TimeBound(std::string, std::chrono::seconds = std::chrono::seconds{}) {}
};
#else
class TimeBound {
public:
    // Far above what any of these steps takes, far below the runner's timeout.
    static constexpr std::chrono::seconds kDefault{10};

    explicit TimeBound(std::string step, std::chrono::seconds limit = kDefault)
        : step_(std::move(step)), watch_([this, limit] { Watch(limit); }) {}
    ~TimeBound() {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        ended_.notify_one();
        watch_.join();
    }
    TimeBound(const TimeBound&) = delete;
    TimeBound& operator=(const TimeBound&) = delete;

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, limit, [this] { return over_; })) return;
        std::fprintf(stderr, "%s: still running after %lld s, taken as hung\n", step_.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    std::string step_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread watch_;  // last: it reads everything above
};
#endif

}  // namespace testsupport
