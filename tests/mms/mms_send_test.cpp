/*
 * Drives the MMS screen through its send button against a simulated SOAP service, and checks what
 * the user is shown, what request goes out, what is billed and what lands in mms_list. The
 * fixture's fill sets up a send that passes every check, and each test then changes one thing.
 * send clicks the button and lets the exchanges settle before the expectations run. Looping tests
 * share one screen, so each pass logs in or fills again to undo what the last pass left. A
 * parameterised suite repeats the failure checks for every injected fault.
 */
#include "database/database.h"
#include "memo/number_memo_edit.h"
#include "mms/mms_screen.h"
#include "service/http.h"
#include "sms/compose_screen.h"
#include "tests/mms/mms_screen_fixture.h"
#include "tests/support/exchanges.h"
#include "tests/support/faults.h"
#include "tests/support/marked_ranges.h"
#include "tests/support/test_certificates.h"
#include "text/gbk.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlQuery>

namespace parlumo {
namespace {

using namespace std::chrono_literals;

// The notice for an accepted send. The tests expect it both after a scripted reply and after the
// simulator's own answer.
const QString kAccepted = QStringLiteral("彩信的提交成功！手机收到仍需要一段时间,请您耐心等侯！");

class MmsSendTest : public test::MmsScreenTest {
protected:
    // A send that passes every check: three numbers and a picture of `pictureBytes` bytes.
    void fill(qint64 pictureBytes = 2000) {
        // The i * 7 % 256 pattern gives varied bytes, so the Base64 in the request must match byte
        // for byte; byte 40, for instance, is 280 % 256 = 24.
        QByteArray picture(pictureBytes, '\0');
        for (qint64 i = 0; i < pictureBytes; ++i)
            picture[i] = static_cast<char>(i * 7 % 256);
        writeBytes("card.gif", picture);
        control<NumberMemoEdit>("mob")->setPlainText(QStringLiteral("13800000001\n13800000002\n13800000003"));
        // The apostrophe passes unchanged into both the SOAP title and the mms_list row, as the
        // accepted-send test checks.
        control<QLineEdit>("mmstitle")->setText(QStringLiteral("O'Neil 公司"));
        // The blanks at both ends are dropped before sending: the request and the stored row hold
        // the text without them.
        control<QPlainTextEdit>("mmstxt")->setPlainText(QStringLiteral(" 新店开业，欢迎光临！ "));
        control<QLineEdit>("edtmmfile")->setText(file("card.gif"));
    }
    void send() {
        // waitForExchanges lets any call the click started reach the simulator before the test
        // looks at it. Tests that need the finished send also call waitForSend.
        control<QPushButton>("LbSpeedButton3")->click();
        test::waitForExchanges();
    }
    // The reply applies only to the SendMMS operation on the SOAP path.
    void scriptReply(sim::ScriptedReply reply) { sim.script(test::kSoapPath, std::move(reply), "SendMMS"); }
    std::vector<sim::RecordedRequest> calls() const { return requestsTo(test::kSoapPath); }
    // A count of zero shows that a refused or failed send stored nothing.
    int records() {
        QSqlQuery count = services().database->execute(SqlText("select count(*) from mms_list"));
        count.next();
        return count.value(0).toInt();
    }
    // The balance as the account service holds it, as text such as "10", "9.1" or "0".
    QString money() { return services().account->get().money; }
};

// Each case starts from a filled, valid send in picture mode and changes one thing, which must
// give one notice, focus on the field at fault and a send button still enabled.
TEST_F(MmsSendTest, EachCheckStopsTheSendWithItsMessageAndFocus) {
    const struct {
        const char* what;
        std::function<void()> change;
        QString message;
        const char* focus;
    } cases[] = {
        {"no numbers",
         [this] { control<NumberMemoEdit>("mob")->clear(); },
         QStringLiteral("接收彩信的手机号码为空。"),
         "mob"},
        {"title left at the hint",
         [this] { control<QLineEdit>("mmstitle")->setText(kTitleHint); },
         QStringLiteral("请填写好彩信标题。"),
         "mmstitle"},
        {"title emptied by a click",
         [this] { QTest::mouseClick(control<QLineEdit>("mmstitle"), Qt::LeftButton); },
         QStringLiteral("请填写好彩信标题。"),
         "mmstitle"},
        {"501 characters with a picture",
         [this] { control<QPlainTextEdit>("mmstxt")->setPlainText(QString(501, 'x')); },
         QStringLiteral("内容超过长度。"),
         "mmstxt"},
        {"1001 characters of text",
         [this] {
             // RadioButton2 switches to text mode, which takes up to 1000 characters rather than
             // the 500 taken with a picture, so 1001 is one over.
             control<QRadioButton>("RadioButton2")->click();
             control<QPlainTextEdit>("mmstxt")->setPlainText(QString(1001, 'x'));
         },
         QStringLiteral("内容超过长度。"),
         "mmstxt"},
        {"balance a cent short of 3 x 0.25",
         [this] { logIn("0.74", "0.25"); },
         QStringLiteral("您余额不足以本次操作,为了不影响您的工作请充值或减少发送量。"),
         nullptr},
        {"no picture",
         [this] { control<QLineEdit>("edtmmfile")->clear(); },
         QStringLiteral("没有选择彩信图片文件"),
         "edtmmfile"},
        {"picture of 100001 bytes",
         [this] { fill(100001); },
         QStringLiteral("彩信图片太大，建议在50K之内。"),
         "edtmmfile"},
    };
    // The form must be visible for focusWidget to report where the failed check put the focus.
    form().show();
    for (const auto& c : cases) {
        // Logging in again each pass restores the balance that the short-balance case lowers.
        logIn();
        fill();
        // This returns to picture mode after the text-mode case has switched away from it.
        control<QRadioButton>("RadioButton1")->click();
        // Moving the focus to another button first means a match below comes from the check
        // itself, not from a leftover focus.
        control<QPushButton>("btfdy")->setFocus();
        messages->shown.clear();
        c.change();
        send();
        EXPECT_EQ(shown(), QStringList{test::informed(QStringLiteral("提示"), c.message)}) << c.what;
        if (c.focus) {
            // The balance case has no field to blame and sets no focus, so its focus is not
            // checked.
            EXPECT_EQ(form().focusWidget(), control<QWidget>(c.focus)) << c.what;
        }
        EXPECT_TRUE(control<QPushButton>("LbSpeedButton3")->isEnabled()) << c.what;
    }
    // None of the eight cases reached the service or stored a row.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(records(), 0);
}

// The words are checked after the screen's own checks, and a text without them goes out.
TEST_F(MmsSendTest, ForbiddenWordsInTheTextStopTheSendAfterTheOtherChecks) {
    // The forbidden-word list is stored GBK-encoded with CRLF line ends, holding the two words of
    // the filled text.
    writeBytes("keyword.txt", toGbk(QString::fromUtf8("开业\r\n光临\r\n")));
    const QString named = QString::fromUtf8("内容里包含违规关键字：“开业”、“光临”，请修改后再发送！");
    form().show();
    // 0.89 is a cent short for three numbers at the default price: a full send takes 10 down to
    // 9.1, which is 0.30 each and 0.90 for all three. Only the balance notice appears, so the word
    // check has not run yet.
    logIn("0.89");
    fill();
    send();
    EXPECT_EQ(
        shown(),
        QStringList{test::informed("提示", "您余额不足以本次操作,为了不影响您的工作请充值或减少发送量。")});

    // With the balance restored, the screen's own checks pass and the word check is reached.
    logIn();
    messages->shown.clear();
    send();
    EXPECT_EQ(shown(), QStringList{test::describe({QString::fromUtf8("提示"), named, MessageIcon::Warning})});
    // Ranges count from the editor's start, including its leading blank. 开业 sits at 3 and 4,
    // giving 3-5, and 光临 at 8 and 9, giving 8-10.
    EXPECT_EQ(test::markedRanges(control<QPlainTextEdit>("mmstxt")), (QStringList{"3-5", "8-10"}));
    EXPECT_EQ(form().focusWidget(), control<QWidget>("mmstxt"));
    EXPECT_TRUE(control<QPushButton>("LbSpeedButton3")->isEnabled());
    EXPECT_TRUE(calls().empty());

    // The reply of -04 only refuses the send; the call is still made, which is what this part
    // counts.
    control<QPlainTextEdit>("mmstxt")->setPlainText(QString::fromUtf8("新店欢迎您"));
    scriptReply(test::soapResult("-04"));
    send();
    ASSERT_TRUE(waitForSend());
    EXPECT_EQ(calls().size(), 1u);
    // Starting a send clears the marks left by the earlier refusal.
    EXPECT_TRUE(test::markedRanges(control<QPlainTextEdit>("mmstxt")).isEmpty());
}

TEST_F(MmsSendTest, APictureThatCannotBeReadEndsTheSendWithTheFilesReason) {
    logIn();
    fill();
    // The path names a file that was never written, so reading the picture fails after all the
    // other checks have passed.
    control<QLineEdit>("edtmmfile")->setText(file("gone.gif"));
    send();
    ASSERT_EQ(messages->shown.size(), 1);
    // This failure is captioned with the application title, not with the caption of the screen's
    // own checks, and its text is the file's reason.
    EXPECT_EQ(messages->shown[0].caption, kApplicationTitle);
    EXPECT_FALSE(messages->shown[0].text.isEmpty());
    EXPECT_TRUE(control<QPushButton>("LbSpeedButton3")->isEnabled());
    EXPECT_TRUE(calls().empty());
}

TEST_F(MmsSendTest, AnAcceptedSendCarriesThePictureAndIsRecordedBilledAndClearsTheNumbers) {
    // 3 × 0.25 = 0.75, so the send leaves a balance of exactly 0.
    logIn(QStringLiteral("0.75"), QStringLiteral("0.25")); // exactly the cost of three numbers
    // 100000 bytes is accepted; one byte more is refused in the check cases.
    fill(100000);
    form().show();
    sim::ScriptedReply slow; // the service's own answer, late enough to see the send under way
    // The half-second delay keeps the call open long enough to see the button disabled and the
    // progress bar shown.
    slow.delay = 500ms;
    scriptReply(slow);
    send();
    EXPECT_FALSE(control<QPushButton>("LbSpeedButton3")->isEnabled());
    EXPECT_FALSE(control<QProgressBar>("sendProgress")->isHidden());
    ASSERT_TRUE(waitForSend());
    EXPECT_TRUE(control<QProgressBar>("sendProgress")->isHidden());

    const std::vector<sim::RecordedRequest> sent = calls();
    ASSERT_EQ(sent.size(), 1u);
    const sim::RecordedRequest& call = sent[0];
    EXPECT_EQ(call.soapOperation, "SendMMS");
    // Names and values are compared in order, so a parameter that moves or goes missing fails the
    // test.
    std::vector<std::pair<std::string, std::string>> params;
    for (const sim::SoapParam& p : call.soapParams)
        params.emplace_back(p.name, p.value);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"uid", "demo"},
        {"pwd", "demo2026"},
        {"mobno", "13800000001,13800000002,13800000003"},
        {"title", "O'Neil 公司"},
        {"content", "新店开业，欢迎光临！"},
        {"Bytes", readBytes("card.gif").toBase64().toStdString()},
        {"mmsFileName", "card.gif"}};
    EXPECT_EQ(params, expected);

