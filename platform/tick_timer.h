#pragma once
// The game's timer over a tick source: the rules are here, the rhythm is the backend's.
// Enabling a running timer leaves it alone, so a second that has begun is not begun again;
// a new interval starts the count afresh, as on the classic platform.

#include <functional>
#include <memory>

#include "platform/controls.h"

namespace platform {

// What gives a timer its rhythm: a toolkit's timer for players, one driven by hand in tests.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;

    std::function<void()> Fired;
};

class TickTimer : public Timer {
public:
    explicit TickTimer(std::unique_ptr<TickSource> source);

    int Interval() const override { return interval_; }
    void SetInterval(int milliseconds) override;
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;

    TickSource& Source() { return *source_; }
    const TickSource& Source() const { return *source_; }
    // How many times the rhythm has begun: a restart begins its interval anew.
    int Starts() const { return starts_; }

private:
    void Apply();

    std::unique_ptr<TickSource> source_;
    int interval_ = 0;
    bool enabled_ = false;
    int starts_ = 0;
};

}  // namespace platform
