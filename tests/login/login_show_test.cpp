// The first show of the login screen: the settings it reads, the registration button and the
// background picture, and the update check it starts.
#include "main_window/main_window.h"
#include "tests/support/login_fixture.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <functional>

namespace parlumo {
namespace {

// Each case sets what is stored under "login" before the first show and what the screen should
// then show; a null uid or pwd means the key is never written. An empty but non-null pwd, as in
// identifier_only, is still written.
struct StoredLogin {
    const char* name;
    QString uid, pwd;
    bool remembered;
    bool focusInPwd;
};

class LoginShowTest : public test::LoginTest, public ::testing::WithParamInterface<StoredLogin> {};

TEST_P(LoginShowTest, FillsTheBoxesTicksRememberFocusesAndCentres) {
    const StoredLogin& c = GetParam();
    // QString::isNull, not isEmpty, decides here, so identifier_only writes an empty pwd key where
    // nothing_stored writes none.
    if (!c.uid.isNull())
        writeSetting("login", "uid", c.uid);
    if (!c.pwd.isNull())
        writeSetting("login", "pwd", c.pwd);
    // The banner is stored before the show; the check below expects it in the main window's
    // softname label even though no login has happened.
    writeSetting("config", "cop", "演示横幅");
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "uid")->text(), c.uid);
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->text(), c.pwd);
    // Per the cases, the box is ticked only when both an identifier and a password are stored; a
    // stored identifier alone moves focus to the password box but leaves the box unticked.
    EXPECT_EQ(child<QCheckBox>(login(), "CheckBox1")->isChecked(), c.remembered);
    EXPECT_EQ(login().focusWidget(),
              c.focusInPwd ? child<QLineEdit>(login(), "pwd") : child<QLineEdit>(login(), "uid"));
    EXPECT_TRUE(child<QLabel>(screens().mainWindow, "softname")->text().contains("演示横幅"));
    // The login window's centre must match the centre of the screen's available area, not of the
    // full screen.
    EXPECT_EQ(login().geometry().center(), login().screen()->availableGeometry().center());
    EXPECT_TRUE(messages->shown.isEmpty());
}

