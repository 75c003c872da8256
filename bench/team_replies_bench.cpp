// Programs of a team storing the replies they fetched into one PostgreSQL database at once: four
// processes of this binary storing an answer of 10 000 replies each, beside one process storing
// the same four answers in turn. Every reply must be stored once. The time runs from the start of
// the processes to the end of the last; the CPU time adds theirs (not the server's).
#include "bench/cluster_fixtures.h"
#include "bench/record_fixtures.h"
#include "bench/team_replies.h"
#include "database/database.h"
#include "sms/reply_box.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace parlumo::bench {

namespace {

constexpr int kAnswers = 4;
constexpr int kRepliesPerAnswer = 10'000;
const QString kRepliesDatabase = QStringLiteral("team_replies");

// Answer `answer` of the reply box: replies from numbers and with texts that no other answer has.
QString replyBoxAnswer(int answer) {
    QString text;
    for (int i = 0; i < kRepliesPerAnswer; ++i)
        text += QStringLiteral("13%1%2|第%1批第%2条回复：收到，谢谢|10690001|2026-12-13 10:%3:%4<br>")
                    .arg(answer)
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'));
    return text;
}

double childrenCpuMilliseconds() {
    rusage used{};
    getrusage(RUSAGE_CHILDREN, &used);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(used.ru_utime) + ms(used.ru_stime);
}

// Whether the database holds every reply of the answers exactly once.
bool everyReplyOnce(const DatabaseLocation& location) {
    Database database(location);
    Rows counts = database.read(SqlText(QStringLiteral("select count(*), count(distinct msg) from backsms")));
    return counts.next() && counts.value(0).toInt() == kAnswers * kRepliesPerAnswer &&
           counts.value(1).toInt() == kAnswers * kRepliesPerAnswer;
}

// The answers go to `programs` processes, as evenly as they divide; a new database each time,
// its layout made before the programs start.
void BM_StoreReplies(benchmark::State& state) {
    if (skippedWithoutCluster(state, DatabaseEngine::Postgresql))
        return;
    const int programs = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const DatabaseLocation location = newClusterDatabase(kRepliesDatabase);
        Database(location).verify();
        std::vector<std::unique_ptr<QProcess>> running;
        const double cpuBefore = childrenCpuMilliseconds();
        state.ResumeTiming();
        for (int program = 0; program < programs; ++program) {
            QStringList arguments{kRepliesDatabase};
            for (int answer = program; answer < kAnswers; answer += programs)
                arguments << QString::number(answer);
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--store-replies=") + arguments.join(QLatin1Char(','))});
        }
        bool stored = true;
        for (const std::unique_ptr<QProcess>& process : running)
            stored = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit &&
                     process->exitCode() == 0 && stored;
        state.PauseTiming();
        cpu += childrenCpuMilliseconds() - cpuBefore;
        if (!stored || !everyReplyOnce(location))
            state.SkipWithError("a reply was not stored, or stored twice");
        state.ResumeTiming();
    }
    state.counters["programs_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kAnswers * kRepliesPerAnswer);
}
BENCHMARK(BM_StoreReplies)
    ->ArgName("programs")
    ->Arg(4)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int storeRepliesAsProgram(const QString& arguments) {
    const QStringList given = arguments.split(QLatin1Char(','));
    Database database(clusterDatabase(given.first()));
    for (const QString& answer : given.mid(1))
        if (storeReplyBox(database, kAccount, replyBoxAnswer(answer.toInt()), {}).count != kRepliesPerAnswer)
            return 1;
    return 0;
}

} // namespace parlumo::bench
