#pragma once
// The game's timer on the page: the shared rules over the page's interval timers.

#include <memory>

#include "backends/web/web_page.h"
#include "backends/web/web_units.h"
#include "platform/tick_timer.h"

namespace webui {

class WebTickSource final : public platform::TickSource, public Receiver {
public:
    ~WebTickSource() override { Stop(); }
    void Start(int milliseconds) override {
        vermo_timer_start(Id(), milliseconds);
        active_ = true;
    }
    void Stop() override {
        if (active_) vermo_timer_stop(Id());
        active_ = false;
    }
    bool Active() const override { return active_; }
    void OnTick() override {
        if (Fired) Fired();
    }

private:
    bool active_ = false;
};

class WebTimer final : public platform::TickTimer {
public:
    WebTimer() : TickTimer(std::make_unique<WebTickSource>()) {}
};

}  // namespace webui
