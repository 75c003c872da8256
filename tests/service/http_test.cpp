/*
 * Drives HttpGetText, HttpPostForm, httpExchange and HttpSession against the loopback simulator of
 * the SimulatorTest fixture. The simulator answers each path with the replies scripted for it, in
 * order, and records every request it gets. Each test scripts replies and makes exchanges, then
 * checks either what the helpers returned or what requestsTo reports the simulator received. The
 * GET text helper turns every failure into empty text, while posts and raw exchanges raise
 * HttpError. The tables of cases cover status codes, dropped and reset connections, stalls,
 * oversize replies, cancellation and the time-out cap read from the environment.
 */
#include "service/http.h"

#include "service/query.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_database.h"
#include "text/url_encode.h"

namespace parlumo {
namespace {

using sim::ScriptedReply;
using HttpTest = test::SimulatorTest;
using namespace std::chrono_literals;

// Builds a reply with only status and body set; the other fields of ScriptedReply, such as delay
// or drop, stay at their defaults until a test sets them.
ScriptedReply body(int status, const std::string& text) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = text;
    return reply;
}

TEST_F(HttpTest, GetTextGivesTheTrimmedBodyOfA200AndEmptyTextOtherwise) {
    ScriptedReply stalled = body(200, "000");
    stalled.delay = 3s;
    ScriptedReply dropped;
    dropped.drop = true;
    // Trimming drops control characters as well as blanks from both ends, as the second case
    // shows: the leading tab and \x01 and the trailing \x02 and line break all go, leaving -03|x.
    const struct {
        const char* name;
        std::optional<ScriptedReply> reply;
        QString url;
        HttpLimits limits;
        QString expected;
    } cases[] = {
        {"200 with line break", body(200, "000\r\n"), {}, limits::kAccount, "000"},
        {"200 with blanks and controls",
         body(200,
              " \t\x01"
              "-03|x \x02\n"),
         {},
         limits::kAccount,
         "-03|x"},
        {"GBK body", body(200, "\xD6\xD0\xCE\xC4"), {}, limits::kAccount, QString::fromUtf8("中文")},
        {"404", body(404, "000"), {}, limits::kAccount, ""},
        {"500", body(500, "000"), {}, limits::kAccount, ""},
        {"dropped", dropped, {}, limits::kAccount, ""},
        {"stalled past the time-out", stalled, {}, HttpLimits{2000, 300, limits::kAccount.maxReplyBytes}, ""},
        {"refused",
         std::nullopt,
         QStringLiteral("http://127.0.0.1:%1/x").arg(test::closedLoopbackPort()),
         limits::kAccount,
         ""},
        {"no such host", std::nullopt, QStringLiteral("http://no-such-host.invalid/x"), limits::kAccount, ""},
    };
    for (const auto& c : cases) {
        // Only cases with a reply script one; the refused and no-such-host cases use their own url
        // and never reach the simulator.
        if (c.reply)
            sim.script("/page.asp", *c.reply);
        // An empty url column means the simulator's /page.asp, where the script just made waits.
        const QString url = c.url.isEmpty() ? base() + "/page.asp" : c.url;
        EXPECT_EQ(HttpGetText(url, QString(), c.limits), c.expected) << c.name;
    }
}

TEST_F(HttpTest, GetCarriesEncodedValuesExactly) {
    sim.script("/webservice/public/softlogin.asp", body(200, "-03"));
    HttpGetText(QueryUrl(base(), "/webservice/public/softlogin.asp")
                    .add("uid", QString::fromUtf8("张三"))
                    .add("pwd", "a&b=c d#+%?")
                    .add("proid", "1"),
                QString());
    const auto requests = requestsTo("/webservice/public/softlogin.asp");
    ASSERT_EQ(requests.size(), 1u);
    // The reserved characters of pwd (&, =, space, #, +, % and ?) are all percent-escaped, the
    // space as %20 rather than +, so none of them splits or ends the query; the name gives four
    // escapes for its two characters.
    EXPECT_EQ(requests[0].query, "uid=%D5%C5%C8%FD&pwd=a%26b%3Dc%20d%23%2B%25%3F&proid=1");
    const std::vector<sim::NamedValue> expected{{"uid", "张三"}, {"pwd", "a&b=c d#+%?"}, {"proid", "1"}};
    // The simulator's own decoding of the query gives each value back as it was given, so the
    // encoding round-trips.
    EXPECT_EQ(requests[0].params, expected);
}

TEST_F(HttpTest, PostSendsTheFormBodyAsBuiltAndReadsTheReply) {
    sim.script("/form.asp", body(200, "000\xD6\xD0"));
    const QString reply = HttpPostForm(base() + "/form.asp",
                                       QString(),
                                       QStringList{"id=" + UrlEncode(u"demo"),
                                                   "content=" + UrlEncode(QString::fromUtf8("你好 ~")),
                                                   "ac=plorix"});
    // The reply's last bytes are decoded the same way as in the GBK GET case, not as UTF-8.
    EXPECT_EQ(reply, QString::fromUtf8("000中"));
    const auto requests = requestsTo("/form.asp");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The parts are joined with & and sent unchanged, UrlEncode having already escaped the space
    // as %20 and ~ as %7E.
    EXPECT_EQ(requests[0].body, "id=demo&content=%C4%E3%BA%C3%20%7E&ac=plorix");
    bool formType = false;
    // All headers are scanned, so the check does not depend on the order in which they were sent.
    for (const auto& header : requests[0].headers)
        formType |= header.name == "Content-Type" && header.value == "application/x-www-form-urlencoded";
    EXPECT_TRUE(formType);
}

TEST_F(HttpTest, PostRaisesOnErrorStatusAndOnEveryNetworkFailure) {
    ScriptedReply dropped;
    dropped.drop = true;
    ScriptedReply stalled = body(200, "000");
    stalled.delay = 3s;
    // Scripts for one path are used in order, one per exchange, so the next three posts meet the
    // 500, the drop and the stall in turn.
    sim.script("/form.asp", body(500, "000"));
    sim.script("/form.asp", dropped);
    sim.script("/form.asp", stalled);
    EXPECT_THROW(HttpPostForm(base() + "/form.asp", QString(), {"a=1"}), HttpError);
    EXPECT_THROW(HttpPostForm(base() + "/form.asp", QString(), {"a=1"}), HttpError);
    // The stall lasts 3 s, far past this exchange's shorter time-out.
    EXPECT_THROW(
        HttpPostForm(
            base() + "/form.asp", QString(), {"a=1"}, HttpLimits{2000, 300, limits::kAccount.maxReplyBytes}),
        HttpError);
    // A closed port fails before any script is used.
    EXPECT_THROW(HttpPostForm(QStringLiteral("http://127.0.0.1:%1/x").arg(test::closedLoopbackPort()),
                              QString(),
                              {"a=1"}),
                 HttpError);
    // An empty list posts an empty body.
    HttpPostForm(base() + "/sys_port/Gateway/mo.asp?uid=demo&pwd=demo2026", QString(), {});
    // requestsTo is given the path alone and still finds the request whose url carried a query.
    EXPECT_EQ(requestsTo("/sys_port/Gateway/mo.asp").at(0).body, "");
}

// Each kind of exchange reads a reply up to its limit; one byte more fails the exchange like a
// dropped connection, with a reason that says why.
TEST_F(HttpTest, ReadsRepliesUpToTheLimitOfTheirKind) {
    // Every kind is tried at one byte under its maxReplyBytes, at it and one over it: for a limit
    // L, bodies of L-1 and L bytes come back whole, and L+1 raises.
    const struct {
        const char* name;
        HttpLimits limits;
    } kinds[] = {{"account", limits::kAccount},
                 {"gateway", limits::kGateway},
                 {"reply box", limits::kReplies},
                 {"pages", limits::kPages},
                 {"soap", limits::kSoap}};
    for (const auto& kind : kinds) {
        const qint64 limit = kind.limits.maxReplyBytes;
        for (const qint64 size : {limit - 1, limit, limit + 1}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size));
            sim.script("/page.asp", body(200, std::string(static_cast<size_t>(size), '7')));
            HttpRequest request;
            request.url = base() + "/page.asp";
            request.limits = kind.limits;
            if (size <= limit) {
                // The length must equal the size sent, so a reply cut short at the limit would
                // fail here too.
                EXPECT_EQ(httpExchange(request).body.size(), size);
                continue;
            }
            try {
                httpExchange(request);
                // Reaching this line means httpExchange accepted the oversize body instead of
                // raising.
                ADD_FAILURE() << "a reply over the limit was read";
            } catch (const HttpError& error) {
                EXPECT_TRUE(error.reason().contains("too large")) << error.reason().toStdString();
            }
        }
    }
    // The text helpers fail as they do for any failed exchange.
    const HttpLimits small{2000, 5000, 4};
    sim.script("/page.asp", body(200, "00000"));
    EXPECT_EQ(HttpGetText(base() + "/page.asp", QString(), small), QString());
    sim.script("/form.asp", body(200, "00000"));
    EXPECT_THROW(HttpPostForm(base() + "/form.asp", QString(), {"a=1"}, small), HttpError);
}

