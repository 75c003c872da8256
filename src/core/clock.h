#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace parlumo {

class ClockTimer;

// The time that the program's pauses, polls and count-downs wait on: the pause after each SMS
// batch, the delays before the news and the update check, the replies and progress polls, the
// call count-down and the phrase menu's wait for a double click; and the local time of day that
// a record kept for later is stamped with and the check before sending counts back from. The program runs on the
// system's steady clock (Clock::system()); a test hands in a clock of its own and moves it
// forward instead of sleeping.
class Clock {
public:
    Clock() = default;
    virtual ~Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // The system's clock, shared by everything that is given no other.
    static Clock& system();

    // The local date and time, which records are stamped with and recent sends are judged by.
    virtual QDateTime now() const;

    // Waits on a worker thread for `duration`, waking early once `cancelled` turns true.
    // True when the whole duration passed.
    virtual bool sleep(std::chrono::milliseconds duration, const std::atomic<bool>& cancelled);
    // Has every sleep look at its cancel flag now; whoever sets one calls it, so that a stop does
    // not wait for the end of a slice.
    virtual void wake();

protected:
    friend class ClockTimer;
    // Starts the timer's wait for its interval from now, or stops it.
    virtual void arm(ClockTimer& timer);
    virtual void disarm(ClockTimer& timer);
    // Ends the timer's wait: it goes on waiting unless single-shot, and announces the timeout.
    static void fire(ClockTimer& timer);

private:
    std::mutex mutex_;
    std::condition_variable woken_;
};

// A timer of the window's thread on a clock, used as a QTimer: it repeats unless single-shot.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    ClockTimer(Clock& clock, QObject* parent);
    ~ClockTimer() override;

    void setInterval(int milliseconds) { interval_ = milliseconds; }
    int interval() const { return interval_; }
    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }
    bool isActive() const { return active_; }
    // Starts, or starts again, a wait of one interval.
    void start();
    void start(int milliseconds);
    void stop();

Q_SIGNALS:
    void timeout();

private:
    friend class Clock;

    Clock& clock_;
    int interval_ = 0;
    bool singleShot_ = false;
    bool active_ = false;
    QTimer systemTimer_; // what the system's clock waits with
};

} // namespace parlumo
