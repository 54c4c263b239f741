/*
 * Passes the timeouts of a precise QTimer to Fired when set.
 */
#include "backends/qt/qt_timer.h"

namespace qtui {

QTimerTickSource::QTimerTickSource() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (Fired) Fired();
    });
}

}  // namespace qtui
