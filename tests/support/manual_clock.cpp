/*
 * Keeps time in now_, which only advance() moves, through moveTo(). Worker threads in sleep()
 * count themselves in sleepers_ and poll every 5 ms. moveTo() blocks until each of them has seen
 * the new time, counted down in yetToLook_ under mutex_. Timers armed on the window's thread wait
 * in due_ with their due times, and advance() fires them in time order. now() is start_ plus now_.
 */
#include "tests/support/manual_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>

namespace parlumo::test {

using std::chrono::milliseconds;

void ManualClock::moveTo(milliseconds time) {
    std::unique_lock lock(mutex_);
    now_ = time;
    ++moves_;
    // Every thread asleep right now must look at this move before moveTo() returns, but it waits
    // no longer than 20 s.
    yetToLook_ = sleepers_;
    moved_.notify_all();
    looked_.wait_for(lock, std::chrono::seconds(20), [this] { return yetToLook_ == 0; });
}

void ManualClock::advance(milliseconds step) {
    // Example: at 0 with a repeating 100 ms timer due at 100, advance(250) fires it at 100 and
    // again at 200, then moves to 250, with the timer next due at 300.
    const milliseconds target = elapsed() + step;
    for (;;) {
        const auto next = std::min_element(
            due_.begin(), due_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        if (next == due_.end() || next->second > target)
            break;
        ClockTimer& timer = *next->first;
        moveTo(next->second);
        // A repeating timer waits again from its due time; its slot may stop or restart it.
        if (!timer.isSingleShot())
            next->second += milliseconds(std::max(1, timer.interval()));
        fire(timer);
    }
    moveTo(target);
}

bool ManualClock::waitForSleepers(int count) {
    const QDeadlineTimer deadline(20000);
    auto enough = [this, count] {
        std::lock_guard lock(mutex_);
        return sleepers_ >= count;
    };
    while (!enough() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return enough();
}

milliseconds ManualClock::elapsed() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::setStart(const QDateTime& start) {
    std::lock_guard lock(mutex_);
    // start_ is set back by the time already moved, so now() gives `start` at this moment and runs
    // on from it.
    start_ = start.addMSecs(-now_.count());
}

QDateTime ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return start_.addMSecs(now_.count());
}

bool ManualClock::sleep(milliseconds duration, const std::atomic<bool>& cancelled) {
    std::unique_lock lock(mutex_);
    const milliseconds until = now_ + duration;
    ++sleepers_;
    // The move count at the start of the sleep, so each sleeper counts itself off each move at
    // most once.
    quint64 seen = moves_;
    auto lookAtTheMove = [&] {
        if (seen == moves_)
            return;
        seen = moves_;
        if (--yetToLook_ == 0)
            looked_.notify_all();
    };
    // A cancel that comes without a wake() is seen within a few milliseconds.
    while (now_ < until && !cancelled) {
        moved_.wait_for(lock, milliseconds(5));
        // A sleeper that sleeps on counts itself off here. One whose sleep ended does so after
        // leaving sleepers_, so moveTo() returns only once ended sleeps have left the count.
        if (now_ < until)
            lookAtTheMove();
    }
    --sleepers_;
    lookAtTheMove();
    return !cancelled;
}

void ManualClock::wake() {
    { std::lock_guard lock(mutex_); }
    moved_.notify_all();
}

int ManualClock::sleepers() const {
    std::lock_guard lock(mutex_);
    return sleepers_;
}

void ManualClock::arm(ClockTimer& timer) {
    // The due time counts from the clock's present time, and arming a timer again replaces its
    // earlier due time.
    due_[&timer] = elapsed() + milliseconds(timer.interval());
}

void ManualClock::disarm(ClockTimer& timer) {
    due_.erase(&timer);
}

} // namespace parlumo::test
