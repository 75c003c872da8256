// The outbox's drain against the simulator over loopback, on the test clock: the checks before
// sending row by row, what each way a post can fail leaves behind, the balance, a session the
// service forgot, the earliest time and the quiet hours.
#include "database/database.h"
#include "outbox/outbox_drain.h"
#include "records/opt_out_list.h"
#include "records/outbox.h"
#include "sms/send_job.h"
#include "text/forbidden_words.h"
#include "text/gbk.h"

#include "tests/support/engines.h"
#include "tests/support/faults.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_replies.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/tcp_proxy.h"

#include <QSqlQuery>

namespace parlumo {
namespace {

using std::chrono::milliseconds;

constexpr const char* kGatewayPath = "/sys_port/gateway/index.asp";
const QDateTime kNow(QDate(2026, 3, 2), QTime(10, 0));
const QString kOperator = QStringLiteral("parlumo-outbox@test");

QString number(int n) {
    return QStringLiteral("138%1").arg(n, 8, 10, QLatin1Char('0'));
}

class OutboxDrainTest : public test::ProgramFolderTest {
protected:
    OutboxDrainTest() : database(databaseLocation()) {
        sim.start(0);
        clock.setStart(kNow);
    }

    DrainSettings settings() const {
        DrainSettings s;
        s.owner = QStringLiteral("test:1");
        s.operatorName = kOperator;
        s.uid = sim::kDemoAccountId;
        s.pwd = sim::kDemoAccountPassword;
        s.host = QString::fromStdString(sim.baseUrl());
        s.keywordFile = file("keyword.txt");
        return s;
    }
    // A round of a drain that has logged in (a round with nothing due).
    std::unique_ptr<OutboxDrain> loggedIn(const DrainSettings& s) {
        auto drain = std::make_unique<OutboxDrain>(s, database, clock);
        EXPECT_EQ(drain->round(), s.poll);
        return drain;
    }

    qint64 queue(const QString& to, const QString& text = QStringLiteral("明天上午九点开会")) {
        return database.insert(
            SqlText("insert into outbox (number, text) values (").valueList({to, text}).add(")"));
    }
    QString column(qint64 id, const QString& name) {
        QSqlQuery q = database.execute(SqlText("select " + name + " from outbox where id=").value(id));
        return q.next() ? q.value(0).toString() : QStringLiteral("gone");
    }
    QString statusOf(qint64 id) { return column(id, "status"); }
    // The numbers of each post the gateway received, in order.
    QStringList posts() const {
        QStringList to;
        for (const sim::RecordedRequest& r : test::requestsTo(sim, kGatewayPath))
            for (const sim::NamedValue& p : r.params)
                if (p.name == "to")
                    to << QString::fromStdString(p.value);
        return to;
    }
    // The sent log's rows: "numbers|count|tag|operator|batch key".
    QStringList sentLog() {
        QSqlQuery q =
            database.execute(SqlText("select mobno, num, tag, operator, batchkey from send order by sid"));
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(0).toString(),
                                q.value(1).toString(),
                                q.value(2).toString(),
                                q.value(3).toString(),
                                q.value(4).toString()}
                        .join('|');
        return rows;
    }

