/*
 * Drives the fax screen's send button from end to end against the simulated SOAP service. The
 * fixture logs in with a balance and fdj, types the numbers, and picks a document through the
 * scripted file dialog. It then clicks send and reads back the recorded request, the Faxlist
 * table, the balance and the messages shown. Checks that fail stop before any request is made. An
 * accepted reply stores one row, empties the number box and lowers the balance. Result codes that
 * are not a task number, and transport faults, store nothing and leave the balance and numbers as
 * they were.
 */
#include "core/settings.h"
#include "database/database.h"
#include "memo/number_memo_edit.h"
#include "sms/compose_screen.h"
#include "tests/fax/fax_screen_fixture.h"
#include "tests/support/exchanges.h"
#include "tests/support/faults.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace parlumo {
namespace {

using namespace std::chrono_literals;

class FaxSendTest : public test::FaxScreenTest {
protected:
    // Logs in first and only then overwrites money, so the balance under test replaces whatever
    // the login left. fdj goes to logIn, and the tests' sums charge it once per number: with the
    // default 0.3, three numbers cost 0.9.
    void logInWith(const QString& money, const QString& fdj = QStringLiteral("0.3")) {
        logIn(fdj);
        services().account->change([&](AccountFields& a) { a.money = money; });
    }
    // Numbers, a document and cover fields ready to go.
    void prepare(const QString& faxNumbers, const QByteArray& document = QByteArray("%PDF-1.4 fax")) {
        control<NumberMemoEdit>("faxno")->setPlainText(faxNumbers);
        writeBytes(QStringLiteral("offer.pdf"), document);
        // The answer is queued before the click, so the file button's dialog returns offer.pdf at
        // once instead of waiting for a user.
        fileDialogs->answers << file(QStringLiteral("offer.pdf"));
        control<QPushButton>("LbSpeedButton1")->click();
    }
    // Scripts the reply to the SendFax operation alone, at the SOAP path that every send request
    // is checked against.
    void scriptFax(sim::ScriptedReply reply) { sim.script(test::kSoapPath, std::move(reply), "SendFax"); }
    QPushButton* sendButton() { return control<QPushButton>("LbSpeedButton3"); }
    // Clicks "发送传真" and waits, bounded, until the reply has been handled.
    void send() {
        sendButton()->click();
        // The send button is disabled while a send runs and enabled again once its reply is
        // handled, so its state marks the end. The 60-second bound keeps a hung send from stalling
        // the suite.
        ASSERT_TRUE(QTest::qWaitFor([this] { return sendButton()->isEnabled(); }, 60'000));
    }
    int storedFaxes() {
        QSqlQuery count =
            services().database->execute(SqlText(QStringLiteral("select count(*) from Faxlist")));
        // Gives -1 when the count query returns no row, so a failed read is not mistaken for an
        // empty table.
        return count.next() ? count.value(0).toInt() : -1;
    }
    QString balance() { return services().account->get().money; }
    // Every send that passes the checks shows this note first, so each expected message list
    // begins with it.
    const QString startNote = test::plain(QStringLiteral("点[确定]开始发送。发送过程中请勿退出。"));
};

TEST_F(FaxSendTest, TheChecksStopBeforeAnythingIsSentWithTheirMessageAndFocus) {
    // 0.89 is just under three numbers at 0.3 (0.9), so the balance check stops the second case.
    // 0.9 passes that check, and the third case stops for want of a file.
    const struct {
        const char* numbers;
        const char* money;
        bool document;
        const char* message;
        const char* focus; // null: the focus stays
    } cases[] = {
        {"", "0", false, "接收传真号码为空。", "faxno"},
        {"0101234567\n0101234568\n0101234569",
         "0.89",
         true,
         "您余额不足以本次操作,为了不影响您的工作请充值或减少发送量。再重新发送。",
         nullptr},
        {"0101234567\n0101234568\n0101234569",
         "0.9",
         false,
         "请先选择文件。支持Word、excel、PDF、图片、PPT",
         "select_faxfile"},
    };
    showScreen();
    for (const auto& c : cases) {
        logInWith(QString::fromLatin1(c.money));
        // Clears the path left by an earlier case's prepare, so a case without a document really
        // has none.
        control<QLineEdit>("select_faxfile")->clear();
        if (c.document)
            prepare(QString::fromLatin1(c.numbers));
        else
            control<NumberMemoEdit>("faxno")->setPlainText(QString::fromLatin1(c.numbers));
        // Focus is parked on men before each click, so a case with a null focus can check that it
        // stayed there.
        control<QLineEdit>("men")->setFocus();
        messages->shown.clear();
        sendButton()->click();
        EXPECT_EQ(shown(), QStringList{test::informed(QStringLiteral("提示"), QString::fromUtf8(c.message))});
        EXPECT_TRUE(sendButton()->isEnabled());
        const char* focused = c.focus ? c.focus : "men";
        EXPECT_TRUE(control<QWidget>(focused)->hasFocus()) << c.message;
        // A stopped send leaves the number box exactly as typed.
        EXPECT_EQ(numbers(), QString::fromLatin1(c.numbers));
    }
    // No check case reached the service: not one SOAP request was recorded.
    EXPECT_TRUE(requestsTo(test::kSoapPath).empty());
}

TEST_F(FaxSendTest, AnAcceptedFaxIsRecordedClearsTheListAndLowersTheBalanceExactly) {
    // Five lines at 0.3 cost 1.5, the whole balance; the number string runs past 50 characters.
    // The list goes out as it stands, its "123" too: no check before sending.
    Settings(file("ovarn.ini")).WriteSetting("check", "summary", "0");
    logIn();
    services().account->change([](AccountFields& a) {
        a.uid = QStringLiteral("demo ");
        a.pwd = QStringLiteral(" demo2026 ");
        a.money = QStringLiteral("1.5");
    });
    showScreen();
    QByteArray document("%PDF-1.4\n");
    // Repeated binary bytes after the PDF header show that the upload carries the file's exact
    // content, compared below as Base64.
    document += QByteArray("\x00\xff\x10'", 4).repeated(64);
    // The lines become comma-joined numbers in the request. The blank inside 0755 1234567 is
    // dropped, while 0101234567,123 passes as written, giving the 62-character string below.
    prepare(QStringLiteral("0101234567,123\n02087654321\n0755 1234567\n02112345678\n01087654321"), document);
    control<QLineEdit>("men")->setText(QStringLiteral("O'Brien"));
    control<QLineEdit>("subjects")->setText(QStringLiteral("Q'4 报价 "));
    // The task number comes back padded with blanks; the stored snum is the trimmed value.
    scriptFax(test::soapResult(" F20261211001 "));
    QStringList balancesShown;
    // Records every balance the screen announces, to show that exactly one change follows the
    // accepted fax.
    QObject::connect(&fax(), &Tf_fax::accountChanged, [&balancesShown](const AccountFields& a) {
        balancesShown << a.money;
    });

    sendButton()->click();
    // Just after the click only the start note is shown, the button is disabled and the progress
    // bar is visible, so the send does not block the test's event loop.
    EXPECT_EQ(shown(), QStringList{startNote});
    EXPECT_FALSE(sendButton()->isEnabled());
    EXPECT_TRUE(control<QProgressBar>("sendProgress")->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return sendButton()->isEnabled(); }, 60'000));

    const std::vector<sim::RecordedRequest> calls = requestsTo(test::kSoapPath);
    ASSERT_EQ(calls.size(), 1u);
    const QString numberString =
        QStringLiteral("0101234567,123,02087654321,07551234567,02112345678,01087654321");
    // uid and title keep their trailing blanks while pwd is trimmed; Bytes is the whole document
    // in Base64.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"uid", "demo "},
        {"pwd", "demo2026"},
        {"faxno", numberString.toStdString()},
        {"men", "O'Brien"},
        {"title", "Q'4 报价 "},
        {"Bytes", document.toBase64().toStdString()},
        {"FileName", "offer.pdf"}};
    // Comparing names and values by position also checks the order of the SOAP parameters.
    ASSERT_EQ(calls[0].soapParams.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[0].soapParams[i].name, expected[i].first);
        EXPECT_EQ(calls[0].soapParams[i].value, expected[i].second) << expected[i].first;
    }

