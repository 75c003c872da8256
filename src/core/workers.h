#pragma once

#include "core/clock.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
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
// the program, so that no poll or click creates one. A task copies its inputs, touches no widget
// and hands its result back to the window's thread by a queued call to an object of its owner,
// which is dropped when that object is gone. Exit ends them all in one place: stop() asks every
// owner registered with onStop() to end its work (an exchange abandoned, a send ended after the
// batch on its way), then waits for every task.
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

    WorkerTask run(std::function<void()> work);
    // Runs `work` on a worker, then `then(result)` on the window's thread (where `context` lives
    // and the workers were made), queued, in the order the works end; never once `context` is
    // gone. The work copies its inputs and touches no widget; what it may fail with, it returns
    // as part of its result.
    template <typename Work, typename Then> WorkerTask call(QObject* context, Work work, Then then);
    // `ask` is called, on the window's thread, when the workers stop; keep the request as long as
    // the work it ends can run.
    [[nodiscard]] StopRequest onStop(std::function<void()> ask);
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
// emits reaches receivers of the window's thread queued, in order. A subclass ends its run (by its
// own cancel flag) and calls wait() in its destructor, before its members go.
class WorkerJob : public QObject {
    Q_OBJECT
public:
    // The job's endForExit() is called when the workers stop.
    explicit WorkerJob(Workers& workers, QObject* parent = nullptr);

    // Starts run() once.
    void start();
    bool isRunning() const { return task_.running(); }
    // Returns once run() has ended.
    void wait() const { task_.wait(); }

protected:
    virtual void run() = 0;
    // The clock that the job's pauses wait on.
    Clock& clock() const { return workers_.clock(); }
    // Ends the job as the program's exit wants it, and waits for it.
    virtual void endForExit() = 0;

private:
    Workers& workers_;
    WorkerTask task_;
    bool started_ = false;
    StopRequest stopRequest_;
};

} // namespace parlumo
