/*
 * Drives the SMS compose screen through the running program against a simulated gateway and news
 * page, checking text cleaning and part counting, number list counting, scheduling, the send job
 * with its log, charge and retry, forbidden words, exit during a send, navigation to other
 * screens, and the news box. Tests reach the screen through form(), which zeroes the job's pauses
 * first, and log in through logIn(), which seeds the account the job charges against. Jobs run on
 * workers, so a test starts a send with btsendClick() and then waits with waitForJob() until the
 * send button is enabled again before reading the log, the memo or the database. ComposeFaultTest
 * repeats the batch send and the news fetch once for each injected fault.
 */
#include "sms/compose_screen.h"

#include "contacts/address_book_screen.h"
#include "contacts/import_dialog.h"
#include "core/account_state.h"
#include "core/workers.h"
#include "database/database.h"
#include "main_window/main_window.h"
#include "memo/number_memo_edit.h"
#include "service/http.h"
#include "sms/news_fetch.h"
#include "sms/phrase_screen.h"
#include "sms/sent_log_screen.h"
#include "tests/support/exchanges.h"
#include "tests/support/faults.h"
#include "tests/support/login_fixture.h"
#include "tests/support/marked_ranges.h"
#include "tests/support/sim_fixture.h"
#include "text/gbk.h"
#include "toolkit/picture_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace parlumo {
namespace {

class ComposeScreenTest : public test::ProgramWithSimulatorTest {
protected:
    // Zeroes the pause between batches and the delay before the news fetch each time the screen is
    // reached, so jobs started by a test do not sit waiting.
    TForm3& form() {
        TForm3& f = *screens().compose;
        f.batchPause = std::chrono::milliseconds(0);
        f.newsDelay = std::chrono::milliseconds(0);
        return f;
    }
    // Rewrites the account fields the send job reads; with money 1000 and dj 0.08 a two-number
    // send leaves 999.84, so dj acts as the charge per message part. maxChars sets the
    // single-message limit the part count uses.
    void logIn(const QString& maxChars = "60") {
        services().account->change([&](AccountFields& a) {
            a.uid = "demo";
            a.pwd = "demo2026";
            a.money = "1000";
            a.dj = "0.08";
            a.MaxSmsChars = maxChars;
        });
    }
    // Waits, bounded, until the send button is enabled again after a job.
    bool waitForJob(TForm3& f) {
        // qWaitFor returns false after 20 seconds, so a job that never ends fails the ASSERT
        // instead of hanging the run.
        return QTest::qWaitFor([&f] { return child<QPushButton>(f, "btsend")->isEnabled(); }, 20000);
    }
};

// Each case sets the limit and a text of that many identical characters. The label shows the
// per-part size and sendno the part count: 60/61 gives 2 parts of 60; a limit of 70 gives size 67
// once exceeded, so 71 needs 2 parts and 135 needs 3 (135/67 rounds up); limit 67 with 68 gives 2;
// a limit of "0" falls back to 60; an empty text gives 0 parts.
TEST_F(ComposeScreenTest, CleansAndCountsTheContentOnEveryChange) {
    const struct {
        const char* maxChars;
        int length;
        const char *size, *parts;
    } cases[] = {{"60", 60, "60", "1"},
                 {"60", 61, "60", "2"},
                 {"70", 70, "70", "1"},
                 {"70", 71, "67", "2"},
                 {"70", 135, "67", "3"},
                 {"67", 68, "67", "2"},
                 {"0", 61, "60", "2"},
                 {"", 0, "60", "0"}};
    for (const auto& c : cases) {
        logIn(c.maxChars);
        child<QPlainTextEdit>(form(), "txt")->setPlainText(QString(c.length, QChar(0x6D4B)));
        EXPECT_EQ(child<QLineEdit>(form(), "zf")->text(), QString::number(c.length));
        EXPECT_EQ(child<QLabel>(form(), "maxsmstxt")->text(), QString::fromLatin1(c.size))
            << c.maxChars << "/" << c.length;
        EXPECT_EQ(child<QLineEdit>(form(), "sendno")->text(), QString::fromLatin1(c.parts))
            << c.maxChars << "/" << c.length;
    }
    // Recomputing with a 60 limit must also rewrite the billing note to name 60 as the charged
    // length.
    logIn("60");
    form().txtChange();
    EXPECT_EQ(child<QLabel>(form(), "Label15")->text(), QString::fromUtf8("个字计费，长短信按60个字计费"));
}

// The screen has to be shown and focused so the key events reach the memo.
TEST_F(ComposeScreenTest, TypingEnterJoinsLinesAndQuotesTurnDouble) {
    logIn();
    TForm3& f = form();
    f.show();
    child<QPlainTextEdit>(f, "txt")->setFocus();
    QTest::keyClicks(child<QPlainTextEdit>(f, "txt"), "ab");
    QTest::keyClick(child<QPlainTextEdit>(f, "txt"), Qt::Key_Return);
    QTest::keyClicks(child<QPlainTextEdit>(f, "txt"), "c'd ");
    // Enter adds no line break, the single quote has become a double quote and the trailing space
    // is gone, so cleaning runs on each keystroke.
    EXPECT_EQ(child<QPlainTextEdit>(f, "txt")->toPlainText(), QStringLiteral("abc\"d"));
    QTest::keyClicks(child<QPlainTextEdit>(f, "txt"), "e");
    EXPECT_EQ(child<QPlainTextEdit>(f, "txt")->toPlainText(), QStringLiteral("abc\"de"));
    // Six characters remain after cleaning; zf counts the cleaned text.
    EXPECT_EQ(child<QLineEdit>(f, "zf")->text(), QStringLiteral("6"));
}

// A blank line between numbers adds no item, while two commas enclose an empty item that is
// counted, so the second case counts 3.
TEST_F(ComposeScreenTest, CountsNumbersByTheListRule) {
    const struct {
        const char* numbers;
        const char* count;
    } cases[] = {{"13800000001\n\n13800000002", "2"}, {"13800000001,,13800000002", "3"}, {"", "0"}};
    for (const auto& c : cases) {
        child<NumberMemoEdit>(form(), "mob")->setPlainText(c.numbers);
        EXPECT_EQ(child<QLineEdit>(form(), "hm")->text(), QString::fromLatin1(c.count)) << c.numbers;
    }
    child<NumberMemoEdit>(form(), "mob")->setPlainText("13900000000\n13800000000\n13900000000");
    // This button sorts the list and drops the repeat, so three lines become two.
    child<QPushButton>(form(), "LbSpeedButton5")->click();
    EXPECT_EQ(child<NumberMemoEdit>(form(), "mob")->toPlainText(),
              QStringLiteral("13800000000\n13900000000"));
    EXPECT_EQ(child<QLineEdit>(form(), "hm")->text(), QStringLiteral("2"));
}

// Ticking twice must not append the minute list twice: it still holds 60 entries afterwards.
TEST_F(ComposeScreenTest, TickingTheScheduleFillsSixtyMinutesEveryTime) {
    TForm3& f = form();
    f.setScheduleVisible(true);
    for (int i = 0; i < 2; ++i) {
        child<QCheckBox>(f, "chk1")->setChecked(true);
        f.chk1Click();
    }
    // After ticking, the time defaults to 12:00.
    EXPECT_EQ(child<QComboBox>(f, "t_mm")->count(), 60);
    EXPECT_EQ(child<QComboBox>(f, "t_mm")->currentText(), QStringLiteral("00"));
    EXPECT_EQ(child<QComboBox>(f, "t_hh")->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(child<QComboBox>(f, "t_mm")->isEnabled());
    // Unticking disables the date but keeps the filled minute list.
    child<QCheckBox>(f, "chk1")->setChecked(false);
    f.chk1Click();
    EXPECT_FALSE(child<QDateEdit>(f, "t_date")->isEnabled());
    EXPECT_EQ(child<QComboBox>(f, "t_mm")->count(), 60);
}

// 71 characters over a limit of 70 make 2 parts per number, and 2 numbers make the 4 messages
// named in the prompt. Cancelling must leave the button enabled, the log panel hidden and no
// gateway post made.
TEST_F(ComposeScreenTest, LongMessageAsksAndCancelStartsNothing) {
    logIn("70");
    TForm3& f = form();
    child<QPlainTextEdit>(f, "txt")->setPlainText(QString(71, QLatin1Char('x')));
    child<NumberMemoEdit>(f, "mob")->setPlainText("13800000001\n13800000002");
    messages->answers = {MessageButton::Cancel};
    f.btsendClick();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].caption, QString::fromUtf8("长短信提醒"));
    EXPECT_EQ(messages->shown[0].text,
              QString::fromUtf8("短信内容超过 70 个字符，将按 2 x 2 =4条发送和计费。  确认继续发送吗？"));
    EXPECT_EQ(messages->shown[0].buttons, (QList<MessageButton>{MessageButton::Ok, MessageButton::Cancel}));
    EXPECT_TRUE(child<QPushButton>(f, "btsend")->isEnabled());
    EXPECT_TRUE(child<QWidget>(f, "Panel2")->isHidden());
    EXPECT_TRUE(requestsTo("/sys_port/gateway/index.asp").empty());
}

