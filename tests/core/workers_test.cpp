#include "core/workers.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace parlumo {
namespace {

// Tasks run off the calling thread on a bounded set of threads that are kept: three hundred tasks
// one after the other run on no more threads than the workers have, not on one thread each.
TEST(Workers, KeepTheirThreadsFromTaskToTask) {
    Workers workers(2);
    // A thread's first task finds its thread-local flag unset: one count per thread, however
    // the system reuses the addresses and identifiers of ended threads.
    std::atomic<int> threads{0};
    std::atomic<bool> onCaller{false};
    const QThread* caller = QThread::currentThread();
    for (int i = 0; i < 300; ++i) {
        workers
            .run([&] {
                thread_local bool counted = false;
                if (!counted) {
                    counted = true;
                    ++threads;
                }
                if (QThread::currentThread() == caller)
                    onCaller = true;
            })
            .wait();
    }
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, 2);
    EXPECT_FALSE(onCaller);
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

// Stopping asks every registered owner to end its work before it waits for the tasks; a request
// whose owner has gone is not asked.
TEST(Workers, StoppingAsksTheOwnersThenWaits) {
    Workers workers(2);
    std::atomic<bool> cancelled{false};
    const StopRequest request = workers.onStop([&] { cancelled = true; });
    bool goneAsked = false;
    {
        const StopRequest gone = workers.onStop([&] { goneAsked = true; });
    }
    workers.run([&] {
        while (!cancelled)
            QThread::msleep(1);
    });
    workers.stop();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(goneAsked);
}

} // namespace
} // namespace parlumo