    QSqlQuery row = services().database->execute(SqlText(
        QStringLiteral("select uid,snum,fcount,tmoney,faxno,linkman,subject,faxfile,tag from Faxlist")));
    ASSERT_TRUE(row.next());
    QStringList stored;
    for (int i = 0; i < 9; ++i)
        stored << row.value(i).toString();
    // Unlike the request, the stored row has uid and subject trimmed. fcount is 5 for the five
    // lines entered, although the comma makes six numbers in the string. faxno keeps only the
    // first 50 of the 62 characters, ending with the fourth line.
    EXPECT_EQ(stored,
              (QStringList{"demo",
                           "F20261211001",
                           "5",
                           "0",
                           numberString.left(50),
                           "O'Brien",
                           "Q'4 报价",
                           "offer.pdf",
                           "成功"}));
    EXPECT_FALSE(row.next());

    // 1.5 minus 5 × 0.3 leaves exactly 0, shown as 0. The number box is emptied only on this full
    // success.
    EXPECT_EQ(numbers(), QString());
    EXPECT_EQ(control<QLineEdit>("hm")->text(), QStringLiteral("0"));
    EXPECT_EQ(balance(), QStringLiteral("0"));
    EXPECT_EQ(balancesShown, QStringList{QStringLiteral("0")});
    // The compose screen's money label shows the new balance too, so the change reaches other
    // screens.
    EXPECT_EQ(child<QLabel>(screens().compose, "money")->text(), QStringLiteral("0"));
    EXPECT_EQ(shown(),
              (QStringList{startNote,
                           test::informed(QStringLiteral("提示"),
                                          QStringLiteral("传真发送成功！详细请查看 [传真记录]"))}));
    EXPECT_FALSE(control<QProgressBar>("sendProgress")->isVisible());
}

TEST_F(FaxSendTest, ResultCodesAndFailuresStoreNothingAndKeepTheBalance) {
    const QString unknown = QStringLiteral("未知错误！");
    // Codes -01, -02, -03 and -09 have their own messages. -04, 000, an empty result and a padded
    // -1 show nothing after the start note. A SOAP fault, a dropped connection and a non-SOAP body
    // all show the unknown error.
    const struct {
        sim::ScriptedReply reply;
        QString message; // empty: none after the start note
    } cases[] = {
        {test::soapResult("-01"), QStringLiteral("余额不足以本次操作,请重新登录再试")},
        {test::soapResult("-02"),
         QStringLiteral("很抱歉！您尚未开通传真服务，如需开通请与我们联系！祝您工作愉快！")},
        {test::soapResult("-03"), QStringLiteral("发送失败!密码验证失败，请重新登录 -03")},
        {test::soapResult("-09"), QStringLiteral("系统维护中..请稍侯再试！ -9")},
        {test::soapResult("-04"), QString()},
        {test::soapResult("000"), QString()},
        {test::soapResult(""), QString()},
        {test::soapResult(" -1 "), QString()},
        {[] {
             sim::ScriptedReply fault;
             fault.soapFault = "Server was unable to process request";
             return fault;
         }(),
         unknown},
        {test::dropped(), unknown},
        {test::body("<html>not a soap reply</html>"), unknown},
    };
    logInWith(QStringLiteral("10"));
    showScreen();
    prepare(QStringLiteral("0101234567\n0209876543"));
    // One screen and one number list serve every case, so each case must leave the numbers and
    // balance as it found them.
    for (const auto& c : cases) {
        scriptFax(c.reply);
        // Cleared so that shown() holds only this send's messages.
        messages->shown.clear();
        send();
        QStringList expected{startNote};
        if (!c.message.isEmpty())
            expected << test::informed(QStringLiteral("提示"), c.message);
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(numbers(), QStringLiteral("0101234567\n0209876543"));
        EXPECT_EQ(balance(), QStringLiteral("10"));
    }
    // One request per case: a failed send is not retried.
    EXPECT_EQ(requestsTo(test::kSoapPath).size(), std::size(cases));
    // No case stored a row, since a row is written only for an accepted task.
    EXPECT_EQ(storedFaxes(), 0);
}

TEST_F(FaxSendTest, AnAcceptedFaxThatCannotBeRecordedIsReportedWithItsTaskNumber) {
    logInWith(QStringLiteral("1"));
    showScreen();
    prepare(QStringLiteral("0101234567"));
    // Without Faxlist the local insert fails after the service has already accepted the task.
    services().database->execute(SqlText(QStringLiteral("drop table Faxlist")));
    scriptFax(test::soapResult("F7788"));
    send();
    // Two messages are expected: the start note, then the report. The joined text is printed if
    // the count differs.
    ASSERT_EQ(messages->shown.size(), 2) << shown().join(QLatin1Char('\n')).toStdString();
    const MessageRequest& told = messages->shown[1];
    EXPECT_EQ(told.caption, QStringLiteral("提示"));
    const QString prefix = QStringLiteral("任务已提交成功！任务号：F7788，但本地记录保存失败：");
    EXPECT_TRUE(told.text.startsWith(prefix)) << told.text.toStdString();
    // Longer than the prefix: the storage error's own text follows it.
    EXPECT_GT(told.text.size(), prefix.size());
    // The service charged the task: the balance says so; the numbers stay for the user.
    EXPECT_EQ(balance(), QStringLiteral("0.7"));
    EXPECT_EQ(numbers(), QStringLiteral("0101234567"));
}

TEST_F(FaxSendTest, ADocumentThatCannotBeReadEndsTheSendWithTheFileLayersReason) {
    logInWith(QStringLiteral("1"));
    showScreen();
    prepare(QStringLiteral("0101234567"));
    // A path that does not exist and a folder both fail to read as a file.
    for (const QString& path : {file(QStringLiteral("gone.pdf")), folder()}) {
        control<QLineEdit>("select_faxfile")->setText(path);
        messages->shown.clear();
        sendButton()->click();
        // Waits out background exchanges before reading the messages, because this send ends
        // without a reply.
        test::waitForExchanges();
        ASSERT_EQ(messages->shown.size(), 2) << path.toStdString();
        // The reason comes under the application's title rather than 提示, with its own text in
        // place of the generic unknown error.
        EXPECT_EQ(messages->shown[1].caption, kApplicationTitle);
        EXPECT_FALSE(messages->shown[1].text.isEmpty());
        EXPECT_NE(messages->shown[1].text, QStringLiteral("未知错误！"));
        EXPECT_TRUE(sendButton()->isEnabled());
    }
    EXPECT_TRUE(requestsTo(test::kSoapPath).empty());
}

TEST_F(FaxSendTest, ATenMegabyteDocumentGoesOutWhileTheWindowKeepsWorking) {
    // The simulator's own service takes the fax: a number with its extension counts once.
    logInWith(QStringLiteral("1000"), QStringLiteral("0.2"));
    showScreen();
    // Ten MiB, each byte i × 7 cut to a byte, so neighbouring bytes always differ by 7 and a
    // reordered or cut upload fails the comparison.
    QByteArray document(10 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < document.size(); ++i)
        document[i] = static_cast<char>(i * 7);
    prepare(QStringLiteral("0101234567,12\n02087654321"), document);
    sim::ScriptedReply slow;
    // A 300 ms reply delay keeps the send in flight while the timer below fires.
    slow.delay = 300ms;
    scriptFax(slow);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 5 ms timer counts ticks; any tick during the wait shows that the event loop kept running
    // while the document went out.
    timer.start(5);
    int largestShare = 0;
    // Keeps the highest progress value, which must reach the bar's maximum.
    QObject::connect(control<QProgressBar>("sendProgress"),
                     &QProgressBar::valueChanged,
                     [&largestShare](int v) { largestShare = std::max(largestShare, v); });

    sendButton()->click();
    EXPECT_FALSE(sendButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return sendButton()->isEnabled(); }, 120'000));

    EXPECT_GT(ticks, 0);
    EXPECT_EQ(largestShare, control<QProgressBar>("sendProgress")->maximum());
    const std::vector<sim::RecordedRequest> calls = requestsTo(test::kSoapPath);
    ASSERT_EQ(calls.size(), 1u);
    // Parameter 5 is Bytes, sixth in the order checked above; decoded, it equals the document.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(calls[0].soapParams[5].value)), document);
    QSqlQuery row = services().database->execute(SqlText(QStringLiteral("select snum, fcount from Faxlist")));
    ASSERT_TRUE(row.next());
    // The simulator assigns the task number itself, so only its length is checked.
    EXPECT_GE(row.value(0).toString().size(), 4);
    EXPECT_EQ(row.value(1).toInt(), 2);
    // Two numbers at 0.2 charge 0.4, so 1000 becomes 999.6, both locally and in the simulator's
    // account.
    EXPECT_EQ(balance(), QStringLiteral("999.6"));
    EXPECT_EQ(sim.account("demo")->balance.toString(), "999.6");
}

// Runs the fault test once for each entry of test::kEveryFault, each instance named by
// test::FaultName.
class FaxSendFaultTest : public FaxSendTest, public ::testing::WithParamInterface<test::Fault> {};

TEST_P(FaxSendFaultTest, ShowsTheUnknownErrorAndStoresNothing) {
    logInWith(QStringLiteral("10"));
    showScreen();
    prepare(QStringLiteral("0101234567\n0209876543"));
    messages->shown.clear();
    // Injects the parameter's fault into SendFax at the SOAP path before the click.
    const test::InjectedFault fault(sim, GetParam(), test::kSoapPath, "SendFax");
    send();
    // Whatever the fault, the user sees the same unknown error after the start note, and the state
    // checks below match the failing result codes.
    EXPECT_EQ(shown(),
              (QStringList{startNote, test::informed(QStringLiteral("提示"), QStringLiteral("未知错误！"))}));
    EXPECT_EQ(storedFaxes(), 0);
    EXPECT_EQ(balance(), QStringLiteral("10"));
    EXPECT_EQ(numbers(), QStringLiteral("0101234567\n0209876543"));
    EXPECT_FALSE(control<QProgressBar>("sendProgress")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaxSendFaultTest, ::testing::ValuesIn(test::kEveryFault), test::FaultName());

} // namespace
} // namespace parlumo
