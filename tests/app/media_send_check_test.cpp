// The check before sending on the MMS, voice and fax screens: each checks its own list at its own
// price, and nothing reaches the service when the user cancels.
#include "core/account_state.h"
#include "fax/fax_screen.h"
#include "memo/number_memo_edit.h"
#include "mms/mms_screen.h"
#include "sending/send_check.h"
#include "tests/support/exchanges.h"
#include "tests/support/login_fixture.h"
#include "voice/voice_screen.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace parlumo {
namespace {

struct MediaScreen {
    const char* name;
    QWidget* (*screen)(Screens&);
    const char* memo;
    const char* sendButton;
    // The box whose content the screen's own checks ask for, and a content that passes them.
    const char* contentBox;
    const char* content;
    // What the screen says ("提示") when that box is empty.
    const char* emptyContentRefusal;
};

const MediaScreen kScreens[] = {
    {"mms",
     [](Screens& s) -> QWidget* { return s.mms; },
     "mob",
     "LbSpeedButton3",
     "mmstitle",
     "会议通知",
     "请填写好彩信标题。"},
    {"voice",
     [](Screens& s) -> QWidget* { return s.voice; },
     "v_no",
     "LbSpeedButton2",
     "v_txt",
     "明天上午九点开会",
     "语音文字不能少于5个字符 "},
    {"fax",
     [](Screens& s) -> QWidget* { return s.fax; },
     "faxno",
     "LbSpeedButton3",
     "select_faxfile",
     "",
     "请先选择文件。支持Word、excel、PDF、图片、PPT"},
};

// A logged-in account whose MMS, voice and fax each cost 0.5 a number.
class LoggedInTest : public test::LoginTest {
protected:
    void SetUp() override {
        services().account->change([this](AccountFields& a) {
            a.uid = "demo";
            a.pwd = "demo2026";
            a.money = "1000";
            a.cdj = "0.5";
            a.vdj = "0.5";
            a.fdj = "0.5";
            a.service_url = soapUrl();
        });
    }
    QString soapUrl() const { return QString::fromStdString(sim.soapUrl()); }
};

class MediaSendCheckTest : public LoggedInTest, public ::testing::WithParamInterface<MediaScreen> {
protected:
    QWidget& screen() { return *GetParam().screen(screens()); }
    NumberMemoEdit* memo() { return child<NumberMemoEdit>(screen(), GetParam().memo); }
    int serviceCalls() const {
        int calls = 0;
        for (const sim::RecordedRequest& request : sim.requests())
            calls += request.soapOperation.empty() ? 0 : 1;
        return calls;
    }
    void send() {
        child<QPushButton>(screen(), GetParam().sendButton)->click();
        test::waitForExchanges();
    }
    // Fills the box the screen's own checks ask for (empty: clears it); the MMS goes as text only.
    void fillContent(bool filled) {
        QWidget* box = child<QWidget>(screen(), GetParam().contentBox);
        QString content = QString::fromUtf8(GetParam().content);
        if (content.isEmpty() && filled) {
            writeBytes("notice.pdf", "%PDF-1.4\n");
            content = file("notice.pdf");
        }
        if (!filled)
            content.clear();
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->setText(content);
        else
            qobject_cast<QPlainTextEdit*>(box)->setPlainText(content);
        if (QString(GetParam().name) == "mms")
            child<QRadioButton>(screen(), "RadioButton2")->click();
    }
};

TEST_P(MediaSendCheckTest, CancelPostsNothingAndCleaningLeavesTheValidNumbersOnce) {
    screen().show();
    fillContent(true);
    memo()->setPlainText("13800000001\n\n13800000001\n12345\n13800000002");
    messages->answers = {MessageButton::Cancel};
    send();
    ASSERT_FALSE(messages->shown.isEmpty());
    const MessageRequest summary = messages->shown.first();
    EXPECT_EQ(summary.caption, kSendCheckCaption);
    EXPECT_TRUE(summary.text.startsWith(QStringLiteral("号码共 4 个："))) << summary.text.toStdString();
    EXPECT_TRUE(summary.text.contains(QStringLiteral("空白 1 处")));
    EXPECT_TRUE(summary.text.contains(QStringLiteral("位数不对或含字母的号码 1 个，如：12345")))
        << summary.text.toStdString();
    EXPECT_TRUE(summary.text.contains(QStringLiteral("重复的号码 1 个")));
    EXPECT_TRUE(summary.text.contains(QStringLiteral("按原样发送：提交 4 个号码，费用 2 元")))
        << summary.text.toStdString();
    EXPECT_TRUE(summary.text.contains(
        QStringLiteral("清理后发送：先从号码框删去以上号码，提交 2 个号码，费用 1 元。")));
    EXPECT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("13800000001\n\n13800000001\n12345\n13800000002"));
    EXPECT_EQ(serviceCalls(), 0);

