#pragma once

#include "database/database_location.h"
#include "database/sql_text.h"
#include "text/error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

class QSqlDriver;
class QSqlError;

namespace parlumo {

// The reason a driver gives for a failed open or statement (libpq's runs over several lines, one of
// them tab-indented), as one line for the messages that show it.
QString sqlReason(const QSqlError& error);

class DatabaseError : public Error {
public:
    // What the program may do about the failure beyond showing its reason.
    enum class Kind {
        Other,
        // The statement would have written a key (or unique pair) that a row already holds.
        KeyConflict,
        // The server's connection is gone, or it reached a server that takes no writes (a
        // standby): the statement, or the transaction around it, took no effect.
        ConnectionLost,
        // The connection was lost while a write was being committed (a transaction's COMMIT, or a
        // write of its own outside one): the server may have kept it or not.
        OutcomeUnknown,
    };

    using Error::Error;
    DatabaseError(const QString& reason, Kind kind) : Error(reason), kind_(kind) {}
    bool keyConflict() const { return kind_ == Kind::KeyConflict; }
    // Also when the outcome is unknown: either way the next statement needs a new connection.
    bool connectionLost() const { return kind_ == Kind::ConnectionLost || kind_ == Kind::OutcomeUnknown; }
    bool outcomeUnknown() const { return kind_ == Kind::OutcomeUnknown; }

private:
    Kind kind_ = Kind::Other;
};

// Whether a failure leaves the server's connection of no more use: the server ended or refused the
// session (SQLSTATE class 08, 57P01-57P03), refused a write as a standby does (25006), or libpq
// found the connection closed. `driver` is the failed statement's.
bool isConnectionLost(const QSqlError& error, const QSqlDriver* driver);

// The rows of a statement, read forward one at a time: the way code outside data/ reads what a
// repository's statement selects.
class Rows {
public:
    // Moves to the next row; false after the last.
    bool next() { return query_.next(); }
    // A value of the current row, by its position in the statement's columns or by its name.
    QVariant value(int field) const { return query_.value(field); }
    QVariant value(const QString& field) const { return query_.value(field); }
    // Whether rows may still follow (neither finished nor at the end).
    bool active() const { return query_.isActive(); }
    // Lets go of the statement and of the snapshot of the file it reads.
    void finish() { query_.finish(); }

private:
    friend class Database;
    explicit Rows(QSqlQuery query) : query_(std::move(query)) {}

    QSqlQuery query_;
};

class SqlDialect;

// The seconds that a screen's read may run on the server before the server ends it (see read()):
// far above what any list, search or count of the screens takes, so that a read stuck behind a
// lock or a runaway plan gives its worker back with a message instead of holding it for ever.
inline constexpr int kScreenReadTimeoutSeconds = 30;

// The program's database: the local file, or a team's PostgreSQL database (see
// database_location.h). Each thread that runs statements gets its own connection (Qt SQL
// connections belong to one thread); on the file, WAL mode and a busy timeout let the threads'
// statements run one at a time. A connection opens on first use and again after close(), and
// stays until its thread ends: a worker thread keeps one for its life, however many tasks it runs.
// The first connection brings the database to the program's layout (see schema_migration.h).
// A statement outside a transaction that fails because the server's connection was lost (see
// DatabaseError::Kind) is run once more on a new connection, which libpq makes to the first of
// the hosts that takes writes (the new primary after a failover), when that is safe: the statement
// took no effect (the server said why it refused it), or it is a read, or a write whose unique key
// keeps a second run from writing twice ("on conflict do nothing"). A write cut off otherwise is
// raised as of unknown outcome, never run twice.
//
// On the server the watchdog (DatabaseChanges) marks the server away when it stops answering:
// then every statement fails at once, naming the lost connection, rather than wait on the line,
// and every connection opened before is given up: each thread opens a new one at its first
// statement once the server is marked back (a connection is only ever closed on its own thread).
//
// A thread may also hold connections of its own for one reader each (`reader` names it): a list
// that keeps its query open while the user scrolls reads on one, so its snapshot of the file
// never holds back the writes of the thread's main connection nor its other reads.
class Database {
public:
    explicit Database(QString filePath);
    explicit Database(DatabaseLocation location);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs a statement on the calling thread's connection (or its reader's), for as long as it
    // takes; raises DatabaseError on failure.
    QSqlQuery execute(const SqlText& statement, const QString& reader = {}) {
        return executeFor(statement, reader, false);
    }
    // Runs a statement that selects rows for a screen, on the calling thread's connection (or its
    // reader's); raises DatabaseError on failure. On the server, outside a transaction, the server
    // ends it after kScreenReadTimeoutSeconds.
    Rows read(const SqlText& statement, const QString& reader = {}) {
        return Rows(executeFor(statement, reader, true));
    }
    // Runs an insert and returns the new row's key.
    qint64 insert(const SqlText& statement);
    // The key of the row that `insert`, just run on the calling thread's connection, made.
    qint64 insertedKey(const QSqlQuery& insert);
    // A statement with "?" placeholders prepared once on the calling thread's connection, to be
    // run for many rows with run(); raises DatabaseError when it cannot be prepared.
    QSqlQuery prepare(const QString& text);
    // Binds the values to the placeholders in order and runs the prepared statement; raises
    // DatabaseError on failure.
    void run(QSqlQuery& prepared, const QVariantList& values);
    // As run(), for a statement with named placeholders: binds values[i] to names[i]. Binding
    // by name spares Qt SQL making up a name for each position bound, most of what a bound
    // value costs when many rows are stored.
    void run(QSqlQuery& prepared, const QStringList& names, const QVariantList& values);

