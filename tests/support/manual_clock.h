#pragma once

#include "core/clock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace parlumo::test {

// A clock that stands still until the test moves it: no pause, poll or count-down of the program
// passes by itself, and none needs a real sleep to pass.
class ManualClock final : public Clock {
public:
    // Moves time forward by `step`. Each timer due on the way fires in turn, with the clock at its
    // time (a repeating one again at each interval). Every sleeping thread has looked at the new
    // time when it returns: the sleeps that ended have returned, the others sleep on.
    void advance(std::chrono::milliseconds step);
    // Runs the event loop until `count` worker threads sleep on this clock; false after 20 s.
    bool waitForSleepers(int count = 1);
    int sleepers() const;
    std::chrono::milliseconds elapsed() const;
    // The local time is `start` plus the time moved since (the system's time at construction when
    // not set).
    void setStart(const QDateTime& start);
    QDateTime now() const override;

    bool sleep(std::chrono::milliseconds duration, const std::atomic<bool>& cancelled) override;
    void wake() override;

protected:
    void arm(ClockTimer& timer) override;
    void disarm(ClockTimer& timer) override;

private:
    void moveTo(std::chrono::milliseconds time);

    mutable std::mutex mutex_;
    std::condition_variable moved_;
    std::condition_variable looked_;
    std::chrono::milliseconds now_{0};
    QDateTime start_ = QDateTime::currentDateTime();
    int sleepers_ = 0;
    quint64 moves_ = 0;
    int yetToLook_ = 0;                                    // sleepers that have not seen the last move
    std::map<ClockTimer*, std::chrono::milliseconds> due_; // the window's thread alone
};

} // namespace parlumo::test
