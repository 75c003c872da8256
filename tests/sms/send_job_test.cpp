/*
 * Runs the SMS send job end to end against a simulated gateway and a database that is either a
 * file or a PostgreSQL cluster. It checks what reaches the gateway, what lands in the send table
 * and what the job tells the screen. Each test builds SendJobInputs, starts a Job<SendsmsThread>
 * on the fixture's workers and, through run, collects its signals into a JobReport. Readers then
 * look at the gateway's requests and at the send rows ordered by sid. The workers sleep on a
 * manual clock, so a pause ends only when a test advances it. Several tests also follow
 * UnsavedJournal, which keeps accepted batches whose rows could not be written and writes them
 * once the database takes rows again.
 */
#include "sms/send_job.h"

#include "core/account_state.h"
#include "core/unsaved_journal.h"
#include "database/database.h"
#include "database/database_changes.h"
#include "records/contact_rows.h"
#include "service/http.h"
#include "tests/support/engines.h"
#include "tests/support/manual_clock.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/tcp_proxy.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_database.h"
#include "text/forbidden_words.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace parlumo {
namespace {

// What the job handed to the screen, in the order it arrived on this thread.
struct JobReport {
    // Every lineAdded text in arrival order; most tests read the last one as the job's verdict.
    QStringList lines;
    QStringList events;
    QString balance;
    // Set only when numbersSent hands back exactly the numbers text the job was given.
    bool numbersSent = false;
    // One pair of posted positions and total for each progressed signal.
    QList<std::pair<int, int>> progress;
};

struct SendRow {
    QString uid, mobno, msg, tag;
    int num;
};

class SendJobTest : public test::SimulatorTest {
protected:
    // dir precedes db among the members, so the file path lies in a directory that exists; on the
    // server engine the database comes from the cluster instead.
    SendJobTest()
        : db(test::onPostgresql() ? test::newClusterDatabase()
                                  : DatabaseLocation::file(dir.filePath("db.db"))),
          account(soap()) {
        sim::Account demo = sim::demoAccount();
        // The simulated balance is far above anything a test spends, so the gateway refuses only
        // when a reply is scripted. The local 1000 at 0.08 per part is what the job checks and
        // lowers.
        demo.balance = *sim::Money::parse("100000");
        sim.putAccount(demo);
        account.change([](AccountFields& a) {
            a.uid = "demo";
            a.pwd = "demo2026";
            a.money = "1000";
            a.dj = "0.08";
        });
    }

    SendJobInputs inputs(const QString& numbers, int total, int parts = 1, const QString& content = "hello") {
        SendJobInputs in;
        in.numbersText = numbers;
        in.content = content;
        in.total = total;
        in.parts = parts;
        in.billingSize = 60;
        in.gatewayUrl = base() + "/sys_port/gateway/index.asp";
        // A zero pause lets batches follow each other without the test advancing the clock.
        in.pause = std::chrono::milliseconds(0);
        // Written into every row, as operators checks.
        in.operatorName = QStringLiteral("lin@desk-7");
        return in;
    }

    JobReport run(const SendJobInputs& in, UnsavedJournal* unsaved = nullptr) {
        JobReport report;
        // receiver lives on this thread, so the lambdas run here as queued calls. processEvents
        // after wait delivers those still queued before the report is returned.
        QObject receiver;
        Job<SendsmsThread> job(workers, in, account, db, nullptr, unsaved);
        QObject::connect(&job, &SendsmsThread::begun, &receiver, [&] { report.events << "begun"; });
        QObject::connect(
            &job, &SendsmsThread::lineAdded, &receiver, [&](const QString& line) { report.lines << line; });
        QObject::connect(
            &job, &SendsmsThread::balanceLowered, &receiver, [&](const QString& b) { report.balance = b; });
        QObject::connect(&job, &SendsmsThread::progressed, &receiver, [&](int posted, int total) {
            report.progress.append({posted, total});
        });
        QObject::connect(&job, &SendsmsThread::numbersSent, &receiver, [&](const QString& read) {
            report.numbersSent = read == in.numbersText;
            report.events << "numbersSent";
        });
        QObject::connect(&job, &SendsmsThread::ended, &receiver, [&] { report.events << "ended"; });
        job.start();
        job.wait();
        QCoreApplication::processEvents();
        return report;
    }

    // Each row's operator, in order.
    QStringList operators() {
        QSqlQuery q = db.execute(SqlText("select operator from send order by sid"));
        QStringList result;
        while (q.next())
            result << q.value(0).toString();
        return result;
    }

    QList<SendRow> rows() {
        // The query's columns are uid, mobno, num, msg, tag, while SendRow holds num last, hence
        // indices 3 and 4 before 2.
        QSqlQuery q = db.execute(SqlText("select uid, mobno, num, msg, tag from send order by sid"));
        QList<SendRow> result;
        while (q.next())
            result.append(SendRow{q.value(0).toString(),
                                  q.value(1).toString(),
                                  q.value(3).toString(),
                                  q.value(4).toString(),
                                  q.value(2).toInt()});
        return result;
    }

    // Each row's billed parts and cost, "parts|cost" ("" for a cost left empty), in order.
    QStringList partsAndCosts() {
        QSqlQuery q = db.execute(SqlText("select parts, coalesce(cost, '') from send order by sid"));
        QStringList result;
        while (q.next())
            result << q.value(0).toString() + "|" + q.value(1).toString();
        return result;
    }

