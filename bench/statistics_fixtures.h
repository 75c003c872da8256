#pragma once

#include "database/database_location.h"
#include "database/sql_dialect.h"

#include <QDate>
#include <QString>

namespace parlumo::bench {

// The sent log's rows and the replies of the statistics' database, nine in ten of them the
// account's (kAccount), the rest another account's, spread over the year 2026.
inline constexpr int kStatisticsSends = 1'000'000;
inline constexpr int kStatisticsReplies = 200'000;
// The file in the fixtures' folder, and the name of its statements' files for the anchors
// ("<name>.sql", "<name>.postgresql.sql").
inline const QString kStatisticsFile = QStringLiteral("statistics.db");
inline const QString kStatisticsStatements = QStringLiteral("statistics_of_year");
// The year counted.
inline const QDate kStatisticsFirstDay{2026, 1, 1};
inline const QDate kStatisticsLastDay{2026, 12, 31};

// A database file in the program's layout, with its indexes, holding a year of an account's
// sends (SMS batches of 1 to 7 numbers and 1 or 2 parts, one in twenty failed, by three
// operators, each with its cost), a few thousand MMS, voice, call and fax tasks with their
// progress logs and opt-outs, and the replies.
void writeStatisticsDatabase(const QString& path);

// The statistics' database written once per run (record_fixtures.h), or its copy on the
// benchmark cluster.
QString sharedStatisticsDatabase();
DatabaseLocation sharedStatisticsDatabase(DatabaseEngine engine);

// The statistics' statements of the year, as the program runs them on the engine of `dialect`,
// one a line with their values written in, for the sqlite3 shell or psql.
QString statisticsStatementsText(const SqlDialect& dialect = sqliteDialect());

} // namespace parlumo::bench