// The batch is logged with who sent it.
TEST_F(ComposeScreenTest, SendFromTheScreenLogsLowersTheBalanceAndClearsTheNumbers) {
    logIn();
    services().operatorName = QStringLiteral("lin@desk-7");
    TForm3& f = form();
    child<QPlainTextEdit>(f, "txt")->setPlainText(QString::fromUtf8("你好"));
    child<NumberMemoEdit>(f, "mob")->setPlainText("13800000001\n13800000002");
    f.btsendClick();
    // Right after the exchanges the job is still running, so the button is disabled and the log
    // panel shown.
    test::waitForExchanges();
    EXPECT_FALSE(child<QPushButton>(f, "btsend")->isEnabled());
    EXPECT_FALSE(child<QWidget>(f, "Panel2")->isHidden());
    ASSERT_TRUE(waitForJob(f));
    EXPECT_EQ(child<QPlainTextEdit>(f, "sendlog")->toPlainText().split('\n').last(),
              QString::fromUtf8("任务完成。"));
    // Two numbers at 0.08 each take 0.16 off 1000, both on screen and in the simulated account.
    EXPECT_EQ(child<QLabel>(f, "money")->text(), QStringLiteral("999.84"));
    EXPECT_TRUE(child<NumberMemoEdit>(f, "mob")->toPlainText().isEmpty());
    EXPECT_EQ(child<QLineEdit>(f, "hm")->text(), QStringLiteral("0"));
    EXPECT_TRUE(child<QPushButton>(f, "LbSpeedButton4")->isEnabled());
    EXPECT_EQ(sim.account("demo")->balance.toString(), "999.84");
    QSqlQuery rows = services().database->execute(SqlText("select count(*) from send where tag='成功'"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
    // This button closes the log panel and clears the log.
    child<QPushButton>(f, "LbSpeedButton4")->click();
    EXPECT_TRUE(child<QWidget>(f, "Panel2")->isHidden());
    EXPECT_TRUE(child<QPlainTextEdit>(f, "sendlog")->toPlainText().isEmpty());

    QSqlQuery sender = services().database->execute(SqlText("select operator from send"));
    ASSERT_TRUE(sender.next());
    EXPECT_EQ(sender.value(0).toString(), QStringLiteral("lin@desk-7"));
}

// The job's own checks keep their messages first; the words stop the send before anything is posted.
TEST_F(ComposeScreenTest, ForbiddenWordsStopTheSendAfterTheJobsOwnChecks) {
    writeBytes("keyword.txt", toGbk(QString::fromUtf8("发票\r\n\r\n vip \r\n")));
    const QString named = QString::fromUtf8("内容里包含违规关键字：“发票”、“vip”，请修改后再发送！");
    // Cases run in check order: an empty number list, then a balance below one message's charge,
    // then a clean account where only the words stop the send. The first two end with the job's
    // own message and show no warning box.
    const struct {
        const char* numbers;
        const char* money;
        QString lastLine;
        bool told;
    } cases[] = {
        {"", "1000", QString::fromUtf8("发送失败：手机号码和短内容不能为空!"), false},
        {"13800000001", "0.07", QString::fromUtf8("发送失败：您的余额不足以支付本次发送任务！"), false},
        {"13800000001", "1000", named, true},
    };
    TForm3& f = form();
    for (const auto& c : cases) {
        logIn();
        services().account->change([&](AccountFields& a) { a.money = c.money; });
        messages->shown.clear();
        child<QPlainTextEdit>(f, "txt")->setPlainText(QString::fromUtf8("开发票，VIP价"));
        child<NumberMemoEdit>(f, "mob")->setPlainText(c.numbers);
        f.btsendClick();
        ASSERT_TRUE(waitForJob(f));
        EXPECT_EQ(child<QPlainTextEdit>(f, "sendlog")->toPlainText().split('\n').last(), c.lastLine);
        EXPECT_EQ(test::describeAll(messages->shown),
                  c.told
                      ? QStringList{test::describe({QString::fromUtf8("提示"), named, MessageIcon::Warning})}
                      : QStringList{});
        // The two words are marked in the text as character ranges 1-3 and 4-7; the earlier
        // refusals mark nothing.
        EXPECT_EQ(test::markedRanges(child<QPlainTextEdit>(f, "txt")),
                  c.told ? (QStringList{"1-3", "4-7"}) : QStringList());
        // A refused send leaves the numbers in the memo.
        EXPECT_EQ(child<NumberMemoEdit>(f, "mob")->toPlainText(), QString::fromUtf8(c.numbers));
    }
    EXPECT_TRUE(requestsTo("/sys_port/gateway/index.asp").empty());

    // Without the list the text goes out and the gateway refuses it.
    QFile::remove(file("keyword.txt"));
    // The memo and account left by the last case are reused, so this send passes the job's checks
    // and reaches the gateway, whose refusal code the log quotes.
    f.btsendClick();
    ASSERT_TRUE(waitForJob(f));
    EXPECT_EQ(requestsTo("/sys_port/gateway/index.asp").size(), 1u);
    EXPECT_EQ(child<QPlainTextEdit>(f, "sendlog")->toPlainText().split('\n').last(),
              QString::fromUtf8("发送失败：短信内容里包含违规关键字，请检查！错误码：-07"));
    EXPECT_TRUE(test::markedRanges(child<QPlainTextEdit>(f, "txt")).isEmpty());
}

// The first gateway post is accepted and the second is dropped. With 5003 numbers, 5000 go in the
// first batch and the last 3 in the failed one, so the retry puts back exactly those 3, each
// followed by a line break.
TEST_F(ComposeScreenTest, RetryPutsBackExactlyTheNumbersOfTheFailedBatch) {
    logIn();
    sim.script("/sys_port/gateway/index.asp", test::body("000"));
    sim.script("/sys_port/gateway/index.asp", test::dropped());
    QStringList numbers;
    for (int i = 0; i < 5003; ++i)
        numbers << QString::number(13800000000LL + i);
    TForm3& f = form();
    auto* retry = child<QPushButton>(f, "resendFailed");
    EXPECT_EQ(retry->text(), QString::fromUtf8("重发失败的号码"));
    child<QPlainTextEdit>(f, "txt")->setPlainText("hi");
    child<NumberMemoEdit>(f, "mob")->setPlainText(numbers.join('\n'));
    f.btsendClick();
    ASSERT_TRUE(waitForJob(f));
    EXPECT_TRUE(child<NumberMemoEdit>(f, "mob")->toPlainText().isEmpty());
    ASSERT_FALSE(retry->isHidden());
    retry->click();
    EXPECT_EQ(child<NumberMemoEdit>(f, "mob")->toPlainText(), numbers.mid(5000).join('\n') + '\n');
    EXPECT_EQ(child<QLineEdit>(f, "hm")->text(), QStringLiteral("3"));
    EXPECT_TRUE(retry->isHidden());

    // A job without failures offers no retry.
    f.btsendClick();
    ASSERT_TRUE(waitForJob(f));
    EXPECT_TRUE(child<NumberMemoEdit>(f, "mob")->toPlainText().isEmpty());
    EXPECT_TRUE(retry->isHidden());
}

// Ticking the schedule fills the hour and minute lists first, so the chosen values can be set. The
// post's time parameter joins the chosen date with the hour and minute and zero seconds.
TEST_F(ComposeScreenTest, AScheduledSendPostsTheChosenDayAndTime) {
    logIn();
    TForm3& f = form();
    f.setScheduleVisible(true);
    child<QCheckBox>(f, "chk1")->setChecked(true);
    f.chk1Click();
    child<QDateEdit>(f, "t_date")->setDate(QDate(2026, 12, 24));
    child<QComboBox>(f, "t_hh")->setCurrentText("09");
    child<QComboBox>(f, "t_mm")->setCurrentText("05");
    child<QPlainTextEdit>(f, "txt")->setPlainText("hi");
    child<NumberMemoEdit>(f, "mob")->setPlainText("13800000001");
    f.btsendClick();
    ASSERT_TRUE(waitForJob(f));
    const auto posts = requestsTo("/sys_port/gateway/index.asp");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_THAT(posts[0].params, testing::Contains(sim::NamedValue{"time", "2026-12-24 09:05:00"}));
}

// The memo is edited after the job has started. Since the job's signals only run in the event
// loop, its end sees the edited memo and keeps both numbers instead of clearing them.
TEST_F(ComposeScreenTest, NumbersChangedDuringTheJobAreKept) {
    logIn();
    TForm3& f = form();
    child<QPlainTextEdit>(f, "txt")->setPlainText("hi");
    child<NumberMemoEdit>(f, "mob")->setPlainText("13800000001");
    f.btsendClick();
    test::waitForExchanges();
    child<NumberMemoEdit>(f, "mob")->appendPlainText(
        "13800000002"); // the job's signals wait for the event loop
    ASSERT_TRUE(waitForJob(f));
    EXPECT_EQ(child<NumberMemoEdit>(f, "mob")->toPlainText(), QStringLiteral("13800000001\n13800000002"));
}

// The way out warns of a running send, and leaving lets the batch on its way be logged.
TEST_F(ComposeScreenTest, ExitDuringASendWarnsAndLogsTheBatchOnItsWay) {
    logIn();
    sim::ScriptedReply slow;
    slow.status = 200;
    slow.body = "000";
    slow.delay = std::chrono::milliseconds(1000);
    sim.script("/sys_port/gateway/index.asp", slow);
    TForm3& f = form();
    child<QPlainTextEdit>(f, "txt")->setPlainText("hi");
    child<NumberMemoEdit>(f, "mob")->setPlainText("13800000001");
    f.btsendClick();
    // The first batch is on its way once the job has said so.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return child<QPlainTextEdit>(f, "sendlog")->toPlainText().contains(QString::fromUtf8("正在发送"));
        },
        10000));
    // A further 300 ms makes sure the post has left before exit is clicked.
    QTest::qWait(300);
    messages->answers = {MessageButton::Ok};
    QTest::mouseClick(child<PictureButton>(screens().mainWindow, "Image22"), Qt::LeftButton);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text,
              QString::fromUtf8("真的要退出吗？\r\n短信正在发送中：退出前将等待正在提交的一批完成并记录。"));
    // Stopping the workers waits for the batch in flight, which is then logged as one successful
    // row.
    services().workers->stop(); // what the program's end does
    QSqlQuery rows = services().database->execute(SqlText("select count(*) from send where tag='成功'"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
}

// Each button must put its screen inside Panel1 as its last child, on top of the others, and move
// the marker image under the matching button in the main window.
TEST_F(ComposeScreenTest, AddressBookAndPhrasesOpenInTheMainWindowUnderTheirButtons) {
    TForm2& main = *screens().mainWindow;
    const struct {
        QPushButton* button;
        QWidget* screen;
        QWidget* marker;
    } cases[] = {
        {child<QPushButton>(form(), "LbSpeedButton1"),
         screens().addressBook,
         child<PictureButton>(main, "Image28")},
        {child<QPushButton>(form(), "btfdy"), screens().phrases, child<PictureButton>(main, "Image26")}};
    for (const auto& c : cases) {
        c.button->click();
        EXPECT_EQ(c.screen->parentWidget(), child<QWidget>(main, "Panel1"));
        EXPECT_EQ(child<QWidget>(main, "Panel1")->children().last(), c.screen);
        EXPECT_EQ(child<PictureButton>(main, "Image1")->x(), c.marker->x());
    }
}

// "Excel 中提取" opens the import dialog modally in the compose screen's mode.
TEST_F(ComposeScreenTest, SpreadsheetImportOpensTheImportDialogForThisScreen) {
    // The dialog runs modally, so the check is queued to run inside its own event loop, and it
    // rejects the dialog so the click returns.
    TForm9& import = *screens().spreadsheetImport;
    bool shownModal = false;
    QTimer::singleShot(0, &import, [&] {
        shownModal = import.isVisible() && import.isModal();
        import.reject();
    });
    child<QPushButton>(form(), "LbSpeedButton3")->click();
    EXPECT_TRUE(shownModal);
    // actionpg records which screen asked for the import.
    EXPECT_EQ(child<QLineEdit>(import, "actionpg")->text(), "form3");
}

// Alone, without the program around it, the screen only asks: each request is one signal.
TEST_F(ComposeScreenTest, AloneItAsksOtherScreensThroughItsSignals) {
    TForm3 alone(services());
    QSignalSpy addressBook(&alone, &TForm3::addressBookRequested);
    QSignalSpy phrases(&alone, &TForm3::phrasesRequested);
    QSignalSpy import(&alone, &TForm3::spreadsheetImportRequested);
    QSignalSpy balance(&alone, &TForm3::balanceRefreshRequested);
    child<QPushButton>(alone, "LbSpeedButton1")->click();
    child<QPushButton>(alone, "btfdy")->click();
    child<QPushButton>(alone, "LbSpeedButton3")->click();
    QTest::mouseClick(child<QLabel>(alone, "Label26"), Qt::LeftButton);
    EXPECT_EQ(addressBook.size(), 1);
    EXPECT_EQ(phrases.size(), 1);
    ASSERT_EQ(import.size(), 1);
    // The import request carries the same screen name the wired program puts in actionpg.
    EXPECT_EQ(import[0][0].toString(), "form3");
    EXPECT_EQ(balance.size(), 1);
    EXPECT_TRUE(requestsTo("/webservice/public/softlogin.asp").empty());
    EXPECT_FALSE(screens().addressBook->isVisible());
}

// With the news delay zeroed, showing the screen is enough to fetch the page.
TEST_F(ComposeScreenTest, ShowingTheScreenFetchesTheNews) {
    TForm3& f = form();
    f.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&f] { return !child<QPlainTextEdit>(f, "info")->toPlainText().isEmpty(); }, 10000));
    EXPECT_FALSE(requestsTo("/softnews.htm").empty());
}

