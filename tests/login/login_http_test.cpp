// The button login over HTTP, the guest mode and what a login leaves in the settings.
#include "login/login_reply.h"
#include "main_window/main_window.h"
#include "service/http.h"
#include "sms/compose_screen.h"
#include "tests/support/login_fixture.h"
#include "text/excerpt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <optional>

namespace parlumo {
namespace {

// The endpoint is spliced in as the reply's eighth field and must come back unchanged in the
// account state and in the login screen's service_url box.
const QString kEndpoint = "http://soap.example.net/Service.asmx";
const QString kLoginCaption = "登录提示";
// The same text covers every failed exchange, including replies that cannot be used: too few
// fields, an empty body, a dropped connection, a reply over the size limit and a field that is not
// an amount.
const QString kHttpConnection =
    "请检查您的电脑是否正常连上Internet，请稍侯重试!\r\n  或者dns改为8.8.8.8 再试。";

// One scripted reply to the login path, with the message and the state the screen must end with.
struct HttpLoginCase {
    const char* name;
    std::optional<std::string> reply; // none: the connection drops
    QString message;                  // empty: no message
    QStringList state;                // empty: the state before the login
};

// A successful login's state with the demo credentials.
QStringList loggedIn(QStringList fields) {
    // The reply's fields after its code and its second field follow the identifier and password,
    // matching state()'s ten entries. For example, "000|x|123.45|.08|…" gives demo, demo2026,
    // 123.45, 0.08 and so on.
    return QStringList{"demo", "demo2026"} + fields;
}

// Amounts come back with a leading zero (".08" becomes "0.08"), an empty chars-per-SMS field
// becomes 60, and "1e3" is refused although it parses as a number. For the limit cases, "-05" plus
// maxReplyBytes - 3 nines is exactly maxReplyBytes bytes; its code is shown cut to kExcerptChars
// characters and an ellipsis. Using - 2 nines is one byte over, and that reply counts as a failed
// exchange.
const HttpLoginCase kHttpLoginCases[] = {
    {"every_field",
     "000|x|123.45|.08|70|.15|.2|" + kEndpoint.toStdString() + "|.25|true",
     {},
     loggedIn({"123.45", "0.08", "70", "0.15", "0.2", kEndpoint, "0.25", "true"})},
    {"empty_chars_per_sms",
     "000|x|5|.1||.1|.1|" + kEndpoint.toStdString() + "|.1|false",
     {},
     loggedIn({"5", "0.1", "60", "0.1", "0.1", kEndpoint, "0.1", "false"})},
    {"too_few_fields", "000|x|5", kHttpConnection, {}},
    // The fields before the first missing one keep their new values.
    {"missing_mms_price",
     "000|x|5|.1|70|.15|.2|" + kEndpoint.toStdString(),
     kHttpConnection,
     {"", "", "5", "0.1", "70", "0.15", "0.2", kEndpoint, "0.3", "false"}},
    {"wrong_password", "-03", "账号或密码错误！", {}},
    {"no_such_user", "-02", "账号或密码错误！", {}},
    {"missing_parameters", "-04", "用户名和密码不能为空！", {}},
    {"maintenance", "-09", "系统维护中请稍侯登录！", {}},
    {"other_code", "-05", "登录失败：请联系软件厂商。错误码：-05", {}},
    {"empty_reply", "", kHttpConnection, {}},
    {"unreachable", std::nullopt, kHttpConnection, {}},
    // The longest reply read: its code shows cut. One byte more is a failed exchange.
    {"code_at_the_reply_limit",
     "-05" + std::string(limits::kAccount.maxReplyBytes - 3, '9'),
     "登录失败：请联系软件厂商。错误码：-05" + QString(kExcerptChars - 3, '9') + "…",
     {}},
    {"reply_over_the_limit",
     "-05" + std::string(limits::kAccount.maxReplyBytes - 2, '9'),
     kHttpConnection,
     {}},
    {"balance_not_an_amount",
     "000|x|1e3|.1|70|.15|.2|" + kEndpoint.toStdString() + "|.25|true",
     kHttpConnection,
     {}},
    // Like a missing field: the fields before the bad price keep their new values.
    {"price_not_an_amount",
     "000|x|5|.1|70|.15|.2|" + kEndpoint.toStdString() + "|abc|true",
     kHttpConnection,
     {"", "", "5", "0.1", "70", "0.15", "0.2", kEndpoint, "0.3", "false"}},
};

// Each instance runs on a fresh LoginTest fixture with one HttpLoginCase as its parameter.
class HttpLoginReplyTest : public test::LoginTest, public ::testing::WithParamInterface<HttpLoginCase> {};

TEST_P(HttpLoginReplyTest, FillsTheAccountOrShowsTheMessage) {
    const HttpLoginCase& c = GetParam();
    // The reply is scripted before the click, so the login's single exchange meets it; a case
    // without a reply scripts a dropped connection.
    sim.script(test::kLoginPath, c.reply ? test::body(*c.reply) : test::dropped());
    showLogin();
    // The blanks around both entries check that the query below carries the trimmed values.
    enter(" demo ", " demo2026 ");
    httpLogin();

    const auto sent = requestsTo(test::kLoginPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "uid=demo&pwd=demo2026&proid=1");
    EXPECT_EQ(shown(),
              c.message.isEmpty() ? QStringList() : QStringList{test::informed(kLoginCaption, c.message)});
    // A case enters the main window exactly when it expects no message.
    const bool enters = c.message.isEmpty();
    // An empty expected list stands for the state before the login, so refusals must leave every
    // field as it was.
    EXPECT_EQ(state(), c.state.isEmpty() ? initialState() : c.state);
    EXPECT_EQ(login().isVisible(), !enters);
    EXPECT_EQ(screens().mainWindow->isVisible(), enters);

    TForm3& sms = *screens().compose;
    // On success, the compose panel must mirror the account store field by field.
    const AccountFields account = services().account->get();
    const QStringList panel{child<QLabel>(sms, "uid")->text(),
                            child<QLabel>(sms, "money")->text(),
                            child<QLabel>(sms, "dj")->text(),
                            child<QLabel>(sms, "fdj")->text(),
                            child<QLabel>(sms, "vdj")->text(),
                            child<QLabel>(sms, "cdj")->text()};
    if (enters) {
        EXPECT_EQ(
            panel,
            (QStringList{account.uid, account.money, account.dj, account.fdj, account.vdj, account.cdj}));
        EXPECT_EQ(child<QLabel>(sms, "maxsmstxt")->text(), account.MaxSmsChars);
        EXPECT_EQ(child<QLineEdit>(login(), "service_url")->text(), account.service_url);
    } else {
        // Without entering, the panel keeps the values it had before any login, starting with
        // Guest and a zero balance.
        EXPECT_EQ(panel, (QStringList{"Guest", "000000.00", "0.1", "0.3", "0.2", "0.3"}));
    }
}

// Test names are taken from each case's name field.
INSTANTIATE_TEST_SUITE_P(Replies,
                         HttpLoginReplyTest,
                         ::testing::ValuesIn(kHttpLoginCases),
                         [](const auto& info) { return std::string(info.param.name); });

using HttpLoginTest = test::LoginTest;

// The schedule controls follow each login; hidden, "插入短语" stands at x = 30.
TEST_F(HttpLoginTest, ScheduleControlsFollowTheScheduleRight) {
    TForm3& sms = *screens().compose;
    // These six controls depend on the reply's last field, the scheduling right.
    const QList<QWidget*> schedule{child<QCheckBox>(sms, "chk1"),
                                   child<QDateEdit>(sms, "t_date"),
                                   child<QComboBox>(sms, "t_hh"),
                                   child<QComboBox>(sms, "t_mm"),
                                   child<QLabel>(sms, "Label19"),
                                   child<QLabel>(sms, "Label22")};
    enter("demo", "demo2026");
    // The sequence true, false, true checks that each login shows or hides the controls again, not
    // only the first login.
    for (const char* right : {"true", "false", "true"}) {
        sim.script(test::kLoginPath, test::body(std::string("000|x|5|.1|70|.1|.1|E|.1|") + right));
        httpLogin();
        const bool visible = std::string(right) == "true";
        for (QWidget* control : schedule)
            EXPECT_EQ(control->isVisibleTo(&sms), visible)
                << control->objectName().toStdString() << " " << right;
        // Shown schedule controls push btfdy to the right of x = 30. Hidden, they leave it at
        // exactly 30.
        if (visible) {
            EXPECT_GT(child<QPushButton>(sms, "btfdy")->x(), 30);
        } else {
            EXPECT_EQ(child<QPushButton>(sms, "btfdy")->x(), 30);
        }
    }
    // None of the three logins may raise a message.
    EXPECT_TRUE(messages->shown.isEmpty());
}

// A slow service leaves the window repainting: both ways return from the click at once, with the
// exchange off the window's thread and the login screen taking no input, under the busy cursor,
// until the reply is handled by the step after it.
TEST_F(HttpLoginTest, TheWindowStaysResponsiveWhileALoginWaits) {
    for (bool soapWay : {false, true}) {
        SCOPED_TRACE(soapWay ? "soap" : "http");
        sim::ScriptedReply slow;
        // An 800 ms delay at a 50 ms tick leaves room for about 16 ticks. At least 5 are required,
        // so the event loop must keep running while the reply is awaited.
        slow.delay = std::chrono::milliseconds(800);
        soapWay ? sim.script(test::kSoapPath, slow, "GetUserInfo") : sim.script(test::kLoginPath, slow);
        enter("demo", "demo2026");
        int ticks = 0;
        bool disabledMeanwhile = true;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            // Only ticks that fall while the exchange runs check the screen. One tick that finds
            // it enabled clears the flag for good.
            if (login().findChild<WindowExchange*>()->running())
                disabledMeanwhile = disabledMeanwhile && !login().isEnabled();
        });
        ticker.start(50);
        // Each call must return before the reply arrives: the screen is already disabled and the
        // wait cursor set, with no message yet.
        soapWay ? login().pwdEnter() : login().LbSpeedButton2Click();
        EXPECT_FALSE(login().isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_TRUE(messages->shown.isEmpty());
        // Once the delayed reply is handled, the override cursor is gone, the screen takes input
        // again and the main window is shown.
        test::waitForExchanges();
        ticker.stop();
        EXPECT_GE(ticks, 5);
        EXPECT_TRUE(disabledMeanwhile);
        EXPECT_TRUE(login().isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(screens().mainWindow->isVisible());
        EXPECT_FALSE(login().isVisible());
        EXPECT_TRUE(messages->shown.isEmpty());
    }
}

TEST_F(HttpLoginTest, EmptyIdentifierOrPasswordSendsNothing) {
    // The third case holds only blanks and a tab. It counts as empty, so trimming happens before
    // the emptiness check.
    const struct { QString uid, pwd; } cases[] = {{"", "demo2026"}, {"demo", ""}, {"  ", " \t "}};
    login();
    for (bool soapWay : {false, true}) {
        for (const auto& c : cases) {
            messages->shown.clear();
            enter(c.uid, c.pwd);
            // Focus is put on the password box first, so the check below proves that the refusal
            // moves it to the identifier box whichever entry is missing.
            child<QLineEdit>(login(), "pwd")->setFocus();
            soapWay ? soapLogin() : httpLogin();
            EXPECT_EQ(shown(), QStringList{test::informed(kLoginCaption, "用户名和密码不能为空！")});
            EXPECT_EQ(login().focusWidget(), child<QLineEdit>(login(), "uid"));
        }
    }
    // After all six refusals, neither path has received a request.
    EXPECT_TRUE(requestsTo(test::kLoginPath).empty());
    EXPECT_TRUE(requestsTo(test::kSoapPath).empty());
    EXPECT_EQ(state(), initialState());
}

// Guest mode by either way: the fixed guest values, nothing sent, no setting written. The SOAP
// way leaves the MMS price as it was.
class GuestLoginTest : public test::LoginTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GuestLoginTest, EntersWithTheGuestValuesSendingNothing) {
    const bool soapWay = GetParam();
    showLogin();
    // The file's bytes are taken first, so any write by the guest login shows as a difference.
    const QByteArray settingsBefore = readBytes("ovarn.ini");
    // The MMS price is set to 0.5 so that the two ways differ. The SOAP way keeps 0.5, the HTTP
    // way sets the guest value 0.3.
    services().account->change([](AccountFields& a) { a.cdj = "0.5"; });

