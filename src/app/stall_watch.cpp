/*
 * Measures how late a precise 10 ms timer fires on its thread. Through StallWatch, it logs delays
 * over 100 ms to the stall category. Each timeout computes the delay since the previous mark,
 * keeps the longest and passes it to the callback.
 */
#include "app/stall_watch.h"

#include "database/logging.h"

#include <QLoggingCategory>
#include <algorithm>

namespace parlumo {

namespace {

constexpr std::chrono::milliseconds kTick{10};
constexpr double kStallMs = 100;

class StallWatch : public AwayWatch {
public:
    explicit StallWatch(QObject* owner)
        : AwayWatch(
              kTick,
              [](double ms) {
                  if (ms > kStallMs)
                      qCDebug(stallLog, "the window's thread was away %.0f ms", ms);
              },
              owner) {}
    ~StallWatch() override { qCDebug(stallLog, "longest time away: %.0f ms", longestMs()); }
};

} // namespace

AwayWatch::AwayWatch(std::chrono::milliseconds tick, std::function<void(double)> away, QObject* parent)
    : QObject(parent), tickMs_(static_cast<double>(tick.count())), away_(std::move(away)) {
    connect(&marks_, &QTimer::timeout, this, [this] {
        // Elapsed time minus the tick: a mark 135 ms after the last gives 125 ms away, which
        // StallWatch logs; an early mark gives a negative value, which never raises the longest.
        const double ms = static_cast<double>(sinceMark_.nsecsElapsed()) / 1e6 - tickMs_;
        sinceMark_.restart();
        longestMs_ = std::max(longestMs_, ms);
        if (away_)
            away_(ms);
    });
    marks_.setTimerType(Qt::PreciseTimer);
    sinceMark_.start();
    marks_.start(tick);
}

void AwayWatch::restart() {
    sinceMark_.restart();
    longestMs_ = 0;
}

void watchStallsIfAsked(QObject* owner) {
    // Made only when the category's debug output is on; the owner deletes it, and its destructor
    // then logs the longest delay.
    if (stallLog().isDebugEnabled())
        new StallWatch(owner);
}

} // namespace parlumo
