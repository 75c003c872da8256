#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>
#include <future>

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

// The program's worker threads, for work off the window's thread (exchanges with the service,
// the reply box's poll). The threads are made when first needed and then kept for the life of
// the program, so that no poll or click creates one. A task copies its inputs, touches no widget
// and hands its result back to the window's thread by a queued call to an object of its owner,
// which is dropped when that object is gone. The owner cancels its tasks and waits for them;
// stop() waits for whatever is left at exit.
class Workers final {
public:
    explicit Workers(int threads = 8);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    WorkerTask run(std::function<void()> work);
    void stop();

private:
    QThreadPool pool_;
};

// A job with signals, run as a task of the workers: run() works on a worker thread, and what it
// emits reaches receivers of the window's thread queued, in order. A subclass ends its run (by its
// own cancel flag) and calls wait() in its destructor, before its members go.
class WorkerJob : public QObject {
    Q_OBJECT
public:
    explicit WorkerJob(Workers& workers, QObject* parent = nullptr);

    // Starts run() once.
    void start();
    bool isRunning() const { return task_.running(); }
    // Returns once run() has ended.
    void wait() const { task_.wait(); }

protected:
    virtual void run() = 0;

private:
    Workers& workers_;
    WorkerTask task_;
    bool started_ = false;
};

} // namespace parlumo
