#pragma once

#include "database/database_location.h"

namespace parlumo {
class Database;
}

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace parlumo::test {

// The tests run on the local file unless PARLUMO_TEST_POSTGRESQL names the folder of a running
// throwaway cluster (scripts/postgresql-cluster), when the database tests run on a new database
// of that cluster each.
bool onPostgresql();

// The database `name` of a server on a loopback port, as the test clusters' user.
DatabaseLocation loopbackDatabase(int port, const QString& name);
// The cluster's database `name` (created by the caller), over loopback.
DatabaseLocation clusterDatabase(const QString& name);
// A new empty database on the cluster, dropped when the test program ends.
DatabaseLocation newClusterDatabase();
// Runs `statement` on the cluster's maintenance database; false when it fails.
bool onCluster(const QString& statement);
// Stops and starts the cluster again: a server that went away and came back.
void stopCluster();
void startCluster();

// Makes the database refuse every `event` ("insert", "update" or "delete") on `table` for which
// `condition` (on new.* or old.*; empty: every row) holds, raising `reason`: a write that fails, on
// either engine.
void refuseWrites(Database& database,
                  const QString& event,
                  const QString& table,
                  const QString& condition,
                  const QString& reason);

// Lifts what refuseWrites() put on `table` for `event`.
void allowWrites(Database& database, const QString& event, const QString& table);

// A loopback port that nothing listens on: a server that cannot be reached.
int closedLoopbackPort();

// Drops the databases that newClusterDatabase() made.
void dropClusterDatabases();

// A throwaway cluster of a test's own (scripts/postgresql-cluster), for the tests that crash,
// promote or reconfigure a server; stopped and removed when it goes. Each step fails the test
// (ADD_FAILURE) when the script does.
class OwnCluster {
public:
    OwnCluster();
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // A new cluster, as the tests' own is started.
    void start();
    // A streaming standby of `primary` (pg_basebackup -R).
    void startStandbyOf(const OwnCluster& primary);
    // The server stops at once, as a crashed one does.
    void crash();
    // The standby becomes a primary.
    void promote();
    // The server takes TLS connections with the certificate and key, and restarts.
    void useTls(const QString& certificate, const QString& key);

    int port() const;
    // Its database `name` over loopback, as the superuser.
    DatabaseLocation database(const QString& name) const;
    // Runs `statement` on its maintenance database: its first value (invalid when it selects
    // none, or fails, which fails the test).
    QVariant value(const QString& statement) const;

private:
    bool script(const QStringList& arguments) const;
    QString folder() const { return parent_.filePath(QStringLiteral("cluster")); }

    QTemporaryDir parent_;
};

} // namespace parlumo::test
