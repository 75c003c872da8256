#include "data/database_changes.h"

#include "data/database.h"
#include "text/ignored_error.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QTimer>
#include <atomic>

namespace parlumo {

namespace {

Q_LOGGING_CATEGORY(changesLog, "parlumo.data.changes", QtInfoMsg)

const QString kConnection = QStringLiteral("changes");

} // namespace

struct DatabaseChanges::Trial {
    std::atomic<bool> ended{false};
    std::atomic<bool> answered{false};
};

DatabaseChanges::DatabaseChanges(Database& database, OffThread offThread, QObject* parent)
    : QObject(parent), database_(database), offThread_(std::move(offThread)) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &DatabaseChanges::tick);
}

DatabaseChanges::~DatabaseChanges() {
    if (listening_)
        database_.releaseThreadConnection(kConnection);
}

void DatabaseChanges::start() {
    if (started_ || !database_.location().onServer())
        return;
    started_ = true;
    tryServer();
}

// Listening: the connection is checked. Otherwise a try of the server is on its way (looked at
// often, so the connection listens soon after the server answers) or starts again.
void DatabaseChanges::tick() {
    if (listening_) {
        if (driver_ && driver_->isOpen()) {
            timer_->start(kCheckMilliseconds);
            return;
        }
        database_.releaseThreadConnection(kConnection);
        listening_ = false;
        missedNotices_ = true;
        tryServer();
        return;
    }
    if (!trial_) {
        tryServer();
        return;
    }
    if (!trial_->ended) {
        timer_->start(kTrialMilliseconds);
        return;
    }
    const bool answered = trial_->answered;
    trial_.reset();
    if (answered)
        listen();
    else
        timer_->start(kCheckMilliseconds);
}

void DatabaseChanges::tryServer() {
    trial_ = std::make_shared<Trial>();
    offThread_([trial = trial_, &database = database_] {
        try {
            database.execute(SqlText(QStringLiteral("SELECT 1")));
            trial->answered = true;
        } catch (const DatabaseError& error) {
            ignoreError(changesLog(), "trying the database server", error);
        }
        trial->ended = true;
    });
    timer_->start(kTrialMilliseconds);
}

void DatabaseChanges::listen() {
    try {
        QSqlDriver* driver = database_.connection(kConnection).driver();
        driver_ = driver;
        for (const ChangedTables& family : changedTables())
            if (!driver->subscribeToNotification(family.channel))
                throw DatabaseError(QStringLiteral("无法订阅 %1").arg(family.channel));
        connect(driver, &QSqlDriver::notification, this, [this](const QString& channel) {
            for (const ChangedTables& family : changedTables())
                if (family.channel == channel)
                    Q_EMIT changed(family.family);
        });
    } catch (const DatabaseError& error) {
        ignoreError(changesLog(), "listening to the database's changes", error);
        database_.releaseThreadConnection(kConnection);
        timer_->start(kCheckMilliseconds);
        return;
    }
    listening_ = true;
    timer_->start(kCheckMilliseconds);
    if (missedNotices_) {
        missedNotices_ = false;
        for (const ChangedTables& family : changedTables())
            Q_EMIT changed(family.family);
    }
}

} // namespace parlumo
