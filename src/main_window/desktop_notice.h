#pragma once

#include <QObject>
#include <QString>

namespace parlumo {

// A notice through the desktop's notification service (org.freedesktop.Notifications on the
// session bus), for desktops where the tray icon cannot show messages.
class DesktopNotice : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotice(QObject* parent = nullptr);

    // The service is on the session bus.
    static bool available();
    // Shows the notice, replacing the one shown before; false when the service did not take it.
    bool show(const QString& summary, const QString& body);

Q_SIGNALS:
    // The user clicked the notice shown last.
    void clicked();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);

private:
    uint shownId_ = 0;
};

} // namespace parlumo
