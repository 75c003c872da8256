#pragma once

#include "core/workers.h"
#include "service/soap_client.h"

#include <QObject>
#include <QString>
#include <functional>

namespace parlumo {

class Database;

// What the user is told when the service accepted a task (and charged it) but the database
// refused its record.
QString unrecordedTaskMessage(const QString& taskNumber, const QString& reason);

// Writes the record of a task the service accepted, `add`, on a worker, then calls `then` on the
// window's thread with what the user is told when the database refused it (unrecordedTaskMessage),
// empty when it is written; never once `screen` is gone.
void recordAcceptedTask(Workers& workers,
                        QObject* screen,
                        Database& database,
                        const QString& taskNumber,
                        std::function<void(Database& database)> add,
                        std::function<void(const QString& refusal)> then);

// A client of its own for one call made on a worker: pointed at the endpoint, checked with the
// user's certificate authority file, run under the call's control (cancel flag and upload progress).
Service1Soap soapClientFor(const QString& endpoint, const QString& caFile, const SoapCallControl& control);

// Calls to the service made on the workers, one at a time, so a slow service or a large upload
// never freezes the window. The caller copies every input into the work before starting it; the
// work never touches a widget. A call begins, reports its upload's progress, then its reply or its
// failure, all on the window's thread, in that order. Cancelled (or destroyed), a running call
// abandons its exchange and delivers nothing more.
class ServiceCall : public WorkerJob {
    Q_OBJECT
public:
    using Work = std::function<QString(const SoapCallControl& control)>;
    // The steps in which the upload's progress is reported: it goes out when it moves by one.
    static constexpr int kProgressSteps = 1000;

    explicit ServiceCall(Workers& workers, QObject* parent = nullptr);

    // Whether a call was started and has neither delivered its end nor been cancelled.
    bool running() const { return running_ && !stopRequested(); }
    // Starts the work; ignored while a call runs.
    void start(Work work);
    // Why the last call that failed was refused for its certificates (HttpError); empty when it
    // failed otherwise, and while a call runs.
    const QString& certificateProblem() const { return certificateProblem_; }

Q_SIGNALS:
    void begun();
    void uploadProgressed(qint64 sent, qint64 total);
    // The work returned the service's reply.
    void answered(const QString& reply);
    // The work raised an error: no reply, a fault, an unreadable reply.
    void failed(const QString& reason);

protected:
    void run() override;

private:
    // Runs `step` on the window's thread unless the call `call` was cancelled or followed by
    // another meanwhile.
    void deliver(quint64 call, std::function<void()> step);

    Work work_;
    bool running_ = false;
    QString certificateProblem_;
    quint64 calls_ = 0; // numbers each call, so what an earlier call sent late is dropped
};

} // namespace parlumo
