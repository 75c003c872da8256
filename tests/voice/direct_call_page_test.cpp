/*
 * Tests the direct-call page. It checks both numbers and the balance, then sends a GET to the call
 * service with the account and the trimmed numbers. An accepted call is recorded in vlist and
 * starts a one-second count-down shown on Label11 and driven by Timer11. The fixture's simulator
 * replies by path and records requests, the clock advances only when told, and every message shown
 * is recorded. The dial pad writes into whichever number box was entered last.
 */
#include "voice/direct_call_page.h"

#include "tests/support/faults.h"
#include "tests/voice/voice_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace parlumo {
namespace {

// The service path that the scripted replies and the recorded requests are keyed on.
constexpr const char* kCallPath = "/voice_service/superphone.asp";

class DirectCallPageTest : public test::VoiceScreenTest {
protected:
    // Each accessor finds its control on the form by object name on every call.
    QLineEdit* from_tel() { return child<QLineEdit>(form(), "from_tel"); }
    QLineEdit* to_tel() { return child<QLineEdit>(form(), "to_tel"); }
    QLabel* Label11() { return child<QLabel>(form(), "Label11"); }
    ClockTimer* Timer11() { return child<ClockTimer>(form(), "Timer11"); }
    QString onno() { return child<QLineEdit>(form(), "onno")->text(); }
    DirectCallPage& page() { return *child<DirectCallPage>(form(), "tt4"); }