    // The number and content fields of each post, in order.
    std::vector<std::pair<std::string, std::string>> posts() {
        std::vector<std::pair<std::string, std::string>> result;
        for (const auto& r : requestsTo("/sys_port/gateway/index.asp")) {
            std::pair<std::string, std::string> post;
            // A post lacking "to" or "content" leaves that half empty.
            for (const auto& p : r.params) {
                if (p.name == "to")
                    post.first = p.value;
                else if (p.name == "content")
                    post.second = p.value;
            }
            result.push_back(post);
        }
        return result;
    }

    std::vector<std::string> postedTo() {
        std::vector<std::string> batches;
        for (const auto& r : requestsTo("/sys_port/gateway/index.asp"))
            for (const auto& p : r.params)
                if (p.name == "to")
                    batches.push_back(p.value);
        return batches;
    }

    // numbers(2, 5000) gives "13800005000\n13800005001": "138" plus eight zero-padded digits, 11
    // characters each.
    static QString numbers(int count, int from = 0) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("138%1").arg(from + i, 8, 10, QLatin1Char('0'));
        return list.join('\n');
    }

    QTemporaryDir dir;
    Database db;
    AccountState account;
    test::ManualClock clock;
    // The workers sleep on this clock, so pauses and timestamps follow the test's advance and
    // setStart calls.
    Workers workers{Workers::kThreads, clock};
};

PARLUMO_ON_BOTH_ENGINES(SendJobTest);
TEST_F(SendJobTest, PostsBatchesOf5000ByPosition) {
    // 12001 positions make batches of 5000, 5000 and 2001. The cost is 12001 x 0.08 = 960.08, so
    // 1000 falls to 39.92 in both the signal and the account.
    const JobReport report = run(inputs(numbers(12001), 12001));
    const auto batches = postedTo();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(QString::fromStdString(batches[0]), numbers(5000).replace('\n', ','));
    EXPECT_EQ(QString::fromStdString(batches[1]), numbers(5000, 5000).replace('\n', ','));
    EXPECT_EQ(QString::fromStdString(batches[2]), numbers(2001, 10000).replace('\n', ','));
    const QList<SendRow> logged = rows();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[2].num, 2001);
    EXPECT_EQ(logged[0].tag, QString::fromUtf8("成功"));
    EXPECT_EQ(logged[0].uid, QStringLiteral("demo"));
    EXPECT_EQ(operators(), QStringList(3, QStringLiteral("lin@desk-7")));
    EXPECT_EQ(report.lines,
              (QStringList{QString::fromUtf8("正在始初化.."),
                           QString::fromUtf8("正在发送...请勿退出软件..."),
                           QString::fromUtf8("  由于本次任务号码较多，请耐心等侯。请勿中途退出。"),
                           QString::fromUtf8("第[ 1 ]次..[ 5000 ]条。提交成功!"),
                           QString::fromUtf8("第[ 2 ]次..[ 5000 ]条。提交成功!"),
                           QString::fromUtf8("第[ 3 ]次..[ 2001 ]条。提交成功!"),
                           QString::fromUtf8("成功发送 [12001] 条  消费 [960.08] 元。"),
                           QString::fromUtf8("任务完成。")}));
    EXPECT_EQ(report.balance, QStringLiteral("39.92"));
    EXPECT_EQ(account.get().money, QStringLiteral("39.92"));
    EXPECT_TRUE(report.numbersSent);
    EXPECT_EQ(report.events, (QStringList{"begun", "numbersSent", "ended"}));
}

// Each batch is followed by the pause, a second on the clock, before the next goes out; the job
// waits out the pause after the last one too before it ends.
TEST_F(SendJobTest, EachBatchIsFollowedByAOneSecondPause) {
    SendJobInputs in = inputs(numbers(10001), 10001);
    in.pause = std::chrono::milliseconds(1000);
    Job<SendsmsThread> job(workers, in, account, db);
    job.start();
    // Each round the job posts a batch and sleeps. 999 ms keep it asleep with no new post, and the
    // last millisecond wakes it. 10001 numbers give three batches and three pauses, the last one
    // before the job ends.
    for (size_t batch = 1; batch <= 3; ++batch) {
        ASSERT_TRUE(clock.waitForSleepers(1)) << batch;
        EXPECT_EQ(postedTo().size(), batch);
        clock.advance(std::chrono::milliseconds(999));
        EXPECT_EQ(clock.sleepers(), 1) << batch;
        EXPECT_EQ(postedTo().size(), batch);
        clock.advance(std::chrono::milliseconds(1));
    }
    job.wait();
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(SendJobTest, PatienceLineForLargeBilledCounts) {
    const struct {
        int count, parts;
        bool patience;
    } cases[] = {{5000, 1, true}, {2500, 1, false}, {2500, 2, true}};
    const QString patience = QString::fromUtf8("  由于本次任务号码较多，请耐心等侯。请勿中途退出。");
    for (const auto& c : cases) {
        // Cleared so postedTo sees only this case's post.
        sim.clearRequests();
        const JobReport report = run(inputs(numbers(c.count), c.count, c.parts));
        EXPECT_EQ(report.lines.contains(patience), c.patience) << c.count << "x" << c.parts;
        EXPECT_EQ(postedTo().size(), 1u);
        EXPECT_TRUE(report.lines.contains(
            QString::fromUtf8("第[ 1 ]次..[ %1 ]条。提交成功!").arg(c.count * c.parts)));
    }
}

TEST_F(SendJobTest, NumbersOfTheWrongLengthAreSkippedButCounted) {
    // The 9-digit item is not posted; the other two go out trimmed in one batch. Two numbers at 2
    // parts bill 4 parts, 4 x 0.08 = 0.32, and the row's num is 2.
    const JobReport report = run(inputs("13800000001\n123456789\n 13800000002 ", 3, 2));
    EXPECT_EQ(postedTo(), std::vector<std::string>{"13800000001,13800000002"});
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].num, 2);
    EXPECT_TRUE(report.lines.contains(QString::fromUtf8("成功发送 [4] 条  消费 [0.32] 元。")));
}