    // Ticking CheckBox2 fills in the guest identifier and a five-letter lowercase password, and
    // locks both boxes.
    child<QCheckBox>(login(), "CheckBox2")->click();
    EXPECT_EQ(child<QLineEdit>(login(), "uid")->text(), "guest");
    EXPECT_TRUE(QRegularExpression("^[a-z]{5}$").match(child<QLineEdit>(login(), "pwd")->text()).hasMatch())
        << child<QLineEdit>(login(), "pwd")->text().toStdString();
    EXPECT_FALSE(child<QLineEdit>(login(), "uid")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(login(), "pwd")->isEnabled());
    soapWay ? soapLogin() : httpLogin();

    EXPECT_EQ(
        shown(),
        QStringList{test::informed("提示", "您使用的是来宾账号.此账号仅用于演示,大部分功能将不能使用！")});
    // Compared with the starting state, only the identifier (0), the balance (2) and the MMS price
    // (8) change.
    QStringList expected = initialState();
    expected[0] = "guest";
    expected[2] = "0";
    expected[8] = soapWay ? "0.5" : "0.3";
    EXPECT_EQ(state(), expected);
    EXPECT_EQ(child<QLabel>(screens().compose, "uid")->text(), "guest");
    EXPECT_FALSE(login().isVisible());
    EXPECT_TRUE(screens().mainWindow->isVisible());
    EXPECT_TRUE(requestsTo(test::kLoginPath).empty());
    EXPECT_TRUE(requestsTo(test::kSoapPath).empty());
    EXPECT_EQ(readBytes("ovarn.ini"), settingsBefore);
}

// The bool parameter picks the way, and the tests are named http and soap.
INSTANTIATE_TEST_SUITE_P(Ways, GuestLoginTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "soap" : "http");
});

