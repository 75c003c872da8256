/*
 * Tests of how a Program starts, run through the ProgramTest fixture's screens(), program(),
 * services(), file() and writeBytes() helpers. One test checks every screen once built, one the
 * tables of a new database, and three the LoginScreenFirst build, where only the login screen
 * exists until it shows or takes input. After that point buildRemainingScreensOnceShown prepares
 * the database and builds the other screens. The last two tests build Programs directly, one left
 * with only its login screen and two side by side in one process.
 */
#include "account/maintenance_screen.h"
#include "account/registration_dialog.h"
#include "app/remaining_screens.h"
#include "contacts/address_book_screen.h"
#include "contacts/import_dialog.h"
#include "fax/fax_progress_dialog.h"
#include "fax/fax_screen.h"
#include "login/login_screen.h"
#include "main_window/main_window.h"
#include "mms/mms_screen.h"
#include "sms/compose_screen.h"
#include "sms/phrase_edit_dialog.h"
#include "sms/phrase_screen.h"
#include "sms/replies_screen.h"
#include "sms/sent_log_screen.h"
#include "tests/support/program_fixture.h"
#include "text/gbk.h"
#include "voice/voice_progress_dialog.h"
#include "voice/voice_screen.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSystemTrayIcon>
#include <QTest>

namespace parlumo {
namespace {

using ProgramStartTest = test::ProgramTest;

TEST_F(ProgramStartTest, CreatesEveryScreenOnceNamedAndHidden) {
    Screens& s = screens();
    // One row per screen, holding its pointer, expected objectName, window title and whether it
    // must be a QDialog.
    const struct {
        QWidget* screen;
        const char *name, *caption;
        bool dialog;
    } expected[] = {
        {s.login, "TForm1", "Parlumo", false},
        {s.mainWindow, "TForm2", "主界面", false},
        {s.compose, "TForm3", "发送短信", false},
        {s.phrases, "TForm5", "短语管理", false},
        {s.replies, "TForm6", "接收回复短信", false},
        {s.maintenance, "TForm7", "系统维护", false},
        {s.addressBook, "TForm4", "名片夹", false},
        {s.sentLog, "TForm8", "发送记录", false},
        {s.spreadsheetImport, "TForm9", "导入号码", true},
        {s.phraseEdit, "TForm10", "添加短语", true},
        {s.registration, "TForm11", "注册账号", true},
        {s.fax, "Tf_fax", "传真", false},
        {s.faxProgress, "TFAX_log", "发送进度/状态", true},
        {s.voice, "TForm12", "语音服务", false},
        {s.voiceProgress, "TForm13", "任务呼出进度", true},
        {s.mms, "TForm14", "彩信", false},
    };
    // ASSERT stops at the first screen left unbuilt, so the checks below never dereference a null
    // pointer.
    for (const auto& e : expected) {
        ASSERT_NE(e.screen, nullptr) << e.name;
        EXPECT_EQ(e.screen->objectName(), QString::fromUtf8(e.name));
        EXPECT_EQ(e.screen->windowTitle(), QString::fromUtf8(e.caption)) << e.name;
        // Dialogs and plain windows are told apart only by whether the widget converts to QDialog.
        EXPECT_EQ(qobject_cast<QDialog*>(e.screen) != nullptr, e.dialog) << e.name;
        // Built screens start hidden; only a caller's show() makes them visible.
        EXPECT_FALSE(e.screen->isVisible()) << e.name;
    }
}

TEST_F(ProgramStartTest, StartsOnAFreshDatabaseHoldingEveryTable) {
    program();
    ASSERT_TRUE(QFile::exists(file("db.db")));
    // sqlite_master lists every table; names starting with sqlite are internal, and sorting by
    // name makes the comparison below independent of creation order.
    QSqlQuery tables = services().database->execute(SqlText(
        "select name from sqlite_master where type='table' and name not like 'sqlite%' order by name"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    // The list must match exactly, so any table added or dropped fails, including the companion
    // tables of the two substrings tables.
    EXPECT_EQ(names,
              (QStringList{"Faxlist",
                           "backsms",
                           "faxlog",
                           "mb",
                           "mbsms",
                           "mms_list",
                           "optout",
                           "outbox",
                           "send",
                           "tel",
                           "telbook",
                           "telbook_mobno_substrings",
                           "telbook_mobno_substrings_config",
                           "telbook_mobno_substrings_data",
                           "telbook_mobno_substrings_idx",
                           "telbook_tname_substrings",
                           "telbook_tname_substrings_config",
                           "telbook_tname_substrings_data",
                           "telbook_tname_substrings_idx",
                           "vlist",
                           "vlog"}));
}

// The program as it starts: the login screen alone, shown, then the database and the others. The
// banner the login screen read when it showed reaches the main window and the tray all the same.
TEST_F(ProgramStartTest, TheDatabaseAndTheOtherScreensComeOnceTheLoginScreenHasPainted) {
    // The ini file is written as GBK with CRLF line ends, and its cop value is the banner the
    // screens should show.
    writeBytes("ovarn.ini", toGbk(QString::fromUtf8("[config]\r\ncop=春季短信优惠\r\n")));
    writeBytes("db.bak", QByteArray()); // an empty spare copy, put in place as the database
    // Only the login screen is built; the database and the other screens wait for the hook
    // installed on the next line.
    build = ScreenBuild::LoginScreenFirst;
    buildRemainingScreensOnceShown(program());
    // Before the login screen shows, nothing else exists: no main window, no db.db, and the spare
    // copy is untouched.
    EXPECT_FALSE(program().remainingScreensBuilt());
    EXPECT_EQ(screens().mainWindow, nullptr);
    EXPECT_FALSE(QFile::exists(file("db.db")));
    EXPECT_TRUE(QFile::exists(file("db.bak")));
    screens().login->show();
    // Showing the login screen is what starts the preparation, which finishes asynchronously, so
    // the test polls for up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return program().remainingScreensBuilt(); }, 5000));
    // The spare copy is gone once preparation ends, and the send table can be queried, so a usable
    // database is in place.
    EXPECT_FALSE(QFile::exists(file("db.bak")));
    EXPECT_TRUE(services().database->execute(SqlText("select count(*) from send")).next());
    EXPECT_NE(screens().mms, nullptr);
    // The banner gains two leading spaces in the main window's label, while the tray tooltip holds
    // it as read.
    EXPECT_EQ(child<QLabel>(screens().mainWindow, "softname")->text(), QString::fromUtf8("  春季短信优惠"));
    EXPECT_EQ(child<QSystemTrayIcon>(screens().login, "TrayIcon1")->toolTip(),
              QString::fromUtf8("春季短信优惠"));
    // Built once: a later call changes nothing.
    TForm3* compose = screens().compose;
    // A second build keeps the existing compose screen pointer instead of creating new screens.
    program().buildRemainingScreens();
    EXPECT_EQ(screens().compose, compose);
}

// Typing into the login screen before it has painted starts the database's preparation at once;
// the other screens follow it, and the input is the screen's.
TEST_F(ProgramStartTest, InputBeforeTheFirstPaintStartsThePreparationAtOnce) {
    build = ScreenBuild::LoginScreenFirst;
    buildRemainingScreensOnceShown(program());
    // The key goes to the uid box of a login screen that was never shown, yet the box still
    // receives it.
    QTest::keyClick(child<QLineEdit>(screens().login, "uid"), Qt::Key_1);
    EXPECT_EQ(child<QLineEdit>(screens().login, "uid")->text(), "1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return program().remainingScreensBuilt(); }, 5000));
    // The keystroke started the preparation without showing the login screen.
    EXPECT_FALSE(screens().login->isVisible());
}

// A database found unusable after the login screen has shown is reported then, once; the login
// screen stays.
TEST_F(ProgramStartTest, AnUnusableDatabaseFoundAfterTheFirstPaintIsReportedOnce) {
    // A db.db of 8192 identical bytes is not an SQLite file, so the database is found unusable
    // once preparation opens it.
    writeBytes("db.db", QByteArray(8192, '\x5a'));
    build = ScreenBuild::LoginScreenFirst;
    buildRemainingScreensOnceShown(program());
    // A plain 8x8 white loginbg.bmp is saved in the folder before the login screen is shown.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(file("loginbg.bmp"), "BMP"));
    screens().login->show();
    // Nothing is reported at show time; the warning comes only after preparation has run.
    EXPECT_TRUE(messages->shown.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return program().remainingScreensBuilt(); }, 5000));
    // Exactly one message, a warning that names the database file's path.
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages->shown[0].text.contains(file("db.db"))) << messages->shown[0].text.toStdString();
    EXPECT_TRUE(screens().login->isVisible());
}

// A program that ends before its other screens were built stops what the login screen started.
TEST(ProgramWithTheLoginScreenAlone, EndsCleanly) {
    QTemporaryDir folder;
    // The Program is destroyed at the end of this scope with only its login screen built, and the
    // test passes if that returns.
    Program program(folder.path(), productionSeams(), ScreenBuild::LoginScreenFirst);
    EXPECT_FALSE(program.remainingScreensBuilt());
}

TEST(TwoPrograms, LiveSideBySideInOneProcess) {
    QTemporaryDir a, b;
    Program first(a.path(), productionSeams());
    Program second(b.path(), productionSeams());
    // The row goes only into the first program's database; the second, in its own folder, still
    // counts zero rows in send.
    first.services().database->execute(SqlText("insert into send (uid,msg) values ('a','x')"));
    QSqlQuery rows = second.services().database->execute(SqlText("select count(*) from send"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 0);
    // Each program also builds its own screens, so their compose screens are distinct objects.
    EXPECT_NE(first.screens().compose, second.screens().compose);
}

} // namespace
} // namespace parlumo
