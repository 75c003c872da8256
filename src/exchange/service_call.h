#pragma once

#include "core/workers.h"
#include "service/soap_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>

class QProgressBar;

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

// One exchange with the service made off the user-interface thread, so a slow service or a large
// upload never freezes the window. The caller copies every input into the work before starting
// it; the work never touches a widget. Its upload progress, then its reply or its failure, arrive
// on the user-interface thread, in that order. The call runs as a task of the program's workers.
// One call runs at a time; destroying the object abandons a running call and waits for its task.
class ServiceCall : public QObject {
    Q_OBJECT
public:
    using Work = std::function<QString(const SoapCallControl& control)>;

    explicit ServiceCall(Workers& workers, QObject* parent = nullptr);
    ~ServiceCall() override;

    // Shows the call on a progress bar: busy while it runs, the upload's share once it is known,
    // hidden when the call has ended.
    void setIndicator(QProgressBar* indicator);

    bool running() const { return running_; }
    // Starts the work; ignored while a call runs.
    void start(Work work);
    // Abandons a running call (its reply is never delivered) and waits for its task.
    void cancel();
    // Why the last call that failed was refused for its certificates (HttpError); empty when it
    // failed otherwise, and while a call runs.
    const QString& certificateProblem() const { return certificateProblem_; }

Q_SIGNALS:
    void uploadProgressed(qint64 sent, qint64 total);
    // The work returned the service's reply.
    void answered(const QString& reply);
    // The work raised an error: no reply, a fault, an unreadable reply.
    void failed(const QString& reason);

private:
    void showUpload(qint64 sent, qint64 total);
    void end();

    Workers& workers_;
    WorkerTask task_;
    bool running_ = false;
    StopRequest stopRequest_;
    QString certificateProblem_;
    quint64 calls_ = 0; // numbers each call, so what a cancelled call sent late is dropped
    std::atomic<bool> cancelled_{false};
    // Guarded: the screen may destroy its progress bar before this call (both are its children).
    QPointer<QProgressBar> indicator_;
};

} // namespace parlumo
