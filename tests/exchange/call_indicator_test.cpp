#include "exchange/call_indicator.h"

#include "tests/support/service_calls.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

namespace parlumo {
namespace {

using namespace std::chrono_literals;

class CallIndicatorTest : public test::ServiceCallTest {
protected:
    QProgressBar indicator;
};

TEST_F(CallIndicatorTest, AnUploadReportsItsProgressThenTheReplyOnTheWindowThread) {
    sim::ScriptedReply accepted;
    accepted.soapResult = "F20261211";
    scriptFax(accepted);
    showCallOn(&indicator, &call);
    QSignalSpy progress(&call, &ServiceCall::uploadProgressed);
    QSignalSpy answered(&call, &ServiceCall::answered);

    call.start(sendFax(QByteArray(3'000'000, 'x')));
    EXPECT_TRUE(call.running());
    EXPECT_FALSE(indicator.isHidden());
    ASSERT_TRUE(answered.wait(30'000));

    EXPECT_EQ(answered.takeFirst().at(0).toString(), QStringLiteral("F20261211"));
    EXPECT_FALSE(call.running());
    EXPECT_TRUE(indicator.isHidden());
    ASSERT_FALSE(progress.isEmpty());
    qint64 before = 0;
    for (const QList<QVariant>& step : progress) {
        EXPECT_GE(step.at(0).toLongLong(), before);
        before = step.at(0).toLongLong();
    }
    // The whole envelope went out: the base64 of the document and the envelope around it.
    EXPECT_EQ(progress.last().at(0).toLongLong(), progress.last().at(1).toLongLong());
    EXPECT_GT(progress.last().at(1).toLongLong(), 4'000'000);
    ASSERT_EQ(requestsTo("/Service.asmx").size(), 1u);
}

// A screen deletes its children in the order they were made: a progress bar made before the call
// is gone when the running call is destroyed after it (AddressSanitizer reports a touch of it).
TEST_F(CallIndicatorTest, ACallOutlivingItsIndicatorEndsCleanly) {
    sim::ScriptedReply slow;
    slow.soapResult = "F1";
    slow.delay = 60s;
    scriptFax(slow);
    auto screen = std::make_unique<QWidget>();
    auto* bar = new QProgressBar(screen.get());
    auto* running = new Job<ServiceCall>(workers, screen.get());
    showCallOn(bar, running);
    running->start(sendFax("doc"));
    QTest::qWait(300);
    ASSERT_TRUE(running->running());
    screen.reset();
}

} // namespace
} // namespace parlumo