// The boxes held demo credentials before ticking, so unticking must empty them rather than restore
// them.
TEST_F(HttpLoginTest, UntickingGuestModeEmptiesAndEnablesTheBoxes) {
    enter("demo", "demo2026");
    child<QCheckBox>(login(), "CheckBox2")->click();
    child<QCheckBox>(login(), "CheckBox2")->click();
    EXPECT_EQ(child<QLineEdit>(login(), "uid")->text(), "");
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), "");
    EXPECT_TRUE(child<QLineEdit>(login(), "uid")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(login(), "pwd")->isEnabled());
}

// A successful login by either way remembers the identifier, and the password only when
// "记住密码" is ticked; the key stays present and empty otherwise.
TEST_F(HttpLoginTest, SuccessfulLoginWritesTheCredentials) {
    // Each of the four runs first writes other values, so the checks see only this login's writes.
    for (bool soapWay : {false, true}) {
        for (bool remember : {true, false}) {
            SCOPED_TRACE(std::string(soapWay ? "soap" : "http") +
                         (remember ? " remembered" : " not remembered"));
            writeSetting("login", "uid", "someone-else");
            writeSetting("login", "pwd", "old");
            child<QCheckBox>(login(), "CheckBox1")->setChecked(remember);
            // Both values are stored trimmed.
            enter(" demo ", "demo2026 ");
            soapWay ? soapLogin() : httpLogin();
            EXPECT_EQ(readSetting("login", "uid"), "demo");
            // With the box unticked, the old password is overwritten with an empty value rather
            // than left in place.
            EXPECT_EQ(readSetting("login", "pwd"), remember ? "demo2026" : "");
        }
    }
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(HttpLoginTest, RefusedLoginWritesNoSetting) {
    login();
    const QByteArray settingsBefore = readBytes("ovarn.ini");
    child<QCheckBox>(login(), "CheckBox1")->setChecked(true);
    enter("demo", "wrong-password");
    httpLogin();
    soapLogin();
    // Each way shows its own refusal, two messages in all, and neither writes the file.
    EXPECT_EQ(shown(), QStringList(2, test::informed(kLoginCaption, "账号或密码错误！")));
    EXPECT_EQ(readBytes("ovarn.ini"), settingsBefore);
}

// A settings file that cannot be written is reported by name with its reason, and the login
// the service accepted goes on either way.
TEST_F(HttpLoginTest, FailedSettingsWriteIsReportedAndTheLoginGoesOn) {
    login();
    // A directory in place of the settings file makes writing it fail.
    ASSERT_TRUE(QFile::remove(file("ovarn.ini")));
    ASSERT_TRUE(QDir().mkpath(file("ovarn.ini")));
    for (bool soapWay : {false, true}) {
        SCOPED_TRACE(soapWay ? "soap" : "http");
        messages->shown.clear();
        enter("demo", "demo2026");
        soapWay ? soapLogin() : httpLogin();
        // The single message is the save warning; the login itself raises nothing.
        ASSERT_EQ(messages->shown.size(), 1);
        const MessageRequest& shown = messages->shown[0];
        EXPECT_EQ(shown.caption, QStringLiteral("提示"));
        EXPECT_EQ(shown.icon, MessageIcon::Warning);
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("登录信息未能保存。"))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(file("ovarn.ini"))) << shown.text.toStdString();
        // The balance 1000 from the service still reaches the state although saving failed.
        EXPECT_EQ(state()[2], "1000");
        EXPECT_TRUE(screens().mainWindow->isVisible());
    }
}

