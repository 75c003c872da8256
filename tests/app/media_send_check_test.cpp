// The check before sending on the MMS, voice and fax screens: each checks its own list at its own
// price, and nothing reaches the service when the user cancels.
#include "core/account_state.h"
#include "fax/fax_screen.h"
#include "mms/mms_screen.h"
#include "tests/support/login_fixture.h"
#include "voice/voice_screen.h"
#include "widgets/send_check.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace parlumo {
namespace {

struct MediaScreen {
    const char* name;
    QWidget* (*screen)(Screens&);
    const char* memo;
    const char* sendButton;
};

const MediaScreen kScreens[] = {
    {"mms", [](Screens& s) -> QWidget* { return s.Form14; }, "mob", "LbSpeedButton3"},
    {"voice", [](Screens& s) -> QWidget* { return s.Form12; }, "v_no", "LbSpeedButton2"},
    {"fax", [](Screens& s) -> QWidget* { return s.f_fax; }, "faxno", "LbSpeedButton3"},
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
    QPlainTextEdit* memo() { return child<QPlainTextEdit>(screen(), GetParam().memo); }
    int serviceCalls() const {
        int calls = 0;
        for (const sim::RecordedRequest& request : sim.requests())
            calls += request.soapOperation.empty() ? 0 : 1;
        return calls;
    }
    void send() { child<QPushButton>(screen(), GetParam().sendButton)->click(); }
};

TEST_P(MediaSendCheckTest, CancelPostsNothingAndCleaningLeavesTheValidNumbersOnce) {
    screen().show();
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

    messages->shown.clear();
    messages->answers = {MessageButton::Yes, MessageButton::Cancel, MessageButton::Cancel};
    send();
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("13800000001\n13800000002"));
    EXPECT_EQ(child<QLineEdit>(screen(), "hm")->text(), QStringLiteral("2"));
    EXPECT_EQ(serviceCalls(), 0); // the screen's own checks stopped the send afterwards
}

// A fax line holds a number and its extension: the check takes the line as one number, so two
// extensions of one number are no repeat and cleaning keeps every extension with its number.
using FaxSendCheckTest = LoggedInTest;

TEST_F(FaxSendCheckTest, ANumberAndItsExtensionAreOneNumber) {
    Tf_fax& fax = *screens().f_fax;
    fax.show();
    auto* faxno = child<QPlainTextEdit>(fax, "faxno");
    faxno->setPlainText("0755-12345678,801\n0755-12345678,802\n021-87654321\n021-87654321\n12345");
    messages->answers = {MessageButton::Yes, MessageButton::Ok};
    child<QPushButton>(fax, "LbSpeedButton3")->click();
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
