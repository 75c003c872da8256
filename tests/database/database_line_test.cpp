// The line to a team's database cut without a refusal (bytes just stop, as when a VPN drops) and
// restored: the watchdog notices the loss while the window's thread goes on, statements fail at
// once meanwhile, and once the line is back the program listens again and announces every family.
#include "core/workers.h"
#include "database/database.h"
#include "database/database_changes.h"
#include "database/transaction.h"

#include "tests/support/folder_fixture.h"
#include "tests/support/tcp_proxy.h"
#include "tests/support/test_database.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace parlumo {
namespace {

// How soon a cut line is noticed, and a restored one taken up again: the behaviour asked of the
// watchdog (a probe every 2 s answered within 5 s; tries at most 8 s apart), not a speed goal.
constexpr int kNoticedWithin = 15000;
// A bound on waits for what follows at once (a notice), not a speed goal.
constexpr int kBound = 20000;

const QList<ChangeFamily> kEveryFamily{ChangeFamily::Replies,
                                       ChangeFamily::OptOuts,
                                       ChangeFamily::Contacts,
                                       ChangeFamily::Phrases,
                                       ChangeFamily::Outbox};

class ServerLineCutTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file has no line to cut";
        const DatabaseLocation direct = databaseLocation();
        proxy_.emplace(direct.ports.first());
        DatabaseLocation throughProxy = direct;
        throughProxy.ports = {proxy_->port()};
        database_.emplace(throughProxy);
        other_.emplace(direct);
        database_->verify();
        other_->verify();
        changes_.emplace(*database_, [this](std::function<void()> task) { workers_.run(std::move(task)); });
        QObject::connect(
            &*changes_, &DatabaseChanges::changed, [this](ChangeFamily family) { seen << family; });
        QObject::connect(&*changes_, &DatabaseChanges::lost, [this] { ++losses; });
        QObject::connect(&*changes_, &DatabaseChanges::restored, [this] { ++returns; });
        changes_->start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return changes_->listening(); }, kBound));
    }
    // The proxy goes first: its end ends the probes still waiting on the cut line, so the workers
    // can stop.
    void TearDown() override {
        proxy_.reset();
        workers_.stop();
        changes_.reset();
    }

    // Cuts the line and waits until the watchdog reports it, the window's thread meanwhile
    // running a timer: the longest it went without running it.
    qint64 cutAndWaitForTheLoss() {
        QElapsedTimer sinceLastRun;
        qint64 longestGap = 0;
        QTimer timer;
        timer.callOnTimeout([&] { longestGap = std::max(longestGap, sinceLastRun.restart()); });
        sinceLastRun.start();
        timer.start(20);
        proxy_->cut();
        EXPECT_TRUE(QTest::qWaitFor([this] { return losses > 0; }, kNoticedWithin));
        return longestGap;
    }

    QList<ChangeFamily> seen;
    int losses = 0;
    int returns = 0;
    Workers workers_{4};
    std::optional<test::TcpProxy> proxy_;
    std::optional<Database> database_;
    std::optional<Database> other_; // straight to the server, not through the line
    std::optional<DatabaseChanges> changes_;
};

// The loss is reported once, within seconds, while the window's thread keeps running: no wait on
// the dead line there (one would last at least the server's time to answer).
TEST_F(ServerLineCutTest, ACutLineIsReportedOnceWhileTheWindowsThreadGoesOn) {
    const qint64 longestGap = cutAndWaitForTheLoss();
    EXPECT_LT(longestGap, DatabaseChanges::kAnswerMilliseconds);
    EXPECT_FALSE(changes_->reachable());
    EXPECT_FALSE(database_->reachable());
    EXPECT_FALSE(changes_->listening());
    // Tries of the server fail meanwhile, and say nothing more.
    QTest::qWait(2 * DatabaseChanges::kProbeMilliseconds);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(returns, 0);
    EXPECT_FALSE(changes_->reachable());
}