// The HTTP way turns the saved text's carriage returns into commas; the SOAP way puts it in
// as it is, and the compose screen drops the line break.
TEST_F(HttpLoginTest, LastTextIsRestoredIntoTheMessageBox) {
    // The appended lasttxt value has two blanks on each side and a lone carriage return in the
    // middle, written as raw bytes.
    writeBytes("ovarn.ini",
               readBytes("ovarn.ini") + "[config]\r\nlasttxt=  \xC4\xE3\xBA\xC3\r\xCA\xC0\xBD\xE7  \r\n");
    for (bool soapWay : {false, true}) {
        enter("demo", "demo2026");
        soapWay ? soapLogin() : httpLogin();
        // Both ways trim the blanks; only the HTTP way keeps the carriage return, as a comma.
        EXPECT_EQ(child<QPlainTextEdit>(screens().compose, "txt")->toPlainText(),
                  soapWay ? "你好世界" : "你好,世界");
    }
}

// One identifier and password pair for the settings file, with the box that must take focus when
// the pair is refused.
struct StoredCredentials {
    const char* name;
    QString uid, pwd;
    const char* refusedBox; // null: the login goes through
};

class StoredCredentialsTest : public test::LoginTest,
                              public ::testing::WithParamInterface<StoredCredentials> {};