PARLUMO_FILE_ONLY_CASE(SendJobTest, ARowHoldsItsBatchsNumbersAsText);
// A row keeps its batch's numbers as text, as they were posted, whatever their characters.
TEST_F(SendJobTest, ARowHoldsItsBatchsNumbersAsText) {
    const QString odd = QString::fromUtf8("１３８〇〇〇〇〇〇𠀀"); // 10 characters in 11 UTF-16 units
    const QString posted = QStringLiteral("13800000001,") + odd;
    const struct {
        bool dropped;
        const char* tag;
    } cases[] = {{false, "成功"}, {true, "失败"}};
    for (const auto& c : cases) {
        // Each case starts from an empty table, so the one row read is its own.
        db.execute(SqlText("delete from send"));
        sim::ScriptedReply reply;
        reply.status = 200;
        reply.body = "000";
        // An accepted reply and a dropped one each leave one row holding the same text, tagged
        // accordingly.
        reply.drop = c.dropped;
        sim.script("/sys_port/gateway/index.asp", reply);
        run(inputs(QStringLiteral("13800000001\n") + odd, 2));
        // length counts characters: the 12 of "13800000001," plus the 10 of odd make 22, not the
        // 23 UTF-16 units. typeof shows the column holds a string.
        QSqlQuery q = db.execute(SqlText("select typeof(mobno), mobno, length(mobno), tag from send"));
        ASSERT_TRUE(q.next()) << c.tag;
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("text")) << c.tag;
        EXPECT_EQ(q.value(1).toString(), posted) << c.tag;
        EXPECT_EQ(q.value(2).toInt(), 22) << c.tag;
        EXPECT_EQ(q.value(3).toString(), QString::fromUtf8(c.tag));
        // Matching the posted text as a bound value finds exactly one row, so it is stored as
        // given.
        QSqlQuery same = db.execute(SqlText("select count(*) from send where mobno = ").value(posted));
        ASSERT_TRUE(same.next());
        EXPECT_EQ(same.value(0).toInt(), 1) << c.tag;
    }
}

TEST_F(SendJobTest, MergeFieldsPostOneGroupPerTextAndBillEachText) {
    const QString remark(58, QChar(u'备'));
    // The texts use the first row's name and remark for 13800000001. The contact under "other" is
    // not the account's, so 13800000003 merges with empty fields.
    insertContactRows(db,
                      "demo",
                      0,
                      {{"13800000001", QString::fromUtf8("张三"), "", remark},
                       {"13800000002", QString::fromUtf8("李四"), "", ""},
                       {"13800000001", QString::fromUtf8("张三丰"), "", ""}});
    insertContactRows(db, "other", 0, {{"13800000003", QString::fromUtf8("外人"), "", ""}});
    // The screen's figure (1 part) is of the raw text; each merged text is billed by its own
    // length: "张三您好" and the remark make 62 characters, 2 parts at 60 characters per SMS.
    const JobReport report = run(inputs("13800000001\n13800000003\n13800000002\n13800000004\n13800000001",
                                        5,
                                        1,
                                        QString::fromUtf8("{姓名}您好{备注}")));
    const std::string first = QString::fromUtf8("张三您好").toStdString() + remark.toStdString();
    // Groups come in order of their first position: both 13800000001s share one post, 13800000003
    // and 13800000004 share the empty-field text, and 13800000002 comes last. Billing is 2 x 2 + 2
    // x 1 + 1 = 7 parts, 7 x 0.08 = 0.56, leaving 999.44.
    EXPECT_EQ(posts(),
              (std::vector<std::pair<std::string, std::string>>{{"13800000001,13800000001", first},
                                                                {"13800000003,13800000004", "您好"},
                                                                {"13800000002", "李四您好"}}));
    const QList<SendRow> logged = rows();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[0].msg.toStdString(), first);
    EXPECT_EQ(logged[0].num, 2);
    EXPECT_EQ(logged[1].msg, QString::fromUtf8("您好"));
    EXPECT_EQ(logged[1].mobno, "13800000003,13800000004");
    EXPECT_EQ(logged[2].msg, QString::fromUtf8("李四您好"));
    EXPECT_EQ(logged[2].num, 1);
    for (const SendRow& row : logged)
        EXPECT_EQ(row.tag, QString::fromUtf8("成功"));
    EXPECT_EQ(report.lines.mid(2),
              (QStringList{QString::fromUtf8("第[ 1 ]次..[ 4 ]条。提交成功!"),
                           QString::fromUtf8("第[ 2 ]次..[ 2 ]条。提交成功!"),
                           QString::fromUtf8("第[ 3 ]次..[ 1 ]条。提交成功!"),
                           QString::fromUtf8("成功发送 [7] 条  消费 [0.56] 元。"),
                           QString::fromUtf8("任务完成。")}));
    EXPECT_EQ(account.get().money, QStringLiteral("999.44"));
    // Each row holds its own text's parts and its batch's cost: 2 numbers x 2 parts x 0.08.
    EXPECT_EQ(partsAndCosts(), (QStringList{"2|0.32", "1|0.16", "1|0.08"}));
    // Progress counts positions of the total 5: two for the first group, two more, then the last.
    EXPECT_EQ(report.progress, (QList<std::pair<int, int>>{{2, 5}, {4, 5}, {5, 5}}));
    EXPECT_TRUE(report.numbersSent);
}