// A test run caps every exchange's total time-out through the environment; the shorter of the
// cap and the exchange's own time-out holds.
TEST_F(HttpTest, TimeoutCapShortensButNeverLengthensAnExchange) {
    // A 1 s delay sorts the cases. A cap of 300 ends the wait first. 5000 outlasts the delay, so
    // kAccount's own time-out must too. With 60000 against HttpLimits{2000, 300, ...} the reply
    // still never comes, so the 300 and not the 2000 is the time-out that ran out, being the
    // shorter of cap and own time-out. A cap of 0 sets no limit.
    const struct {
        const char* name;
        const char* cap;
        HttpLimits limits;
        bool answered;
    } cases[] = {
        {"cap under the exchange's own time-out and the delay", "300", limits::kAccount, false},
        {"cap over the delay", "5000", limits::kAccount, true},
        {"cap over the exchange's own shorter time-out",
         "60000",
         HttpLimits{2000, 300, limits::kAccount.maxReplyBytes},
         false},
        {"cap of nothing", "0", limits::kAccount, true},
    };
    // The variable is saved before the loop and written back after it, so that later tests in the
    // run keep the cap they started with.
    const QByteArray previous = qgetenv("PARLUMO_HTTP_TIMEOUT_CAP_MS");
    for (const auto& c : cases) {
        ScriptedReply slow = body(200, "000");
        slow.delay = 1s;
        // Each case scripts its own slow reply, since one script serves one exchange.
        sim.script("/slow.asp", slow);
        qputenv("PARLUMO_HTTP_TIMEOUT_CAP_MS", c.cap);
        EXPECT_EQ(HttpGetText(base() + "/slow.asp", QString(), c.limits), c.answered ? "000" : "") << c.name;
    }
    qputenv("PARLUMO_HTTP_TIMEOUT_CAP_MS", previous);
}