// One long line of news shows cut and wrapped at the memo's width; a page larger than a page's
// limit reads like no page at all.
TEST_F(ComposeScreenTest, NewsIsBoundedAndWraps) {
    // A page of a million characters is cut to kMaxNewsChars with an ellipsis; a page one byte
    // over the reply limit is treated as a failed connection.
    const struct {
        const char* name;
        qint64 size;
        QString shown;
    } cases[] = {
        {"one long line", 1'000'000, QString(kMaxNewsChars, QLatin1Char('n')) + "…"},
        {"over the limit", limits::kPages.maxReplyBytes + 1, "无法连接消息服务器，请重新登录！"},
    };
    TForm3& f = form();
    auto* info = child<QPlainTextEdit>(f, "info");
    EXPECT_EQ(info->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(info->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const auto& c : cases) {
        sim::ScriptedReply page;
        page.status = 200;
        page.body = std::string(static_cast<size_t>(c.size), 'n');
        sim.script("/softnews.htm", page);
        // Clicking this label fetches the news again, taking the next scripted page.
        f.Label16Click();
        ASSERT_TRUE(QTest::qWaitFor([info] { return !info->toPlainText().isEmpty(); }, 20000)) << c.name;
        EXPECT_EQ(info->toPlainText(), c.shown) << c.name;
    }
}

// Adds a count of send rows by tag; it gives -1 if the query yields no row.
class ComposeFaultTest : public ComposeScreenTest, public ::testing::WithParamInterface<test::Fault> {
protected:
    int rowsTagged(const QString& tag) {
        QSqlQuery q =
            services().database->execute(SqlText("select count(*) from send where tag=").value(tag));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

// A batch the gateway did not take is logged as failed (a garbage answer ends the job as a
// refusal) and nothing is charged; the send button comes back.
TEST_P(ComposeFaultTest, SmsBatch) {
    logIn();
    TForm3& f = form();
    child<QPlainTextEdit>(f, "txt")->setPlainText("hi");
    child<NumberMemoEdit>(f, "mob")->setPlainText("13800000001\n13800000002");
    const test::InjectedFault fault(sim, GetParam(), "/sys_port/gateway/index.asp");
    f.btsendClick();
    ASSERT_TRUE(waitForJob(f));

    const bool refusal = GetParam() == test::Fault::Malformed;
    const QStringList log = child<QPlainTextEdit>(f, "sendlog")->toPlainText().split('\n');
    EXPECT_TRUE(log.contains(refusal ? "发送失败：未知错误！请检查下号码和内容，错误码：<html>garb"
                                     : "第[ 1 ]次..[ 2 ]条。发送失败。请检查网络!"))
        << log.join('\n').toStdString();
    EXPECT_EQ(rowsTagged("成功"), 0);
    EXPECT_EQ(rowsTagged("失败"), refusal ? 0 : 1);
    EXPECT_EQ(services().account->get().money, "1000");
    EXPECT_EQ(sim.account("demo")->balance.toString(), "1000");
}

// The news box says the page could not be had; a garbage page is shown as it came.
TEST_P(ComposeFaultTest, NewsPage) {
    TForm3& f = form();
    const test::InjectedFault fault(sim, GetParam(), "/softnews.htm");
    f.show();
    QPlainTextEdit* info = child<QPlainTextEdit>(f, "info");
    ASSERT_TRUE(QTest::qWaitFor([info] { return !info->toPlainText().isEmpty(); }, 10000));
    EXPECT_EQ(info->toPlainText(),
              GetParam() == test::Fault::Malformed ? QString(test::kMalformedText)
                                                   : "无法连接消息服务器，请重新登录！");
    EXPECT_TRUE(f.isEnabled());
}

// Runs each parameterized test once for every fault in kEveryFault, named by FaultName.
INSTANTIATE_TEST_SUITE_P(Faults, ComposeFaultTest, ::testing::ValuesIn(test::kEveryFault), test::FaultName());

} // namespace
} // namespace parlumo
