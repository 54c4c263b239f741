/*
 * Both setters end in Apply(), which starts or stops the source only when its state differs from
 * what the enabled flag and interval ask for.
 */
#include "platform/tick_timer.h"

#include "platform/events.h"

namespace platform {

TickTimer::TickTimer(std::unique_ptr<TickSource> source) : source_(std::move(source)) {
    source_->Fired = [this] {
        if (enabled_) Fire(Tick);
    };
}

void TickTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    // Stopped first: Apply() leaves a running source alone, which would keep the old interval.
    if (source_->Active()) source_->Stop();
    Apply();
}

void TickTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Apply();
}

void TickTimer::Apply() {
    const bool run = enabled_ && interval_ > 0;
    if (run && !source_->Active()) {
        source_->Start(interval_);
        ++starts_;
    }
    if (!run && source_->Active()) source_->Stop();
}

}  // namespace platform
