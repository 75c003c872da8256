// The control interface under /__sim/, as end-to-end tests script the real binary.
#include "sim_client.h"

#include <nlohmann/json.hpp>

namespace parlumo::sim::test {
namespace {

using nlohmann::json;

class ControlApiTest : public SimTest {
protected:
    // Sends one request and checks both the status and the JSON content type before parsing the
    // body. Any method other than GET or POST is sent as DELETE.
    json call(const std::string& method,
              const std::string& target,
              const std::string& body = {},
              int expectedStatus = 200) const {
        httplib::Client c = client();
        httplib::Result result = method == "GET"    ? c.Get(target)
                                 : method == "POST" ? c.Post(target, body, "application/json")
                                                    : c.Delete(target);
        // A request that gets no reply counts as a test failure, and the empty json it returns
        // makes any later at() on it throw.
        if (!result) {
            ADD_FAILURE() << method << " " << target << ": " << httplib::to_string(result.error());
            return {};
        }
        EXPECT_EQ(result->status, expectedStatus) << result->body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
        // json::parse throws on a body that is not JSON, and that also fails the test.
        return json::parse(result->body);
    }
};

TEST_F(ControlApiTest, AccountsAreCreatedPartiallyAndReadBack) {
    // Only some fields are given; those left out keep their defaults.
    const json created =
        call("POST",
             "/__sim/accounts",
             R"({"id":"shop","password":"Shop2026x","balance":"12.5","smsPrice":0.1,"canSchedule":true})");
    // mmsPrice was not sent, yet the reply holds it, so the reply carries the whole account,
    // defaults included.
    EXPECT_EQ(created.at("mmsPrice").get<std::string>(), "0.25");
    // The login reply reflects the posted fields: balance "12.5", smsPrice 0.1 written as ".1",
    // and canSchedule as "true".
    EXPECT_EQ(get("/webservice/public/softlogin.asp?uid=shop&pwd=Shop2026x&proid=1"),
              "000|1|12.5|.1|60|.15|.2|" + sim.soapUrl() + "|.25|true");

    // Posting an id that already exists changes only the fields given: balance becomes "3" and the
    // password set before is kept.
    call("POST", "/__sim/accounts", R"({"id":"shop","balance":"3"})");
    const json shop = call("GET", "/__sim/account?id=shop");
    EXPECT_EQ(shop.at("balance").get<std::string>(), "3");
    EXPECT_EQ(shop.at("password").get<std::string>(), "Shop2026x");
    // Two accounts: the one created here and the one the simulator already holds.
    EXPECT_EQ(call("GET", "/__sim/accounts").at("accounts").size(), 2u);

    EXPECT_TRUE(call("DELETE", "/__sim/account?id=shop").at("removed").get<bool>());
    // Once an account is removed, reading it answers 404.
    call("GET", "/__sim/account?id=shop", {}, 404);
}

TEST_F(ControlApiTest, SettingsSwitchTheService) {
    const json settings =
        call("POST", "/__sim/settings", R"({"maintenance":true,"offeredVersion":"4.5.0.0"})");
    EXPECT_TRUE(settings.at("maintenance").get<bool>());
    // The reply holds every setting, including replyDelayMs, which was not sent and stays 0.
    EXPECT_EQ(settings.at("replyDelayMs").get<int>(), 0);
    // With maintenance on, login answers "-09" even for the account that is already present.
    EXPECT_EQ(get("/webservice/public/softlogin.asp?uid=demo&pwd=demo2026&proid=1"), "-09");
    EXPECT_EQ(get("/download/bexol.txt"), "[update]\r\nversion=4.5.0.0\r\n");
    EXPECT_TRUE(call("GET", "/__sim/settings").at("maintenance").get<bool>());
}

TEST_F(ControlApiTest, ScriptsAndRequestLog) {
    // The four replies are queued for the path and used one per request, in order.
    const json queued = call("POST",
                             "/__sim/script",
                             R"({"path":"/softnews.htm","replies":[{"body":"你好"},{"drop":true},)"
                             R"({"reset":true},{"bodyBase64":"AAE=","status":202}]})");
    EXPECT_EQ(queued.at("queued").get<int>(), 4);
    // The scripted text comes back as four bytes, not as its six UTF-8 bytes.
    EXPECT_EQ(get("/softnews.htm"), "\xC4\xE3\xBA\xC3");
    // A dropped reply leaves the client with no result, and a query string does not stop the
    // script from matching the path.
    EXPECT_FALSE(client().Get("/softnews.htm?x=%20y"));
    EXPECT_FALSE(client().Get("/softnews.htm"));
    // The last reply sends the bytes decoded from bodyBase64 with status 202.
    httplib::Result raw = client().Get("/softnews.htm");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->status, 202);
    EXPECT_EQ(raw->body, std::string("\x00\x01", 2));
    get("/download/bexol.txt");

    // The filter is written in upper case yet matches the lower-case path, and it returns only the
    // four scripted requests.
    const json log = call("GET", "/__sim/requests?path=/SOFTNEWS.HTM");
    const json& requests = log.at("requests");
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].at("query").get<std::string>(), "x=%20y");
    // A dropped request is logged with status 0.
    EXPECT_EQ(requests[1].at("status").get<int>(), 0);
    // params holds the decoded query, so "%20y" appears as " y".
    EXPECT_EQ(requests[1].at("params").at(0).at("value").get<std::string>(), " y");
    EXPECT_TRUE(requests[1].at("soap").is_null());

    call("DELETE", "/__sim/requests");
    EXPECT_TRUE(call("GET", "/__sim/requests").at("requests").empty());
}

