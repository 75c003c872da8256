/*
 * Checks the news page fetch job and the text cut used to show the news. A fetch runs as a Job on
 * the fixture's workers, waits its delay, then requests the page and emits the text it made: the
 * page with <br> tags as line breaks, or a connection failure message on an error reply. newsText
 * caps the shown length with an ellipsis.
 */
#include "sms/news_fetch.h"

#include "tests/support/sim_fixture.h"

#include <QSignalSpy>

namespace parlumo {
namespace {

class NewsFetchTest : public test::SimulatorTest {
protected:
    Workers workers;
};

// Scripted replies are used in order, so the first fetch gets the page and the second a 404. The
// trailing <br> leaves no empty last line.
TEST_F(NewsFetchTest, TurnsLineBreakTagsIntoLinesOrSaysItCouldNotConnect) {
    sim::ScriptedReply page;
    page.status = 200;
    page.body = "\xD7\xEE\xD0\xC2<br>line two<br>";
    sim::ScriptedReply missing;
    missing.status = 404;
    missing.body = "gone";
    sim.script("/softnews.htm", page);
    sim.script("/softnews.htm", missing);
    const QString expected[] = {QString::fromUtf8("最新\nline two"),
                                QString::fromUtf8("无法连接消息服务器，请重新登录！")};
    for (const QString& text : expected) {
        QString received;
        // A zero delay starts the request at once.
        Job<load_http_new_Thread> fetch(
            workers, base() + "/softnews.htm", QString(), std::chrono::milliseconds(0));
        QObject receiver;
        QObject::connect(
            &fetch, &load_http_new_Thread::fetched, &receiver, [&](const QString& t) { received = t; });
        QSignalSpy finished(&fetch, &load_http_new_Thread::finished);
        fetch.start();
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(received, text);
    }
}

// Text up to kMaxNewsChars is shown whole; only a longer one is cut with an ellipsis.
TEST(NewsText, IsCutToTheLongestNewsShown) {
    const struct {
        qsizetype length;
        QString shown;
    } cases[] = {
        {kMaxNewsChars - 1, QString(kMaxNewsChars - 1, QLatin1Char('n'))},
        {kMaxNewsChars, QString(kMaxNewsChars, QLatin1Char('n'))},
        {kMaxNewsChars + 1, QString(kMaxNewsChars, QLatin1Char('n')) + "…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newsText(QString(c.length, QLatin1Char('n'))), c.shown) << c.length;
    // Counted after the line break tags became line breaks.
    EXPECT_EQ(newsText(QString("<br>").repeated(kMaxNewsChars)),
              QString(kMaxNewsChars - 1, QLatin1Char('\n')));
}

// With a 30-second wait, cancelling right after start ends the job without any request.
TEST_F(NewsFetchTest, CancellingDuringTheWaitFetchesNothing) {
    Job<load_http_new_Thread> fetch(workers, base() + "/softnews.htm", QString(), std::chrono::seconds(30));
    fetch.start();
    fetch.cancel();
    fetch.wait();
    EXPECT_FALSE(fetch.isRunning());
    EXPECT_TRUE(requestsTo("/softnews.htm").empty());
}

} // namespace
} // namespace parlumo
