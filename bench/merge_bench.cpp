// Merging a send of 100 000 numbers against the account's 100 000-contact address book, as the
// send job does before it posts (and the check before sending does to count the texts): the
// numbers split, the book read in its one statement, every number given its text and grouped.
#include "bench/record_fixtures.h"
#include "core/account_state.h"
#include "database/database.h"
#include "numbers/number_list.h"
#include "sms/merge_fields.h"
#include "sms/number_items.h"
#include "sms/send_groups.h"
#include "sms/send_job.h"

#include <benchmark/benchmark.h>

namespace parlumo::bench {
namespace {

// The fixture's contacts have 100 names and one remark: about 100 texts.
const QString kMergeMessage = QStringLiteral("【Parlumo】{姓名}您好，{备注}专享：您的订单已发货。退订回T");

SendJobInputs mergeInputs() {
    SendJobInputs inputs;
    inputs.numbersText = memoOfNumbers(kFixtureRows);
    inputs.content = kMergeMessage;
    inputs.total = countNumbers(inputs.numbersText, CountRule::Items);
    inputs.parts = 1;
    return inputs;
}

AccountFields mergeAccount() {
    AccountFields account;
    account.uid = kAccount;
    account.MaxSmsChars = QStringLiteral("70");
    return account;
}

void reportGroups(benchmark::State& state, const QList<SendGroup>& groups) {
    long long numbers = 0;
    for (const SendGroup& group : groups)
        numbers += group.total;
    state.counters["texts"] = static_cast<double>(groups.size());
    if (numbers != kFixtureRows || groups.size() < 2)
        state.SkipWithError("the numbers were not all merged into several texts");
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}

// Everything the job does for merging: split, read the book, merge and group.
void BM_MergeSendGroups(benchmark::State& state) {
    Database database(sharedRecordsDatabase());
    const SendJobInputs inputs = mergeInputs();
    const AccountFields account = mergeAccount();
    QList<SendGroup> groups;
    for (auto _ : state)
        groups = sendGroups(inputs, account, database);
    reportGroups(state, groups);
}
BENCHMARK(BM_MergeSendGroups)->Unit(benchmark::kMillisecond);

// The parts of it: reading the book, and merging with the book in memory.
void BM_MergeReadBook(benchmark::State& state) {
    Database database(sharedRecordsDatabase());
    for (auto _ : state)
        benchmark::DoNotOptimize(readMergeContacts(database, kAccount));
}
BENCHMARK(BM_MergeReadBook)->Unit(benchmark::kMillisecond);

void BM_MergeGroups(benchmark::State& state) {
    Database database(sharedRecordsDatabase());
    const MergeContacts book = readMergeContacts(database, kAccount);
    const SendJobInputs inputs = mergeInputs();
    const QStringList numbers = postableNumbers(NumberItems::fromText(inputs.numbersText), inputs.total);
    for (auto _ : state)
        benchmark::DoNotOptimize(mergeGroups(kMergeMessage, numbers, book));
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_MergeGroups)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parlumo::bench
