// The notice through the desktop's notification service, against a service of the test's own on
// a private session bus.
#include "main_window/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <mutex>

namespace parlumo {
namespace {

// Records each Notify call and answers with the next notice id.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The Notify arguments that each test checks; the rest of the call is ignored.
    struct Call {
        uint replaces;
        QString summary;
        QString body;
        QStringList actions;
    };
    // Returns a copy under the lock, because Notify appends on the service thread while the test
    // reads on its own.
    QList<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

public Q_SLOTS:
    // Replies 40 plus the number of calls so far: the first call gets 41 and the second 42, which
    // the test expects as the id replaced.
    uint Notify(const QString&,
                uint replaces,
                const QString&,
                const QString& summary,
                const QString& body,
                const QStringList& actions,
                const QVariantMap&,
                int) {
        std::lock_guard lock(mutex_);
        calls_.append({replaces, summary, body, actions});
        return static_cast<uint>(40 + calls_.size());
    }

private:
    // Guards calls_ between the service thread and the test thread.
    std::mutex mutex_;
    QList<Call> calls_;
};

// A private bus daemon, its address made the session bus of this process before first use.
class DesktopNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The daemon prints its address on its first line, read below.
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted(10000)) << "dbus-daemon is missing";
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        // Set before any session bus connection is made, so the code under test reaches this
        // daemon and not the desktop's own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    void TearDown() override {
        // The service thread is stopped before the daemon is killed.
        if (serviceThread.isRunning()) {
            serviceThread.quit();
            serviceThread.wait();
        }
        daemon.kill();
        daemon.waitForFinished();
    }
    // The service answers on a connection and a thread of its own, as another program would.
    void startService() {
        // Moved before the thread starts, so its slots are called on serviceThread.
        service.moveToThread(&serviceThread);
        serviceThread.start();
        // Named fake-notifications, and the signals in the test below are sent on this same named
        // connection.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fake-notifications"));
        ASSERT_TRUE(bus.registerObject(
            QStringLiteral("/org/freedesktop/Notifications"), &service, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    QProcess daemon;
    QString address;
    FakeNotifications service;
    QThread serviceThread;
};

// startService is not called, so no one owns the name org.freedesktop.Notifications.
TEST_F(DesktopNoticeTest, WithoutTheServiceNothingIsShown) {
    EXPECT_FALSE(DesktopNotice::available());
    DesktopNotice notice;
    EXPECT_FALSE(notice.show("收到新回复", "收到 1 条新回复"));
}

TEST_F(DesktopNoticeTest, ShowsReplacesItsLastNoticeAndReportsItsClick) {
    startService();
    EXPECT_TRUE(DesktopNotice::available());
    DesktopNotice notice;
    QSignalSpy clicked(&notice, &DesktopNotice::clicked);
    ASSERT_TRUE(notice.show("收到新回复", "收到 2 条新回复，来自：张三、13800000002"));
    ASSERT_TRUE(notice.show("收到新回复", "收到 1 条新回复"));
    const QList<FakeNotifications::Call> calls = service.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].replaces, 0u);
    EXPECT_EQ(calls[0].summary, QStringLiteral("收到新回复"));
    EXPECT_EQ(calls[0].body, QStringLiteral("收到 2 条新回复，来自：张三、13800000002"));
    EXPECT_EQ(calls[0].actions, (QStringList{"default", "查看"}));
    // The second notice replaces 41, the id the first call was given.
    EXPECT_EQ(calls[1].replaces, 41u);

    const auto invoke = [this](uint id, const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        QDBusConnection(QStringLiteral("fake-notifications")).send(signal);
    };
    // Of the three signals only the third has the current id and the action default, so exactly
    // one click is expected.
    invoke(41, "default"); // a notice replaced since
    invoke(42, "other");
    invoke(42, "default");
    // The signals arrive through the event loop, so the spy must wait for them.
    ASSERT_TRUE(clicked.wait(10000));
    EXPECT_EQ(clicked.size(), 1);
}

} // namespace
} // namespace parlumo

#include "desktop_notice_test.moc"
