#include "core/workers.h"

#include <QMutex>
#include <QSet>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace parlumo {
namespace {

// Tasks run off the calling thread on threads that are kept: a hundred tasks one after the other
// need one thread, not a hundred.
TEST(Workers, KeepTheirThreadsFromTaskToTask) {
    Workers workers(4);
    QSet<QThread*> threads;
    QMutex guard;
    for (int i = 0; i < 100; ++i) {
        workers
            .run([&] {
                const QMutexLocker lock(&guard);
                threads.insert(QThread::currentThread());
            })
            .wait();
    }
    EXPECT_EQ(threads.size(), 1);
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
}

// A task's handle tells whether it runs and waits for its end; a task that raises still ends;
// stop() waits for every task.
TEST(Workers, TasksAreWaitedForAndEndEvenWhenTheyRaise) {
    Workers workers(2);
    std::atomic<bool> release{false};
    std::atomic<int> done{0};
    const WorkerTask held = workers.run([&] {
        while (!release)
            QThread::msleep(1);
        ++done;
    });
    const WorkerTask raising = workers.run([] { throw std::runtime_error("broken"); });
    raising.wait();
    EXPECT_FALSE(raising.running());
    EXPECT_TRUE(held.running());
    release = true;
    held.wait();
    EXPECT_FALSE(held.running());
    EXPECT_EQ(done, 1);
    for (int i = 0; i < 10; ++i)
        workers.run([&] { ++done; });
    workers.stop();
    EXPECT_EQ(done, 11);
    EXPECT_FALSE(WorkerTask().running());
    WorkerTask().wait();
}

} // namespace
} // namespace parlumo
