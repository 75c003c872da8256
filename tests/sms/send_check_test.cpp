// The check before sending on the send-SMS screen: the summary, its three answers and the switch
// that turns it off.
#include "core/account_state.h"
#include "core/settings.h"
#include "core/unsaved_journal.h"
#include "database/database.h"
#include "memo/number_memo_edit.h"
#include "records/opt_out_list.h"
#include "records/sent_log.h"
#include "sending/send_check.h"
#include "sms/compose_screen.h"
#include "tests/support/engines.h"
#include "tests/support/exchanges.h"
#include "tests/support/program_fixture.h"
#include "tests/support/sim_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace parlumo {
namespace {

constexpr const char* kGateway = "/sys_port/gateway/index.asp";

class SendCheckTest : public test::ProgramWithSimulatorTest {
protected:
    TForm3& form() {
        TForm3& f = *screens().compose;
        f.batchPause = std::chrono::milliseconds(0);
        return f;
    }
    void logIn() {
        services().account->change([](AccountFields& a) {
            a.uid = "demo";
            a.pwd = "demo2026";
            a.money = "1000";
            a.dj = "0.08";
            a.MaxSmsChars = "60";
        });
    }
    // Sends the text to the numbers and waits, bounded, for the job (or the cancel) to end.
    void send(const QString& numbers, const QString& text = QStringLiteral("hi")) {
        TForm3& f = form();
        child<QPlainTextEdit>(f, "txt")->setPlainText(text);
        child<NumberMemoEdit>(f, "mob")->setPlainText(numbers);
        f.btsendClick();
        ASSERT_TRUE(QTest::qWaitFor([&f] { return child<QPushButton>(f, "btsend")->isEnabled(); }, 20000));
    }
    QStringList posted() {
        QStringList batches;
        for (const auto& r : requestsTo(kGateway))
            for (const auto& p : r.params)
                if (p.name == "to")
                    batches << QString::fromStdString(p.value);
        return batches;
    }
    QString memo() { return child<NumberMemoEdit>(form(), "mob")->toPlainText(); }
    QStringList summaries() {
        QStringList texts;
        for (const MessageRequest& r : messages->shown)
            if (r.caption == kSendCheckCaption)
                texts << r.text;
        return texts;
    }

