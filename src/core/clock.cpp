#include "core/clock.h"

#include <QThread>

namespace parlumo {

Clock& Clock::system() {
    static Clock clock;
    return clock;
}

bool Clock::sleep(std::chrono::milliseconds duration, const std::atomic<bool>& cancelled) {
    using namespace std::chrono;
    // Short slices, so a cancel is seen within one of them.
    constexpr milliseconds kSlice{50};
    const auto until = steady_clock::now() + duration;
    for (auto now = steady_clock::now(); now < until; now = steady_clock::now()) {
        if (cancelled)
            return false;
        const auto left = duration_cast<milliseconds>(until - now) + milliseconds(1);
        QThread::msleep(static_cast<unsigned long>(std::min(kSlice, left).count()));
    }
    return !cancelled;
}

void Clock::arm(ClockTimer& timer) {
    timer.systemTimer_.start(timer.interval_);
}

void Clock::disarm(ClockTimer& timer) {
    timer.systemTimer_.stop();
}

void Clock::fire(ClockTimer& timer) {
    if (!timer.active_)
        return;
    if (timer.singleShot_) {
        timer.active_ = false;
        timer.clock_.disarm(timer);
    }
    Q_EMIT timer.timeout();
}

ClockTimer::ClockTimer(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {
    connect(&systemTimer_, &QTimer::timeout, this, [this] { Clock::fire(*this); });
}

ClockTimer::~ClockTimer() {
    stop();
}

void ClockTimer::start() {
    active_ = true;
    clock_.arm(*this);
}

void ClockTimer::start(int milliseconds) {
    interval_ = milliseconds;
    start();
}

void ClockTimer::stop() {
    if (!active_)
        return;
    active_ = false;
    clock_.disarm(*this);
}

} // namespace parlumo
