/*
 * Watches a server database for change notices on the window's thread. start() sends a probe of
 * the server to a worker, and tick() polls the probe's shared Trial with a single-shot timer.
 * answered() or failed() then acts on the outcome and rearms the timer. After an answer the
 * "changes" connection subscribes to each family's channel and relays notices as changed(). After
 * a failure the connection is released, lost() is emitted once per outage, and the retry pause
 * doubles up to a ceiling. Whenever notices may have been missed, the next answer announces every
 * family as changed.
 */
#include "data/database_changes.h"

#include "data/database.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace parlumo {

namespace {

Q_LOGGING_CATEGORY(changesLog, "parlumo.data.changes", QtInfoMsg)

const QString kConnection = QStringLiteral("changes");

} // namespace

// Written by the worker before `ended`, read by the window's thread after it.
struct DatabaseChanges::Trial {
    // Set last, after answered or reason, so the window's thread that reads true also sees those
    // writes.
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

DatabaseChanges::~DatabaseChanges() {
    // Released only while listen() has succeeded; on its failure the connection was already
    // released.
    if (listening_)
        database_.releaseThreadConnection(kConnection);
}

void DatabaseChanges::start() {
    if (started_ || !database_.location().onServer())
        return;
    started_ = true;
    probe();
}

// A probe on its way is looked at until it ends or its time is up; otherwise the next one starts,
// after a look at the listening connection.
void DatabaseChanges::tick() {
    if (trial_) {
        if (trial_->ended) {
            // trial_ is cleared before answered() or failed() run, since both rearm the timer and
            // the next tick must start a new probe instead of reading this one again.
            const std::shared_ptr<Trial> trial = std::exchange(trial_, nullptr);
            if (trial->answered)
                answered();
            else
                failed(trial->reason);
        } else if (trialAge_.hasExpired(kAnswerMilliseconds)) {
            // Left to end whenever the line lets it; its connection is given up with the others.
            trial_.reset();
            // The worker holds its own reference to the Trial, so dropping trial_ here frees
            // nothing it still writes.
            failed(QStringLiteral("服务器 %1 秒内没有应答").arg(kAnswerMilliseconds / 1000));
        } else {
            timer_->start(kLookMilliseconds);
        }
        return;
    }
    // A driver that QPointer saw destroyed, or one that is closed, means the connection dropped;
    // every family is announced after the next answer.
    if (listening_ && !(driver_ && driver_->isOpen())) {
        database_.releaseThreadConnection(kConnection);
        listening_ = false;
        missedNotices_ = true;
    }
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

void DatabaseChanges::answered() {
    // Marked back first: the listening connection opens like any other.
    database_.markReachable();
    if (!listening_) {
        const QString problem = listen();
        if (!problem.isEmpty()) {
            failed(problem);
            return;
        }
    }
    // Each answer resets the retry pause, so a later loss starts again from the shortest wait.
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
        database_.releaseThreadConnection(kConnection);
        listening_ = false;
    }
    missedNotices_ = true;
    if (lost_) {
        // The first failure waits the current pause; each later one doubles it up to the ceiling,
        // e.g. a 2 s pause becomes 4 s, then 8 s.
        pause_ = std::min(pause_ * 2, kLongestPauseMilliseconds);
    } else {
        lost_ = true;
        qCWarning(changesLog) << "the database server is lost:" << reason;
        Q_EMIT lost();
    }
    timer_->start(pause_);
}

// The reason when the connection cannot listen.
QString DatabaseChanges::listen() {
    try {
        QSqlDriver* driver = database_.connection(kConnection).driver();
        driver_ = driver;
        for (const ChangedTables& family : changedTables())
            if (!driver->subscribeToNotification(family.channel))
                throw DatabaseError(QStringLiteral("无法订阅 %1").arg(family.channel));
        // The lambda is tied to this object as its context, so Qt drops it with the watcher; a
        // channel matching no family emits nothing.
        connect(driver, &QSqlDriver::notification, this, [this](const QString& channel) {
            for (const ChangedTables& family : changedTables())
                if (family.channel == channel)
                    Q_EMIT changed(family.family);
        });
    } catch (const DatabaseError& error) {
        // A failed subscription also releases the connection, so the next answer opens a fresh
        // one.
        database_.releaseThreadConnection(kConnection);
        return error.reason();
    }
    listening_ = true;
    return {};
}

} // namespace parlumo
