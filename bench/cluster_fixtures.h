#pragma once

#include "database/database_location.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace parlumo::bench {

// The databases of the benchmarks on PostgreSQL live on a throwaway cluster (scripts/postgresql-cluster)
// whose folder PARLUMO_BENCH_POSTGRESQL names; bench/anchors.py starts it and stops it.
bool onCluster();

// A benchmark on the server skips, saying why, when no cluster was started for it: true then.
bool skippedWithoutCluster(benchmark::State& state, DatabaseEngine engine);

// The cluster's database `name`, over loopback as the program reaches a server.
DatabaseLocation clusterDatabase(const QString& name);
// Drops the cluster's database `name` when it is there and creates it empty; raises Error.
DatabaseLocation newClusterDatabase(const QString& name);

// The cluster's copies of the records file, of the million contacts' file and of the statistics'
// file (written by writeClusterFixtures).
inline const QString kClusterRecords = QStringLiteral("records");
inline const QString kClusterMillionContacts = QStringLiteral("million_contacts");
inline const QString kClusterStatistics = QStringLiteral("statistics");

// Copies the records file (contacts and sent log), the million contacts' file and the
// statistics' file (every table it fills) into new cluster databases (kClusterRecords,
// kClusterMillionContacts, kClusterStatistics) in the program's layout, with the same keys, in
// statements of many rows each, then vacuums them and gathers the planner's statistics as the
// server's autovacuum would, and writes them out with a checkpoint.
void writeClusterFixtures(const QString& recordsFile,
                          const QString& millionContactsFile,
                          const QString& statisticsFile);

} // namespace parlumo::bench