    EXPECT_EQ(shown(), QStringList{test::informed(QStringLiteral("提示"), kAccepted)});
    EXPECT_EQ(money(), QStringLiteral("0"));
    // The compose screen's balance label follows the account after the send.
    EXPECT_EQ(child<QLabel>(*screens().compose, "money")->text(), QStringLiteral("0"));
    EXPECT_TRUE(control<NumberMemoEdit>("mob")->toPlainText().isEmpty());
    // hm shows the count of numbers left in the memo, which is 0 once the memo is cleared.
    EXPECT_EQ(control<QLineEdit>("hm")->text(), QStringLiteral("0"));

    QSqlQuery row = services().database->execute(
        SqlText("select uid,snum,mobcount,mobno,title,coutent,mmsfiles,tag,intime from mms_list"));
    ASSERT_TRUE(row.next());
    // The task number column, snum, is checked only for a length of at least 4.
    EXPECT_GE(row.value(1).toString().size(), 4);
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("demo"));
    EXPECT_EQ(row.value(2).toInt(), 3);
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("13800000001,13800000002,13800000003"));
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("O'Neil 公司"));
    EXPECT_EQ(row.value(5).toString(), QStringLiteral("新店开业，欢迎光临！"));
    EXPECT_EQ(row.value(6).toString(), QStringLiteral("card.gif"));
    EXPECT_EQ(row.value(7).toString(), QStringLiteral("成功"));
    // intime is only checked to be filled.
    EXPECT_FALSE(row.value(8).toString().isEmpty());
    // The service billed the same three numbers.
    EXPECT_EQ(sim.account("demo")->balance.toString(), "999.25");
}