    // The calling thread's connection (or its reader's), opened when it is closed.
    QSqlDatabase connection(const QString& reader = {});
    // Creates the file with every table when it does not exist, leaving no connection open.
    void createIfMissing();
    // Raises DatabaseError, naming the database and the reason, when it cannot be opened or
    // brought to the program's layout, or (the file) fails SQLite's quick integrity check.
    void verify();
    // Closes the calling thread's connection; the next statement opens it again.
    void close();
    // Closes and forgets the calling thread's connection (or its reader's) before the thread
    // ends; a reader calls it when it goes.
    void releaseThreadConnection(const QString& reader = {});

    // The file's path; empty for a server's database.
    const QString& filePath() const { return location_.filePath; }
    const DatabaseLocation& location() const { return location_; }
    const SqlDialect& dialect() const { return dialect_; }

    // Whether the server is there, as the watchdog last found it; always on the file.
    bool reachable() const { return reachable_; }
    // Called by the watchdog alone: the server stopped answering (`reason` says how), or answers
    // again. Any thread.
    void markUnreachable(const QString& reason);
    void markReachable();
    // Has the server answer "SELECT 1" on the calling thread's connection, also while the server
    // is marked away; raises DatabaseError when it does not.
    void probe();

    // Marks the calling thread's connection as inside a transaction (see Transaction), where a
    // lost connection is not run around: the transaction's work is gone with it. leaveTransaction()
    // says whether the connection was lost in it, and then closes it: the next statement opens a
    // new one.
    void enterTransaction(bool keepWorkBeforeError);
    bool leaveTransaction();

private:
    QString connectionName(const QString& reader = {}) const;
    QSqlDatabase connectionFor(const QString& reader, bool evenWhenAway);
    QSqlDatabase addConnection(const QString& name);
    void open(QSqlDatabase& db);
    void failWhenAway() const;
    void limitStatements(const QSqlDatabase& db, const QString& reader, bool screenRead);
    QSqlQuery prepareOn(const QString& reader, const QString& text);
    QSqlQuery executeFor(const SqlText& statement, const QString& reader, bool screenRead);
    QSqlQuery executeOnce(const SqlText& statement, const QString& reader, bool screenRead);
    QVariant bound(const QVariant& value) const;
    DatabaseError statementError(const QSqlQuery& failed, const QString& statement, const QString& reader);
    bool dropLostConnection(const DatabaseError& error, const QString& reader);
    void runBound(QSqlQuery& prepared);

    struct Connections;

    DatabaseLocation location_;
    const SqlDialect& dialect_;
    QString namePrefix_;
    std::shared_ptr<Connections> connections_; // shared with the threads that hold one
    std::mutex schemaMutex_;
    bool layoutReady_ = false;
    std::atomic<bool> reachable_{true};
    // Counts the losses of the server: a connection opened before the last one is given up.
    std::atomic<quint64> generation_{0};
};

} // namespace parlumo