// The identifier or password that a login received, by either way.
QStringList credentialsSent(const sim::RecordedRequest& request) {
    // Parameters are gathered name by name, uid first, so the list reads identifier then password
    // whether the request carried query parameters or SOAP parameters.
    QStringList sent;
    for (const char* name : {"uid", "pwd"}) {
        for (const sim::NamedValue& p : request.params)
            if (p.name == name)
                sent << QString::fromStdString(p.value);
        for (const sim::SoapParam& p : request.soapParams)
            if (p.name == name)
                sent << QString::fromStdString(p.value);
    }
    return sent;
}

// Credentials in the settings file are trimmed of the blanks and control characters around them,
// as the login boxes' texts are; one that still holds a control character is refused by name
// before anything is sent (a SOAP envelope cannot carry it), never sent altered.
TEST_P(StoredCredentialsTest, GoOutAsStoredOrNotAtAll) {
    const StoredCredentials& c = GetParam();
    // The account ctlx/pw lets the trimmed pair log in.
    sim.putAccount(sim::standardAccount("ctlx", "pw"));
    writeSetting("login", "uid", c.uid);
    writeSetting("login", "pwd", c.pwd);
    showLogin();
    for (bool soapWay : {false, true}) {
        SCOPED_TRACE(soapWay ? "soap" : "http");
        // The recorded requests are cleared for each way, so an empty list proves that the refusal
        // sent nothing.
        sim.clearRequests();
        messages->shown.clear();
        soapWay ? soapLogin() : httpLogin();
        if (c.refusedBox) {
            EXPECT_EQ(shown(), QStringList{test::informed(kLoginCaption, kControlCharacterRefusal)});
            EXPECT_TRUE(sim.requests().empty());
            EXPECT_EQ(login().focusWidget(), child<QLineEdit>(login(), c.refusedBox));
            EXPECT_TRUE(login().isVisible());
            // A refusal must also leave the account state as it was before the attempt.
            EXPECT_EQ(state(), initialState());
        } else {
            EXPECT_EQ(shown(), QStringList());
            const auto sent = requestsTo(soapWay ? test::kSoapPath : test::kLoginPath);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(credentialsSent(sent[0]), (QStringList{"ctlx", "pw"}));
            EXPECT_EQ(state()[0], "ctlx");
            EXPECT_EQ(state()[1], "pw");
        }
    }
}

