#include "backends/qt/qt_timer.h"

#include "backends/qt/qt_units.h"

namespace qtui {

QTimerTickSource::QTimerTickSource() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (Fired) Fired();
    });
}

QtTimer::QtTimer(std::unique_ptr<TickSource> source) : source_(std::move(source)) {
    source_->Fired = [this] {
        if (enabled_ && Tick && !ProgramEnded()) Tick();
    };
}

void QtTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    // A new interval starts the count afresh, as on the classic platform.
    if (source_->Active()) source_->Stop();
    Apply();
}

void QtTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Apply();
}

void QtTimer::Apply() {
    const bool run = enabled_ && interval_ > 0;
    if (run && !source_->Active()) source_->Start(interval_);
    if (!run && source_->Active()) source_->Stop();
}

}  // namespace qtui
