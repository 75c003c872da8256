#pragma once

#include "data/change_families.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QSqlDriver;
class QTimer;

namespace parlumo {

class Database;

// What other programs change on a team's database, as it happens: on the server, one connection
// of the window's thread ("changes") listens on the channels of change_families.h, which the
// layout's triggers notify once per changing statement at its commit, whichever program (or
// psql) runs it; each notice comes out as changed() on the window's thread, the program's own
// changes included. Every few seconds the connection is looked at (the driver reads the socket as
// data comes, so a connection that the server ended or lost shows as closed, without a statement
// that could wait on the network); when it has dropped, a worker tries the server every few
// seconds, and once the server answers the connection listens again and every family is
// announced as changed (notices may have been missed meanwhile). Nothing that waits on the
// server runs on the window's thread while it is away. On the local file
// nothing is announced: each program reads the file when its user asks.
class DatabaseChanges : public QObject {
    Q_OBJECT
public:
    // Runs a task on one of the program's worker threads.
    using OffThread = std::function<void(std::function<void()> task)>;

    // How often the listening connection is checked, and the server tried while it is away.
    static constexpr int kCheckMilliseconds = 3000;
    // How often the window's thread looks whether a try of the server has ended.
    static constexpr int kTrialMilliseconds = 100;

    // Call on the window's thread; start() begins listening.
    DatabaseChanges(Database& database, OffThread offThread, QObject* parent = nullptr);
    ~DatabaseChanges() override;

    // Begins listening on a server's database (once the program has checked it): the server is
    // tried on a worker first. Does nothing on the file, or when already started.
    void start();
    // The listening connection is open and subscribed.
    bool listening() const { return listening_; }

Q_SIGNALS:
    void changed(parlumo::ChangeFamily family);

private:
    struct Trial;

    void tick();
    void tryServer();
    void listen();

    Database& database_;
    OffThread offThread_;
    QTimer* timer_ = nullptr;
    // The listening connection's driver; gone with the connection.
    QPointer<QSqlDriver> driver_;
    // The worker's try of the server while the connection is away; it outlives this object when
    // the program goes while the server keeps it waiting.
    std::shared_ptr<Trial> trial_;
    bool started_ = false;
    bool listening_ = false;
    // The connection dropped since it last listened: every family may have changed meanwhile.
    bool missedNotices_ = false;
};

} // namespace parlumo
