/*
 * Runs one service exchange at a time on the program's workers and brings its progress and outcome
 * back to the user-interface thread; two helpers write an accepted task's record and build a SOAP
 * client for a worker. start numbers each call, gives the work a control holding the shared cancel
 * flag and an upload callback, and runs it as a worker task that posts answered or failed back
 * through a queued call. Every event posted from the worker carries its call number and is dropped
 * once calls_ has moved on, which is how cancel, the destructor and the workers' stop request
 * discard a late reply.
 */
#include "exchange/service_call.h"

#include "database/database.h"
#include "service/http.h"
#include "text/error.h"
#include "text/excerpt.h"
#include "text/trim_controls.h"

#include <QProgressBar>

namespace parlumo {

namespace {

constexpr int kIndicatorSteps = 1000;

} // namespace

QString unrecordedTaskMessage(const QString& taskNumber, const QString& reason) {
    return QStringLiteral("任务已提交成功！任务号：") + excerpt(trimControls(taskNumber)) +
           QStringLiteral("，但本地记录保存失败：") + reason;
}

void recordAcceptedTask(Workers& workers,
                        QObject* screen,
                        Database& database,
                        const QString& taskNumber,
                        std::function<void(Database& database)> add,
                        std::function<void(const QString& refusal)> then) {
    // add runs on a worker and a DatabaseError it throws becomes the result; then runs on the
    // screen's thread with the refusal text, or an empty text when the write went through.
    workers.call(
        screen,
        [&database, add = std::move(add)] {
            return resultOrError([&] {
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

ServiceCall::ServiceCall(Workers& workers, QObject* parent)
    : QObject(parent), workers_(workers), stopRequest_(workers.onStop([this] { cancel(); })) {}

ServiceCall::~ServiceCall() {
    cancel();
}

void ServiceCall::setIndicator(QProgressBar* indicator) {
    indicator_ = indicator;
    indicator_->setRange(0, kIndicatorSteps);
    indicator_->hide();
}

void ServiceCall::start(Work work) {
    if (running_)
        return;
    running_ = true;
    cancelled_ = false;
    certificateProblem_.clear();
    // The number this call's posted events are checked against; cancel raises calls_, so they no
    // longer match.
    const quint64 call = ++calls_;
    if (indicator_) {
        indicator_->setRange(0, 0);
        indicator_->show();
    }
    // Progress is reported only when its step changes, so a fast upload does not flood the
    // user-interface thread with events.
    auto lastStep = std::make_shared<std::atomic<int>>(-1);
    SoapCallControl control;
    control.cancelled = &cancelled_;
    control.uploaded = [this, call, lastStep](qint64 sent, qint64 total) {
        // With 1000 steps, 512 of 2048 bytes is step 250; exchange returns the step it replaces,
        // so a second callback at step 250 posts nothing.
        const int step = static_cast<int>(sent * kIndicatorSteps / total);
        if (lastStep->exchange(step) == step)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, call, sent, total] {
                if (call == calls_)
                    showUpload(sent, total);
            },
            Qt::QueuedConnection);
    };
    task_ = workers_.run([this, call, work = std::move(work), control] {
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
        // A cancelled call posts nothing: cancel has already ended it on the user-interface
        // thread.
        if (cancelled_)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, call, ok, reply, failure, certificateProblem] {
                if (call != calls_)
                    return;
                // end waits for the task, which has nothing left once it has posted this, and
                // clears running_ before the signal, so a handler may start the next call.
                end();
                certificateProblem_ = certificateProblem;
                if (ok)
                    Q_EMIT answered(reply);
                else
                    Q_EMIT failed(failure);
            },
            Qt::QueuedConnection);
    });
}

void ServiceCall::showUpload(qint64 sent, qint64 total) {
    if (indicator_) {
        indicator_->setRange(0, kIndicatorSteps);
        indicator_->setValue(static_cast<int>(sent * kIndicatorSteps / total));
    }
    Q_EMIT uploadProgressed(sent, total);
}

void ServiceCall::end() {
    task_.wait();
    running_ = false;
    if (indicator_)
        indicator_->hide();
}

void ServiceCall::cancel() {
    if (!running_)
        return;
    // The flag is set first so that work watching it through the control can stop early; end then
    // waits for the task.
    cancelled_ = true;
    ++calls_; // a reply already on its way is dropped
    end();
}

} // namespace parlumo