    // Two good numbers, a short one, one with a letter, a repeat and an opted-out number; a blank
    // line is no item of the job's list.
    const QString mixed =
        QStringLiteral("13800000001\n123456789\n13800000002\n1380000000a\n13800000001\n\n13900000009");
};

PARLUMO_ON_BOTH_ENGINES(SendCheckTest);
TEST_F(SendCheckTest, TheSummaryCountsWhatWouldBeLostAndCleaningSendsTheRest) {
    logIn();
    OptOutList(*services().database, "demo").add({"13900000009"});
    messages->answers = {MessageButton::Yes};
    send(mixed);
    ASSERT_EQ(summaries().size(), 1);
    const MessageRequest& shown = messages->shown.first();
    EXPECT_EQ(shown.buttons,
              (QList<MessageButton>{MessageButton::Yes, MessageButton::No, MessageButton::Cancel}));
    EXPECT_EQ(shown.buttonTexts, (QStringList{"清理后发送", "按原样发送", "取消"}));
    EXPECT_EQ(shown.text,
              QStringLiteral("号码共 6 个：\n"
                             "  · 位数不对或含字母的号码 2 个，如：123456789、1380000000a\n"
                             "  · 重复的号码 1 个\n"
                             "  · 退订名单里的号码 1 个，如：13900000009\n"
                             "\n"
                             "按原样发送：提交 5 个号码，费用 0.4 元；\n"
                             "  余额按 6 个号码检查，费用 0.48 元。\n"
                             "清理后发送：先从号码框删去以上号码，提交 2 个号码，费用 0.16 元。"));
    EXPECT_EQ(posted(), QStringList{"13800000001,13800000002"});
    EXPECT_EQ(sim.account("demo")->balance.toString(), "999.84");
    EXPECT_TRUE(memo().isEmpty());
}

TEST_F(SendCheckTest, SendingAsIsPostsWhatTheBatchRuleTakesAndCancelPostsNothing) {
    logIn();
    OptOutList(*services().database, "demo").add({"13900000009"});
    messages->answers = {MessageButton::Cancel};
    send(mixed);
    EXPECT_EQ(summaries().size(), 1);
    EXPECT_TRUE(posted().isEmpty());
    EXPECT_EQ(memo(), mixed);
    EXPECT_TRUE(child<QWidget>(form(), "Panel2")->isHidden());

    messages->answers = {MessageButton::No};
    send(mixed);
    EXPECT_EQ(summaries().size(), 2);
    EXPECT_EQ(posted(), QStringList{"13800000001,13800000002,1380000000a,13800000001,13900000009"});
}

// A number that received the same text within the last 24 hours, logged or kept aside while the
// database was away, is named; cleaning leaves it out and a second press charges it no more.
TEST_F(SendCheckTest, NumbersSentTheSameTextWithinADayAreNamedAndCleanedOut) {
    logIn();
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0, 0));
    clock->setStart(now);
    const auto sent = [&](const QString& numbers, const QString& text, qint64 secondsAgo) {
        return SentBatch{"demo",
                         numbers,
                         1,
                         text,
                         "成功",
                         1,
                         "0.08",
                         "",
                         newBatchKey(),
                         now.addSecs(-secondsAgo).toString("yyyy-MM-dd HH:mm:ss")};
    };
    SentLog log(*services().database);
    log.add(sent("13800000001", "hi", 24 * 3600 - 1));
    log.add(sent("13800000002", "hi", 24 * 3600 + 1));
    log.add(sent("13800000003", "hello", 60));
    ASSERT_TRUE(services().unsaved->keep(sent("13800000004", "hi", 60)));
    messages->answers = {MessageButton::Yes};
    send("13800000001\n13800000002\n13800000003\n13800000004\n13800000005");
    ASSERT_EQ(summaries().size(), 1);
    EXPECT_EQ(summaries().first(),
              QStringLiteral("号码共 5 个：\n"
                             "  · 24小时内已发送过相同内容的号码 2 个，如：13800000001、13800000004\n"
                             "\n"
                             "按原样发送：提交 5 个号码，费用 0.4 元；\n"
                             "  余额按 5 个号码检查，费用 0.4 元。\n"
                             "清理后发送：先从号码框删去以上号码，提交 3 个号码，费用 0.24 元。"));
    EXPECT_EQ(posted(), QStringList{"13800000002,13800000003,13800000005"});
}

// The screen's own question on a long text comes first: declined, no summary shows and the
// numbers stay as they are; accepted, the summary follows and cleaning sends the rest.
TEST_F(SendCheckTest, TheLongTextQuestionComesBeforeTheSummary) {
    logIn();
    const QString longText(61, QChar(0x4F1A));
    messages->answers = {MessageButton::Cancel};
    send(mixed, longText);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].caption, "长短信提醒");
    EXPECT_EQ(memo(), mixed);

    messages->shown.clear();
    messages->answers = {MessageButton::Ok, MessageButton::Yes};
    send(mixed, longText);
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown[0].caption, "长短信提醒");
    EXPECT_EQ(messages->shown[1].caption, kSendCheckCaption);
    EXPECT_EQ(posted(), QStringList{"13800000001,13800000002,13900000009"});
}

