#include "core/workers.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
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

// A work's result reaches `then` on the calling thread; once the context is gone, whether while the
// work runs or with the result on its way, `then` does not run.
TEST(Workers, ACallsThenRunsOnlyWhileItsContextIsThere) {
    Workers workers(2);
    const QThread* caller = QThread::currentThread();
    for (const bool goneWhileWorking : {false, true}) {
        SCOPED_TRACE(goneWhileWorking ? "gone while the work runs" : "gone with the result on its way");
        auto context = std::make_unique<QObject>();
        std::atomic<bool> release{false};
        int answered = 0;
        const WorkerTask task = workers.call(
            context.get(),
            [&] {
                while (!release)
                    QThread::msleep(1);
                return 41;
            },
            [&](int result) { answered = result + 1; });
        if (goneWhileWorking)
            context.reset();
        release = true;
        task.wait(); // the result is on its way
        context.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(answered, 0);
    }
    QObject context;
    const QThread* answeredOn = nullptr;
    workers
        .call(
            &context, [] { return 1; }, [&](int) { answeredOn = QThread::currentThread(); })
        .wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(answeredOn, caller);
}

// A job whose run holds until `release` (or until a cancel, when it heeds one), then tells whether
// a stop was asked for.
struct HeldRun {
    std::atomic<bool> release{false};
    bool heedsStop = true;
    std::atomic<bool> stopSeen{false};
    std::atomic<bool> ended{false};
};

class HeldJob : public WorkerJob {
public:
    HeldJob(Workers& workers, HeldRun& held) : WorkerJob(workers), held_(held) {}

protected:
    void run() override {
        while (!held_.release && !(held_.heedsStop && stopRequested()))
            QThread::msleep(1);
        held_.stopSeen = stopRequested().load();
        held_.ended = true;
    }

private:
    HeldRun& held_;
};

// cancel() only asks: it returns while the run goes on, and wait() returns once the run has ended,
// having seen the stop.
TEST(WorkerJob, CancelReturnsAtOnceAndWaitWaitsForTheRun) {
    Workers workers(2);
    HeldRun held;
    held.heedsStop = false;
    Job<HeldJob> job(workers, held);
    job.start();
    job.cancel();
    EXPECT_TRUE(job.isRunning());
    EXPECT_FALSE(held.ended);
    held.release = true;
    job.wait();
    EXPECT_FALSE(job.isRunning());
    EXPECT_TRUE(held.ended);
    EXPECT_TRUE(held.stopSeen);

    // Started again, the run begins with no stop asked.
    held.ended = false;
    job.start();
    job.wait();
    EXPECT_TRUE(held.ended);
    EXPECT_FALSE(held.stopSeen);
}

// A running job ends by its destructor or by the workers' stop, each returning once the run has.
TEST(WorkerJob, TheDestructorAndTheWorkersStopEndARunningJob) {
    for (const bool byStop : {false, true}) {
        SCOPED_TRACE(byStop ? "the workers stop" : "the job is destroyed");
        Workers workers(2);
        HeldRun held;
        auto job = std::make_unique<Job<HeldJob>>(workers, held);
        job->start();
        byStop ? workers.stop() : job.reset();
        EXPECT_TRUE(held.ended);
        EXPECT_TRUE(held.stopSeen);
    }
}

} // namespace
} // namespace parlumo