TEST_F(SendJobTest, AMergedGroupOfMoreThan5000NumbersGoesOutInBatches) {
    // The contact is the first of numbers(5002), so its text posts first. The other 5001 share one
    // text and split into 5000 and 1, so batching runs within a group.
    insertContactRows(db, "demo", 0, {{"13800000000", QString::fromUtf8("张三"), "", ""}});
    run(inputs(numbers(5002), 5002, 1, QString::fromUtf8("{姓名}好")));
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], std::make_pair(std::string("13800000000"), std::string("张三好")));
    EXPECT_EQ(QString::fromStdString(sent[1].first), numbers(5000, 1).replace('\n', ','));
    EXPECT_EQ(sent[1].second, "好");
    EXPECT_EQ(sent[2], std::make_pair(std::string("13800005001"), std::string("好")));
    const QList<SendRow> logged = rows();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[1].num, 5000);
    EXPECT_EQ(logged[2].num, 1);
}

TEST_F(SendJobTest, MergedTextsDecideTheChecksBeforeSending) {
    // A 58-character name makes the shorter content exactly 60 characters and the longer one 61
    // for 13800000001. 13800000002 has no contact and gets only the short tail.
    insertContactRows(db, "demo", 0, {{"13800000001", QString(58, QChar(u'名')), "", ""}});
    const QString onePart = QString::fromUtf8("{姓名}你好");    // 60 characters for the contact
    const QString twoParts = QString::fromUtf8("{姓名}你好呀"); // 61
    const QString done = QString::fromUtf8("任务完成。");
    const QString poor = QString::fromUtf8("发送失败：您的余额不足以支付本次发送任务！");
    // A balance just below the cost fails while an equal one passes. Forbidden words are searched
    // in the merged texts, so a word found only in the longer content lets the shorter one
    // through.
    const struct {
        QString content, money;
        QStringList forbidden;
        QString last;
    } cases[] = {
        // 13800000001 and 13800000002 at 1 part each: 0.16.
        {onePart, "0.16", {}, done},
        {onePart, "0.15", {}, poor},
        // 2 parts for the contact, 1 for the other: 0.24.
        {twoParts, "0.24", {}, done},
        {twoParts, "0.23", {}, poor},
        // The number outside the book gets no text.
        {QString::fromUtf8("{姓名}"),
         "1000",
         {},
         QString::fromUtf8("发送失败：有号码在名片夹中没有姓名或备注，合并后的短信内容为空!")},
        // A forbidden word in a contact's name, or spanning the name and the text.
        {onePart, "1000", {QString::fromUtf8("名名")}, forbiddenWordsMessage({QString::fromUtf8("名名")})},
        {onePart, "1000", {QString::fromUtf8("名你")}, forbiddenWordsMessage({QString::fromUtf8("名你")})},
        {onePart, "1000", {QString::fromUtf8("你好呀")}, done},
    };
    for (const auto& c : cases) {
        sim.clearRequests();
        // Money is set per case, since passing cases spend it.
        account.change([&](AccountFields& a) { a.money = c.money; });
        SendJobInputs in = inputs("13800000001\n13800000002", 2, 1, c.content);
        in.forbiddenWords = c.forbidden;
        const JobReport report = run(in);
        EXPECT_EQ(report.lines.last(), c.last) << c.content.toStdString() << " " << c.money.toStdString();
        // Only a case ending with done posts, once per group.
        EXPECT_EQ(postedTo().size(), c.last == done ? 2u : 0u);
    }
}

TEST_F(SendJobTest, AnAddressBookThatCannotBeReadStopsAMergedSendBeforeAnyPost) {
    // Without the contact table the merge cannot read names, so the job ends with just begun and
    // ended.
    db.execute(SqlText("drop table telbook"));
    const JobReport report = run(inputs("13800000001", 1, 1, QString::fromUtf8("{姓名}您好")));
    EXPECT_TRUE(report.lines.last().startsWith(QString::fromUtf8("发送失败：无法读取名片夹：")))
        << report.lines.last().toStdString();
    EXPECT_TRUE(postedTo().empty());
    EXPECT_FALSE(report.numbersSent);
    EXPECT_EQ(report.events, (QStringList{"begun", "ended"}));
}

TEST_F(SendJobTest, OnlySpacesSendNothingAndClearTheNumbers) {
    // Spaces with a total of 0 post nothing and give a zero summary, yet numbersSent still fires.
    const JobReport report = run(inputs("     ", 0));
    EXPECT_TRUE(postedTo().empty());
    EXPECT_EQ(
        report.lines.mid(report.lines.size() - 2),
        (QStringList{QString::fromUtf8("成功发送 [0] 条  消费 [0] 元。"), QString::fromUtf8("任务完成。")}));
    EXPECT_TRUE(report.numbersSent);
}