TEST_F(MmsSendTest, TextModeSendsAThousandCharactersWithoutBytesOrName) {
    logIn();
    fill();
    // Text mode sends without a picture, so the picture field is emptied as well.
    control<QRadioButton>("RadioButton2")->click();
    control<QLineEdit>("edtmmfile")->clear();
    control<QPlainTextEdit>("mmstxt")->setPlainText(QString(1000, QChar(0x5F69)));
    send();
    ASSERT_TRUE(waitForSend());
    const std::vector<sim::RecordedRequest> sent = calls();
    ASSERT_EQ(sent.size(), 1u);
    const auto& params = sent[0].soapParams;
    // The text-mode request keeps all seven parameters, with Bytes and mmsFileName sent empty
    // rather than left out.
    ASSERT_EQ(params.size(), 7u);
    EXPECT_EQ(params[5].name, "Bytes");
    EXPECT_EQ(params[5].value, "");
    EXPECT_EQ(params[6].name, "mmsFileName");
    EXPECT_EQ(params[6].value, "");
    EXPECT_EQ(shown(), QStringList{test::informed(QStringLiteral("提示"), kAccepted)});
    // 10 − 3 × 0.30 = 9.1 at the default price.
    EXPECT_EQ(money(), QStringLiteral("9.1"));
}