TEST_F(ControlApiTest, SoapCallsAreReadBackWithParameters) {
    soap("GetUserInfo", {{"uid", "demo"}, {"pwd", "demo2026"}});
    const json requests = call("GET", "/__sim/requests");
    // The first logged request carries the SOAP operation and its parameters, in the order they
    // were sent, each with its namespace.
    const json& soapPart = requests.at("requests").at(0).at("soap");
    EXPECT_EQ(soapPart.at("operation").get<std::string>(), "GetUserInfo");
    const json& params = soapPart.at("params");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1].at("name").get<std::string>(), "pwd");
    EXPECT_EQ(params[1].at("namespace").get<std::string>(), "http://tempuri.org/");
    EXPECT_EQ(params[1].at("value").get<std::string>(), "demo2026");
}

TEST_F(ControlApiTest, RepliesAndReset) {
    call("POST",
         "/__sim/replies",
         R"({"account":"demo","number":"13800000001","text":"好","time":"2026-01-02 03:04:05"})");
    // The queued reply comes back once, pipe-separated and ending in "<br>", with the text as two
    // bytes rather than UTF-8.
    EXPECT_EQ(postForm("/sys_port/Gateway/mo.asp?id=demo&pwd=demo2026", ""),
              "13800000001|\xBA\xC3|10690888|2026-01-02 03:04:05<br>");

    call("POST", "/__sim/accounts", R"({"id":"shop","password":"Shop2026x"})");
    call("POST", "/__sim/settings", R"({"maintenance":true})");
    // Reset returns to the starting state: only the original account, a balance of 1000, and
    // maintenance off, since remoney answers normally.
    call("POST", "/__sim/reset");
    EXPECT_EQ(sim.accounts().size(), 1u);
    EXPECT_EQ(get("/webservice/public/remoney.asp?uid=demo&pwd=demo2026&proid=1"), "1000");
    EXPECT_EQ(call("GET", "/__sim/info").at("soapUrl").get<std::string>(), sim.soapUrl());
}

TEST_F(ControlApiTest, MistakesAreReported) {
    EXPECT_TRUE(call("POST", "/__sim/settings", "{maintenance:1}", 400).contains("error"));
    // A balance with five decimal places is refused with 400, and so is a charset the script does
    // not support.
    call("POST", "/__sim/accounts", R"({"id":"demo","balance":"1.23456"})", 400);
    call("POST", "/__sim/script", R"({"path":"/x","replies":[{"body":"a","charset":"latin1"}]})", 400);
    call("GET", "/__sim/nothing", {}, 404);
    // None of the refused requests changed the original account's balance.
    EXPECT_EQ(balance(), "1000");
}

TEST_F(ControlApiTest, UnicodeEscapesAreAnsweredAsUtf8) {
    const httplib::Result result =
        client().Post("/__sim/accounts",
                      R"({"id":"shop","company":"\u4e2d\u6587\ud83d\ude00","contact":"caf\u00e9\t\"A\"/B"})",
                      "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_NE(result->body.find(R"("company":"中文😀","contact":"café\t\"A\"/B")"), std::string::npos)
        << result->body;
    EXPECT_EQ(sim.account("shop")->company, "中文😀");
}

TEST_F(ControlApiTest, BodiesThatAreNotUtf8AreLoggedByteForByte) {
    const httplib::Result sent = client().Post("/softnews.htm", "\xC4\xE3\xBA\xC3", "text/plain");
    ASSERT_TRUE(sent);
    const json log = call("GET", "/__sim/requests");
    const json& request = log.at("requests").at(0);
    EXPECT_EQ(request.at("body").get<std::string>(), "\uFFFD\uFFFD\uFFFD\uFFFD"); // one for each byte
    // bodyBase64 keeps the exact bytes where body could only show replacement characters.
    EXPECT_EQ(request.at("bodyBase64").get<std::string>(), "xOO6ww==");
}

struct ControlRefusal {
    const char* name;
    const char* path;
    const char* body;
};

// Gives each parameter its name in gtest's output instead of a byte dump.
void PrintTo(const ControlRefusal& c, std::ostream* os) {
    *os << c.name;
}

class ControlRefusalTest : public ControlApiTest, public ::testing::WithParamInterface<ControlRefusal> {};

// Values that nlohmann's get<>() would take and bend: each request is refused whole.
const ControlRefusal kControlRefusals[] = {
    {"FractionForAWholeNumber", "/__sim/accounts", R"({"id":"demo","maxSmsChars":1.5})"},
    {"TrueForAWholeNumber", "/__sim/settings", R"({"replyDelayMs":true})"},
    {"WholeNumberBeyond64Bits", "/__sim/settings", R"({"progressPerPoll":9223372036854775808})"},
    {"AmountWithMoreDigitsThanADouble", "/__sim/accounts", R"({"id":"demo","balance":12345678901234.5678})"},
};

// Snapshots the accounts and settings first, so any partial change made by a refused request shows
// up as a difference.
TEST_P(ControlRefusalTest, IsRefusedAndChangesNothing) {
    const ControlRefusal& c = GetParam();
    const std::vector<Account> accounts = sim.accounts();
    const Settings settings = sim.settings();
    EXPECT_TRUE(call("POST", c.path, c.body, 400).contains("error"));
    EXPECT_EQ(sim.accounts(), accounts);
    EXPECT_EQ(sim.settings(), settings);
}

INSTANTIATE_TEST_SUITE_P(Control,
                         ControlRefusalTest,
                         ::testing::ValuesIn(kControlRefusals),
                         [](const ::testing::TestParamInfo<ControlRefusal>& info) {
                             // gtest uses this as the test's name, so each case name has to be
                             // made of letters, digits or underscores.
                             return info.param.name;
                         });

} // namespace
} // namespace parlumo::sim::test
