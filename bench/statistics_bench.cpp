// The statistics of a year as the screen counts them for "今年" grouped by month: the grouped
// statements of the account's rows read, then folded into the figures, over a log of 1 000 000
// sends and 200 000 replies; on the file and on its copy on a PostgreSQL server.
#include "bench/cluster_fixtures.h"
#include "bench/record_fixtures.h"
#include "bench/statistics_fixtures.h"
#include "database/database.h"
#include "statistics/statistics_figures.h"

#include <benchmark/benchmark.h>

namespace parlumo::bench {
namespace {

const Period kYear{kStatisticsFirstDay, kStatisticsLastDay};

struct Counted {
    qint64 groupedRows = 0;
    StatisticsFigures figures;
};

Counted countYear(Database& database) {
    const PeriodTallies tallies = SendStatistics(database).read(kAccount, kYear.first, kYear.last);
    return {tallies.sends.size() + tallies.outcomes.size() + tallies.replies.size() + tallies.optOuts.size(),
            foldTallies(tallies, kYear, Grouping::Month, {}, QStringLiteral("70"))};
}

// Whether the figures hold every SMS number and every reply of the account's year, counted
// plainly from the tables.
bool countsEveryRow(Database& database, const StatisticsFigures& figures) {
    Rows plain = database.read(SqlText(QStringLiteral("select (select sum(num) from send where uid="))
                                   .value(kAccount)
                                   .add(QStringLiteral("), (select count(*) from backsms where uid="))
                                   .value(kAccount)
                                   .add(QStringLiteral(")")));
    const ChannelFigures& sms = figures.total.of(Channel::Sms);
    return figures.groups.size() == 12 && plain.next() &&
           sms.numbers + sms.failed == plain.value(0).toLongLong() &&
           figures.total.replies == plain.value(1).toLongLong();
}

void BM_StatisticsOfYear(benchmark::State& state, DatabaseEngine engine) {
    if (skippedWithoutCluster(state, engine))
        return;
    Database database(sharedStatisticsDatabase(engine));
    // Opens the connection, which checks the database's layout once.
    Counted counted = countYear(database);
    for (auto _ : state) {
        counted = countYear(database);
        benchmark::DoNotOptimize(counted);
    }
    state.counters["grouped_rows"] = static_cast<double>(counted.groupedRows);
    if (!countsEveryRow(database, counted.figures))
        state.SkipWithError("the figures do not count every SMS number and reply of the year");
}
BENCHMARK_CAPTURE(BM_StatisticsOfYear, file, DatabaseEngine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticsOfYear, on_postgresql, DatabaseEngine::Postgresql)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parlumo::bench
