#include "app/stall_watch.h"

#include "data/logging.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

namespace parlumo {

namespace {

constexpr int kTickMs = 10;
constexpr int kStallMs = 100;

// A tick every 10 ms; a tick that comes late by more than the bound was held up by the thread.
class StallWatch : public QObject {
public:
    explicit StallWatch(QObject* owner) : QObject(owner) {
        connect(&tick_, &QTimer::timeout, this, [this] {
            const qint64 gap = sinceLast_.restart() - kTickMs;
            longest_ = std::max(longest_, gap);
            if (gap > kStallMs)
                qCDebug(stallLog, "the window's thread was away %lld ms", static_cast<long long>(gap));
        });
        tick_.setTimerType(Qt::PreciseTimer);
        sinceLast_.start();
        tick_.start(kTickMs);
    }
    ~StallWatch() override {
        qCDebug(stallLog, "longest time away: %lld ms", static_cast<long long>(longest_));
    }

private:
    QTimer tick_;
    QElapsedTimer sinceLast_;
    qint64 longest_ = 0;
};

} // namespace

void watchStallsIfAsked(QObject* owner) {
    if (stallLog().isDebugEnabled())
        new StallWatch(owner);
}

} // namespace parlumo