// For each refusal code, empty or unknown result, SOAP fault, dropped connection and oversized
// reply, the balance stays at 10, the three numbers stay in the memo and no row is stored. Some
// results show no notice at all.
TEST_F(MmsSendTest, RefusalsFaultsAndLostConnectionsChangeNothing) {
    const struct {
        sim::ScriptedReply reply;
        QString shown;
    } cases[] = {
        {test::soapResult("-01"), test::informed("提示", "余额不足以本次操作,请重新登录再试")},
        {test::soapResult("-02"),
         test::informed("提示", "很抱歉！您尚未开通彩信服务，如需开通请与我们联系！祝您工作愉快！")},
        {test::soapResult("-03"), test::informed("提示", "发送失败!密码验证失败，请重新登录 -03")},
        {test::soapResult("-04"), test::informed("提示", "参数不足")},
        {test::soapResult("-09"), test::informed("提示", "系统维护中..请稍侯再试！ -9")},
        {test::soapResult("000"), QString()},
        {test::soapResult(""), QString()},
        {test::soapResult(" 12 "), QString()},
        {[] {
             sim::ScriptedReply fault;
             fault.soapFault = "Server was unable to process request";
             return fault;
         }(),
         test::plain("本地错误")},
        {test::dropped(), test::plain("本地错误")},
        // The envelope around this result is larger than a SOAP reply may be.
        {test::soapResult(std::string(static_cast<size_t>(limits::kSoap.maxReplyBytes), '7')),
         test::plain("本地错误")},
    };
    // One login serves every case, since nothing is billed; fill runs each pass to reset the
    // fields.
    logIn();
    for (const auto& c : cases) {
        fill();
        messages->shown.clear();
        scriptReply(c.reply);
        send();
        ASSERT_TRUE(waitForSend());
        // An empty expected string stands for "no notice at all", not for a notice with empty
        // text.
        EXPECT_EQ(shown(), c.shown.isEmpty() ? QStringList{} : QStringList{c.shown}) << c.shown.toStdString();
        EXPECT_EQ(money(), QStringLiteral("10"));
        EXPECT_EQ(control<QLineEdit>("hm")->text(), QStringLiteral("3"));
    }
    // Each case made exactly one call, so none was retried or skipped.
    EXPECT_EQ(calls().size(), std::size(cases));
    EXPECT_EQ(records(), 0);
}