TEST_F(SendJobTest, MissingInputOrTooLittleBalanceEndsBeforeAnyPost) {
    const QString empty = QString::fromUtf8("发送失败：手机号码和短内容不能为空!");
    const QString poor = QString::fromUtf8("发送失败：您的余额不足以支付本次发送任务！");
    const struct {
        QString numbers, content, money, price;
        int total;
        QString last;
    } cases[] = {
        {"", "hi", "1000", "0.08", 0, empty},
        {"13800000001", "", "1000", "0.08", 1, empty},
        {"13800000001\n13800000002\n13800000003", "hi", "0.2999", "0.1", 3, poor},
    };
    for (const auto& c : cases) {
        account.change([&](AccountFields& a) {
            a.money = c.money;
            a.dj = c.price;
        });
        const JobReport report = run(inputs(c.numbers, c.total, 1, c.content));
        EXPECT_EQ(report.lines.last(), c.last);
        EXPECT_FALSE(report.numbersSent);
        EXPECT_EQ(report.events, (QStringList{"begun", "ended"}));
    }
    // Across all three cases nothing was posted and no row was written.
    EXPECT_TRUE(postedTo().empty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(SendJobTest, ABalanceEqualToTheCostPasses) {
    account.change([](AccountFields& a) {
        a.money = "0.3";
        a.dj = "0.1";
    });
    // 3 x 0.1 = 0.3 equals the balance, so the check passes and the signalled balance is "0".
    const JobReport report = run(inputs("13800000001\n13800000002\n13800000003", 3));
    EXPECT_TRUE(report.lines.contains(QString::fromUtf8("任务完成。")));
    EXPECT_EQ(report.balance, QStringLiteral("0"));
}

TEST_F(SendJobTest, ARefusalEndsTheJobWithoutARow) {
    const char* refusals[] = {"-01", "-02", "-03 extra", "-04", "-07", "9", "ABCDEFGHIJKLMNO"};
    for (const char* refusal : refusals) {
        sim::ScriptedReply reply;
        reply.status = 200;
        reply.body = refusal;
        sim.script("/sys_port/gateway/index.asp", reply);
        const JobReport report = run(inputs("13800000001", 1));
        // The expected line comes from refusalLine for each body. There is no row and no lowered
        // balance, and money stays 1000.
        EXPECT_EQ(report.lines.last(), refusalLine(refusal)) << refusal;
        EXPECT_FALSE(report.numbersSent);
        EXPECT_TRUE(report.balance.isEmpty());
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(account.get().money, QStringLiteral("1000"));
}

TEST_F(SendJobTest, SecondOfThreeBatchesRefusedKeepsTheFirstRowAndTheBalance) {
    sim::ScriptedReply accepted;
    accepted.status = 200;
    accepted.body = "000";
    sim::ScriptedReply refused = accepted;
    refused.body = "-01";
    sim.script("/sys_port/gateway/index.asp", accepted);
    // Scripted replies are used in order: batch 1 accepted, batch 2 refused, and batch 3 never
    // posts.
    sim.script("/sys_port/gateway/index.asp", refused);
    const JobReport report = run(inputs(numbers(12000), 12000));
    EXPECT_EQ(postedTo().size(), 2u);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].tag, QString::fromUtf8("成功"));
    EXPECT_EQ(report.lines.last(), QString::fromUtf8("发送失败：余额不足以支付本次发送！错误码：-01！"));
    EXPECT_FALSE(report.numbersSent);
    EXPECT_EQ(account.get().money, QStringLiteral("1000"));
}

TEST_F(SendJobTest, ANetworkFailureLogsTheBatchAsFailedAndGoesOn) {
    sim::ScriptedReply dropped;
    dropped.drop = true;
    sim::ScriptedReply accepted;
    accepted.status = 200;
    accepted.body = "000";
    sim.script("/sys_port/gateway/index.asp", accepted);
    sim.script("/sys_port/gateway/index.asp", dropped);
    // The second of three batches is dropped and logged as failed. Charged are 5000 + 1 = 5001
    // parts, 5001 x 0.08 = 400.08, leaving 599.92; the first row's 400 is 5000 x 0.08.
    const JobReport report = run(inputs(numbers(10001), 10001));
    const QList<SendRow> logged = rows();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[1].tag, QString::fromUtf8("失败"));
    EXPECT_EQ(logged[1].num, 5000);
    EXPECT_TRUE(report.lines.contains(QString::fromUtf8("第[ 2 ]次..[ 5000 ]条。发送失败。请检查网络!")));
    EXPECT_TRUE(report.lines.contains(QString::fromUtf8("成功发送 [5001] 条  消费 [400.08] 元。")));
    EXPECT_EQ(report.balance, QStringLiteral("599.92"));
    EXPECT_TRUE(report.numbersSent);
    // The failed batch was not charged; every batch names who sent it.
    EXPECT_EQ(partsAndCosts(), (QStringList{"1|400", "1|0", "1|0.08"}));
    EXPECT_EQ(operators(), QStringList(3, QStringLiteral("lin@desk-7")));
}

// An https gateway is verified with the authority file of the inputs; a batch refused for the
// gateway's certificate is a failed batch whose line tells why.
TEST_F(SendJobTest, AnHttpsGatewayIsPostedToOnlyWithATrustedCertificate) {
    const test::TestCertificates certificates;
    // A second simulator serving https with a certificate from the test authority; the cases
    // differ only in caFile.
    sim::Simulator secure(test::httpsOptions(certificates.valid()));
    secure.start(0);
    const struct {
        const char* name;
        QString caFile;
        QString line;
        QString tag;
        std::size_t posts;
    } cases[] = {
        {"trusted",
         certificates.authority(),
         QString::fromUtf8("成功发送 [1] 条  消费 [0.08] 元。"),
         QString::fromUtf8("成功"),
         1},
        {"the system's authorities alone",
         QString(),
         QString::fromUtf8("第[ 1 ]次..[ 1 ]条。发送失败。请检查网络!\r\n证书验证失败："
                           "SSL certificate problem: unable to get local issuer certificate"),
         QString::fromUtf8("失败"),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        secure.clearRequests();
        db.execute(SqlText("delete from send"));
        SendJobInputs in = inputs(numbers(1), 1);
        in.gatewayUrl = QString::fromStdString(secure.baseUrl()) + "/sys_port/gateway/index.asp";
        in.caFile = c.caFile;
        const JobReport report = run(in);
        EXPECT_TRUE(report.lines.contains(c.line)) << report.lines.join('\n').toStdString();
        const QList<SendRow> logged = rows();
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].tag, c.tag);
        // Without the authority file, verification fails before any request reaches the server,
        // and the line adds the reason after a line break.
        EXPECT_EQ(secure.requests().size(), c.posts);
    }
}

