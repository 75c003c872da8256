#pragma once

#include "data/database_location.h"

namespace parlumo {
class Database;
}

#include <QString>

namespace parlumo::test {

// The tests run on the local file unless PARLUMO_TEST_POSTGRESQL names the folder of a running
// throwaway cluster (scripts/postgresql-cluster), when the database tests run on a new database
// of that cluster each.
bool onPostgresql();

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

} // namespace parlumo::test
