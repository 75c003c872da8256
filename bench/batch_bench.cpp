// Preparing one gateway batch of 5000 numbers: split the memo text, keep the numbers of 10 to
// 12 characters and join them, encode the form body.
#include "bench/number_fixtures.h"
#include "sms/number_items.h"
#include "sms/send_job.h"

#include <benchmark/benchmark.h>

namespace parlumo::bench {
namespace {

void BM_BatchSplit(benchmark::State& state) {
    // The memo text is built once, before the clock starts, so only the split into items is timed.
    const QString text = memoOfNumbers(kBatchSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(NumberItems::fromText(text));
}
BENCHMARK(BM_BatchSplit)->Unit(benchmark::kMicrosecond);

void BM_BatchFilterJoin(benchmark::State& state) {
    // The items are split outside the loop, so each iteration times only the filtering and joining
    // that batchAt does.
    const NumberItems items = NumberItems::fromText(memoOfNumbers(kBatchSize));
    for (auto _ : state)
        benchmark::DoNotOptimize(batchAt(items, kBatchSize, 1).numbers);
}
BENCHMARK(BM_BatchFilterJoin)->Unit(benchmark::kMicrosecond);

void BM_BatchEncodeBody(benchmark::State& state) {
    // The joined numbers are prepared once; the loop times only building the gateway's fields and
    // encoding them as a form body.
    const QString numbers = batchAt(NumberItems::fromText(memoOfNumbers(kBatchSize)), kBatchSize, 1).numbers;
    for (auto _ : state)
        benchmark::DoNotOptimize(formBody(
            gatewayFields(QStringLiteral("demo"), QStringLiteral("demo2026"), numbers, kMessage, {})));
}
BENCHMARK(BM_BatchEncodeBody)->Unit(benchmark::kMicrosecond);

void BM_BatchPrepare(benchmark::State& state) {
    const QString text = memoOfNumbers(kBatchSize);
    // All three steps run in each iteration, from the memo text to the encoded body, so this times
    // the whole chain that the three benchmarks above time apart.
    for (auto _ : state) {
        const QString numbers = batchAt(NumberItems::fromText(text), kBatchSize, 1).numbers;
        benchmark::DoNotOptimize(formBody(
            gatewayFields(QStringLiteral("demo"), QStringLiteral("demo2026"), numbers, kMessage, {})));
    }
}
BENCHMARK(BM_BatchPrepare)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace parlumo::bench
