// A whole send job of 100 000 numbers against parlumo-sim in a process of its own, logged in a
// database file or on a PostgreSQL server, beside posting the same 20 gateway bodies with libcurl
// alone, and with libcurl while a sqlite3 process logs each batch; the CPU time is this process's,
// all threads (and the sqlite3 process's, for that anchor; not the server's).
#include "bench/cluster_fixtures.h"
#include "bench/curl_post.h"
#include "bench/number_fixtures.h"
#include "bench/sim_process.h"
#include "core/account_state.h"
#include "core/workers.h"
#include "database/database.h"
#include "numbers/number_list.h"
#include "sim/account.h"
#include "sms/number_items.h"
#include "sms/send_job.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace parlumo::bench {
namespace {

constexpr const char* kBalance = "1000000000";
constexpr const char* kPrice = "0.08";

// parlumo-sim with the demo account able to pay for every job; its replies are due only a day
// after a send, so the reply box never takes part.
struct Gateway {
    Gateway() {
        sim.control("POST", QStringLiteral("/__sim/settings"), R"({"replyDelayMs": 86400000})");
        sim.control("POST",
                    QStringLiteral("/__sim/accounts"),
                    std::string(R"({"id": ")") + sim::kDemoAccountId + R"(", "balance": ")" + kBalance +
                        R"(", "smsPrice": ")" + kPrice + R"("})");
    }
    std::string url() const { return sim.gatewayUrl().toStdString(); }
    // The simulator keeps every request it was sent: forgotten between runs.
    void forgetRequests() const { sim.control("DELETE", QStringLiteral("/__sim/requests")); }
    SimulatorProcess sim;
};

// The job's last lines when every number of the fixture was accepted.
const QString kAllSent = QStringLiteral("成功发送 [%1] 条").arg(kFixtureRows);

void sendJob(benchmark::State& state, const DatabaseLocation& location) {
    Gateway gateway;
    Database database(location);
    // The user-interface thread's connection stays open all along, as the program's does.
    database.connection();
    AccountState account(gateway.sim.soapUrl());
    account.change([](AccountFields& a) {
        a.uid = QString::fromLatin1(sim::kDemoAccountId);
        a.pwd = QString::fromLatin1(sim::kDemoAccountPassword);
        a.money = QString::fromLatin1(kBalance);
        a.dj = QString::fromLatin1(kPrice);
    });
    SendJobInputs inputs;
    inputs.numbersText = memoOfNumbers(kFixtureRows);
    inputs.content = kMessage;
    inputs.total = countNumbers(inputs.numbersText, CountRule::Items);
    inputs.parts = 1;
    inputs.gatewayUrl = QString::fromStdString(gateway.url());
    inputs.pause = std::chrono::milliseconds(0);

    QStringList lines;
    Workers workers;
    const auto newJob = [&] {
        gateway.forgetRequests();
        lines.clear();
        auto job = std::make_unique<Job<SendsmsThread>>(workers, inputs, account, database);
        QObject::connect(
            job.get(),
            &SendsmsThread::lineAdded,
            job.get(),
            [&](const QString& line) { lines << line; },
            Qt::DirectConnection);
        return job;
    };
    // A first job, not timed, opens the worker's connection, as a program that has sent before has it.
    const auto first = newJob();
    first->start();
    first->wait();
    for (auto _ : state) {
        state.PauseTiming();
        const auto job = newJob();
        state.ResumeTiming();
        job->start();
        job->wait();
    }
    if (lines.size() < 2 || !lines[lines.size() - 2].startsWith(kAllSent) ||
        lines.last() != QStringLiteral("任务完成。"))
        state.SkipWithError("the job did not send every number and complete");
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}

void BM_SendJob(benchmark::State& state) {
    const QTemporaryDir folder;
    sendJob(state, DatabaseLocation::file(folder.filePath(QStringLiteral("bench.db"))));
}
BENCHMARK(BM_SendJob)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5);

// The same job logged in a new database on the benchmark cluster.
void BM_SendJobOnPostgresql(benchmark::State& state) {
    if (skippedWithoutCluster(state, DatabaseEngine::Postgresql))
        return;
    sendJob(state, newClusterDatabase(QStringLiteral("send_job")));
}
BENCHMARK(BM_SendJobOnPostgresql)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);

