/*
 * Provides wall time, cancellable sleeps and timer arming through one Clock, shared by default
 * through system(). A ClockTimer asks its Clock to arm or disarm it. Its firings arrive through
 * Clock::fire, which drops stopped timers and ends single-shot ones before `timeout` is emitted.
 */
#include "core/clock.h"

#include <algorithm>

namespace parlumo {

Clock& Clock::system() {
    static Clock clock;
    return clock;
}

QDateTime Clock::now() const {
    return QDateTime::currentDateTime();
}

bool Clock::sleep(std::chrono::milliseconds duration, const std::atomic<bool>& cancelled) {
    using namespace std::chrono;
    // A cancel is seen at once when its setter wakes the clock, else within a slice.
    constexpr milliseconds kSlice{50};
    const auto until = steady_clock::now() + duration;
    std::unique_lock lock(mutex_);
    // Each wait lasts at most one 50 ms slice. For example, a 120 ms sleep wakes at 50, 100 and
    // 120 ms, checking `cancelled` each time.
    for (auto now = steady_clock::now(); now < until && !cancelled; now = steady_clock::now())
        woken_.wait_until(lock, std::min(until, now + kSlice));
    return !cancelled;
}

void Clock::wake() {
    { std::lock_guard lock(mutex_); }
    woken_.notify_all();
}

void Clock::arm(ClockTimer& timer) {
    timer.systemTimer_.start(timer.interval_);
}

void Clock::disarm(ClockTimer& timer) {
    timer.systemTimer_.stop();
}

void Clock::fire(ClockTimer& timer) {
    // A timeout already queued when stop() ran is dropped here.
    if (!timer.active_)
        return;
    // A single-shot timer is marked inactive before `timeout`, so a slot that calls start() again
    // arms it anew.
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
