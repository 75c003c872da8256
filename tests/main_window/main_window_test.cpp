// The main window: its first show, the navigation, the chat button and the way out.
#include "account/maintenance_screen.h"
#include "contacts/address_book_screen.h"
#include "fax/fax_screen.h"
#include "main_window/main_window.h"
#include "mms/mms_screen.h"
#include "sms/compose_screen.h"
#include "sms/phrase_screen.h"
#include "sms/replies_screen.h"
#include "sms/sent_log_screen.h"
#include "statistics/statistics_screen.h"
#include "tests/support/login_fixture.h"
#include "toolkit/picture_button.h"
#include "voice/voice_screen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

namespace parlumo {
namespace {

// Fixture on top of the login fixture: it reaches the main window through screens(), logs in
// through the login screen, and lists what Panel1 holds.
class MainWindowTest : public test::LoginTest {
protected:
    TForm2& main() { return *screens().mainWindow; }

    // CheckBox2 is ticked before httpLogin runs, so the login goes out with that box set. The
    // messages recorded on the way are cleared, so each test's checks of messages->shown see only
    // what follows.
    void enterAsGuest() {
        showLogin();
        child<QCheckBox>(login(), "CheckBox2")->click();
        httpLogin();
        messages->shown.clear();
    }

    // The screens hosted in Panel1, lowest first.
    QList<QWidget*> hosted() {
        // children() keeps the order in which children were added or raised, so the last widget is
        // the one on top; qobject_cast drops non-widget children.
        QList<QWidget*> screens;
        for (QObject* child : child<QWidget>(main(), "Panel1")->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                screens << w;
        return screens;
    }
};

// The test treats Image1's x as the marker of the selected button: it must stand at the button of
// the screen shown.
TEST_F(MainWindowTest, FirstShowHostsTheSendSmsScreenUnderTheFirstButton) {
    enterAsGuest();
    ASSERT_TRUE(main().isVisible());
    // On first show the window fills the screen's available area, not the whole screen.
    EXPECT_EQ(main().geometry(), main().screen()->availableGeometry());
    // Comparing the whole list shows that the compose screen is the only widget in Panel1 at
    // first.
    EXPECT_EQ(hosted(), QList<QWidget*>{screens().compose});
    EXPECT_TRUE(screens().compose->isVisible());
    EXPECT_EQ(screens().compose->geometry(), child<QWidget>(main(), "Panel1")->rect());
    EXPECT_EQ(child<PictureButton>(main(), "Image1")->x(), child<PictureButton>(main(), "Image30")->x());
}

// Each button lays its screen over the ones shown before; those stay in Panel1, not hidden.
TEST_F(MainWindowTest, NavigationButtonsShowTheirScreensOverThePreviousOnes) {
    enterAsGuest();
    Screens& s = screens();
    // The table ends with Image30, the button of the compose screen, which is already hosted from
    // the first show; this checks that returning to it raises it rather than adding it again.
    const struct {
        PictureButton* button;
        QWidget* screen;
    } map[] = {
        {child<PictureButton>(main(), "Image5"), s.mms},
        {child<PictureButton>(main(), "Image29"), s.fax},
        {child<PictureButton>(main(), "Image59"), s.voice},
        {child<PictureButton>(main(), "Image28"), s.addressBook},
        {child<PictureButton>(main(), "Image27"), s.sentLog},
        {child<PictureButton>(main(), "Image26"), s.phrases},
        {child<PictureButton>(main(), "Image25"), s.replies},
        {child<PictureButton>(main(), "Image60"), s.statistics},
        {child<PictureButton>(main(), "Image24"), s.maintenance},
        {child<PictureButton>(main(), "Image30"), s.compose},
    };
    // The compose screen is hosted from the first show, so it is the first "previous" screen.
    QWidget* previous = s.compose;
    for (const auto& entry : map) {
        SCOPED_TRACE(entry.button->objectName().toStdString());
        QTest::mouseClick(entry.button, Qt::LeftButton);
        const QList<QWidget*> stack = hosted();
        ASSERT_FALSE(stack.isEmpty());
        // hosted() lists the lowest widget first, so the last one is the screen on top.
        EXPECT_EQ(stack.last(), entry.screen);
        EXPECT_TRUE(entry.screen->isVisible());
        EXPECT_EQ(entry.screen->geometry(), child<QWidget>(main(), "Panel1")->rect());
        EXPECT_EQ(child<PictureButton>(main(), "Image1")->x(), entry.button->x());
        if (previous != entry.screen) {
            EXPECT_TRUE(stack.contains(previous));
            EXPECT_FALSE(previous->isHidden());
            // On the final step the compose screen must rank above the maintenance screen, which
            // proves that it was raised to the top.
            EXPECT_LT(stack.indexOf(previous), stack.indexOf(entry.screen));
        }
        previous = entry.screen;
    }
    // Ten entries reach ten screens, and the compose screen's second visit adds no copy.
    EXPECT_EQ(hosted().size(), 10);
    EXPECT_TRUE(messages->shown.isEmpty());
}

// On a 1366x768 screen, the most common laptop size, each screen fits the panel of the full main
// window: no control is squeezed below the height it needs to be read and typed into.
TEST_F(MainWindowTest, EveryScreenFitsTheFullWindowOfA1366By768Screen) {
    enterAsGuest();
    // The whole window gets 1366 x 768, so the panel that holds the screens is smaller than that.
    main().setGeometry(0, 0, 1366, 768);
    Screens& s = screens();
    const QList<QWidget*> hostedScreens{s.compose,
                                        s.mms,
                                        s.fax,
                                        s.voice,
                                        s.addressBook,
                                        s.sentLog,
                                        s.phrases,
                                        s.replies,
                                        s.statistics,
                                        s.maintenance};
    for (QWidget* screen : hostedScreens) {
        main().showScreen(screen);
        // Events are processed so that layouts apply the new size before any height is read.
        QCoreApplication::processEvents();
        for (QWidget* control : screen->findChildren<QWidget*>()) {
            const bool userControl = qobject_cast<QLineEdit*>(control) ||
                                     qobject_cast<QAbstractButton*>(control) ||
                                     qobject_cast<QComboBox*>(control) || qobject_cast<QLabel*>(control);
            // Qt's own parts (the edit inside a date box) are not the screen's controls.
            if (!userControl || control->objectName().startsWith("qt_") || !control->isVisibleTo(screen))
                continue;
            // A control passes when its height reaches at least the height of its minimumSizeHint.
            EXPECT_GE(control->height(), control->minimumSizeHint().height())
                << screen->objectName().toStdString() << " squeezes " << control->metaObject()->className()
                << " " << control->objectName().toStdString();
        }
    }
}

// One row of the chat test: name becomes the test's name, and a null code means that no agentcode
// setting is written.
struct AgentCode {
    const char* name;
    QString code; // null: no setting, "OVARN"
    bool chat;
};

class ChatVisibilityTest : public MainWindowTest, public ::testing::WithParamInterface<AgentCode> {};

TEST_P(ChatVisibilityTest, ChatButtonOnlyForOvarnAndTremd) {
    const AgentCode& c = GetParam();
    // isNull, not isEmpty: only the default row, built with {}, skips writing the setting.
    if (!c.code.isNull())
        writeSetting("config", "agentcode", c.code);
    enterAsGuest();
    EXPECT_EQ(child<QPushButton>(main(), "bt_chat")->isVisible(), c.chat);
}

// The default row shows the chat without any setting. The mixed-case row shows that the match
// ignores case, and the row with a trailing digit shows that the whole code must match, not just
// its start.
INSTANTIATE_TEST_SUITE_P(Codes,
                         ChatVisibilityTest,
                         ::testing::Values(AgentCode{"default", {}, true},
                                           AgentCode{"upper", "OVARN", true},
                                           AgentCode{"mixed", "Ovarn", true},
                                           AgentCode{"tremd", "TREMD", true},
                                           AgentCode{"other", "ACME", false},
                                           AgentCode{"longer", "ovarn2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chat starts webs.exe of the program folder; the address is on the update host and carries
// the login box's identifier as typed.
TEST_F(MainWindowTest, ChatStartsWebsWithTheParameterText) {
    writeSetting("service", "update", "http://update.example.net:8081");
    showLogin();
    // The identifier is typed with spaces around it; the expected parameters carry it untrimmed.
    enter(" demo ", "demo2026");
    httpLogin();
    ASSERT_TRUE(main().isVisible());
    QTest::mouseClick(child<QPushButton>(main(), "bt_chat"), Qt::LeftButton);
    ASSERT_EQ(shell->calls.size(), 1);
    EXPECT_EQ(shell->calls[0].target, file("webs.exe"));
    // No agentcode was written, so the address carries the default code that the chat test's
    // default row also accepts.
    EXPECT_EQ(shell->calls[0].parameters,
              "咨询客服 ' ' http://update.example.net:8081/kf.asp?agentcode=OVARN&uid= demo  558 455 0");
    EXPECT_EQ(shell->calls[0].workingFolder, folder());
}

// The status line of a lost team database: hidden at first; when shown it sits at the window's
// foot under Panel1, which gives it the room, in both sizes of the window; hidden, Panel1 takes
// the room back.
TEST_F(MainWindowTest, TheLostDatabasesStatusLineSitsUnderThePanelWhileShown) {
    enterAsGuest();
    auto* dbstate = child<QLabel>(main(), "dbstate");
    auto* panel = child<QWidget>(main(), "Panel1");
    EXPECT_FALSE(dbstate->isVisible());
    const QRect fullPanel = panel->geometry();
    // bottom() is the last row inside the rect, so height - bottom - 1 is the gap below it. For
    // example, a window 700 high with the panel's bottom at 695 leaves 700 - 695 - 1 = 4 rows.
    EXPECT_EQ(main().height() - fullPanel.bottom() - 1, 4);
    main().showDatabaseLost();
    // The first pass checks the window at its full size, and the second after toggleSize has made
    // it a free window.
    for (const bool toggled : {false, true}) {
        SCOPED_TRACE(toggled ? "free window" : "full screen");
        if (toggled)
            main().toggleSize();
        EXPECT_TRUE(dbstate->isVisible());
        EXPECT_EQ(dbstate->text(), QStringLiteral("数据库连接中断，正在重连…"));
        // The label starts on the first row below the panel, with no gap and no overlap.
        EXPECT_EQ(dbstate->y(), panel->geometry().bottom() + 1);
        EXPECT_EQ(dbstate->x(), panel->x());
        EXPECT_EQ(dbstate->width(), panel->width());
        EXPECT_GT(dbstate->height(), 0);
        // The label's bottom keeps the same 4-pixel margin above the window's foot.
        EXPECT_EQ(dbstate->geometry().bottom(), main().height() - 4 - 1);
        // The compose screen follows the panel as it shrinks.
        EXPECT_EQ(screens().compose->geometry(), panel->rect());
    }
    // The size is toggled back first, so fullPanel is compared at the size at which it was taken.
    main().toggleSize();
    main().hideDatabaseLost();
    EXPECT_FALSE(dbstate->isVisible());
    EXPECT_EQ(panel->geometry(), fullPanel);
    EXPECT_EQ(screens().compose->geometry(), panel->rect());
}

// Without a tray icon to come back from, minimising keeps the window on the taskbar.
TEST_F(MainWindowTest, ShowHideTogglesMinimisedAndRestored) {
    enterAsGuest();
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    child<QAction>(login(), "N1")->trigger();
    // The expected state depends on the platform: hidden when there is a tray to come back from,
    // minimised otherwise.
    EXPECT_TRUE(tray ? main().isHidden() : main().isMinimized());
    child<QAction>(login(), "N1")->trigger();
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(main().isMinimized());
}

// The size toggle: from filling the screen to a free 800 x 600 window centred on it, and back.
TEST_F(MainWindowTest, SizeToggleSwitchesBetweenFullAndCentredFreeWindow) {
    enterAsGuest();
    const QRect full = main().screen()->availableGeometry();
    // If the available area were already 800 x 600, the two states could not be told apart.
    ASSERT_NE(full.size(), QSize(800, 600));
    const struct {
        QWidget* control;
        bool doubleClick;
    } toggles[] = {{child<PictureButton>(main(), "Image10"), false},
                   {child<PictureButton>(main(), "Image4"), true},
                   {child<PictureButton>(main(), "Image3"), true},
                   {child<PictureButton>(main(), "Image11"), true},
                   {child<QLabel>(main(), "softname"), true}};
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.control->objectName().toStdString());
        // Each control toggles twice, to the free window and back, so the next control starts
        // again from the full window.
        for (bool toFree : {true, false}) {
            if (t.doubleClick)
                QTest::mouseDClick(t.control, Qt::LeftButton);
            else
                QTest::mouseClick(t.control, Qt::LeftButton);
            EXPECT_EQ(main().fillsScreen(), !toFree);
            if (toFree) {
                EXPECT_EQ(main().size(), QSize(800, 600));
                // Centres use QRect::center, which rounds down. For example, a full area of 0,0
                // 1920x1040 has its centre at (959, 519), and an 800 x 600 window placed at (560,
                // 220) has the same centre.
                EXPECT_EQ(main().geometry().center(), full.center());
            } else {
                EXPECT_EQ(main().geometry(), full);
            }
            // In both states the compose screen still fills Panel1.
            EXPECT_EQ(screens().compose->geometry(), child<QWidget>(main(), "Panel1")->rect());
        }
    }
}

struct ExitCase {
    const char* name;
    bool byCorner; // Image7 instead of Image22
    MessageButton answer;
};

class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<ExitCase> {};

// The message text is saved before the question, so it is kept whatever the answer.
TEST_P(ExitTest, SavesTheTextThenAsks) {
    const ExitCase& c = GetParam();
    enterAsGuest();
    // Image24 opens the maintenance screen first, so the exit is made while the compose screen
    // lies below another screen.
    QTest::mouseClick(child<PictureButton>(main(), "Image24"), Qt::LeftButton);
    // The text has spaces at both ends; the saved value is trimmed at its ends but keeps the inner
    // space.
    child<QPlainTextEdit>(screens().compose, "txt")->setPlainText("  明天 开会  ");
    // The answer is queued before the click, so the question is answered as soon as it is shown.
    messages->answers = {c.answer};
    QTest::mouseClick(c.byCorner ? child<PictureButton>(main(), "Image7")
                                 : child<PictureButton>(main(), "Image22"),
                      Qt::LeftButton);

    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(shown(),
              QStringList{test::describe(MessageRequest{"确认", "真的要退出吗？", MessageIcon::Question})});
    EXPECT_EQ(messages->shown[0].buttons, (QList<MessageButton>{MessageButton::Ok, MessageButton::Cancel}));
    EXPECT_EQ(readSetting("config", "lasttxt"), "明天 开会");
    // The selection marker moves to the exit button that was pressed.
    EXPECT_EQ(child<PictureButton>(main(), "Image1")->x(), child<PictureButton>(main(), "Image22")->x());
    const bool leaves = c.answer == MessageButton::Ok;
    EXPECT_EQ(main().isVisible(), !leaves);
    // Closing the main window closes the login screen, which takes the tray icon away.
    EXPECT_EQ(child<QSystemTrayIcon>(login(), "TrayIcon1")->isVisible(), !leaves);
}

// Both exit buttons are tried, each with both answers.
INSTANTIATE_TEST_SUITE_P(Answers,
                         ExitTest,
                         ::testing::Values(ExitCase{"ok", false, MessageButton::Ok},
                                           ExitCase{"cancel", false, MessageButton::Cancel},
                                           ExitCase{"corner_ok", true, MessageButton::Ok},
                                           ExitCase{"corner_cancel", true, MessageButton::Cancel}),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file that cannot be written stops the way out with the error report.
TEST_F(MainWindowTest, FailedSaveOfTheTextStopsTheExit) {
    enterAsGuest();
    // The settings file is replaced by a folder of the same name, so writing it fails.
    ASSERT_TRUE(QFile::remove(file("ovarn.ini")));
    ASSERT_TRUE(QDir().mkpath(file("ovarn.ini")));
    QTest::mouseClick(child<PictureButton>(main(), "Image22"), Qt::LeftButton);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(messages->shown[0].text.contains("ovarn.ini")) << messages->shown[0].text.toStdString();
    // After the error report no question is shown, and the window stays open.
    EXPECT_TRUE(main().isVisible());
}

} // namespace
} // namespace parlumo
