#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace parlumo {

// The times a thread stays away from its event loop: a precise timer due every `tick` marks the
// loop's turns, and a mark that comes later than that was held up by the thread for the
// difference. Each such time goes to `away` (in ms); the longest since the watch began, or since
// restart(), is kept.
class AwayWatch : public QObject {
public:
    explicit AwayWatch(std::chrono::milliseconds tick,
                       std::function<void(double ms)> away = {},
                       QObject* parent = nullptr);

    double longestMs() const { return longestMs_; }
    // Forgets the times so far: the next one counts from now.
    void restart();

private:
    const double tickMs_;
    const std::function<void(double)> away_;
    QTimer marks_;
    QElapsedTimer sinceMark_;
    double longestMs_ = 0;
};

// Opt-in watch of the window's thread, for walks through the program at large sizes: with the
// log category "parlumo.stall" turned on (QT_LOGGING_RULES="parlumo.stall.debug=true"), every
// time the thread stays away from its event loop for more than 100 ms is logged with its length,
// and the longest when `owner` goes. Without it, nothing.
void watchStallsIfAsked(QObject* owner);

} // namespace parlumo
