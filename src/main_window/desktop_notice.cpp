/*
 * Talks to the desktop notification service over the session bus. show sends Notify and keeps the
 * id the service returns. The constructor subscribes to ActionInvoked, and onActionInvoked turns a
 * click on the notice with that id into clicked.
 */
#include "main_window/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace parlumo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Expiry timeout in milliseconds, the last Notify argument.
constexpr int kShownMs = 10000;

} // namespace

DesktopNotice::DesktopNotice(QObject* parent) : QObject(parent) {
    // Subscribes to the service's ActionInvoked for every notice; onActionInvoked filters by id.
    QDBusConnection::sessionBus().connect(
        kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
}

bool DesktopNotice::available() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(kService).value();
}

bool DesktopNotice::show(const QString& summary, const QString& body) {
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The "default" action is what a click on the notice invokes.
    notify << QStringLiteral("Parlumo") << shownId_ << QStringLiteral("net.parlumo.Parlumo") << summary << body
           << QStringList{QStringLiteral("default"), QStringLiteral("查看")} << QVariantMap() << kShownMs;
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(notify);
    if (!reply.isValid())
        return false;
    // Kept only on success, so a failed call leaves the earlier id to be replaced next time.
    shownId_ = reply.value();
    return true;
}

void DesktopNotice::onActionInvoked(uint id, const QString& action) {
    if (id == shownId_ && action == QLatin1String("default"))
        Q_EMIT clicked();
}

} // namespace parlumo
