/*
 * Keeps one named connection of its own thread for the database's notices: listen() opens it
 * through Database, subscribes its driver to each family's channel and forwards the driver's
 * notices as notified(); a failed subscription, stop() or a closed driver lets it go.
 */
#include "database/change_listener.h"

#include "database/change_families.h"
#include "database/database.h"

#include <QSqlDriver>

namespace parlumo {

namespace {

const QString kConnection = QStringLiteral("changes");

} // namespace

ChangeListener::ChangeListener(Database& database) : database_(database) {}

void ChangeListener::listen() {
    try {
        QSqlDriver* driver = database_.connection(kConnection).driver();
        // A QPointer, so check() reads null once the driver is destroyed.
        driver_ = driver;
        for (const ChangedTables& family : changedTables())
            if (!driver->subscribeToNotification(family.channel))
                throw DatabaseError(QStringLiteral("无法订阅 %1").arg(family.channel));
        connect(driver, &QSqlDriver::notification, this, &ChangeListener::notified);
    } catch (const DatabaseError& error) {
        stop();
        Q_EMIT listened(error.reason());
        return;
    }
    Q_EMIT listened(QString());
}

void ChangeListener::stop() {
    driver_.clear();
    database_.releaseThreadConnection(kConnection);
}

void ChangeListener::check() {
    if (driver_ && !driver_->isOpen()) {
        stop();
        Q_EMIT closed();
    }
}

} // namespace parlumo
