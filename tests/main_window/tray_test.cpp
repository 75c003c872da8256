// The tray icon: its hint and its menu.
#include "core/setting_keys.h"
#include "main_window/main_window.h"
#include "sms/compose_screen.h"
#include "tests/support/login_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>

namespace parlumo {
namespace {

// One row of the hint test: name becomes the test's name, and isHint says whether the banner is
// short enough to become the tray hint.
struct Banner {
    const char* name;
    QString text; // null: no setting
    bool isHint;
};

// The hint counts GBK bytes: a Chinese character is two, whatever its length in UTF-8.
const Banner kBanners[] = {
    {"default", {}, true},
    {"ascii_63", QString(63, 'a'), true},
    {"ascii_64", QString(64, 'a'), false},
    {"chinese_62_bytes", QString(31, QChar(0x77ed)), true},
    {"chinese_64_bytes", QString(32, QChar(0x77ed)), false},
};

class TrayHintTest : public test::LoginTest, public ::testing::WithParamInterface<Banner> {};

TEST_P(TrayHintTest, BannerShorterThan64BytesBecomesTheHint) {
    const Banner& c = GetParam();
    if (!c.text.isNull())
        writeSetting("config", "cop", c.text);
    // Before the login screen is shown, the tray hint is the fixed caption.
    EXPECT_EQ(child<QSystemTrayIcon>(login(), "TrayIcon1")->toolTip(), "短信平台");
    showLogin();
    // Without a cop setting, the banner is kDefaultBanner.
    const QString banner = c.text.isNull() ? kDefaultBanner : c.text;
    EXPECT_EQ(child<QSystemTrayIcon>(login(), "TrayIcon1")->toolTip(),
              c.isHint ? banner : QString("短信平台"));
    // The title label carries the banner whatever its length; only the tray hint has a limit.
    EXPECT_TRUE(child<QLabel>(screens().mainWindow, "softname")->text().contains(banner));
}

// The rows' ASCII and Chinese lengths meet at the limit: 63 ASCII bytes and 62 GBK bytes pass,
// while 64 bytes of either kind fail.
INSTANTIATE_TEST_SUITE_P(Banners, TrayHintTest, ::testing::ValuesIn(kBanners), [](const auto& info) {
    return std::string(info.param.name);
});

using TrayMenuTest = test::LoginTest;

TEST_F(TrayMenuTest, HoldsItsEntriesInOrder) {
    QStringList entries;
    // Separators are listed as "-", so the check covers their positions too.
    for (const QAction* action : child<QMenu>(login(), "PopupMenu1")->actions())
        entries << (action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"显示/隐藏(&G)", "检查更新", "-", "退出(&X)"}));
    // The tray icon must use this very menu, not a copy of it.
    EXPECT_EQ(child<QSystemTrayIcon>(login(), "TrayIcon1")->contextMenu(),
              child<QMenu>(login(), "PopupMenu1"));
}

// "检查更新" starts the updater at once, without asking the update host.
TEST_F(TrayMenuTest, CheckForUpdatesStartsTheUpdaterAtOnce) {
    // Both folders are created first, so the test can see that triggering the entry removes them.
    for (const char* folder : {"backup/old", "updatedir/new"})
        ASSERT_TRUE(QDir().mkpath(file(folder)));
    child<QAction>(login(), "N2")->trigger();
    EXPECT_FALSE(QFileInfo::exists(file("backup")));
    EXPECT_FALSE(QFileInfo::exists(file("updatedir")));
    ASSERT_EQ(shell->calls.size(), 1);
    EXPECT_EQ(shell->calls[0].target, file("Update.exe"));
    EXPECT_EQ(shell->calls[0].workingFolder, folder());
    // No request went to the update host's version file, so nothing was checked before the updater
    // was started.
    EXPECT_TRUE(requestsTo("/download/bexol.txt").empty());
}

// "退出(&X)" closes the program without saving the message text.
TEST_F(TrayMenuTest, ExitClosesWithoutSavingTheMessageText) {
    // The program is entered with CheckBox2 ticked, as in the main window tests.
    showLogin();
    child<QCheckBox>(login(), "CheckBox2")->click();
    httpLogin();
    child<QPlainTextEdit>(screens().compose, "txt")->setPlainText("未保存的短信");
    messages->shown.clear();
    child<QAction>(login(), "N3")->trigger();
    EXPECT_FALSE(login().isVisible());
    // lasttxt must still read "<absent>": the text typed above was not saved.
    EXPECT_EQ(readSetting("config", "lasttxt"), "<absent>");
    // No question or report is shown on this way out.
    EXPECT_TRUE(messages->shown.isEmpty());
}

} // namespace
} // namespace parlumo
