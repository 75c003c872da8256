#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSqlDriver;

namespace parlumo {

class Database;

// The connection that listens for a team database's notices, for DatabaseChanges. It lives on a
// thread of its own with an event loop: opening it and subscribing takes exchanges with the
// server, which must not hold the window up, and the driver hands its notices to the thread that
// opened it. Its slots are called queued from the window's thread; its signals reach it queued.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    explicit ChangeListener(Database& database);

public Q_SLOTS:
    // Opens the connection and subscribes it to every channel of change_families.h; listened()
    // says how it went.
    void listen();
    // Lets the connection go.
    void stop();
    // closed() when the connection was open and the driver shows it closed (it says so by no
    // signal).
    void check();

Q_SIGNALS:
    // Empty when listening, otherwise why the connection cannot listen (and it is let go).
    void listened(const QString& problem);
    void notified(const QString& channel);
    void closed();

private:
    Database& database_;
    QPointer<QSqlDriver> driver_;
};

} // namespace parlumo
