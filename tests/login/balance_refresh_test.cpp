// Reshmoney, the balance refresh of the send-SMS screen's " [ 刷新余额 ]".
#include "service/http.h"
#include "sms/compose_screen.h"
#include "tests/support/login_fixture.h"

#include <QLabel>
#include <QTest>
#include <optional>

namespace parlumo {
namespace {

// The login reply carries this endpoint and a full refresh reply carries the second one, so the
// service_url check shows whether the refresh replaced it.
const QString kFirstEndpoint = "http://first.example.net/Service.asmx";
const QString kSecondEndpoint = "http://second.example.net/Service.asmx";
// Expected when the refresh reply's code is not a success, as with the "-03" case.
const QString kRefused = "刷新余额失败，请退出，重新登录！";
// Expected for every refresh that fails to give all fields: short, empty, dropped, an unparsable
// balance or one byte over the size limit.
const QString kNoFields = "无法连接服务器，余额未能刷新，请稍后重试！";

// The state after the login that every case starts from.
const QStringList kLoggedIn{
    "demo", "demo2026", "10", "0.1", "70", "0.2", "0.3", kFirstEndpoint, "0.4", "true"};

// One refresh scenario; state is the ten-value state() expected after the click, which can keep
// some new values even when the refresh fails, as balance_only keeps "7".
struct RefreshCase {
    const char* name;
    std::optional<std::string> reply; // none: the connection drops
    QString message;                  // empty: none
    QStringList state;
};

// A reply of every field, its last one long enough to make the reply `size` bytes.
std::string paddedReply(qint64 size) {
    // The tenth field is not applied: both this padding and every_field's "false" leave "true" in
    // the expected state.
    std::string reply = "000|x|88.5|.07|99|.11|.12|" + kSecondEndpoint.toStdString() + "|.13|";
    // size must not be below the prefix length; a 60-byte prefix with size 100 gets 40 'f' bytes.
    reply.append(static_cast<size_t>(size) - reply.size(), 'f');
    return reply;
}

// The refresh takes the identifier from the login box, here " demo2 ".
const RefreshCase kRefreshCases[] = {
    {"every_field",
     "000|x|88.5|.07|99|.11|.12|" + kSecondEndpoint.toStdString() + "|.13|false",
     {},
     {"demo2", "demo2026", "88.5", "0.07", "70", "0.11", "0.12", kSecondEndpoint, "0.13", "true"}},
    {"refused", "-03", kRefused, kLoggedIn},
    {"short_success",
     "000",
     kNoFields,
     {"demo2", "demo2026", "10", "0.1", "70", "0.2", "0.3", kFirstEndpoint, "0.4", "true"}},
    {"balance_only",
     "000|x|7",
     kNoFields,
     {"demo2", "demo2026", "7", "0.1", "70", "0.2", "0.3", kFirstEndpoint, "0.4", "true"}},
    {"empty_reply", "", kNoFields, kLoggedIn},
    {"unreachable", std::nullopt, kNoFields, kLoggedIn},
    {"balance_not_an_amount",
     "000|x|4,5|.07|99|.11|.12|" + kSecondEndpoint.toStdString() + "|.13|false",
     kNoFields,
     {"demo2", "demo2026", "10", "0.1", "70", "0.2", "0.3", kFirstEndpoint, "0.4", "true"}},
    // The longest reply read; one byte more is a failed exchange.
    {"reply_at_the_limit",
     paddedReply(limits::kAccount.maxReplyBytes),
     {},
     {"demo2", "demo2026", "88.5", "0.07", "70", "0.11", "0.12", kSecondEndpoint, "0.13", "true"}},
    {"reply_over_the_limit", paddedReply(limits::kAccount.maxReplyBytes + 1), kNoFields, kLoggedIn},
};

// Combines the login fixture with the table of RefreshCase parameters.
class BalanceRefreshTest : public test::LoginTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(BalanceRefreshTest, AppliesTheFieldsItGets) {
    const RefreshCase& c = GetParam();
    // The first login succeeds with balance 10 and the first endpoint, giving kLoggedIn.
    sim.script(test::kLoginPath,
               test::body("000|x|10|.1|70|.2|.3|" + kFirstEndpoint.toStdString() + "|.4|true"));
    logInAsDemo();
    // Stops the case early, since every expectation below is measured against this baseline.
    ASSERT_EQ(state(), kLoggedIn);
    // The refresh goes to the login path too, so re-scripting it sets the refresh reply.
    sim.script(test::kLoginPath, c.reply ? test::body(*c.reply) : test::dropped());
    // The padded identifier must reach the request trimmed, as the query check shows.
    child<QLineEdit>(login(), "uid")->setText(" demo2 ");

    TForm3& sms = *screens().compose;
    QTest::mouseClick(child<QLabel>(sms, "Label26"), Qt::LeftButton);
    // Lets the exchange and its UI updates finish before anything is checked.
    test::waitForExchanges();

    const auto sent = requestsTo(test::kLoginPath);
    // One login plus exactly one refresh request.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].query, "uid=demo2&pwd=demo2026&proid=1");
    // Success shows nothing; failure shows exactly one information dialog with the case's message.
    EXPECT_EQ(shown(), c.message.isEmpty() ? QStringList() : QStringList{test::informed("提示", c.message)});
    EXPECT_EQ(state(), c.state);
    const AccountFields account = services().account->get();
    // Whatever the outcome, the compose screen's labels must match the account service's fields.
    EXPECT_EQ((QStringList{child<QLabel>(sms, "uid")->text(),
                           child<QLabel>(sms, "money")->text(),
                           child<QLabel>(sms, "dj")->text(),
                           child<QLabel>(sms, "fdj")->text(),
                           child<QLabel>(sms, "vdj")->text(),
                           child<QLabel>(sms, "cdj")->text()}),
              (QStringList{account.uid, account.money, account.dj, account.fdj, account.vdj, account.cdj}));
    EXPECT_EQ(child<QLineEdit>(login(), "service_url")->text(), account.service_url);
}

// Names each instance after its case so failures point to one reply.
INSTANTIATE_TEST_SUITE_P(Replies,
                         BalanceRefreshTest,
                         ::testing::ValuesIn(kRefreshCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace parlumo