// A batch reply is read up to the gateway's limit; a larger one is that batch's network failure.
TEST_F(SendJobTest, ABatchReplyOverTheLimitIsANetworkFailure) {
    const qint64 limit = limits::kGateway.maxReplyBytes;
    const struct {
        qint64 size;
        const char* line;
        const char* tag;
    } cases[] = {{limit - 1, "第[ 1 ]次..[ 1 ]条。提交成功!", "成功"},
                 {limit, "第[ 1 ]次..[ 1 ]条。提交成功!", "成功"},
                 {limit + 1, "第[ 1 ]次..[ 1 ]条。发送失败。请检查网络!", "失败"}};
    for (const auto& c : cases) {
        sim::ScriptedReply reply;
        reply.status = 200;
        // "000" padded with zeros to exactly c.size bytes; a reply of exactly the limit still
        // succeeds.
        reply.body = "000" + std::string(static_cast<size_t>(c.size) - 3, '0');
        sim.script("/sys_port/gateway/index.asp", reply);
        const JobReport report = run(inputs("13800000001", 1));
        EXPECT_TRUE(report.lines.contains(QString::fromUtf8(c.line))) << c.size;
        EXPECT_EQ(rows().last().tag, QString::fromUtf8(c.tag)) << c.size;
    }
}

// A batch the gateway accepted is reported and charged even when its row cannot be written; the
// job then ends, posting nothing more, and the numbers stay for the user to look at.
TEST_F(SendJobTest, AnAcceptedBatchWhoseRowCannotBeWrittenIsReportedChargedAndEndsTheJob) {
    // Only inserts tagged as accepted are refused, so failed rows could still be written.
    test::refuseWrites(db, "insert", "send", "new.tag = '成功'", "disk is full");
    // 6000 numbers need two batches, but the job ends after the first: one post, no row, and 5000
    // x 0.08 = 400 charged, 1000 down to 600.
    const JobReport report = run(inputs(numbers(6000), 6000));
    EXPECT_EQ(postedTo().size(), 1u);
    EXPECT_TRUE(rows().isEmpty());
    ASSERT_GE(report.lines.size(), 2);
    EXPECT_EQ(report.lines[report.lines.size() - 2], QString::fromUtf8("第[ 1 ]次..[ 5000 ]条。提交成功!"));
    EXPECT_TRUE(report.lines.last().startsWith(QString::fromUtf8("第[ 1 ]次提交成功，但发送记录未能保存：")));
    EXPECT_TRUE(report.lines.last().contains("disk is full"));
    EXPECT_EQ(report.balance, QStringLiteral("600"));
    EXPECT_EQ(account.get().money, QStringLiteral("600"));
    EXPECT_FALSE(report.numbersSent);
    EXPECT_EQ(report.events.last(), QStringLiteral("ended"));
}

// An accepted batch whose row is refused is kept aside, stamped with the time it was accepted,
// and the job says so; once the database takes rows again the batch goes in once, with that
// time.
TEST_F(SendJobTest, AnAcceptedBatchWhoseRowIsRefusedIsKeptAndWrittenOnceLater) {
    // A fixed start makes the acceptance stamp predictable.
    clock.setStart(QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0)));
    UnsavedJournal journal(dir.filePath(UnsavedJournal::fileName()), workers, db);
    test::refuseWrites(db, "insert", "send", "new.tag = '成功'", "disk is full");
    const JobReport report = run(inputs(numbers(6000), 6000), &journal);
    EXPECT_EQ(postedTo().size(), 1u);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(report.lines.last().startsWith(QString::fromUtf8("第[ 1 ]次提交成功，但发送记录未能保存：")));
    EXPECT_TRUE(report.lines.last().contains("disk is full"));
    EXPECT_TRUE(report.lines.last().endsWith(QString::fromUtf8("（记录已暂存，数据库恢复后自动补存）")));
    EXPECT_EQ(report.balance, QStringLiteral("600"));
    EXPECT_FALSE(report.numbersSent);
    const QList<SentBatch> kept = journal.batches();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].numbers, numbers(5000).replace('\n', ','));
    EXPECT_EQ(kept[0].time, QStringLiteral("2026-03-01 10:00:00"));

    // The flush reports through written, so events run until it arrives or 20 seconds pass.
    test::allowWrites(db, "insert", "send");
    bool written = false;
    QObject receiver;
    QObject::connect(&journal, &UnsavedJournal::written, &receiver, [&] { written = true; });
    journal.flush();
    const QDeadlineTimer deadline(20000);
    while (!written && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].mobno, kept[0].numbers);
    EXPECT_EQ(rows()[0].tag, QString::fromUtf8("成功"));
    QSqlQuery stamped = db.execute(SqlText("select intime, operator from send"));
    ASSERT_TRUE(stamped.next());
    // The row takes the time the batch was accepted, not the time of the flush, along with the
    // job's operator.
    EXPECT_EQ(stamped.value(0).toString(), QStringLiteral("2026-03-01 10:00:00"));
    EXPECT_EQ(stamped.value(1).toString(), QStringLiteral("lin@desk-7"));
    EXPECT_TRUE(journal.isEmpty());
}

