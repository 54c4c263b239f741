#pragma once
// The game's timer over a tick source. Enabling a running timer leaves it alone, so a
// second that has begun is not begun again.

#include <QTimer>
#include <functional>
#include <memory>

#include "platform/controls.h"

namespace qtui {

// What gives a timer its rhythm: a QTimer for players, one driven by hand in tests.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;

    std::function<void()> Fired;
};

class QTimerTickSource final : public TickSource {
public:
    QTimerTickSource();
    void Start(int milliseconds) override { timer_.start(milliseconds); }
    void Stop() override { timer_.stop(); }
    bool Active() const override { return timer_.isActive(); }
    QTimer& Timer() { return timer_; }

private:
    QTimer timer_;
};

class QtTimer final : public platform::Timer {
public:
    explicit QtTimer(std::unique_ptr<TickSource> source = std::make_unique<QTimerTickSource>());

    int Interval() const override { return interval_; }
    void SetInterval(int milliseconds) override;
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;

    TickSource& Source() { return *source_; }

private:
    void Apply();

    std::unique_ptr<TickSource> source_;
    int interval_ = 0;
    bool enabled_ = false;
};

}  // namespace qtui
