/*
 * Runs tasks on a thread pool whose threads never expire and hands back a handle per task that can
 * be polled or waited on. It also keeps a table of stop callbacks; stop() calls each once, then
 * waits for every task. WorkerJob registers its cancel() there and runs its run() as one of these
 * tasks.
 */
#include "core/workers.h"

#include "core/logging.h"
#include "text/ignored_error.h"

#include <chrono>
#include <memory>
#include <utility>

namespace parlumo {

bool WorkerTask::running() const {
    // A default handle has no future and counts as not running; a zero-second wait_for polls
    // without blocking.
    return done_.valid() && done_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void WorkerTask::wait() const {
    if (done_.valid())
        done_.wait();
}

Workers::Workers(int threads, Clock& clock) : clock_(clock), relay_(std::make_unique<QObject>()) {
    pool_.setMaxThreadCount(threads);
    // -1 keeps idle threads alive for the pool's whole life.
    pool_.setExpiryTimeout(-1);
}

Workers::~Workers() {
    stop();
}

WorkerTask Workers::run(std::function<void()> work) {
    // The packaged task is shared so the pool's copyable lambda can hold it; since exceptions are
    // caught inside, the future becomes ready even when work throws.
    auto task = std::make_shared<std::packaged_task<void()>>([work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            // A task reports its own failures; one that escapes still ends the task.
            ignoreError(coreLog(), "a task of the workers", error);
        }
    });
    WorkerTask handle(task->get_future().share());
    pool_.start([task] { (*task)(); });
    return handle;
}

StopRequest::~StopRequest() {
    if (workers_)
        workers_->withdraw(id_);
}

StopRequest::StopRequest(StopRequest&& other) noexcept
    : workers_(std::exchange(other.workers_, nullptr)), id_(other.id_) {}

StopRequest& StopRequest::operator=(StopRequest&& other) noexcept {
    if (this != &other) {
        if (workers_)
            workers_->withdraw(id_);
        workers_ = std::exchange(other.workers_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

StopRequest Workers::onStop(std::function<void()> ask) {
    const std::lock_guard lock(mutex_);
    const int id = ++nextRequest_;
    stopRequests_.emplace(id, std::move(ask));
    return StopRequest(this, id);
}

void Workers::withdraw(int id) {
    const std::lock_guard lock(mutex_);
    stopRequests_.erase(id);
}

void Workers::stop() {
    std::map<int, std::function<void()>> asks;
    {
        const std::lock_guard lock(mutex_);
        // Callbacks are swapped out under the lock and called outside it, so one may call
        // withdraw() without deadlocking; each is called once and then forgotten.
        asks.swap(stopRequests_);
    }
    for (const auto& [id, ask] : asks)
        ask();
    pool_.waitForDone();
}

WorkerJob::WorkerJob(Workers& workers, QObject* parent)
    : QObject(parent), workers_(workers), stopRequest_(workers.onStop([this] { cancel(); })) {}

void WorkerJob::start() {
    // A run still going is cancelled and waited for first, so the new task starts with stop_
    // cleared and no older run still reading it.
    if (isRunning()) {
        cancel();
        wait();
    }
    stop_ = false;
    task_ = workers_.run([this] { run(); });
}

void WorkerJob::cancel() {
    stop_ = true;
    // Waking the clock cuts a pending sleep short so run() sees stop_ without waiting out its
    // delay.
    workers_.clock().wake();
}

} // namespace parlumo