TEST_F(HttpTest, CancelledExchangeEndsAtOnce) {
    ScriptedReply stalled = body(200, "000");
    stalled.delay = 5s;
    sim.script("/slow.asp", stalled);
    // The exchange starts already cancelled, and HttpGetText gives empty text for that as for any
    // other failure.
    const std::atomic<bool> cancelled{true};
    EXPECT_EQ(HttpGetText(base() + "/slow.asp", QString(), limits::kAccount, &cancelled), QString());
}

// A kept session goes on after any failed exchange: the next exchange gets its own answer, never
// what was left of the failed one on the connection.
TEST_F(HttpTest, SessionAnswersEachExchangeAfterAFailedOne) {
    ScriptedReply dropped;
    dropped.drop = true;
    ScriptedReply reset;
    reset.reset = true;
    ScriptedReply stalled = body(200, "late");
    stalled.delay = 1s;
    const HttpLimits shortWait{2000, 300, limits::kGateway.maxReplyBytes};
    const HttpLimits fourBytes{2000, 5000, 4};
    const std::atomic<bool> notCancelled{false};
    const std::atomic<bool> cancelled{true};
    const struct {
        const char* name;
        ScriptedReply failure;
        HttpLimits limits;
        const std::atomic<bool>* cancel;
    } cases[] = {
        {"500", body(500, "000"), limits::kGateway, &notCancelled},
        {"dropped", dropped, limits::kGateway, &notCancelled},
        {"reset", reset, limits::kGateway, &notCancelled},
        {"stalled past the time-out", stalled, shortWait, &notCancelled},
        {"too large", body(200, "00000"), fourBytes, &notCancelled},
        {"cancelled", stalled, limits::kGateway, &cancelled},
    };
    // One session is kept across every case, so each case starts on whatever connection the
    // previous case's failure left behind.
    HttpSession session;
    const QString url = base() + "/form.asp";
    int answer = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter makes each case's before and after texts differ from those of earlier cases,
        // so a reply left over from any earlier exchange cannot match.
        const std::string before = "before " + std::to_string(++answer);
        const std::string after = "after " + std::to_string(answer);
        // before is scripted ahead of the failure: the first post takes it, which leaves the
        // failure for the second post.
        sim.script("/form.asp", body(200, before));
        sim.script("/form.asp", c.failure);
        EXPECT_EQ(HttpPostForm(session, url, QString(), {"a=1"}), QString::fromStdString(before));
        // Requests are cleared after the good post so that the count below sees only the failed
        // one.
        sim.clearRequests();
        EXPECT_THROW(HttpPostForm(session, url, QString(), {"a=2"}, c.limits, c.cancel), HttpError);
        // A failed post is never posted again on its own.
        EXPECT_LE(requestsTo("/form.asp").size(), 1u);
        // A cancelled exchange may end before its request went out, its failure still scripted.
        sim.clearScripts();
        sim.script("/form.asp", body(200, after));
        // The stalled body late would turn up here if the session read on from the failed exchange
        // instead of starting clean.
        EXPECT_EQ(HttpPostForm(session, url, QString(), {"a=3"}), QString::fromStdString(after));
    }
}

} // namespace
} // namespace parlumo