    sim::Simulator sim;
    test::ManualClock clock;
    Database database;
};

PARLUMO_ON_BOTH_ENGINES(OutboxDrainTest);

// One post carries the good rows; the rest are rejected or held with their reason, and the sent
// log's row and the rows' batch name the same post.
TEST_F(OutboxDrainTest, BadRowsAreRejectedOrHeldAndTheRestGoInOneLoggedPost) {
    OptOutList(database, sim::kDemoAccountId).add({number(3)});
    auto drain = loggedIn(settings());
    const qint64 first = queue(number(1));
    const qint64 shortNumber = queue("1380000");
    const qint64 optedOut = queue(number(3));
    const qint64 last = queue(number(4));

    EXPECT_EQ(drain->round(), milliseconds(0));

    EXPECT_EQ(posts(), QStringList{number(1) + "," + number(4)});
    EXPECT_EQ(statusOf(first), "sent");
    EXPECT_EQ(statusOf(last), "sent");
    EXPECT_EQ(statusOf(shortNumber), "rejected");
    EXPECT_TRUE(column(shortNumber, "reason").startsWith("号码无效"))
        << column(shortNumber, "reason").toStdString();
    EXPECT_EQ(statusOf(optedOut), "held");
    EXPECT_EQ(column(optedOut, "reason"), kOptOutMark);
    const QString logRow =
        QStringList{number(1) + "," + number(4), "2", "成功", kOperator, column(first, "batch")}.join('|');
    EXPECT_EQ(sentLog(), QStringList{logRow});
    EXPECT_EQ(drain->round(), settings().poll);
    EXPECT_EQ(posts().size(), 1);
}

TEST_F(OutboxDrainTest, ATextWithAForbiddenWordRejectsItsRowsAndOthersStillGo) {
    writeBytes("keyword.txt", toGbk(u"代开发票\r\n"));
    auto drain = loggedIn(settings());
    const qint64 forbidden = queue(number(1), "代开发票请联系");
    const qint64 allowed = queue(number(2));

    EXPECT_EQ(drain->round(), milliseconds(0));
    EXPECT_EQ(drain->round(), milliseconds(0));

    EXPECT_EQ(statusOf(forbidden), "rejected");
    EXPECT_EQ(column(forbidden, "reason"), forbiddenWordsMessage({"代开发票"}));
    EXPECT_EQ(statusOf(allowed), "sent");
    EXPECT_EQ(posts(), QStringList{number(2)});
}

// A program that repeats its insert after a time-out has its number posted once.
TEST_F(OutboxDrainTest, ARepeatedRequestKeyIsPostedOnce) {
    auto drain = loggedIn(settings());
    for (int i = 0; i < 2; ++i)
        database.execute(SqlText("insert into outbox (number, text, creator, request_key) values (")
                             .valueList({number(1), "您的订单已发货", "shop", "A1001"})
                             .add(") on conflict do nothing"));

    EXPECT_EQ(drain->round(), milliseconds(0));
    EXPECT_EQ(drain->round(), settings().poll);
    EXPECT_EQ(posts(), QStringList{number(1)});
}

// What each way of failing leaves: a post that sent nothing is queued again for a later round; a
// post the service may have received is held for a person and never posted again by the drain.
TEST_F(OutboxDrainTest, EachNetworkFaultLeavesItsStatusAndNothingIsPostedTwice) {
    enum class Way { Refused, StalledBeforeTheBody, StalledAfterTheBody, Closed, Reset };
    const struct {
        const char* name;
        Way way;
        const char* status;
        const char* reason;
        bool received;
    } cases[] = {
        {"connection refused", Way::Refused, "queued", "", false},
        {"time-out before the body arrived", Way::StalledBeforeTheBody, "held", "发送结果未知", false},
        {"time-out after the body arrived", Way::StalledAfterTheBody, "held", "发送结果未知", true},
        {"reply cut short: closed", Way::Closed, "held", "发送结果未知", true},
        {"reply cut short: reset", Way::Reset, "held", "发送结果未知", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.execute(SqlText("delete from outbox"));
        sim.reset();
        if (!sim.running())
            sim.start(0);
        // The line is cut where the request's bytes leave the drain but never reach the service.
        test::TcpProxy proxy(sim.port());
        DrainSettings s = settings();
        if (c.way == Way::StalledBeforeTheBody)
            s.host = QStringLiteral("http://127.0.0.1:%1").arg(proxy.port());
        auto drain = loggedIn(s);
        const qint64 id = queue(number(1));
        std::optional<test::InjectedFault> fault;
        switch (c.way) {
        case Way::Refused:
            fault.emplace(sim, test::Fault::Refused, kGatewayPath);
            break;
        case Way::StalledBeforeTheBody:
            fault.emplace(sim, test::Fault::Stalled, "/elsewhere");
            proxy.cut();
            break;
        case Way::StalledAfterTheBody:
            fault.emplace(sim, test::Fault::Stalled, kGatewayPath);
            break;
        case Way::Closed:
            fault.emplace(sim, test::Fault::Closed, kGatewayPath);
            break;
        case Way::Reset:
            fault.emplace(sim, test::Fault::Reset, kGatewayPath);
            break;
        }

        const milliseconds pause = drain->round();

        EXPECT_EQ(statusOf(id), c.status);
        EXPECT_EQ(column(id, "reason"), c.reason);
        EXPECT_EQ(pause, c.way == Way::Refused ? OutboxDrain::kFirstRetry : milliseconds(0));
        EXPECT_EQ(drain->round(), c.way == Way::Refused ? OutboxDrain::kFirstRetry * 2 : s.poll);
        // A stopped simulator answers, and so records, the post it was still holding.
        if (sim.running())
            sim.stop();
        EXPECT_EQ(posts().size(), c.received ? 1 : 0);
        EXPECT_EQ(sentLog(), QStringList());
    }
}

// A post the balance cannot pay for waits with its rows queued, and goes once the balance pays.
TEST_F(OutboxDrainTest, ABatchTheBalanceCannotPayForWaitsForAPayment) {
    sim::Account poor = sim::demoAccount();
    poor.balance = *sim::Money::parse("0.05");
    sim.putAccount(poor);
    auto drain = loggedIn(settings());
    const qint64 id = queue(number(1));

    EXPECT_EQ(drain->round(), settings().poll);
    EXPECT_EQ(drain->round(), settings().poll);
    EXPECT_EQ(statusOf(id), "queued");
    EXPECT_EQ(posts(), QStringList());

    sim.putAccount(sim::demoAccount());
    EXPECT_EQ(drain->round(), milliseconds(0));
    EXPECT_EQ(statusOf(id), "sent");
}

// The gateway's own refusals: a lack of credit waits, an unknown session logs in again, any other
// code refuses the rows with the code's message.
TEST_F(OutboxDrainTest, TheGatewaysAnswerDecidesTheRows) {
    const struct {
        const char* reply;
        const char* status;
        QString reason;
    } cases[] = {
        {"-01", "queued", ""},
        {"-02", "queued", ""},
        {"-04", "refused", refusalLine("-04")},
        {"-07", "refused", refusalLine("-07")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        sim.clearRequests();
        auto drain = loggedIn(settings());
        const qint64 id = queue(number(1));
        sim.script(kGatewayPath, test::body(c.reply));

        drain->round();

        EXPECT_EQ(statusOf(id), c.status);
        EXPECT_EQ(column(id, "reason"), c.reason);
        if (QString(c.status) == "queued") {
            drain->round();
            EXPECT_EQ(statusOf(id), "sent");
            EXPECT_EQ(test::requestsTo(sim, test::kLoginPath).size(), 2u);
        }
        database.execute(SqlText("delete from outbox"));
    }
}

TEST_F(OutboxDrainTest, ARowIsPostedFromItsEarliestTimeToTheSecond) {
    const struct {
        int offset;
        const char* status;
    } cases[] = {{-1, "sent"}, {0, "sent"}, {1, "queued"}};
    auto drain = loggedIn(settings());
    for (const auto& c : cases) {
        const qint64 id = database.insert(
            SqlText("insert into outbox (number, text, not_before) values (")
                .valueList({number(1), "t", clock.now().addSecs(c.offset).toString("yyyy-MM-dd HH:mm:ss")})
                .add(")"));
        drain->round();
        EXPECT_EQ(statusOf(id), c.status) << c.offset;
        database.execute(SqlText("delete from outbox"));
    }
}

TEST_F(OutboxDrainTest, NothingIsPostedInQuietHoursToTheSecond) {
    const struct {
        QTime at;
        bool quiet;
    } cases[] = {{QTime(20, 59, 59), false},
                 {QTime(21, 0, 0), true},
                 {QTime(21, 0, 1), true},
                 {QTime(7, 59, 59), true},
                 {QTime(8, 0, 0), false},
                 {QTime(8, 0, 1), false}};
    DrainSettings s = settings();
    s.quietHours = readQuietHours("21:00-08:00");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.toString().toStdString());
        clock.setStart(QDateTime(kNow.date(), c.at));
        OutboxDrain drain(s, database, clock);
        const qint64 id = queue(number(1));

        const milliseconds pause = drain.round();

        const QDateTime end =
            QDateTime(c.at < QTime(8, 0) ? kNow.date() : kNow.date().addDays(1), QTime(8, 0));
        EXPECT_EQ(pause, c.quiet ? milliseconds(clock.now().msecsTo(end)) : milliseconds(0));
        EXPECT_EQ(statusOf(id), c.quiet ? "queued" : "sent");
        database.execute(SqlText("delete from outbox"));
    }
}

} // namespace
} // namespace parlumo
