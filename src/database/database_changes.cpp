#include "database/database_changes.h"

#include "database/change_listener.h"
#include "database/database.h"

#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace parlumo {

namespace {

Q_LOGGING_CATEGORY(changesLog, "parlumo.database.changes", QtInfoMsg)

} // namespace

// Written by the worker before `ended`, read by the window's thread after it.
struct DatabaseChanges::Trial {
    std::atomic<bool> ended{false};
    bool answered = false;
    QString reason;
};

DatabaseChanges::DatabaseChanges(Database& database, OffThread offThread, QObject* parent)
    : QObject(parent), database_(database), offThread_(std::move(offThread)) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &DatabaseChanges::tick);
}

// The listener lets its connection go on its own thread, which then ends.
DatabaseChanges::~DatabaseChanges() {
    if (!listenerThread_)
        return;
    QMetaObject::invokeMethod(listener_.get(), &ChangeListener::stop, Qt::BlockingQueuedConnection);
    listenerThread_->quit();
    listenerThread_->wait();
}

void DatabaseChanges::start() {
    if (started_ || !database_.location().onServer())
        return;
    started_ = true;
    listenerThread_ = std::make_unique<QThread>();
    listenerThread_->setObjectName(QStringLiteral("parlumo-changes"));
    listener_ = std::make_unique<ChangeListener>(database_);
    listener_->moveToThread(listenerThread_.get());
    connect(listener_.get(), &ChangeListener::listened, this, &DatabaseChanges::listened);
    connect(listener_.get(), &ChangeListener::notified, this, [this](const QString& channel) {
        for (const ChangedTables& family : changedTables())
            if (family.channel == channel)
                Q_EMIT changed(family.family);
    });
    connect(listener_.get(), &ChangeListener::closed, this, [this] {
        if (!listening_)
            return;
        listening_ = false;
        missedNotices_ = true;
    });
    listenerThread_->start();
    probe();
}

// A probe on its way is looked at until it ends or its time is up; otherwise the next one starts,
// after a look at the listening connection.
void DatabaseChanges::tick() {
    if (trial_) {
        if (trial_->ended) {
            const std::shared_ptr<Trial> trial = std::exchange(trial_, nullptr);
            if (trial->answered)
                answered();
            else
                failed(trial->reason);
        } else if (trialAge_.hasExpired(kAnswerMilliseconds)) {
            // Left to end whenever the line lets it; its connection is given up with the others.
            trial_.reset();
            failed(QStringLiteral("服务器 %1 秒内没有应答").arg(kAnswerMilliseconds / 1000));
        } else {
            timer_->start(kLookMilliseconds);
        }
        return;
    }
    if (listening_)
        QMetaObject::invokeMethod(listener_.get(), &ChangeListener::check, Qt::QueuedConnection);
    probe();
}

void DatabaseChanges::probe() {
    trial_ = std::make_shared<Trial>();
    trialAge_.start();
    offThread_([trial = trial_, &database = database_] {
        try {
            database.probe();
            trial->answered = true;
        } catch (const DatabaseError& error) {
            trial->reason = error.reason();
        }
        trial->ended = true;
    });
    timer_->start(kLookMilliseconds);
}

// Marked back first: the listening connection opens like any other; the rest follows once it
// listens.
void DatabaseChanges::answered() {
    database_.markReachable();
    if (listening_) {
        backInStep();
        return;
    }
    QMetaObject::invokeMethod(listener_.get(), &ChangeListener::listen, Qt::QueuedConnection);
}

void DatabaseChanges::listened(const QString& problem) {
    if (!problem.isEmpty()) {
        failed(problem);
        return;
    }
    listening_ = true;
    backInStep();
}

void DatabaseChanges::backInStep() {
    pause_ = kFirstPauseMilliseconds;
    if (missedNotices_) {
        missedNotices_ = false;
        for (const ChangedTables& family : changedTables())
            Q_EMIT changed(family.family);
    }
    if (lost_) {
        lost_ = false;
        qCInfo(changesLog) << "the database server answers again";
        Q_EMIT restored();
    }
    timer_->start(kProbeMilliseconds);
}

void DatabaseChanges::failed(const QString& reason) {
    database_.markUnreachable(reason);
    if (listening_) {
        QMetaObject::invokeMethod(listener_.get(), &ChangeListener::stop, Qt::QueuedConnection);
        listening_ = false;
    }
    missedNotices_ = true;
    if (lost_) {
        pause_ = std::min(pause_ * 2, kLongestPauseMilliseconds);
    } else {
        lost_ = true;
        qCWarning(changesLog) << "the database server is lost:" << reason;
        Q_EMIT lost();
    }
    timer_->start(pause_);
}

} // namespace parlumo
