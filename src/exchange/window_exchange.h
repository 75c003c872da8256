#pragma once

#include "core/service_call.h"
#include "core/workers.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace parlumo {

// Holds a window while a task that a click waits for runs on the program's workers: a local task
// (a check, an export, a count, a copy, the keyring) or an exchange with the service (login,
// balance, password, registration). Meanwhile `window` takes no input and the busy cursor shows,
// and the window goes on repainting and moving. When the task ends the window is given back as it
// was (enabled state and focus), then the step that follows it runs with the task's result. No
// event loop is nested, so nothing else runs inside a handler. One task holds the window at a
// time: the window takes no input then, so only the program itself can ask twice, and a second
// task asked for meanwhile is not run.
class WindowExchange : public QObject {
    Q_OBJECT
public:
    using Then = std::function<void(const QString&)>;

    WindowExchange(QWidget* window, Workers& workers);
    ~WindowExchange() override;

    bool running() const { return holdsWindow_; }
    // Runs `task` on a worker, then `then` with what it returned, on the window's thread and never
    // once the window is gone. The task copies its inputs and touches no widget; what it may fail
    // with, it returns as part of its result.
    template <typename Task, typename Next> void run(Task task, Next then);
    // An exchange with the service: `answered` with the reply, or `failed` with the reason. Left
    // when the window goes, the exchange is abandoned.
    void start(ServiceCall::Work work, Then answered, Then failed);
    // The GET of an account exchange: `answered` gets the body of a 200 reply, or an empty text
    // on any failure, which the account screens read like any reply they do not know.
    void fetch(const QString& url, const QString& caFile, const Then& answered);
    // As ServiceCall::certificateProblem, for the last exchange.
    const QString& certificateProblem() const { return call_.certificateProblem(); }

private:
    void holdWindow();
    void giveWindowBack();
    void finish(const Then& step, const QString& text);

    QWidget* window_;
    Workers& workers_;
    Job<ServiceCall> call_;
    QPointer<QWidget> focus_;
    bool wasEnabled_ = true;
    bool holdsWindow_ = false;
    Then answered_;
    Then failed_;
};

template <typename Task, typename Next> void WindowExchange::run(Task task, Next then) {
    if (running())
        return;
    holdWindow();
    workers_.call(this, std::move(task), [this, then = std::move(then)](auto result) mutable {
        giveWindowBack();
        then(std::move(result));
    });
}

} // namespace parlumo