// While the server is lost every way of running a statement fails at once with the message of a
// database that cannot be opened, naming the lost connection: well before even the connect
// time-out that each would otherwise wait for.
TEST_F(ServerLineCutTest, StatementsFailAtOnceWhileTheServerIsLost) {
    QSqlQuery prepared = database_->prepare(QStringLiteral("select count(*) from backsms where uid=?"));
    cutAndWaitForTheLoss();
    const QString message =
        QStringLiteral("无法打开数据库 %1: 与服务器的连接已中断（").arg(database_->location().describe());
    const struct {
        const char* name;
        std::function<void()> statement;
    } cases[] = {
        {"a read", [this] { database_->read(SqlText(QStringLiteral("select count(*) from backsms"))); }},
        {"a write", [this] { database_->execute(SqlText(QStringLiteral("delete from backsms"))); }},
        {"a prepared statement run",
         [this, &prepared] { database_->run(prepared, {QStringLiteral("demo")}); }},
        {"a statement prepared now", [this] { database_->prepare(QStringLiteral("select 1")); }},
        {"a transaction", [this] { Transaction transaction(*database_); }},
        {"a worker's read",
         [this] {
             std::exception_ptr failure;
             workers_
                 .run([&] {
                     try {
                         database_->read(SqlText(QStringLiteral("select count(*) from optout")));
                     } catch (...) {
                         failure = std::current_exception();
                     }
                 })
                 .wait();
             if (failure)
                 std::rethrow_exception(failure);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer took;
        took.start();
        try {
            c.statement();
            ADD_FAILURE() << "the statement ran";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.reason().startsWith(message)) << error.reason().toStdString();
        }
        EXPECT_LT(took.elapsed(), kServerConnectTimeoutSeconds * 1000);
    }
    // The prepared statement has the server drop its plan when it goes, which waits for the line.
    proxy_->restore();
}

// Once the line is back: reported once, within seconds; every family announced, as notices may
// have been missed; listening again, so a change another program makes afterwards is announced;
// and statements run again, each thread on a new connection.
TEST_F(ServerLineCutTest, ARestoredLineIsTakenUpAgainAndEveryFamilyAnnounced) {
    cutAndWaitForTheLoss();
    seen.clear();
    proxy_->restore();
    ASSERT_TRUE(QTest::qWaitFor([this] { return returns > 0; }, kNoticedWithin));
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(changes_->reachable());
    EXPECT_TRUE(database_->reachable());
    EXPECT_TRUE(changes_->listening());
    EXPECT_EQ(seen, kEveryFamily);

    other_->execute(SqlText(QStringLiteral("insert into optout (uid,mobno) values ('demo','13800000001')")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return seen.size() > kEveryFamily.size(); }, kBound));
    EXPECT_EQ(seen.mid(kEveryFamily.size()), QList<ChangeFamily>{ChangeFamily::OptOuts});
    Rows rows = database_->read(SqlText(QStringLiteral("select count(*) from optout")));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
    EXPECT_EQ(losses, 1);
}

// A line that only slows down (300 ms each way, so a probe on a new connection takes a few
// round trips of 600 ms) is no loss.
TEST_F(ServerLineCutTest, ASlowLineIsNoLoss) {
    proxy_->setDelay(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
    QTest::qWait(3 * DatabaseChanges::kProbeMilliseconds);
    EXPECT_EQ(losses, 0);
    EXPECT_TRUE(changes_->reachable());
    Rows rows = database_->read(SqlText(QStringLiteral("select count(*) from optout")));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 0);
}

// A screen's read ends on the server after its time-out; a write (the send job's) and a
// transaction's statements run on the same connection without it, and a read after them has it
// again.
using ServerReadLimitTest = ServerLineCutTest;

TEST_F(ServerReadLimitTest, OnlyAScreensReadIsEndedByTheServerAfterItsTimeOut) {
    const auto limit = [this] {
        Rows rows = database_->read(SqlText(QStringLiteral("show statement_timeout")));
        return rows.next() ? rows.value(0).toString() : QString();
    };
    const auto limitOfWrites = [this] {
        QSqlQuery query = database_->execute(SqlText(QStringLiteral("show statement_timeout")));
        return query.next() ? query.value(0).toString() : QString();
    };
    const QString screenLimit = QStringLiteral("%1s").arg(kScreenReadTimeoutSeconds);
    EXPECT_EQ(limit(), screenLimit);
    EXPECT_EQ(limitOfWrites(), QStringLiteral("0"));
    EXPECT_EQ(limit(), screenLimit);
    {
        Transaction transaction(*database_);
        EXPECT_EQ(limitOfWrites(), QStringLiteral("0"));
        transaction.commit();
    }
    EXPECT_EQ(limit(), screenLimit);
    { Transaction rolledBack(*database_); }
    EXPECT_EQ(limitOfWrites(), QStringLiteral("0"));
}

} // namespace
} // namespace parlumo