// "\x01" is closed before "ctlx" because a hex escape would take the hex digit c along with it.
// Control characters around the values are trimmed and the login goes through. A control character
// inside a value, or a delete at its end, is refused. So \x7f is not trimmed the way \x02 is.
INSTANTIATE_TEST_SUITE_P(
    Settings,
    StoredCredentialsTest,
    ::testing::Values(StoredCredentials{"controls_around",
                                        "\x01"
                                        "ctlx\x1b",
                                        "\x08pw\x02 ",
                                        nullptr},
                      StoredCredentials{"controls_in_the_identifier", "ctl\x01\x02x", "pw", "uid"},
                      StoredCredentials{"controls_in_the_password", "ctlx", "p\x1b\x08w", "pwd"},
                      StoredCredentials{"delete_after_the_password", "ctlx", "pw\x7f", "pwd"}),
    [](const auto& info) { return std::string(info.param.name); });

// restoredLastText trims the text, drops line feeds and turns carriage returns into commas. For
// example, "\r\na\rb\r\n" trims to "a\rb" and then becomes "a,b"; "a\r\nb" becomes "a,b" because
// only its line feed is dropped.
TEST(RestoredLastText, TrimsDropsLineFeedsAndTurnsCarriageReturnsIntoCommas) {
    const struct {
        QString saved, restored;
    } cases[] = {
        {"  plain  ", "plain"},
        {"a\r\nb\r\nc", "a,b,c"},
        {"a\nb", "ab"},
        {"\r\na\rb\r\n", "a,b"},
        {"", ""},
    };
    // On failure, the saved text is printed next to the mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(restoredLastText(c.saved), c.restored) << c.saved.toStdString();
}

} // namespace
} // namespace parlumo
