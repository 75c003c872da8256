// The check before sending on a memo of 100 000 numbers with 10 000 of them on the opt-out list:
// the opt-out list read from the database, the memo's text split as the send job splits it, and
// every number checked. The summary must come up at once.
#include "bench/number_fixtures.h"
#include "data/database.h"
#include "data/number_check.h"
#include "data/opt_out_list.h"
#include "sms/send_job.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace parlumo::bench {
namespace {

constexpr int kOptedOut = 10'000;

void BM_SendCheck(benchmark::State& state) {
    QTemporaryDir folder;
    Database database(folder.filePath(QStringLiteral("db.db")));
    const int count = static_cast<int>(state.range(0));
    const QStringList numbers = mobileNumbers(count);
    QSet<QString> firstDistinct;
    for (qsizetype i = 0; firstDistinct.size() < kOptedOut; ++i)
        firstDistinct.insert(numbers[i]);
    OptOutList(database, QStringLiteral("demo"))
        .add(QStringList(firstDistinct.cbegin(), firstDistinct.cend()));
    const QString memo = numbers.join(QLatin1Char('\n'));
    for (auto _ : state) {
        const QSet<QString> optedOut = OptOutList(database, QStringLiteral("demo")).numbers();
        const NumberCheck check =
            checkNumbers(sendNumberList(memo), NumberCheckRule{smsBatchTakes, isMobileNumber}, optedOut);
        if (check.optedOut != kOptedOut)
            state.SkipWithError("the check did not find every opted-out number");
        benchmark::DoNotOptimize(check);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SendCheck)->Arg(kFixtureRows)->Arg(kMillionRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parlumo::bench