    void enterNumbers(const QString& from, const QString& to) {
        from_tel()->setText(from);
        to_tel()->setText(to);
    }
    bool call() { return clickAndWait("LbSpeedButton4"); }
};

TEST_F(DirectCallPageTest, ShortNumbersAndABalanceBelowTenStopBeforeAnyRequest) {
    const struct {
        const char* from;
        const char* to;
        const char* money;
        QString message;
    } cases[] = {
        {"0086", "00861062345678", "100", test::plain("号码有误！请查阅拔号规则。")},
        {"008613800000000", "008612345", "100", test::plain("号码有误！请查阅拔号规则。")},
        {"0086123456",
         "0086123456",
         "9.99",
         test::informed("提示", "抱歉！您的余额低于10元。不能使用通话功能！")},
        {"0086123456", "0086123456", "10.00", test::plain("呼叫失败！错误码：-01")},
    };
    int requests = 0;
    // Each case logs in with its balance. A number that is too short stops before the balance is
    // checked, 9.99 stops with a notice, and 10.00 passes. Only the last case reaches the service,
    // whose "-01" is shown as the code.
    for (const auto& c : cases) {
        logIn(QString::fromLatin1(c.money));
        messages->shown.clear();
        sim.script(kCallPath, test::body("-01"));
        enterNumbers(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        ASSERT_TRUE(call());
        EXPECT_EQ(shown(), QStringList{c.message}) << c.from << " " << c.to << " " << c.money;
        // Only the cases that end in a call failure sent a request, so the expected count grows by
        // one for those alone.
        requests += c.message.contains(QStringLiteral("呼叫失败")) ? 1 : 0;
        EXPECT_EQ(static_cast<int>(requestsTo(kCallPath).size()), requests);
    }
    EXPECT_TRUE(vlistRows().isEmpty());
    EXPECT_TRUE(Label11()->isHidden());
    // No call was accepted, so no row was stored and the count-down label stayed hidden. The from
    // box keeps the last text entered.
    EXPECT_EQ(from_tel()->text(), QStringLiteral("0086123456"));
}

TEST_F(DirectCallPageTest, TheRequestCarriesTheAccountAndBothNumbersTrimmed) {
    logIn();
    // The "-04" reply fails the call, but the request is still recorded.
    sim.script(kCallPath, test::body("-04"));
    enterNumbers(QStringLiteral(" 008613800000000 "), QStringLiteral("00861062345678"));
    ASSERT_TRUE(call());
    const auto requests = requestsTo(kCallPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // Blanks around the from number are removed. The query holds the account's id and pwd, then
    // from_no and to_no, in that order.
    EXPECT_EQ(requests[0].query, "id=demo&pwd=demo2026&from_no=008613800000000&to_no=00861062345678");
}

TEST_F(DirectCallPageTest, AFailedRequestShowsTheCodeItGotAndStoresNothing) {
    logIn();
    // An HTTP 500 is shown with an empty code, like a dropped reply, whatever its body. A body's
    // code is trimmed of blanks and CR LF.
    sim::ScriptedReply refused;
    refused.status = 500;
    refused.body = "12345";
    const struct {
        sim::ScriptedReply reply;
        const char* message;
    } cases[] = {{test::body("-01"), "呼叫失败！错误码：-01"},
                 {test::body(" 000 \r\n"), "呼叫失败！错误码：000"},
                 {test::dropped(), "呼叫失败！错误码："},
                 {refused, "呼叫失败！错误码："}};
    enterNumbers(QStringLiteral("008613800000000"), QStringLiteral("00861062345678"));
    for (const auto& c : cases) {
        messages->shown.clear();
        sim.script(kCallPath, c.reply);
        ASSERT_TRUE(call());
        EXPECT_EQ(shown(), QStringList{test::plain(QString::fromUtf8(c.message))});
    }
    // No failed call stores a row or starts the count-down timer.
    EXPECT_TRUE(vlistRows().isEmpty());
    EXPECT_FALSE(Timer11()->isActive());
}

TEST_F(DirectCallPageTest, AnAcceptedCallIsRecordedAndCountedDownWithoutAMessage) {
    // A balance of exactly 10 is enough, and money() still shows 10 after the call.
    logIn(QStringLiteral("10"));
    enterNumbers(QStringLiteral("008613800000000"), QStringLiteral(" 00861062345678 "));
    sim.script(kCallPath, test::body("52017"));
    ASSERT_TRUE(call());
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(money(), QStringLiteral("10"));
    // The stored row holds the account, the task number from the reply and the trimmed called
    // number, among fixed values.
    EXPECT_EQ(vlistRows(),
              (QList<QStringList>{{"demo", "52017", "5", "1", "无", "0", "00861062345678", "", "成功"}}));

    // The count-down: the plain text first, then 10 down to 0 a second apart, then it goes.
    EXPECT_TRUE(Timer11()->isActive());
    EXPECT_EQ(Timer11()->interval(), 1000);
    EXPECT_FALSE(Label11()->isHidden());
    EXPECT_EQ(Label11()->text(), QStringLiteral("正在呼叫，请稍侯.."));
    const std::chrono::milliseconds second(1000);
    // One millisecond short of a second leaves the plain text. The first tick comes at exactly
    // 1000 ms and adds 10, while onno counts ticks from 1.
    clock->advance(second - std::chrono::milliseconds(1));
    EXPECT_EQ(Label11()->text(), QStringLiteral("正在呼叫，请稍侯.."));
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(Label11()->text(), QStringLiteral("正在呼叫，请稍侯..10"));
    EXPECT_EQ(onno(), QStringLiteral("1"));
    for (int left = 9; left >= 0; --left) {
        clock->advance(second);
        EXPECT_EQ(Label11()->text(), QStringLiteral("正在呼叫，请稍侯..") + QString::number(left));
        EXPECT_FALSE(Label11()->isHidden());
        // onno is 11 - left: 2 while 9 is shown and 11 while 0 is shown.
        EXPECT_EQ(onno(), QString::number(11 - left));
    }
    // The tick after 0 hides the label, stops the timer and sets onno back to 0.
    clock->advance(second);
    EXPECT_TRUE(Label11()->isHidden());
    EXPECT_FALSE(Timer11()->isActive());
    EXPECT_EQ(onno(), QStringLiteral("0"));
    EXPECT_EQ(from_tel()->text(), QStringLiteral("008613800000000"));

    // A new call during the count-down starts it again; the label keeps its last text until the
    // first tick.
    sim.script(kCallPath, test::body("52018"));
    // Four ticks into the second count-down the label has gone 10, 9, 8, 7.
    ASSERT_TRUE(call());
    clock->advance(4 * second);
    sim.script(kCallPath, test::body("52019"));
    ASSERT_TRUE(call());
    // The third call sets onno back to 0 at once.
    EXPECT_EQ(onno(), QStringLiteral("0"));
    EXPECT_EQ(Label11()->text(), QStringLiteral("正在呼叫，请稍侯..7"));
    clock->advance(second);
    EXPECT_EQ(Label11()->text(), QStringLiteral("正在呼叫，请稍侯..10"));
    // Each of the three accepted calls added one vlist row.
    EXPECT_EQ(vlistRows().size(), 3);
}

TEST_F(DirectCallPageTest, AnAcceptedCallTheDatabaseRefusesIsReportedAndStillCountedDown) {
    logIn();
    // Without vlist the local record fails. The call still counts as accepted, one message names
    // the task and the failure, and the count-down starts.
    services().database->execute(SqlText(QStringLiteral("drop table vlist")));
    enterNumbers(QStringLiteral("008613800000000"), QStringLiteral("00861062345678"));
    sim.script(kCallPath, test::body("52017"));
    ASSERT_TRUE(call());
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_TRUE(messages->shown[0].text.startsWith(
        QStringLiteral("任务已提交成功！任务号：52017，但本地记录保存失败：")));
    EXPECT_TRUE(Timer11()->isActive());
}

TEST_F(DirectCallPageTest, TheDialPadWritesIntoTheBoxEnteredLastAndNeverTakesTheFocus) {
    showActive();
    // Selecting 拔打电话 in tv1 brings up the page. from_tel starts as the box the pad writes to, so
    // the 0 key turns its text into 00860.
    child<QTreeWidget>(form(), "tv1")
        ->setCurrentItem(child<QTreeWidget>(form(), "tv1")
                             ->findItems(QStringLiteral("拔打电话"), Qt::MatchRecursive)
                             .first());
    const auto press = [this](const char* button) {
        QTest::mouseClick(child<QPushButton>(form(), button), Qt::LeftButton);
    };
    press("LbSpeedButton19");
    EXPECT_EQ(from_tel()->text(), QStringLiteral("00860"));
    // Clicking a number box sets ttmc, 2 for to_tel and 1 for from_tel, and the pad writes into
    // the box that ttmc names. Pad presses leave the focus in that box.
    QTest::mouseClick(to_tel(), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(form(), "ttmc")->text(), QStringLiteral("2"));
    for (const char* button : {"LbSpeedButton5", "LbSpeedButton12", "LbSpeedButton21"})
        press(button);
    EXPECT_EQ(to_tel()->text(), QStringLiteral("008613#"));
    EXPECT_TRUE(to_tel()->hasFocus());
    QTest::mouseClick(from_tel(), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(form(), "ttmc")->text(), QStringLiteral("1"));

    const struct {
        const char* button;
        const char* key;
    } pad[] = {{"LbSpeedButton5", "1"},
               {"LbSpeedButton6", "2"},
               {"LbSpeedButton12", "3"},
               {"LbSpeedButton13", "4"},
               {"LbSpeedButton14", "5"},
               {"LbSpeedButton15", "6"},
               {"LbSpeedButton16", "7"},
               {"LbSpeedButton17", "8"},
               {"LbSpeedButton18", "9"},
               {"LbSpeedButton20", "*"},
               {"LbSpeedButton19", "0"},
               {"LbSpeedButton21", "#"}};
    QString expected = from_tel()->text();
    // Each pad key appends its character to from_tel, while to_tel keeps 008613#.
    for (const auto& key : pad) {
        press(key.button);
        expected += QString::fromLatin1(key.key);
        EXPECT_EQ(from_tel()->text(), expected) << key.button;
    }
    EXPECT_EQ(to_tel()->text(), QStringLiteral("008613#"));
    EXPECT_TRUE(from_tel()->hasFocus());
}

// Runs once for each fault in test::kEveryFault, each run named by test::FaultName.
class DirectCallFaultTest : public DirectCallPageTest, public ::testing::WithParamInterface<test::Fault> {};

// A failed call shows no code (a garbage page, no task number, is shown as its code), stores
// nothing and starts no count-down.
TEST_P(DirectCallFaultTest, ShowsTheCallFailureAndStoresNothing) {
    logIn();
    enterNumbers(QStringLiteral("008613800000000"), QStringLiteral("00861062345678"));
    const test::InjectedFault fault(sim, GetParam(), kCallPath);
    ASSERT_TRUE(call());
    // A malformed reply puts kMalformedText after the failure text. Every other fault leaves the
    // code empty.
    const QString code = GetParam() == test::Fault::Malformed ? QString(test::kMalformedText) : QString();
    EXPECT_EQ(shown(), QStringList{test::plain("呼叫失败！错误码：" + code)});
    EXPECT_TRUE(vlistRows().isEmpty());
    EXPECT_FALSE(Timer11()->isActive());
    EXPECT_TRUE(Label11()->isHidden());
    // The balance stays at what logIn() gave, since no call was accepted.
    EXPECT_EQ(money(), QStringLiteral("100"));
}

INSTANTIATE_TEST_SUITE_P(Faults,
                         DirectCallFaultTest,
                         ::testing::ValuesIn(test::kEveryFault),
                         test::FaultName());

} // namespace
} // namespace parlumo
