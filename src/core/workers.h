#pragma once

#include "core/clock.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>

namespace parlumo {

// One task given to the workers: whether it still runs, and a wait for its end.
class WorkerTask {
public:
    WorkerTask() = default;
    explicit WorkerTask(std::shared_future<void> done) : done_(std::move(done)) {}

    bool running() const;
    // Returns once the task has ended (at once for a task never given).
    void wait() const;

private:
    std::shared_future<void> done_;
};

class Workers;

// A request registered with the workers to end some work when they stop; it is withdrawn when
// this object goes (its owner is destroyed).
class StopRequest {
public:
    StopRequest() = default;
    StopRequest(Workers* workers, int id) : workers_(workers), id_(id) {}
    ~StopRequest();
    StopRequest(StopRequest&& other) noexcept;
    StopRequest& operator=(StopRequest&& other) noexcept;
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

private:
    Workers* workers_ = nullptr;
    int id_ = 0;
};

// The program's worker threads, for work off the window's thread (exchanges with the service,
// the reply box's poll). The threads are made when first needed and then kept for the life of
// the program, so that no poll or click creates one. Work comes in two shapes: a call (call()),
// whose work copies its inputs, touches no widget and returns its result, which is handed to an
// object of its owner on the window's thread and dropped when that object is gone; and a job
// (WorkerJob), a QObject whose run() reports by signals and stops when it is cancelled. Exit ends
// them all in one place: stop() cancels every job and asks every owner registered with onStop()
// to end its work, then waits for every task.
class Workers final {
public:
    // As many threads as tasks can run at once in the program (one per screen's exchange, the
    // send job, the polls, the loads, the news), so that no task waits behind another and a
    // cancel waits only for its own task.
    static constexpr int kThreads = 32;
    explicit Workers(int threads = kThreads, Clock& clock = Clock::system());
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs `work` on a worker; the primitive under call() and WorkerJob.
    WorkerTask run(std::function<void()> work);
    // Runs `work` on a worker, then `then(result)` on the window's thread (where `context` lives
    // and the workers were made), queued, in the order the works end; never once `context` is
    // gone. The work copies its inputs and touches no widget; what it may fail with, it returns
    // as part of its result.
    template <typename Work, typename Then> WorkerTask call(QObject* context, Work work, Then then);
    // `ask` is called, on the window's thread, when the workers stop; keep the request as long as
    // the work it ends can run. Every WorkerJob registers its cancel().
    [[nodiscard]] StopRequest onStop(std::function<void()> ask);
    // Cancels every job and asks every registered owner, then waits for every task.
    void stop();

    // The clock that the tasks' pauses wait on.
    Clock& clock() const { return clock_; }

private:
    friend class StopRequest;
    void withdraw(int id);

    Clock& clock_;
    std::unique_ptr<QObject> relay_; // of the thread that made the workers
    QThreadPool pool_;
    std::mutex mutex_;
    std::map<int, std::function<void()>> stopRequests_;
    int nextRequest_ = 0;
};

template <typename Work, typename Then> WorkerTask Workers::call(QObject* context, Work work, Then then) {
    // The answer goes through the relay, which outlives every task; whether the context is still
    // there is looked at on its own thread, where it would be destroyed.
    return run([relay = relay_.get(),
                context = QPointer<QObject>(context),
                work = std::move(work),
                then = std::move(then)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            relay,
            [context, then = std::move(then), result = std::move(result)]() mutable {
                if (context)
                    then(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

// The works that one object of the window's thread sends to the workers, counted while they are
// on their way, so that the object can say it is busy (its `reading`: screens hold the input that
// would conflict, tests wait for it). A member of `context`.
class WorkerCalls final {
public:
    WorkerCalls(Workers& workers, QObject* context) : workers_(workers), context_(context) {}
    WorkerCalls(const WorkerCalls&) = delete;
    WorkerCalls& operator=(const WorkerCalls&) = delete;

    // Workers::call, counted until `then` has run.
    template <typename Work, typename Then> void call(Work work, Then then) {
        ++pending_;
        workers_.call(context_, std::move(work), [this, then = std::move(then)](auto result) mutable {
            --pending_;
            then(std::move(result));
        });
    }
    bool pending() const { return pending_ > 0; }
    Workers& workers() const { return workers_; }

private:
    Workers& workers_;
    QObject* context_;
    int pending_ = 0;
};

// A job with signals, run as a task of the workers: run() works on a worker thread, and what it
// emits reaches receivers of the window's thread queued, in order. The job owns its stop flag:
// cancel() asks run() to stop and returns at once, without waiting; run() looks at
// stopRequested() (and hands it to its pauses and exchanges), and decides what stopping means for
// its work (an exchange abandoned, a send ended after the batch on its way). wait() returns once
// run() has ended. The workers cancel every job when they stop. A job is made as Job<T> (below),
// whose destructor cancels it and waits for its run.
class WorkerJob : public QObject {
    Q_OBJECT
public:
    explicit WorkerJob(Workers& workers, QObject* parent = nullptr);

    // Starts run() on a worker with the stop flag cleared; a run still on its way is cancelled
    // and waited for first.
    void start();
    bool isRunning() const { return task_.running(); }
    // Asks run() to stop: stopRequested() turns true and the clock's pauses end. Returns at once,
    // from any thread.
    void cancel();
    // Returns once run() has ended (at once when it never started).
    void wait() const { task_.wait(); }

protected:
    virtual void run() = 0;
    // Whether cancel() was called since the run started; a flag that pauses and exchanges take.
    const std::atomic<bool>& stopRequested() const { return stop_; }
    // The clock that the job's pauses wait on.
    Clock& clock() const { return workers_.clock(); }

private:
    // Job<T> alone implements it, so that no job is made otherwise.
    virtual void madeAsJob() = 0;

    Workers& workers_;
    std::atomic<bool> stop_{false};
    WorkerTask task_;
    StopRequest stopRequest_;
};

// A job of class T as it is made: `Job<SendsmsThread> job(workers, …)`,
// `new Job<ServiceCall>(workers, this)`. Its destructor cancels the job and waits for its run
// before anything of T goes, so T keeps no flag of its own and never waits for itself.
template <typename T> class Job final : public T {
public:
    using T::T;
    ~Job() override {
        this->cancel();
        this->wait();
    }

private:
    void madeAsJob() override {}
};

} // namespace parlumo
