/*
 * Checks Service1Soap, set up by PrepareSoapClient with an endpoint and an authority file, against
 * the fixture's simulator. The simulator answers /Service.asmx with the soapResult, soapFault or
 * raw body scripted for an operation, or else with its own default replies. The tests check what
 * each operation sends (headers, and parameters in order) and what it returns. They also check how
 * faults and foreign replies become errors with a reason, and that a newly prepared endpoint is
 * used from the next call on.
 */
#include "service/soap_client.h"

#include "tests/support/sim_fixture.h"

namespace parlumo {
namespace {

using SoapClientTest = test::SimulatorTest;

// Gives the value of the first header with exactly this name, or an empty string when none has it,
// so a missing header fails the comparison with an empty value.
std::string header(const sim::RecordedRequest& request, const std::string& name) {
    for (const auto& h : request.headers)
        if (h.name == name)
            return h.value;
    return {};
}

TEST_F(SoapClientTest, EachOperationPostsItsEnvelopeWithHeadersAndParametersInOrder) {
    Service1Soap client;
    PrepareSoapClient(client, soap(), QString());
    // The length argument keeps all seven bytes, the NUL among them, where a plain literal would
    // stop at the NUL; the bytes travel as base64.
    const QByteArray picture("\x89PNG\x00\x01\xFF", 7);
    const struct {
        const char* operation;
        std::function<QString()> call;
        // Expected parameters, in the order the envelope must hold them; binary ones are compared
        // as their base64 text.
        std::vector<std::pair<std::string, std::string>> params;
    } cases[] = {
        {"GetUserInfo",
         [&] { return client.GetUserInfo("demo", "demo2026"); },
         {{"uid", "demo"}, {"pwd", "demo2026"}}},
        {"SendMMS",
         [&] {
             return client.SendMMS(
                 "demo", "demo2026", "13800000001", QString::fromUtf8("标题"), "hi <&>", picture, "a.png");
         },
         {{"uid", "demo"},
          {"pwd", "demo2026"},
          {"mobno", "13800000001"},
          {"title", "标题"},
          {"content", "hi <&>"},
          {"Bytes", picture.toBase64().toStdString()},
          {"mmsFileName", "a.png"}}},
        {"SendVoice",
         [&] {
             // An empty QByteArray must still send an empty FileBytes element rather than leave
             // the element out.
             return client.SendVoice(
                 "demo", "demo2026", "13800000001", QString::fromUtf8("你好"), "1", QByteArray(), "", "", "");
         },
         {{"uid", "demo"},
          {"pwd", "demo2026"},
          {"vto", "13800000001"},
          {"vtxt", "你好"},
          {"mode", "1"},
          {"FileBytes", ""},
          {"svrno", ""},
          {"str_time", ""},
          {"end_time", ""}}},
        {"SendFax",
         [&] { return client.SendFax("demo", "demo2026", "01012345678", "Li", "doc", picture, "d.tif"); },
         {{"uid", "demo"},
          {"pwd", "demo2026"},
          {"faxno", "01012345678"},
          {"men", "Li"},
          {"title", "doc"},
          {"Bytes", picture.toBase64().toStdString()},
          {"FileName", "d.tif"}}},
    };
    for (const auto& c : cases) {
        // Requests are cleared for each case so that the single recorded request is this
        // operation's.
        sim.clearRequests();
        sim::ScriptedReply reply;
        reply.soapResult = "12345678";
        // The third argument ties the scripted result to this operation's name.
        sim.script("/Service.asmx", reply, c.operation);
        EXPECT_EQ(c.call(), QStringLiteral("12345678")) << c.operation;
        const auto requests = requestsTo("/Service.asmx");
        ASSERT_EQ(requests.size(), 1u) << c.operation;
        const sim::RecordedRequest& r = requests[0];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(header(r, "Content-Type"), "text/xml; charset=\"utf-8\"");
        // SOAPAction names the operation in the tempuri namespace, inside quotes.
        EXPECT_EQ(header(r, "SOAPAction"), std::string("\"http://tempuri.org/") + c.operation + "\"");
        EXPECT_EQ(header(r, "User-Agent"), "Borland SOAP 1.2");
        EXPECT_EQ(r.soapOperation, c.operation);
        ASSERT_EQ(r.soapParams.size(), c.params.size()) << c.operation;
        for (size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(r.soapParams[i].name, c.params[i].first) << c.operation;
            EXPECT_EQ(r.soapParams[i].namespaceUri, "http://tempuri.org/");
            // Text such as hi <&> arrives as given once the simulator has read the XML, so
            // escaping in the envelope round-trips.
            EXPECT_EQ(r.soapParams[i].value, c.params[i].second) << c.operation << " " << c.params[i].first;
        }
    }
}

TEST_F(SoapClientTest, TheServiceAnswersTheDemoAccount) {
    Service1Soap client;
    // No reply is scripted, so the simulator's own account answers: the demo password gets the
    // account string, and a wrong one gets -03. PrepareSoapClient returns the client, so a call
    // can follow it directly.
    EXPECT_EQ(PrepareSoapClient(client, soap(), QString()).GetUserInfo("demo", "demo2026"),
              QStringLiteral("000/1/1000/0.08/60"));
    EXPECT_EQ(client.GetUserInfo("demo", "wrong"), QStringLiteral("-03"));
}

TEST_F(SoapClientTest, FaultsAndForeignRepliesBecomeErrorsWithTheirReason) {
    Service1Soap client;
    PrepareSoapClient(client, soap(), QString());
    sim::ScriptedReply fault;
    fault.soapFault = "database offline";
    sim::ScriptedReply html;
    html.status = 200;
    html.body = "<html><body>Service Unavailable</body></html>";
    sim::ScriptedReply status;
    status.status = 503;
    status.body = "busy";
    sim::ScriptedReply dropped;
    dropped.drop = true;
    const struct {
        const char* name;
        sim::ScriptedReply reply;
        const char* reason;
    } cases[] = {{"fault", fault, "database offline"},
                 {"html", html, "GetUserInfoResponse"},
                 {"status", status, "503"},
                 {"dropped", dropped, "127.0.0.1"}};
    for (const auto& c : cases) {
        sim.script("/Service.asmx", c.reply);
        try {
            client.GetUserInfo("demo", "demo2026");
            ADD_FAILURE() << c.name;
        } catch (const Error& error) {
            EXPECT_TRUE(error.reason().contains(c.reason)) << c.name << ": " << error.what();
        }
    }
}

TEST_F(SoapClientTest, ANewEndpointTakesEffectAtTheNextCall) {
    sim::Simulator other;
    other.start(0);
    Service1Soap client;
    // Each call goes to the endpoint prepared last, so the first simulator and the second each
    // record one request.
    PrepareSoapClient(client, soap(), QString()).GetUserInfo("demo", "demo2026");
    PrepareSoapClient(client, QString::fromStdString(other.soapUrl()), QString())
        .GetUserInfo("demo", "demo2026");
    EXPECT_EQ(requestsTo("/Service.asmx").size(), 1u);
    EXPECT_EQ(test::requestsTo(other, "/Service.asmx").size(), 1u);
}

} // namespace
} // namespace parlumo