// The job's 20 gateway bodies, as the job posts them.
QList<QByteArray> gatewayBodies() {
    const NumberItems items = NumberItems::fromText(memoOfNumbers(kFixtureRows));
    QList<QByteArray> bodies;
    for (int batch = 1; batch <= batchCount(kFixtureRows); ++batch)
        bodies << formBody(gatewayFields(QString::fromLatin1(sim::kDemoAccountId),
                                         QString::fromLatin1(sim::kDemoAccountPassword),
                                         batchAt(items, kFixtureRows, batch).numbers,
                                         kMessage,
                                         {}));
    return bodies;
}

// The job as a shell script of a user could do it: curl posts each body over one kept-alive
// handle, and after each accepted post one sqlite3 process, fed on its standard input, commits
// the batch's row (its numbers, count, text and status) into a WAL database, as durable as the
// program's rows; the next post waits for that commit.
void BM_CurlPostAndSqlite3Log(benchmark::State& state) {
    Gateway gateway;
    const NumberItems items = NumberItems::fromText(memoOfNumbers(kFixtureRows));
    const QList<QByteArray> bodies = gatewayBodies();
    QList<QByteArray> inserts;
    for (int batch = 1; batch <= batchCount(kFixtureRows); ++batch) {
        const Batch numbers = batchAt(items, kFixtureRows, batch);
        inserts << "insert into send (uid, mobno, num, msg, tag) values ('demo', '" +
                       numbers.numbers.toUtf8() + "', " + QByteArray::number(numbers.count) + ", '" +
                       kMessage.toUtf8() + "', '成功');\nselect 'logged';\n";
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Expect:");
    CurlPointer kept(curl_easy_init());
    const QTemporaryDir folder;
    QProcess sqlite3;
    sqlite3.start(QStringLiteral("sqlite3"),
                  {QStringLiteral("-batch"), folder.filePath(QStringLiteral("log.db"))});
    if (!sqlite3.waitForStarted()) {
        state.SkipWithError("sqlite3 did not start");
        return;
    }
    const auto run = [&sqlite3](const QByteArray& statements) {
        sqlite3.write(statements);
        QByteArray answer;
        while (!answer.contains("logged\n") && sqlite3.waitForReadyRead(10000))
            answer += sqlite3.readAllStandardOutput();
        return answer.contains("logged\n");
    };
    run("PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\ncreate table send (sid integer primary key "
        "autoincrement, uid text, mobno text, num integer, msg text, tag text, intime text default "
        "(datetime('now','localtime')));\nselect 'logged';\n");

    int logged = 0;
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        state.PauseTiming();
        gateway.forgetRequests();
        logged = 0;
        state.ResumeTiming();
        for (qsizetype i = 0; i < bodies.size(); ++i)
            if (post(kept.get(), gateway.url(), bodies[i], headers).starts_with("000") && run(inserts[i]))
                ++logged;
    }
    sqlite3.closeWriteChannel();
    sqlite3.waitForFinished();
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    state.counters["sqlite3_cpu_ms"] =
        benchmark::Counter((seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
                            seconds(before.ru_stime)) *
                           1000 / static_cast<double>(state.iterations()));
    curl_slist_free_all(headers);
    if (logged != bodies.size())
        state.SkipWithError("a body was not accepted or not logged");
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_CurlPostAndSqlite3Log)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);

// The 20 bodies of the job above, posted in a loop: a new handle for each post as the program
// does (argument 0), or one handle kept alive across the posts (argument 1).
void BM_CurlPostBodies(benchmark::State& state) {
    Gateway gateway;
    const QList<QByteArray> bodies = gatewayBodies();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Expect:");
    const bool reuse = state.range(0) == 1;
    CurlPointer kept(curl_easy_init());

    int accepted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gateway.forgetRequests();
        accepted = 0;
        state.ResumeTiming();
        for (const QByteArray& body : bodies) {
            CurlPointer fresh(reuse ? nullptr : curl_easy_init());
            if (post(reuse ? kept.get() : fresh.get(), gateway.url(), body, headers).starts_with("000"))
                ++accepted;
        }
    }
    curl_slist_free_all(headers);
    if (accepted != bodies.size())
        state.SkipWithError("the gateway did not accept every body");
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_CurlPostBodies)
    ->ArgName("keepAlive")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);

} // namespace
} // namespace parlumo::bench
