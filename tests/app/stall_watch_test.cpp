/*
 * Tests two watches on the thread that runs the event loop. AwayWatch ticks at a set period, hands
 * each time it was kept away to a callback and keeps the longest. watchStallsIfAsked writes to the
 * parlumo.stall category only when that category's debug output is on. A message handler collects
 * that category's messages in a global list. Each absence is made by blocking the thread with
 * msleep and then running events, so the next tick can measure the gap.
 */
#include "app/stall_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

// Filled by keep while it is installed; the test clears it first.
QStringList logged;

void keep(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "parlumo.stall")
        logged << message;
}

// Runs the event loop for at least ms of wall time, each pass waiting up to 5 ms for events.
void runEvents(int ms) {
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Holds the thread away from its event loop for `ms`, then lets the watch's tick come.
void holdThread(int ms) {
    QThread::msleep(ms);
    runEvents(40);
}

TEST(AwayWatch, HandsOverEachTimeAwayAndKeepsTheLongestUntilRestarted) {
    QList<double> times;
    AwayWatch watch(std::chrono::milliseconds(10), [&times](double ms) { times << ms; });
    runEvents(40);
    holdThread(250);
    ASSERT_FALSE(times.isEmpty());
    // 250 ms of sleep, less 20 ms of slack for timer granularity.
    EXPECT_GE(watch.longestMs(), 230);
    EXPECT_EQ(watch.longestMs(), *std::max_element(times.cbegin(), times.cend()));
    watch.restart();
    EXPECT_EQ(watch.longestMs(), 0);
    runEvents(40);
    EXPECT_LT(watch.longestMs(), 230);
}

TEST(StallWatch, LogsTheThreadsAbsencesOverTheBoundOnlyWhenAsked) {
    const QtMessageHandler previous = qInstallMessageHandler(keep);
    logged.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("parlumo.stall.debug=false"));
    {
        // The scope ends the watch with its owner before the output is checked.
        QObject owner;
        watchStallsIfAsked(&owner);
        runEvents(40);
        holdThread(250);
    }
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("parlumo.stall.debug=true"));
    {
        QObject owner;
        watchStallsIfAsked(&owner);
        runEvents(40);
        holdThread(40);
        // The 40 ms hold must stay under the logging bound: the expected log has one line for the
        // 250 ms absence and one for the longest time away.
        holdThread(250);
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
    static const QRegularExpression away(QStringLiteral("^the window's thread was away (\\d+) ms$"));
    const QRegularExpressionMatch stall = away.match(logged[0]);
    ASSERT_TRUE(stall.hasMatch()) << logged[0].toStdString();
    EXPECT_GE(stall.captured(1).toInt(), 230);
    EXPECT_TRUE(logged[1].startsWith(QStringLiteral("longest time away: "))) << logged[1].toStdString();
}

} // namespace
} // namespace parlumo