// The name lambda turns each case's name field into the test's suffix, for example
// Settings/LoginShowTest.FillsTheBoxesTicksRememberFocusesAndCentres/both.
INSTANTIATE_TEST_SUITE_P(Settings,
                         LoginShowTest,
                         ::testing::Values(StoredLogin{"nothing_stored", {}, {}, false, false},
                                           StoredLogin{"identifier_only", "demo", "", false, true},
                                           StoredLogin{"both", "demo", "demo2026", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One value of the "reg" key under "config", and whether the registration button should then be
// hidden.
struct RegSetting {
    const char* name;
    QString value; // null: no such key
    bool hidesRegistration;
};

class RegSettingTest : public test::LoginTest, public ::testing::WithParamInterface<RegSetting> {};

// "yes" hides " 注册账号" and the login button grows by 50 pixels and moves 10 to the right.
TEST_P(RegSettingTest, HidesTheRegistrationButtonOnlyForYes) {
    const RegSetting& c = GetParam();
    // Only a null value skips the write, which leaves the key absent as in the absent case.
    if (!c.value.isNull())
        writeSetting("config", "reg", c.value);
    // The geometry is taken before showLogin, so the comparison below measures only what the first
    // show changes.
    const QRect before = child<QPushButton>(login(), "LbSpeedButton2")->geometry();
    showLogin();
    EXPECT_EQ(child<QPushButton>(login(), "LbSpeedButton1")->isVisible(), !c.hidesRegistration);
    // adjusted(10, 0, 60, 0) moves the left edge by 10 and the right edge by 60; a button at x 100
    // and 80 wide becomes x 110 and 130 wide.
    EXPECT_EQ(child<QPushButton>(login(), "LbSpeedButton2")->geometry(),
              c.hidesRegistration ? before.adjusted(10, 0, 60, 0) : before);
}

// " yes " hiding the button while "YES" does not shows the value is trimmed but compared with
// case.
INSTANTIATE_TEST_SUITE_P(Values,
                         RegSettingTest,
                         ::testing::Values(RegSetting{"padded_yes", " yes ", true},
                                           RegSetting{"yes", "yes", true},
                                           RegSetting{"upper_case", "YES", false},
                                           RegSetting{"no", "no", false},
                                           RegSetting{"absent", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A database that cannot be opened or used is named, with its reason, when the program starts;
// the login screen stays usable.
struct UnusableDatabase {
    const char* name;
    // Builds the unusable database at the path the program opens; it runs before the show, so the
    // file is already there at startup.
    std::function<void(test::LoginTest&, const QString& path)> make;
    // A piece of text expected in the warning, matched as a substring after the path.
    const char* reason;
};

class UnusableDatabaseTest : public test::LoginTest,
                             public ::testing::WithParamInterface<UnusableDatabase> {};

TEST_P(UnusableDatabaseTest, IsReportedAtStartWithTheFileAndTheReason) {
    const QString path = file(QStringLiteral("db.db"));
    GetParam().make(*this, path);
    showLogin();
    // Exactly one message is allowed, so the failure must be reported once.
    ASSERT_EQ(messages->shown.size(), 1);
    const MessageRequest& shown = messages->shown[0];
    EXPECT_EQ(shown.caption, QStringLiteral("提示"));
    EXPECT_EQ(shown.icon, MessageIcon::Warning);
    EXPECT_TRUE(shown.text.contains(path)) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8(GetParam().reason))) << shown.text.toStdString();
    EXPECT_TRUE(login().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Files,
    UnusableDatabaseTest,
    ::testing::Values(
        UnusableDatabase{"random_bytes",
                         [](test::LoginTest&, const QString& path) {
                             // 8192 copies of one byte give a file with no SQLite header, which
                             // SQLite refuses as not a database.
                             QFile f(path);
                             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                             f.write(QByteArray(8192, '\x5a'));
                         },
                         "not a database"},
        UnusableDatabase{"a_folder",
                         [](test::LoginTest&, const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
                         "无法使用"},
        UnusableDatabase{"send_lacks_a_column",
                         [](test::LoginTest&, const QString& path) {
                             {
                                 // The connection has its own name so the fixture's connections
                                 // are untouched; the enclosing block destroys db before
                                 // removeDatabase, which otherwise would still find the connection
                                 // in use.
                                 QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make-broken");
                                 db.setDatabaseName(path);
                                 ASSERT_TRUE(db.open());
                                 // The send table gets only sid and uid, so the check for column
                                 // mobno must fail.
                                 QSqlQuery(db).exec("CREATE TABLE send (sid INTEGER PRIMARY KEY, uid TEXT)");
                                 db.close();
                             }
                             QSqlDatabase::removeDatabase("make-broken");
                         },
                         "表 send 缺少列 mobno"}),
    [](const auto& info) { return std::string(info.param.name); });

using StartupDatabaseTest = test::LoginTest;

// With only the fixture's own setup, startup shows no message at all.
TEST_F(StartupDatabaseTest, AUsableDatabaseIsNotReported) {
    showLogin();
    EXPECT_TRUE(messages->shown.isEmpty());
}

// A team database whose server cannot be reached is named with the driver's reason, on one line
// after the program's words (libpq's hint below it, tab-indented, joins it); the program goes on
// without records, and makes no file of its own.
TEST_F(StartupDatabaseTest, AnUnreachableServerIsNamedWithTheDriversReason) {
    // A loopback port with nothing listening, so the connection is refused at once rather than
    // timing out.
    const QString port = QString::number(test::closedLoopbackPort());
    writeSetting("database", "engine", "postgresql");
    writeSetting("database", "host", "127.0.0.1");
    writeSetting("database", "port", port);
    writeSetting("database", "name", "team");
    writeSetting("database", "user", "operator");
    showLogin();
    ASSERT_EQ(messages->shown.size(), 1);
    const QString text = messages->shown[0].text;
    EXPECT_TRUE(text.contains("postgresql://operator@127.0.0.1:" + port + "/team")) << text.toStdString();
    EXPECT_TRUE(text.contains("Connection refused; Is the server running")) << text.toStdString();
    // Splitting on CRLF must give two lines: the URL with the driver's reason, then the fixed
    // sentence about records.
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith("数据库 postgresql://")) << text.toStdString();
    EXPECT_EQ(lines[1], "发送记录、名片夹和短语将无法保存。");
    // One newline and no tab in the whole text mean the driver's hint line was joined onto the
    // first line.
    EXPECT_EQ(text.count('\n'), 1) << text.toStdString();
    EXPECT_FALSE(text.contains('\t')) << text.toStdString();
    EXPECT_TRUE(login().isVisible());
    // No SQLite file is created as a fallback when the server cannot be reached.
    EXPECT_FALSE(QFile::exists(file("db.db")));
}

using LoginPasswordTest = test::LoginTest;

// Four characters give four stars; the stars follow characters, not the 8 UTF-8 bytes that "密码ab"
// takes.
TEST_F(LoginPasswordTest, ThePasswordShowsAsStars) {
    writeSetting("login", "pwd", "密码ab");
    showLogin();
    EXPECT_EQ(child<QLineEdit>(login(), "pwd")->displayText(), QStringLiteral("****"));
}

using LoginBackgroundTest = test::LoginTest;

// The setting names the picture without a folder, and it is saved in the program folder, so the
// name is resolved there.
TEST_F(LoginBackgroundTest, LoadsThePictureThatTheSettingNames) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file("blue.png"), "PNG"));
    writeSetting("ui", "loginbg", "blue.png");
    login().show();
    EXPECT_TRUE(messages->shown.isEmpty());
    // The pixmap keeps the 40 by 30 size of the file, so the picture is shown unscaled.
    EXPECT_EQ(child<QLabel>(login(), "bglogin")->pixmap().size(), QSize(40, 30));
}

// A missing picture is reported once; the screen keeps a drawn background and stays usable.
TEST_F(LoginBackgroundTest, MissingPictureIsReportedAndTheScreenStaysUsable) {
    // No loginbg is written, so the check below expects the text to name loginbg.bmp.
    login().show();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(messages->shown[0].text.contains("loginbg.bmp")) << messages->shown[0].text.toStdString();
    EXPECT_FALSE(child<QLabel>(login(), "bglogin")->pixmap().isNull());
    // Cleared so that the check after logging in counts only messages from the login itself.
    messages->shown.clear();
    logInAsDemo();
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_TRUE(screens().mainWindow->isVisible());
}

using LoginUpdateCheckTest = test::LoginTest;

// The login screen's first show starts the check against the update host's version file.
TEST_F(LoginUpdateCheckTest, FirstShowStartsTheCheck) {
    // The simulator is told to offer version 4.5.0.0.
    sim::Settings settings = sim.settings();
    settings.offeredVersion = "4.5.0.0";
    sim.setSettings(settings);
    // The folder updatedir/x exists before the check; the loop below waits until updatedir is
    // gone, which this test takes as the check having run.
    ASSERT_TRUE(QDir().mkpath(file("updatedir/x")));
    // A zero delay starts the check as soon as the screen is first shown instead of after a wait.
    login().updateCheckDelay = std::chrono::milliseconds(0);
    showLogin();
    // The loop polls every 20 ms and gives up after 20 seconds, so a check that never runs fails
    // the assertions below instead of hanging.
    const QDeadlineTimer deadline(20000);
    while (QFileInfo::exists(file("updatedir")) && !deadline.hasExpired())
        QTest::qWait(20);
    // Stopped before counting, so no further request or launch can change the counts.
    login().stopUpdateCheck();
    EXPECT_EQ(requestsTo("/download/bexol.txt").size(), 1u);
    ASSERT_EQ(shell->calls.size(), 1);
    EXPECT_EQ(shell->calls[0].target, file("Update.exe"));
    EXPECT_TRUE(messages->shown.isEmpty());
}

} // namespace
} // namespace parlumo