    // The task goes on its way while the test looks, and an accepted one empties the box, so the
    // test records what the box held whenever its count changed.
    QStringList counted;
    const QObject recorder;
    QObject::connect(
        child<QLineEdit>(screen(), "hm"), &QLineEdit::textChanged, &recorder, [&](const QString& count) {
            counted << count + QLatin1Char(':') + memo()->toPlainText();
        });
    messages->shown.clear();
    messages->answers = {MessageButton::Yes};
    send();
    ASSERT_TRUE(QTest::qWaitFor([this] { return serviceCalls() == 1; }, 30000));
    EXPECT_NE(sim.requests().back().body.find("13800000001,13800000002"), std::string::npos);
    ASSERT_FALSE(counted.isEmpty());
    EXPECT_EQ(counted.first(), QStringLiteral("2:13800000001\n13800000002"));
}

// The screen's own checks come first: a send they refuse shows no summary and leaves the numbers;
// a cleaned list with no number left is refused as an empty one.
TEST_P(MediaSendCheckTest, TheScreensOwnChecksComeBeforeTheNumbers) {
    screen().show();
    fillContent(false);
    memo()->setPlainText("13800000001\n12345");
    send();
    EXPECT_EQ(shown(),
              QStringList{test::informed("提示", QString::fromUtf8(GetParam().emptyContentRefusal))});
    EXPECT_EQ(memo()->toPlainText(), "13800000001\n12345");

    fillContent(true);
    memo()->setPlainText("12345\n123");
    messages->shown.clear();
    messages->answers = {MessageButton::Yes};
    send();
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown[0].caption, kSendCheckCaption);
    EXPECT_TRUE(memo()->toPlainText().isEmpty());
    EXPECT_EQ(messages->shown[1].caption, "提示");
    EXPECT_EQ(serviceCalls(), 0);
}

// A fax line holds a number and its extension: the check takes the line as one number, so two
// extensions of one number are no repeat and cleaning keeps every extension with its number.
using FaxSendCheckTest = LoggedInTest;

TEST_F(FaxSendCheckTest, ANumberAndItsExtensionAreOneNumber) {
    Tf_fax& fax = *screens().fax;
    fax.show();
    auto* faxno = child<NumberMemoEdit>(fax, "faxno");
    faxno->setPlainText("0755-12345678,801\n0755-12345678,802\n021-87654321\n021-87654321\n12345");
    writeBytes("notice.pdf", "%PDF-1.4\n");
    child<QLineEdit>(fax, "select_faxfile")->setText(file("notice.pdf"));
    messages->answers = {MessageButton::Yes, MessageButton::Ok};
    child<QPushButton>(fax, "LbSpeedButton3")->click();
    test::waitForExchanges();
    ASSERT_FALSE(messages->shown.isEmpty());
    EXPECT_EQ(messages->shown.first().text,
              QStringLiteral("号码共 5 个：\n"
                             "  · 位数不对或含字母的号码 1 个，如：12345\n"
                             "  · 重复的号码 1 个\n"
                             "\n"
                             "按原样发送：提交 5 个号码，费用 2.5 元；\n"
                             "  余额按 5 个号码检查，费用 2.5 元。\n"
                             "清理后发送：先从号码框删去以上号码，提交 3 个号码，费用 1.5 元。"));
    EXPECT_EQ(faxno->toPlainText(), QStringLiteral("0755-12345678,801\n0755-12345678,802\n021-87654321"));
    EXPECT_EQ(child<QLineEdit>(fax, "hm")->text(), QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(Screens, MediaSendCheckTest, ::testing::ValuesIn(kScreens), [](const auto& info) {
    return std::string(info.param.name);
});

} // namespace
} // namespace parlumo
