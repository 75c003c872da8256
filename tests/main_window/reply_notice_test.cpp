// The desktop notice of replies that arrive out of the user's sight.
#include "core/settings.h"
#include "main_window/application_tray.h"
#include "main_window/main_window.h"
#include "main_window/reply_notice.h"
#include "sms/compose_screen.h"
#include "sms/replies_screen.h"
#include "tests/support/login_fixture.h"

#include <QAction>
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTest>

namespace parlumo {
namespace {

// replyNoticeText takes the number of replies and the list of senders: with no senders there is no
// "from" part; up to three senders are all named; beyond three only the first three are named,
// followed by the number of senders. For example, 9 replies from 4 senders name a, b and c, then
// give 4. The reply count is shown as given, whatever the number of senders.
TEST(ReplyNoticeTextTest, NamesTheFirstSendersAndCountsTheRest) {
    EXPECT_EQ(replyNoticeText(1, {}), QStringLiteral("收到 1 条新回复"));
    EXPECT_EQ(replyNoticeText(2, {"张三"}), QStringLiteral("收到 2 条新回复，来自：张三"));
    EXPECT_EQ(replyNoticeText(3, {"张三", "13800000002", "李四"}),
              QStringLiteral("收到 3 条新回复，来自：张三、13800000002、李四"));
    EXPECT_EQ(replyNoticeText(9, {"a", "b", "c", "d"}),
              QStringLiteral("收到 9 条新回复，来自：a、b、c 等 4 人"));
}

class ReplyNoticeTest : public test::LoginTest {
protected:
    TForm2& main() { return *screens().mainWindow; }
    TForm6& replies() { return *screens().replies; }
    // The tray object is the first ApplicationTray found among the login screen's children.
    ApplicationTray& tray() { return *login().findChild<ApplicationTray*>(); }

    // Logs in and shows the replies screen, which starts its poll.
    void showReplies() {
        showLogin();
        logInAsDemo();
        ASSERT_TRUE(main().isVisible());
        // Showing the replies screen starts its poll, and the screen then stays hosted below any
        // screen shown later.
        main().showScreen(&replies());
        messages->shown.clear();
    }
    void fetch() {
        // The fetch handler is called directly; the wait lasts up to 20 s, until the fetch ends.
        replies().LbSpeedButton1Click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !replies().fetching(); }, 20000));
    }
};

TEST_F(ReplyNoticeTest, RepliesArrivingWhileTheWindowIsAwayAreAnnouncedAndTheClickShowsThem) {
    showReplies();
    child<QAction>(login(), "N1")->trigger(); // away: in the tray, or minimised without one
    // This only requires that the window be out of normal view: hidden, or minimised.
    ASSERT_FALSE(main().isVisible() && !main().isMinimized());
    // The compose screen goes on top, so the replies lie under it as well.
    main().showScreen(screens().compose);
    sim.addReply(std::string(sim::kDemoAccountId), "13800000001", "收到");
    sim.addReply(std::string(sim::kDemoAccountId), "13800000002", "好的");
    fetch();
    // Both numbers are named, in the order the replies were added.
    EXPECT_EQ(tray().lastNotice(), QStringLiteral("收到 2 条新回复，来自：13800000001、13800000002"));
    EXPECT_TRUE(messages->shown.isEmpty());

    // Emitting messageClicked stands for the user's click on the notice.
    Q_EMIT child<QSystemTrayIcon>(login(), "TrayIcon1")->messageClicked();
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(main().isMinimized());
    EXPECT_TRUE(replies().isVisible());
}

// Screens shown before stay visible under the one on top: the replies are out of sight there.
TEST_F(ReplyNoticeTest, RepliesArrivingUnderAnotherScreenAreAnnounced) {
    showReplies();
    // The window is made active, so the only thing keeping the replies out of sight is the compose
    // screen put on top of them.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    main().showScreen(screens().compose);
    ASSERT_TRUE(replies().isVisible());
    sim.addReply(std::string(sim::kDemoAccountId), "13800000001", "收到");
    fetch();
    EXPECT_EQ(tray().lastNotice(), QStringLiteral("收到 1 条新回复，来自：13800000001"));
}

// First the replies screen is on top in an active window, so no notice is due. Then the notice
// setting is turned off and the window is sent away, which must still give no notice.
TEST_F(ReplyNoticeTest, NoNoticeWhenTheRepliesAreInSightOrTheSettingIsOff) {
    showReplies();
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    sim.addReply(std::string(sim::kDemoAccountId), "13800000001", "收到");
    fetch();
    EXPECT_TRUE(tray().lastNotice().isEmpty());

    // The setting is written straight to the settings file, without going through the UI.
    Settings(file("ovarn.ini")).WriteSetting("notice", "replies", "0");
    child<QAction>(login(), "N1")->trigger();
    sim.addReply(std::string(sim::kDemoAccountId), "13800000002", "好的");
    fetch();
    EXPECT_TRUE(tray().lastNotice().isEmpty());
}

} // namespace
} // namespace parlumo
