/*
 * Tests ServiceCall, which runs one SOAP exchange on the workers and reports the result through
 * answered or failed. The ServiceCallTest fixture scripts a simulator's replies, and scriptFax
 * queues them in order. Each test starts work built by sendFax or by a lambda that makes a client,
 * then watches the two signals with QSignalSpy.
 */
#include "core/service_call.h"

#include "tests/support/service_calls.h"

#include <QSignalSpy>
#include <QTest>

namespace parlumo {
namespace {

using namespace std::chrono_literals;

using test::ServiceCallTest;

TEST_F(ServiceCallTest, AFaultADroppedConnectionAndARefusedPortAreFailuresWithTheirReason) {
    // A port that was just free: a stopped simulator's.
    sim::Simulator closed;
    // Port 0 gets a free port, and stopping the simulator leaves nothing listening there, so a
    // connection to it is refused.
    const int refusedPort = closed.start(0);
    closed.stop();

    sim::ScriptedReply fault;
    fault.soapFault = "Server was unable to process request";
    sim::ScriptedReply dropped;
    dropped.drop = true;
    // The queued replies are used in order by the first two cases.
    scriptFax(fault);
    scriptFax(dropped);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/Service.asmx").arg(refusedPort);

    const struct {
        ServiceCall::Work work;
        QString reasonHolds;
    } cases[] = {
        {sendFax("doc"), QStringLiteral("Server was unable to process request")},
        {sendFax("doc"), QString()},
        {[refused](const SoapCallControl& control) {
             return soapClientFor(refused, QString(), control)
                 .GetUserInfo(QStringLiteral("demo"), QStringLiteral("x"));
         },
         QString()},
    };
    for (const auto& c : cases) {
        QSignalSpy failed(&call, &ServiceCall::failed);
        QSignalSpy answered(&call, &ServiceCall::answered);
        call.start(c.work);
        ASSERT_TRUE(failed.wait(30'000));
        EXPECT_TRUE(answered.isEmpty());
        const QString reason = failed.takeFirst().at(0).toString();
        EXPECT_FALSE(reason.isEmpty());
        // An empty reasonHolds is contained in any string, so for those cases only the non-empty
        // check above counts.
        EXPECT_TRUE(reason.contains(c.reasonHolds)) << reason.toStdString();
        EXPECT_FALSE(call.running());
    }
}

TEST_F(ServiceCallTest, OneCallRunsAtATimeAndACancelledCallDeliversNothing) {
    sim::ScriptedReply slow;
    slow.soapResult = "F1";
    slow.delay = 10s;
    scriptFax(slow);
    QSignalSpy answered(&call, &ServiceCall::answered);
    QSignalSpy failed(&call, &ServiceCall::failed);

    call.start(sendFax("doc"));
    // A second start while the first exchange is still running.
    call.start(sendFax("second"));
    QTest::qWait(300); // the exchange is under way
    call.cancel();
    EXPECT_FALSE(call.running());
    // The extra wait gives a late answer time to reach a spy.
    QTest::qWait(200);
    EXPECT_TRUE(answered.isEmpty());
    EXPECT_TRUE(failed.isEmpty());

    // The next call runs as usual after a cancelled one.
    sim::ScriptedReply accepted;
    accepted.soapResult = "F2";
    scriptFax(accepted);
    call.start(sendFax("doc"));
    ASSERT_TRUE(answered.wait(30'000));
    // "F2" shows the answer comes from the new call's scripted reply.
    EXPECT_EQ(answered.takeFirst().at(0).toString(), QStringLiteral("F2"));
}

// The 60 s delay keeps the exchange running while its Job is destroyed, and no answer follows.
TEST_F(ServiceCallTest, DestroyingACallThatRunsAbandonsItsExchange) {
    sim::ScriptedReply slow;
    slow.soapResult = "F1";
    slow.delay = 60s;
    scriptFax(slow);
    auto running = std::make_unique<Job<ServiceCall>>(workers);
    QSignalSpy answered(running.get(), &ServiceCall::answered);
    running->start(sendFax("doc"));
    QTest::qWait(300); // the exchange is under way
    running.reset();
    EXPECT_TRUE(answered.isEmpty());
}

} // namespace
} // namespace parlumo
