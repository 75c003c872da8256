/*
 * Runs service calls on the workers and reports back on the window's thread. start numbers each
 * call and runs the work. run catches its errors and hands the outcome, like each upload step, to
 * deliver. deliver queues it to the window's thread and drops it when the call was stopped or
 * followed by another. recordAcceptedTask writes a task's record after the service accepted it.
 */
#include "core/service_call.h"

#include "database/database.h"
#include "service/http.h"
#include "text/error.h"
#include "text/excerpt.h"
#include "text/trim_controls.h"

#include <utility>

namespace parlumo {

QString unrecordedTaskMessage(const QString& taskNumber, const QString& reason) {
    // The task number goes through trimControls and excerpt before the user sees it.
    return QStringLiteral("任务已提交成功！任务号：") + excerpt(trimControls(taskNumber)) +
           QStringLiteral("，但本地记录保存失败：") + reason;
}

void recordAcceptedTask(Workers& workers,
                        QObject* screen,
                        Database& database,
                        const QString& taskNumber,
                        std::function<void(Database& database)> add,
                        std::function<void(const QString& refusal)> then) {
    workers.call(
        screen,
        [&database, add = std::move(add)] {
            // A DatabaseError thrown by add becomes the variant's error; true stands for a written
            // record.
            return resultOrError<DatabaseError>([&] {
                add(database);
                return true;
            });
        },
        [taskNumber, then = std::move(then)](const std::variant<bool, DatabaseError>& result) {
            const auto* error = std::get_if<DatabaseError>(&result);
            then(error ? unrecordedTaskMessage(taskNumber, error->reason()) : QString());
        });
}

Service1Soap soapClientFor(const QString& endpoint, const QString& caFile, const SoapCallControl& control) {
    Service1Soap client;
    client.setCallControl(control);
    PrepareSoapClient(client, endpoint, caFile);
    return client;
}

ServiceCall::ServiceCall(Workers& workers, QObject* parent) : WorkerJob(workers, parent) {}

void ServiceCall::start(Work work) {
    if (running())
        return;
    // A cancelled call's task may still be abandoning its exchange: the next work goes in after it.
    wait();
    work_ = std::move(work);
    running_ = true;
    certificateProblem_.clear();
    // The new number makes deliver drop whatever the previous call still queues.
    ++calls_;
    WorkerJob::start();
    Q_EMIT begun();
}

void ServiceCall::run() {
    // Number and work are copied at the start, so a later start cannot change what this run does
    // or reports.
    const quint64 call = calls_;
    const Work work = work_;
    // Progress is reported only when its step changes, so a fast upload does not flood the
    // window's thread with events.
    int lastStep = -1;
    SoapCallControl control;
    control.cancelled = &stopRequested();
    control.uploaded = [this, call, &lastStep](qint64 sent, qint64 total) {
        // For example, 512 of 2048 bytes sent gives step 250 of 1000.
        const int step = static_cast<int>(sent * kProgressSteps / total);
        if (std::exchange(lastStep, step) != step)
            deliver(call, [this, sent, total] { Q_EMIT uploadProgressed(sent, total); });
    };
    QString reply;
    QString failure;
    QString certificateProblem;
    bool ok = true;
    try {
        reply = work(control);
    } catch (const HttpError& error) {
        ok = false;
        failure = error.reason();
        certificateProblem = error.certificateProblem();
    } catch (const Error& error) {
        ok = false;
        failure = error.reason();
    } catch (const std::exception& error) {
        ok = false;
        failure = QString::fromLocal8Bit(error.what());
    }
    // running_ and the certificate problem change only here, on the window's thread.
    deliver(call, [this, ok, reply, failure, certificateProblem] {
        running_ = false;
        certificateProblem_ = certificateProblem;
        if (ok)
            Q_EMIT answered(reply);
        else
            Q_EMIT failed(failure);
    });
}

void ServiceCall::deliver(quint64 call, std::function<void()> step) {
    QMetaObject::invokeMethod(
        this,
        [this, call, step = std::move(step)] {
            // Checked when the step runs, so a stop or a new start between queuing and running
            // drops it.
            if (call == calls_ && !stopRequested())
                step();
        },
        Qt::QueuedConnection);
}

} // namespace parlumo