// What the job itself refuses is refused before the summary, with the job's own line, so that a
// list is never cleaned for a send that then fails. The balance pays for the mixed list's six
// numbers at 0.48 and not a cent below.
TEST_F(SendCheckTest, TheJobsOwnRefusalsComeBeforeTheSummary) {
    struct Case {
        const char* balance;
        QString text;
        QString refusal; // empty: the job's checks pass and the summary is asked
    };
    const Case cases[] = {
        {"1000", QString(), QStringLiteral("发送失败：手机号码和短内容不能为空!")},
        {"0.47", QStringLiteral("hi"), QStringLiteral("发送失败：您的余额不足以支付本次发送任务！")},
        {"0.48", QStringLiteral("hi"), QString()},
        {"0.49", QStringLiteral("hi"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        logIn();
        services().account->change([&c](AccountFields& a) { a.money = c.balance; });
        messages->shown.clear();
        messages->answers = {MessageButton::Cancel};
        send(mixed, c.text);
        const QString log = child<QPlainTextEdit>(form(), "sendlog")->toPlainText();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(summaries().size(), 1);
            continue;
        }
        EXPECT_TRUE(summaries().isEmpty());
        EXPECT_EQ(log, QStringLiteral("正在始初化..\n") + c.refusal);
        EXPECT_EQ(memo(), mixed);
    }
    EXPECT_TRUE(posted().isEmpty());
}

TEST_F(SendCheckTest, FineNumbersOrTheSwitchOffSendWithoutAWord) {
    logIn();
    send("13800000001\n\n13800000002\n");
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(posted().size(), 1);

    Settings(file("ovarn.ini")).WriteSetting("check", "summary", "0");
    send(mixed);
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(posted().size(), 2);

    Settings(file("ovarn.ini")).WriteSetting("check", "summary", "1");
    messages->answers = {MessageButton::Cancel};
    send(mixed);
    EXPECT_EQ(summaries().size(), 1);
}

// The numbers are checked off the window's thread: the screen takes no input until the summary
// is asked; with the check switched off the job starts at the click.
TEST_F(SendCheckTest, TheScreenTakesNoInputWhileTheNumbersAreChecked) {
    logIn();
    TForm3& f = form();
    child<QPlainTextEdit>(f, "txt")->setPlainText("hi");
    child<NumberMemoEdit>(f, "mob")->setPlainText(mixed);
    messages->answers = {MessageButton::Cancel};
    f.btsendClick();
    EXPECT_FALSE(f.isEnabled());
    EXPECT_TRUE(summaries().isEmpty());
    test::waitForExchanges();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(summaries().size(), 1);

    Settings(file("ovarn.ini")).WriteSetting("check", "summary", "0");
    f.btsendClick();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_FALSE(child<QPushButton>(f, "btsend")->isEnabled()) << "the job started at the click";
    ASSERT_TRUE(QTest::qWaitFor([&f] { return child<QPushButton>(f, "btsend")->isEnabled(); }, 20000));
}

// A text with merge fields always shows what the merged texts cost, as the screen counts the
// text as typed.
TEST_F(SendCheckTest, AMergeTextShowsItsDistinctTextsAndTheirCost) {
    logIn();
    services().database->execute(SqlText("insert into telbook (mobno,tname,uid) values "
                                         "('13800000001','张三','demo'),('13800000002','李四','demo')"));
    messages->answers = {MessageButton::No};
    send("13800000001\n13800000002\n13800000003", "{姓名}您好");
    ASSERT_EQ(summaries().size(), 1);
    EXPECT_EQ(messages->shown.first().buttonTexts, (QStringList{"发送", "取消"}));
    EXPECT_EQ(summaries().first(),
              QStringLiteral("号码共 3 个：\n"
                             "  · 合并字段：按原样发送生成 3 条不同内容，计费 3 条短信，费用 0.24 元\n"
                             "  · 其中 1 个号码不在名片夹里，它们收到的内容里字段为空\n"
                             "\n"
                             "发送：提交 3 个号码。"));
    EXPECT_EQ(posted().size(), 3);
}

// A contact whose fields are empty is in the book all the same.
TEST_F(SendCheckTest, AMergeTextOfNumbersAllInTheBookNamesNoneOutsideIt) {
    logIn();
    services().database->execute(SqlText("insert into telbook (mobno,tname,uid) values "
                                         "('13800000001','张三','demo'),('13800000002','','demo')"));
    messages->answers = {MessageButton::No};
    send("13800000001\n13800000002", "{姓名}您好");
    ASSERT_EQ(summaries().size(), 1);
    EXPECT_FALSE(summaries().first().contains(QStringLiteral("不在名片夹")));
}

// Two programs on one team database: a number that one put on the opt-out list is named by the
// other's check before sending.
using ServerSendCheckTest = SendCheckTest;

TEST_F(ServerSendCheckTest, AnOptOutOfOneProgramIsNamedByTheOthersCheck) {
    logIn();
    QTemporaryDir otherFolder;
    Seams seams;
    seams.messages = std::make_unique<test::RecordingMessageBoxes>();
    seams.fileDialogs = std::make_unique<test::RecordingFileDialogs>();
    seams.shell = std::make_unique<test::RecordingShell>();
    Program other(otherFolder.path(), std::move(seams), ScreenBuild::AllAtOnce, databaseLocation());
    OptOutList(*other.services().database, "demo").add({"13900000009"});

    messages->answers = {MessageButton::Cancel};
    send(QStringLiteral("13800000001\n13900000009"));
    ASSERT_EQ(summaries().size(), 1);
    EXPECT_TRUE(summaries().first().contains(QStringLiteral("退订名单里的号码 1 个，如：13900000009")))
        << summaries().first().toStdString();
    EXPECT_TRUE(posted().isEmpty());
}

} // namespace
} // namespace parlumo
