#pragma once
// The game's timer on Qt: the shared rules over a QTimer's ticks.

#include <QTimer>
#include <memory>

#include "platform/tick_timer.h"

namespace qtui {

class QTimerTickSource final : public platform::TickSource {
public:
    QTimerTickSource();
    void Start(int milliseconds) override { timer_.start(milliseconds); }
    void Stop() override { timer_.stop(); }
    bool Active() const override { return timer_.isActive(); }
    QTimer& Timer() { return timer_; }

private:
    QTimer timer_;
};

class QtTimer final : public platform::TickTimer {
public:
    explicit QtTimer(std::unique_ptr<platform::TickSource> source = std::make_unique<QTimerTickSource>())
        : TickTimer(std::move(source)) {}
};

}  // namespace qtui