TEST_F(MmsSendTest, AnAcceptedTaskThatCannotBeRecordedIsStillBilledAndReported) {
    logIn();
    fill();
    // Dropping the table lets the service accept the task while the local insert fails.
    services().database->execute(SqlText("drop table mms_list"));
    scriptReply(test::soapResult(" M20261211 "));
    send();
    ASSERT_TRUE(waitForSend());
    ASSERT_EQ(messages->shown.size(), 1);
    const QString text = messages->shown[0].text;
    // The task number is shown trimmed of the blanks around it in the reply.
    EXPECT_TRUE(text.startsWith(QStringLiteral("任务已提交成功！任务号：M20261211，但本地记录保存失败：")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("mms_list"))) << text.toStdString();
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
    // The send is billed even though recording failed: 10 − 0.90 = 9.1.
    EXPECT_EQ(money(), QStringLiteral("9.1"));
    EXPECT_EQ(child<QLabel>(*screens().compose, "money")->text(), QStringLiteral("9.1"));
    // The memo still holds its three numbers after the failed record.
    EXPECT_EQ(control<QLineEdit>("hm")->text(), QStringLiteral("3"));
}

TEST_F(MmsSendTest, NumbersAddedWhileTheCallRunsAreKept) {
    logIn();
    fill();
    sim::ScriptedReply slow = test::soapResult("M1000");
    slow.delay = 500ms;
    scriptReply(slow);
    send();
    // The button is disabled during the call, so this click starts no second call.
    send(); // the button is disabled: a second send does not start
    // The number is added while the delayed call is still running.
    form().appendNumbers({"13900000009"});
    ASSERT_TRUE(waitForSend());
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(shown(), QStringList{test::informed(QStringLiteral("提示"), kAccepted)});
    // After the accepted reply, hm counts 4: the three numbers sent and the one added during the
    // call.
    EXPECT_EQ(control<QLineEdit>("hm")->text(), QStringLiteral("4"));
    EXPECT_EQ(records(), 1);
}

// The SOAP endpoint the login gave, written with https://, is verified with the file of ca=: a
// send refused for the endpoint's certificate shows the local error and why.
TEST_F(MmsSendTest, AnHttpsEndpointIsCalledOnlyWithATrustedCertificate) {
    const test::TestCertificates certificates;
    // The ca setting points at the test authority, which the HTTPS call is verified against.
    writeSetting("service", "ca", certificates.authority());
    logIn();
    const struct {
        const char* name;
        test::ServerCertificate certificate;
        QString shown;
        std::size_t calls;
    } cases[] = {
        {"trusted", certificates.valid(), test::informed(QStringLiteral("提示"), kAccepted), 1},
        {"for another host",
         certificates.wrongHost(),
         test::plain(
             "本地错误\r\n证书验证失败：SSL: no alternative certificate subject name matches target host "
             "name '127.0.0.1'"),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own HTTPS simulator presenting that case's certificate; port 0 lets
        // it take any free port.
        sim::Simulator secure(test::httpsOptions(c.certificate));
        secure.start(0);
        // Pointing the account's service URL at the secure simulator makes the next send go there.
        services().account->change(
            [&secure](AccountFields& a) { a.service_url = QString::fromStdString(secure.soapUrl()); });
        fill();
        messages->shown.clear();
        send();
        ASSERT_TRUE(waitForSend());
        EXPECT_EQ(shown(), QStringList{c.shown});
        // The wrong-host case fails verification before any request reaches the server, so it
        // records 0 calls.
        EXPECT_EQ(test::requestsTo(secure, test::kSoapPath).size(), c.calls);
    }
}

class MmsSendFaultTest : public MmsSendTest, public ::testing::WithParamInterface<test::Fault> {};

TEST_P(MmsSendFaultTest, ShowsTheLocalErrorAndRecordsNothing) {
    logIn();
    fill();
    // The fault stays injected for SendMMS while this object lives, which covers the whole send.
    const test::InjectedFault fault(sim, GetParam(), test::kSoapPath, "SendMMS");
    send();
    ASSERT_TRUE(waitForSend());
    EXPECT_EQ(shown(), QStringList{test::plain("本地错误")});
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(money(), QStringLiteral("10"));
    EXPECT_EQ(control<QLineEdit>("hm")->text(), QStringLiteral("3"));
}

// The suite runs once for each entry of kEveryFault, each run named by FaultName.
INSTANTIATE_TEST_SUITE_P(Faults, MmsSendFaultTest, ::testing::ValuesIn(test::kEveryFault), test::FaultName());

} // namespace
} // namespace parlumo
