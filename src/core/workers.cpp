#include "core/workers.h"

#include "core/logging.h"
#include "text/ignored_error.h"

#include <chrono>
#include <memory>

namespace parlumo {

bool WorkerTask::running() const {
    return done_.valid() && done_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void WorkerTask::wait() const {
    if (done_.valid())
        done_.wait();
}

Workers::Workers(int threads) {
    pool_.setMaxThreadCount(threads);
    pool_.setExpiryTimeout(-1);
}

Workers::~Workers() {
    stop();
}

WorkerTask Workers::run(std::function<void()> work) {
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

void Workers::stop() {
    pool_.waitForDone();
}

WorkerJob::WorkerJob(Workers& workers, QObject* parent) : QObject(parent), workers_(workers) {}

void WorkerJob::start() {
    if (started_)
        return;
    started_ = true;
    task_ = workers_.run([this] { run(); });
}

} // namespace parlumo