// A later failure that ends the job unexpectedly still charges the batches accepted before it.
TEST_F(SendJobTest, AcceptedBatchesAreChargedWhenALaterStepFails) {
    // Only failed rows are refused. Batch 1 is accepted and written, and batch 2 is dropped and
    // its failed row refused, ending the job before batch 3. Batch 1's 400 is still charged: 1000
    // to 600.
    test::refuseWrites(db, "insert", "send", "new.tag = '失败'", "disk is full");
    sim::ScriptedReply accepted;
    accepted.status = 200;
    accepted.body = "000";
    sim::ScriptedReply dropped;
    dropped.drop = true;
    sim.script("/sys_port/gateway/index.asp", accepted);
    sim.script("/sys_port/gateway/index.asp", dropped);
    const JobReport report = run(inputs(numbers(12000), 12000));
    EXPECT_EQ(postedTo().size(), 2u);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(report.balance, QStringLiteral("600"));
    EXPECT_FALSE(report.numbersSent);
}

// Closing the program (cancel) lets the batch on its way be answered and logged, and posts no
// other; the user's stop abandons it.
TEST_F(SendJobTest, StoppingAfterTheBatchOnItsWayLogsItAndPostsNoMore) {
    // true cancels the job, false abandons it.
    for (bool finishBatch : {true, false}) {
        SCOPED_TRACE(finishBatch ? "finish the batch" : "cancel");
        db.execute(SqlText("delete from send"));
        sim.clearRequests();
        sim::ScriptedReply slow;
        slow.status = 200;
        slow.body = "000";
        // The reply is held 1.5 s, so a stop at 0.5 s finds the first batch on its way.
        slow.delay = std::chrono::milliseconds(1500);
        sim.script("/sys_port/gateway/index.asp", slow);
        // Reset because the cancelled round charges 400.
        account.change([](AccountFields& a) { a.money = "1000"; });
        QString balance;
        Job<SendsmsThread> job(workers, inputs(numbers(12000), 12000), account, db);
        QObject receiver;
        QObject::connect(
            &job, &SendsmsThread::balanceLowered, &receiver, [&](const QString& b) { balance = b; });
        job.start();
        QThread::msleep(500); // the first batch is on its way
        finishBatch ? job.cancel() : job.abandon();
        job.wait();
        QCoreApplication::processEvents();
        EXPECT_EQ(rows().size(), finishBatch ? 1 : 0);
        EXPECT_EQ(account.get().money, finishBatch ? QStringLiteral("600") : QStringLiteral("1000"));
        EXPECT_EQ(balance, finishBatch ? QStringLiteral("600") : QString());
        QThread::msleep(1200); // the simulator answers the abandoned exchange too
        // Either way exactly one post reached the gateway.
        EXPECT_EQ(postedTo().size(), 1u);
    }
}

TEST_F(SendJobTest, LongContentIsPostedWholeAndLoggedCut) {
    QString content;
    for (int i = 0; i < 300; ++i)
        content += QChar(0x4E00 + i);
    // 300 different characters at 5 parts: the content field carries all of them, and the row's
    // msg keeps the first 255.
    run(inputs("13800000001", 1, 5, content));
    const auto requests = requestsTo("/sys_port/gateway/index.asp");
    ASSERT_EQ(requests.size(), 1u);
    bool found = false;
    for (const auto& p : requests[0].params)
        found |= p.name == "content" && QString::fromStdString(p.value) == content;
    EXPECT_TRUE(found);
    EXPECT_EQ(rows().at(0).msg, content.left(255));
}

TEST_F(SendJobTest, FormBodyBytesOfAChineseScheduledContent) {
    sim::Account demo = *sim.account("demo");
    // Scheduling is switched on for the simulated account before a send carrying a time.
    demo.canSchedule = true;
    sim.putAccount(demo);
    SendJobInputs in = inputs("13800000001", 1, 1, QString::fromUtf8("你好 世界~"));
    in.time = "2026-12-24 09:05:00";
    run(in);
    const auto requests = requestsTo("/sys_port/gateway/index.asp");
    ASSERT_EQ(requests.size(), 1u);
    // The expected body fixes the field order and the exact percent-encoded bytes of content and
    // time, spaces as %20 and colons as %3A.
    EXPECT_EQ(requests[0].body,
              "id=demo&pwd=demo2026&to=13800000001&content=%C4%E3%BA%C3%20%CA%C0%BD%E7%7E"
              "&time=2026-12-24%2009%3A05%3A00&ac=plorix");
}

// The team's server going away during sends: a connection that dropped is opened anew for the
// next row; a batch accepted while the server is away is reported as accepted and not recorded,
// with the reason; once the server is back the next send is recorded, without a restart.
using ServerSendJobTest = SendJobTest;

