// The check before sending on a memo of 100 000 numbers with 10 000 of them on the opt-out list:
// the opt-out list read from the database, the memo's text split as the send job splits it, and
// every number checked. The summary must come up at once. BM_RecentSends adds the numbers that
// received the same text within the day, all of them, in batches of 5000 in the sent log, among
// as many batches of another text.
#include "bench/number_fixtures.h"
#include "core/account_state.h"
#include "core/settings.h"
#include "database/database.h"
#include "numbers/number_check.h"
#include "records/opt_out_list.h"
#include "records/sent_log.h"
#include "sms/recent_sends.h"
#include "sms/send_job.h"
#include "sending/send_check.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace parlumo::bench {
namespace {

constexpr int kOptedOut = 10'000;

// Keeps the summary and cancels the send, so that the memo is left as it is.
class CancelSummary final : public MessageBoxes {
public:
    MessageButton show(QWidget*, const MessageRequest& request) override {
        text = request.text;
        return MessageButton::Cancel;
    }
    QString text;
};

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
void BM_RecentSends(benchmark::State& state) {
    QTemporaryDir folder;
    Database database(folder.filePath(QStringLiteral("db.db")));
    const int count = static_cast<int>(state.range(0));
    const QStringList numbers = mobileNumbers(count);
    const QString text = QStringLiteral("hello");
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    SentLog log(database);
    for (qsizetype first = 0; first < numbers.size(); first += kBatchSize)
        for (const QString& sent : {text, QStringLiteral("other")})
            log.add(SentBatch{QStringLiteral("demo"),
                              numbers.mid(first, kBatchSize).join(QLatin1Char(',')),
                              kBatchSize,
                              sent,
                              QStringLiteral("成功"),
                              1,
                              QString(),
                              QString(),
                              newBatchKey(),
                              now});
    const QString memo = numbers.join(QLatin1Char('\n'));
    for (auto _ : state) {
        const QList<SendGroup> groups{SendGroup{text, NumberItems::fromText(memo), count, 1}};
        const NumberSet sent = recentlySentNumbers(
            database, nullptr, QStringLiteral("demo"), groups, QDateTime::currentDateTime());
        const NumberCheck check =
            checkNumbers(sendNumberList(memo), NumberCheckRule{smsBatchTakes, isMobileNumber}, {}, sent);
        if (check.sentRecently + check.duplicates != count)
            state.SkipWithError("the check did not find every number sent lately");
        benchmark::DoNotOptimize(check);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RecentSends)->Arg(kFixtureRows)->Arg(kMillionRows)->Unit(benchmark::kMillisecond);

// The check as the send button runs it: from the click to the summary asked, with the counter
// click_ms, the longest the window's thread took at the click before the check went to a worker.
void BM_SendCheckClick(benchmark::State& state) {
    QTemporaryDir folder;
    Database database(folder.filePath(QStringLiteral("db.db")));
    Settings settings(folder.filePath(QStringLiteral("ovarn.ini")));
    AccountState account{QString()};
    account.change([](AccountFields& a) { a.uid = QStringLiteral("demo"); });
    const int count = static_cast<int>(state.range(0));
    ComposeMemo memo;
    CancelSummary summary;
    Services services = memo.services;
    services.settings = &settings;
    services.database = &database;
    services.account = &account;
    services.messages = &summary;
    SendCheck check(&memo.screen, services, memo.memo);
    const QString text = memoOfNumbers(count);
    double clickMs = 0;
    for (auto _ : state) {
        std::optional<NumbersAnswer> answer;
        QElapsedTimer click;
        click.start();
        check.confirm(
            [text] {
                SendCheckRequest request;
                request.items = sendNumberList(text);
                request.rule = NumberCheckRule{smsBatchTakes, isMobileNumber};
                return request;
            },
            [&answer](NumbersAnswer given) { answer = given; });
        clickMs = std::max(clickMs, click.nsecsElapsed() / 1e6);
        while (!answer)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["click_ms"] = clickMs;
    if (summary.text.isEmpty())
        state.SkipWithError("the check asked nothing of a list with repeated numbers");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SendCheckClick)
    ->Arg(kFixtureRows)
    ->Arg(kMillionRows)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SendCheck)->Arg(kFixtureRows)->Arg(kMillionRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parlumo::bench
