#pragma once

#include "database/change_families.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace parlumo {

class ChangeListener;
class Database;

// What other programs change on a team's database, as it happens, and whether the server is
// there at all: the one place that decides it. On the local file nothing is announced (each
// program reads the file when its user asks) and the file is always reachable.
//
// Changes: one connection ("changes", on a thread of its own: ChangeListener) listens on the
// channels of change_families.h, which the layout's triggers notify once per changing statement at its
// commit, whichever program (or psql) runs it; each notice comes out as changed() on the window's
// thread, the program's own changes included.
//
// The watchdog: every kProbeMilliseconds a worker has the server answer "SELECT 1" on that
// worker's own connection. A probe that fails, or is not answered within kAnswerMilliseconds (a
// line cut without a refusal, which keepalives cannot see behind a proxy), means the server is
// lost: lost() comes once, the database is marked away (every statement fails at once, naming the
// lost connection, and the connections of before are given up) and the listening connection is
// let go. A worker then tries the server after pauses that double from kFirstPauseMilliseconds up
// to kLongestPauseMilliseconds, so a line that returns is noticed within a try and a pause. Once
// the server answers, the connection listens again, the database is marked back, every family is
// announced as changed (notices may have been missed meanwhile) and restored() comes. The
// listening connection dropping alone (the driver shows it closed, without a signal) is noticed
// at the next probe: it listens again and announces every family, the server not being lost.
// Nothing that waits on the server runs on the window's thread while it is away.
class DatabaseChanges : public QObject {
    Q_OBJECT
public:
    // Runs a task on one of the program's worker threads.
    using OffThread = std::function<void(std::function<void()> task)>;

    // How often the server is asked whether it is there, and how long it has to answer.
    static constexpr int kProbeMilliseconds = 2000;
    static constexpr int kAnswerMilliseconds = 5000;
    // The pauses between tries of a lost server.
    static constexpr int kFirstPauseMilliseconds = 500;
    static constexpr int kLongestPauseMilliseconds = 8000;
    // How often the window's thread looks whether a probe has ended.
    static constexpr int kLookMilliseconds = 100;

    // Call on the window's thread; start() begins listening.
    DatabaseChanges(Database& database, OffThread offThread, QObject* parent = nullptr);
    ~DatabaseChanges() override;

    // Begins watching and listening on a server's database (once the program has checked it):
    // the server is tried on a worker first. Does nothing on the file, or when already started.
    void start();
    // The listening connection is open and subscribed.
    bool listening() const { return listening_; }
    // The server answered the last probe (or its loss has not been noticed yet); always on the file.
    bool reachable() const { return !lost_; }

Q_SIGNALS:
    void changed(parlumo::ChangeFamily family);
    // The server stopped answering: the database's statements fail at once until restored().
    void lost();
    // The server answers again, and every family has been announced as changed.
    void restored();

private:
    struct Trial;

    void tick();
    void probe();
    void answered();
    void listened(const QString& problem);
    void backInStep();
    void failed(const QString& reason);

    Database& database_;
    OffThread offThread_;
    QTimer* timer_ = nullptr;
    // The listening connection's thread and the listener on it, once started.
    std::unique_ptr<QThread> listenerThread_;
    std::unique_ptr<ChangeListener> listener_;
    // The worker's probe on its way; it outlives this object when the program goes while the
    // server keeps it waiting, and is left behind when it takes too long.
    std::shared_ptr<Trial> trial_;
    QElapsedTimer trialAge_;
    int pause_ = kFirstPauseMilliseconds;
    bool started_ = false;
    bool listening_ = false;
    bool lost_ = false;
    // The connection dropped since it last listened: every family may have changed meanwhile.
    bool missedNotices_ = false;
};

} // namespace parlumo