PARLUMO_SERVER_ALONE(ServerSendJobTest);
TEST_F(ServerSendJobTest, AServerThatGoesAwayAndComesBack) {
    const QString notRecorded = QString::fromUtf8("第[ 1 ]次提交成功，但发送记录未能保存：");
    // 10 numbers at 0.08 cost 0.8 per send.
    run(inputs(numbers(10), 10));
    ASSERT_EQ(rows().size(), 1);

    test::stopCluster();
    // After a restart between sends, the dropped connection is opened anew for the next row, with
    // no not-recorded line.
    test::startCluster();
    const JobReport afterRestart = run(inputs(numbers(10, 100), 10));
    EXPECT_FALSE(afterRestart.lines.join('\n').contains(notRecorded))
        << afterRestart.lines.join('\n').toStdString();
    EXPECT_EQ(rows().size(), 2);

    test::stopCluster();
    // With the cluster down the batch is still posted and accepted; the cluster returns only after
    // the job ends.
    const JobReport away = run(inputs(numbers(10, 200), 10));
    test::startCluster();
    ASSERT_FALSE(away.lines.isEmpty());
    EXPECT_TRUE(away.lines.last().startsWith(notRecorded)) << away.lines.last().toStdString();
    EXPECT_EQ(postedTo().size(), 3u);
    // Three sends charged, the unrecorded one included: 1000 - 3 x 0.8 = 997.6.
    EXPECT_EQ(account.get().money, QStringLiteral("997.6"));

    run(inputs(numbers(10, 300), 10));
    const QList<SendRow> logged = rows();
    ASSERT_EQ(logged.size(), 3);
    // The away send left no row, so the fourth send's row is the third.
    EXPECT_TRUE(logged.last().mobno.startsWith("13800000300"));
}

// A batch accepted while the server is away is kept, and goes in with the next batch logged once
// the server is back.
TEST_F(ServerSendJobTest, ABatchAcceptedWhileTheServerIsAwayGoesInWithTheNextSend) {
    UnsavedJournal journal(dir.filePath(UnsavedJournal::fileName()), workers, db);
    run(inputs(numbers(10), 10), &journal);
    test::stopCluster();
    // The same journal serves every send, so the batch kept while away is there for the next send.
    const JobReport away = run(inputs(numbers(10, 200), 10), &journal);
    test::startCluster();
    EXPECT_TRUE(away.lines.last().endsWith(QString::fromUtf8("（记录已暂存，数据库恢复后自动补存）")))
        << away.lines.last().toStdString();
    ASSERT_EQ(journal.batches().size(), 1);

    run(inputs(numbers(10, 300), 10), &journal);
    const QDeadlineTimer deadline(20000);
    // Waits for the journal to write the kept batch, up to 20 seconds.
    while (!journal.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QStringList firstNumbers;
    for (const SendRow& row : rows())
        firstNumbers << row.mobno.left(11);
    // Sorted, so the order in which the rows went in does not matter.
    firstNumbers.sort();
    EXPECT_EQ(firstNumbers, (QStringList{"13800000000", "13800000200", "13800000300"}));
}

// A line cut without a refusal during a send: the row of the first accepted batch cannot be
// written (the job, off the window's thread, waits for the connection's time-out), so it is
// journalled and the job ends there, the other numbers not posted; after the line's return the
// batch is in the sent log once.
TEST_F(ServerSendJobTest, ALineCutDuringASendKeepsTheAcceptedBatchAndLogsItOnceAfterTheReturn) {
    // The database is reached through a TCP proxy on the cluster's first port, so the line can be
    // cut and restored while the server keeps running.
    const DatabaseLocation direct = db.location();
    test::TcpProxy proxy(direct.ports.first());
    DatabaseLocation throughProxy = direct;
    throughProxy.ports = {proxy.port()};
    Database remote(throughProxy);
    remote.verify();
    Workers watchdogWorkers;
    // The watchdog runs its tasks on its own workers and reports losses and returns; each return
    // flushes the journal.
    DatabaseChanges watchdog(remote,
                             [&](std::function<void()> task) { watchdogWorkers.run(std::move(task)); });
    int losses = 0;
    int returns = 0;
    QObject::connect(&watchdog, &DatabaseChanges::lost, [&] { ++losses; });
    QObject::connect(&watchdog, &DatabaseChanges::restored, [&] { ++returns; });
    watchdog.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watchdog.listening(); }, 15000));
    UnsavedJournal journal(dir.filePath(UnsavedJournal::fileName()), workers, remote);
    QObject::connect(&watchdog, &DatabaseChanges::restored, &journal, &UnsavedJournal::flush);

    // Cut before the job starts, so the first accepted batch's row cannot be written.
    proxy.cut();
    QStringList lines;
    bool ended = false;
    Job<SendsmsThread> job(workers, inputs(numbers(12000), 12000), account, remote, nullptr, &journal);
    QObject::connect(&job, &SendsmsThread::lineAdded, [&](const QString& line) { lines << line; });
    QObject::connect(&job, &SendsmsThread::ended, [&] { ended = true; });
    // Whatever happens, the line comes back before the job and the watchdog are waited for.
    const auto restoreLine = qScopeGuard([&] { proxy.restore(); });
    job.start();
    // The window's thread runs its events throughout; the line comes back once the loss is seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return losses > 0; }, 15000));
    proxy.restore();
    // Done once the job has ended, a return was seen and the journal has emptied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended && returns > 0 && journal.isEmpty(); }, 30000))
        << lines.join('\n').toStdString();
    job.wait();

    // Only the first of three batches for 12000 numbers was posted.
    EXPECT_EQ(postedTo().size(), 1u);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QString::fromUtf8("（记录已暂存，数据库恢复后自动补存）")))
        << lines.last().toStdString();
    QStringList firstNumbers;
    for (const SendRow& row : rows())
        firstNumbers << row.mobno.left(11);
    EXPECT_EQ(firstNumbers, QStringList{"13800000000"}) << lines.join('\n').toStdString();
    // The watchdog's workers stop and this thread's connection to the proxied database is released
    // before the locals are destroyed.
    watchdogWorkers.stop();
    remote.releaseThreadConnection();
}

} // namespace
} // namespace parlumo
