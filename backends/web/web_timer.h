#pragma once
// The game's timer on the page's timers. Enabling a running timer leaves it alone, so a
// second that has begun is not begun again.

#include "backends/web/web_page.h"
#include "backends/web/web_units.h"
#include "platform/controls.h"

namespace webui {

class WebTimer final : public platform::Timer, public Receiver {
public:
    ~WebTimer() override { vermo_timer_stop(Id()); }

    int Interval() const override { return interval_; }
    void SetInterval(int milliseconds) override {
        if (milliseconds == interval_) return;
        interval_ = milliseconds;
        // A new interval starts the count afresh, as on the classic platform.
        Stop();
        Apply();
    }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        Apply();
    }
    void OnTick() override {
        if (enabled_) Fire(Tick);
    }

private:
    void Apply() {
        const bool run = enabled_ && interval_ > 0;
        if (run && !running_) vermo_timer_start(Id(), interval_);
        if (run) running_ = true; else Stop();
    }
    void Stop() {
        if (running_) vermo_timer_stop(Id());
        running_ = false;
    }

    int interval_ = 0;
    bool enabled_ = false;
    bool running_ = false;
};

}  // namespace webui
