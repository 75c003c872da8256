/*
 * Tests ServiceCall, which runs a SOAP exchange given as Work on Workers and reports back through
 * its answered, failed and uploadProgressed signals while showing an indicator. The fixture builds
 * Work closures that call SendFax on the simulator and queues the simulator's SendFax replies.
 * Together the tests cover upload progress, failure reasons, one call at a time, cancelling, and
 * destroying a running call or its indicator.
 */
#include "exchange/service_call.h"

#include "tests/support/sim_fixture.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

namespace parlumo {
namespace {

using namespace std::chrono_literals;

class ServiceCallTest : public test::SimulatorTest {
protected:
    ServiceCall::Work sendFax(QByteArray document) {
        // The endpoint and document are captured by value, so the closure owns them after sendFax
        // returns and can run on a worker.
        return [endpoint = soap(), document = std::move(document)](const SoapCallControl& control) {
            return soapClientFor(endpoint, QString(), control)
                .SendFax(QStringLiteral("demo"),
                         QStringLiteral("demo2026"),
                         QStringLiteral("01012345678"),
                         QStringLiteral("Li"),
                         QStringLiteral("doc"),
                         document,
                         QStringLiteral("d.pdf"));
        };
    }
    // Queues a reply for the SendFax operation at the service path; queued replies are used in
    // order.
    void scriptFax(sim::ScriptedReply reply) { sim.script("/Service.asmx", std::move(reply), "SendFax"); }

    Workers workers;
    // Declared after workers, so the call is built after them and destroyed before them.
    ServiceCall call{workers};
    QProgressBar indicator;
};

TEST_F(ServiceCallTest, AnUploadReportsItsProgressThenTheReplyOnTheWindowThread) {
    sim::ScriptedReply accepted;
    accepted.soapResult = "F20261211";
    scriptFax(accepted);
    call.setIndicator(&indicator);
    QSignalSpy progress(&call, &ServiceCall::uploadProgressed);
    QSignalSpy answered(&call, &ServiceCall::answered);

    // 3,000,000 bytes encode to 4,000,000 base64 characters, which is why the last total must
    // exceed 4,000,000 once the envelope is added.
    call.start(sendFax(QByteArray(3'000'000, 'x')));
    EXPECT_TRUE(call.running());
    EXPECT_FALSE(indicator.isHidden());
    ASSERT_TRUE(answered.wait(30'000));

    EXPECT_EQ(answered.takeFirst().at(0).toString(), QStringLiteral("F20261211"));
    EXPECT_FALSE(call.running());
    EXPECT_TRUE(indicator.isHidden());
    ASSERT_FALSE(progress.isEmpty());
    qint64 before = 0;
    // Sent byte counts never go down from one report to the next.
    for (const QList<QVariant>& step : progress) {
        EXPECT_GE(step.at(0).toLongLong(), before);
        before = step.at(0).toLongLong();
    }
    // The whole envelope went out: the base64 of the document and the envelope around it.
    EXPECT_EQ(progress.last().at(0).toLongLong(), progress.last().at(1).toLongLong());
    EXPECT_GT(progress.last().at(1).toLongLong(), 4'000'000);
    ASSERT_EQ(requestsTo("/Service.asmx").size(), 1u);
}

TEST_F(ServiceCallTest, AFaultADroppedConnectionAndARefusedPortAreFailuresWithTheirReason) {
    // A port that was just free: a stopped simulator's.
    sim::Simulator closed;
    // Starting on port 0 and stopping right away leaves a port that was just free, so connecting
    // to it is refused.
    const int refusedPort = closed.start(0);
    closed.stop();

    sim::ScriptedReply fault;
    fault.soapFault = "Server was unable to process request";
    sim::ScriptedReply dropped;
    dropped.drop = true;
    scriptFax(fault);
    scriptFax(dropped);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/Service.asmx").arg(refusedPort);

    const struct {
        ServiceCall::Work work;
        // An empty reasonHolds accepts any non-empty reason, since every string contains the empty
        // string.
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

    // The second start comes while the first call is running; after the cancel, neither start
    // delivers an answer or a failure.
    call.start(sendFax("doc"));
    call.start(sendFax("second"));
    QTest::qWait(300); // the exchange is under way
    call.cancel();
    EXPECT_FALSE(call.running());
    QTest::qWait(200);
    EXPECT_TRUE(answered.isEmpty());
    EXPECT_TRUE(failed.isEmpty());

    // The next call runs as usual after a cancelled one.
    sim::ScriptedReply accepted;
    accepted.soapResult = "F2";
    scriptFax(accepted);
    // A cancel leaves the call reusable: this start gets the F2 reply queued after it.
    call.start(sendFax("doc"));
    ASSERT_TRUE(answered.wait(30'000));
    EXPECT_EQ(answered.takeFirst().at(0).toString(), QStringLiteral("F2"));
}

TEST_F(ServiceCallTest, DestroyingACallThatRunsAbandonsItsExchange) {
    sim::ScriptedReply slow;
    slow.soapResult = "F1";
    slow.delay = 60s;
    scriptFax(slow);
    auto running = std::make_unique<ServiceCall>(workers);
    QSignalSpy answered(running.get(), &ServiceCall::answered);
    running->start(sendFax("doc"));
    QTest::qWait(300); // the exchange is under way
    // Destroyed mid-exchange, the call emits nothing, even though the simulator would still answer
    // later.
    running.reset();
    EXPECT_TRUE(answered.isEmpty());
}

// A screen deletes its children in the order they were made: a progress bar made before the call
// is gone when the running call is destroyed after it (AddressSanitizer reports a touch of it).
TEST_F(ServiceCallTest, ACallOutlivingItsIndicatorEndsCleanly) {
    sim::ScriptedReply slow;
    slow.soapResult = "F1";
    slow.delay = 60s;
    scriptFax(slow);
    auto screen = std::make_unique<QWidget>();
    auto* bar = new QProgressBar(screen.get());
    // The bar is made before the call, so the screen deletes the bar first and then the
    // still-running call.
    auto* running = new ServiceCall(workers, screen.get());
    running->setIndicator(bar);
    running->start(sendFax("doc"));
    QTest::qWait(300);
    ASSERT_TRUE(running->running());
    screen.reset();
}

} // namespace
} // namespace parlumo
