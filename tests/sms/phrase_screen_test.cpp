/*
 * Tests the phrase screen (TForm5) and its add dialog (TForm10) through the program fixture, on
 * both database engines. Each test seeds the mbsms phrase table and the mb category table with
 * SQL, drives widgets found by object name, and then checks grid rows, tree nodes, stored rows and
 * the messages the fake message boxes recorded. The helpers share state. logIn sets the account
 * uid that decides which rows show. showPhrases must run before any grid or tree check, because it
 * waits for the tree fill to end. stored() settles first, so the screens' background writes land
 * before the table is read. Time moves through clock, so the double-click delay passes without
 * real waiting.
 */
#include "sms/phrase_screen.h"

#include "core/account_state.h"
#include "database/database.h"
#include "main_window/main_window.h"
#include "mms/mms_screen.h"
#include "sms/compose_screen.h"
#include "sms/phrase_edit_dialog.h"
#include "tests/support/engines.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_database.h"
#include "toolkit/picture_button.h"
#include "trees/tree_fill.h"
#include "trees/tree_utils.h"
#include "voice/voice_screen.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace parlumo {
namespace {

// One row for mbsms: text, category id (0 is the root) and owner.
struct Phrase {
    const char* msg;
    int tid;
    // Defaults to the uid that logIn sets by default, so a phrase given without a third field
    // belongs to the logged-in account.
    const char* uid = "abc";
};

// Matches the whole action text exactly. It throws instead of returning null, so a missing entry
// fails the test with its text named rather than crashing on a null action.
QAction* entry(const QMenu* menu, const char* text) {
    for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8(text))
            return action;
    throw std::runtime_error(std::string("no menu entry ") + text);
}

// Waits, bounded, until a screen's tree load has ended.
bool treeLoaded(const QWidget& screen) {
    // The load counts as running while TTreeUtils still has any TTreeFill child. The result is
    // false if the screen has no TTreeUtils, or if fills remain after 10000 ms of event
    // processing.
    const auto* utils = screen.findChild<TTreeUtils*>();
    return utils && QTest::qWaitFor([utils] { return utils->findChildren<TTreeFill*>().isEmpty(); }, 10000);
}

// Reads column 0 of DBGrid1 from the top, so the list keeps the grid's order (newest first in
// these tests).
QStringList listed(const QWidget& screen) {
    const auto* grid = child<QTableWidget>(screen, "DBGrid1");
    QStringList rows;
    for (int i = 0; i < grid->rowCount(); ++i)
        rows << grid->item(i, 0)->text();
    return rows;
}

// Tests on the screens the main window holds; the last two tests build their own instances
// instead.
class PhraseScreenTest : public test::ProgramWithSimulatorTest {
protected:
    // The fixture's shared instances, so a test sees the same screen and dialog that the main
    // window navigates to.
    TForm5& form() { return *screens().phrases; }
    TForm10& dialog() { return *screens().phraseEdit; }
    Database& db() { return *services().database; }

    // Tests call this before seeding or showing, because the uid decides which groups and phrases
    // the screen lists.
    void logIn(const QString& uid = "abc") {
        services().account->change([&](AccountFields& a) { a.uid = uid; });
    }
    // Inserts in list order, so later phrases get higher ids; newest-first listings and the order
    // by id in stored() depend on that order.
    void addPhrases(const QList<Phrase>& phrases) {
        for (const Phrase& p : phrases)
            db().execute(SqlText("insert into mbsms (msg,tid,uid) values (")
                             .value(QString::fromUtf8(p.msg))
                             .add(",")
                             .value(p.tid)
                             .add(",")
                             .value(QString::fromUtf8(p.uid))
                             .add(")"));
    }
    // IDs are given explicitly so tests can name them; a PID of 0 hangs the category directly
    // under the root node.
    void addGroup(int id, int pid, const char* caption, const char* uid = "abc") {
        db().execute(SqlText("insert into mb (ID,PID,Caption,uid) values (")
                         .value(id)
                         .add(",")
                         .value(pid)
                         .add(",")
                         .value(QString::fromUtf8(caption))
                         .add(",")
                         .value(QString::fromUtf8(uid))
                         .add(")"));
    }
    // Runs the events until the screen and its dialog have what their workers read or wrote.
    void settle() {
        test::waitUntilShown(&form());
        test::waitUntilShown(&dialog());
    }
    // "msg|tid|uid" of every phrase, oldest first, once the screens' writes are done.
    QStringList stored() {
        settle();
        // Ordering by id gives insertion order, the oldest first.
        QSqlQuery rows = db().execute(SqlText("select msg, tid, uid from mbsms order by id"));
        QStringList all;
        while (rows.next())
            all << rows.value(0).toString() + "|" + rows.value(1).toString() + "|" + rows.value(2).toString();
        return all;
    }
    // The main window shows the phrase screen, as its navigation does.
    void showPhrases() {
        // The screen is shown through the main window, so it is laid into the panel and the
        // navigation marker moves as it would for a user.
        screens().mainWindow->show();
        screens().mainWindow->showScreen(&form());
        // A failed ASSERT here ends only this helper; the test records the failure and continues.
        ASSERT_TRUE(treeLoaded(form()));
    }
    void selectGroup(const char* caption) {
        auto* tree = child<QTreeWidget>(form(), "TreeView1");
        const QList<QTreeWidgetItem*> found =
            tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly | Qt::MatchRecursive);
        // Exactly one match is required, so a duplicated caption fails here instead of silently
        // picking one node.
        ASSERT_EQ(found.size(), 1) << caption;
        tree->setCurrentItem(found[0]);
    }
    void selectRow(int row) { child<QTableWidget>(form(), "DBGrid1")->setCurrentCell(row, 0); }
    // The screen laid over the others in the main window's panel.
    QObject* shownScreen() { return child<QWidget>(*screens().mainWindow, "Panel1")->children().last(); }
    // The marker image is expected to share its x position with the navigation button of the
    // screen shown.
    int markerX() { return child<PictureButton>(*screens().mainWindow, "Image1")->x(); }
    int buttonX(const char* name) { return child<PictureButton>(*screens().mainWindow, name)->x(); }
};

PARLUMO_ON_BOTH_ENGINES(PhraseScreenTest);
// Checks fixed texts only, so no login or data is needed.
TEST_F(PhraseScreenTest, ControlsCarryTheProgramsCaptions) {
    TForm5& f = form();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("短语管理"));
    const auto* tree = child<QTreeWidget>(f, "TreeView1");
    EXPECT_EQ(tree->toolTip(), QString::fromUtf8("右击操作分类"));
    EXPECT_EQ(qobject_cast<QGroupBox*>(tree->parentWidget())->title(), QString::fromUtf8("组别(右击操作)"));
    EXPECT_EQ(child<QTableWidget>(f, "DBGrid1")->horizontalHeaderItem(0)->text(),
              QString::fromUtf8("短语管理 (双击即可选中)"));
    EXPECT_EQ(child<QLineEdit>(f, "keystr")->maxLength(), 20);
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"btschsfw34234", "查找"}, {"btsend", "&T选择"}, {"btadd", "&A新增"}, {"btde", "&D删除"}};
    for (const auto& b : buttons)
        EXPECT_EQ(child<QPushButton>(f, b.name)->text(), QString::fromUtf8(b.caption));
    const auto entries = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* a : menu->actions())
            texts << a->text();
        return texts;
    };
    EXPECT_EQ(entries(child<QMenu>(f, "PopupMenu1")),
              (QStringList{QString::fromUtf8("添加分类"),
                           QString::fromUtf8("添加子分类"),
                           QString::fromUtf8("编辑分类"),
                           QString::fromUtf8("删除分类")}));
    EXPECT_EQ(entries(child<QMenu>(f, "PopupMenu2")),
              (QStringList{QString::fromUtf8("至：短信"),
                           QString::fromUtf8("至：彩信"),
                           QString::fromUtf8("至：语音"),
                           QString::fromUtf8("添加"),
                           QString::fromUtf8("删除")}));
    // Before any category is chosen, the node label holds the root's index, 0.
    EXPECT_EQ(child<QLabel>(f, "lblNodeIndex")->text(), "0");
    EXPECT_EQ(dialog().windowTitle(), QString::fromUtf8("添加短语"));
    // The dialog has no frame; its close button is LbSpeedButton1.
    EXPECT_TRUE(dialog().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(child<QPushButton>(dialog(), "btadd")->text(), QString::fromUtf8("&A添加"));
    EXPECT_EQ(child<QPushButton>(dialog(), "LbSpeedButton1")->text(), QString::fromUtf8("&C关闭"));
}

// Phrases p1 to p104 belong to the account and alternate between tids 0 and 1. "shared" (guest) is
// inserted last, and "not mine" belongs to a third account and is never shown.
TEST_F(PhraseScreenTest, ShowingTheScreenBuildsTheTreeAndListsTheHundredNewest) {
    logIn();
    addGroup(1, 0, "工作");
    addGroup(2, 1, "会议");
    addGroup(3, 0, "节日", "guest");
    addGroup(4, 0, "别人的", "xyz");
    for (int i = 1; i <= 104; ++i)
        addPhrases({{("p" + QByteArray::number(i)).constData(), i % 2}});
    // Guest rows show beside the account's own rows; rows of any other uid do not.
    addPhrases({{"shared", 3, "guest"}, {"not mine", 0, "xyz"}});
    showPhrases();
    QStringList expected{"shared"};
    // Expected starts with "shared" as the newest id, then p104 down to p6: 1 + 99 = 100 rows, so
    // p5 to p1 fall off the list.
    for (int i = 104; expected.size() < 100; --i)
        expected << "p" + QString::number(i);
    EXPECT_EQ(listed(form()), expected);

    const auto* root = child<QTreeWidget>(form(), "TreeView1")->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QString::fromUtf8("我的目录"));
    // The xyz category (ID 4) is left out. The guest category 节日 shows as a root child, and 会议
    // sits under its parent 工作, not at the top.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QString::fromUtf8("工作"));
    EXPECT_EQ(root->child(0)->child(0)->text(0), QString::fromUtf8("会议"));
    EXPECT_EQ(root->child(1)->text(0), QString::fromUtf8("节日"));
}

TEST_F(PhraseScreenTest, ACategoryListsItsOwnPhrasesTheRootListsThemAll) {
    logIn();
    addGroup(1, 0, "工作");
    addGroup(2, 1, "会议");
    // Phrases are owned by abc, guest or xyz and lie in categories 1, 2 and 0, so each listing
    // below filters by both owner and category.
    addPhrases({{"work", 1},
                {"shared work", 1, "guest"},
                {"meeting", 2},
                {"loose", 0},
                {"their work", 1, "xyz"},
                {"shared loose", 0, "guest"}});
    showPhrases();
    selectGroup("工作");
    // The 会议 phrase is not listed here: a category shows only the phrases whose tid is its own,
    // not its subcategories' phrases.
    EXPECT_EQ(listed(form()), (QStringList{"shared work", "work"}));
    EXPECT_EQ(child<QLabel>(form(), "lblNodeIndex")->text(), "1");
    EXPECT_EQ(child<QLabel>(form(), "lblNodeCaption")->text(), QString::fromUtf8("工作"));
    // The labels show the selected node and its parent. 工作 hangs under the root, so its parent
    // index is 0 and its parent caption is the root's.
    EXPECT_EQ(child<QLabel>(form(), "lblParentIndex")->text(), "0");
    EXPECT_EQ(child<QLabel>(form(), "lblParentCaption")->text(), QString::fromUtf8("我的目录"));
    selectGroup("会议");
    EXPECT_EQ(listed(form()), (QStringList{"meeting"}));
    EXPECT_EQ(child<QLabel>(form(), "lblParentIndex")->text(), "1");
    selectGroup("我的目录");
    // The root lists every visible phrase whatever its tid, newest id first; "their work" (xyz) is
    // still absent.
    EXPECT_EQ(listed(form()), (QStringList{"shared loose", "loose", "meeting", "shared work", "work"}));
}

// Restoring the minimised window is no new showing: the listed category stays; showing the
// screen again lists the newest phrases.
TEST_F(PhraseScreenTest, RestoringTheMinimisedWindowKeepsTheList) {
    logIn();
    addGroup(1, 0, "工作");
    addPhrases({{"work", 1}, {"loose", 0}});
    showPhrases();
    selectGroup("工作");
    ASSERT_EQ(listed(form()), QStringList{"work"});
    // Minimising and restoring must not trigger the newest-phrases reload that a real show does.
    screens().mainWindow->showMinimized();
    screens().mainWindow->showNormal();
    ASSERT_TRUE(form().isVisible());
    EXPECT_EQ(listed(form()), QStringList{"work"});
    // Hiding first makes the next showScreen a new showing.
    form().hide();
    showPhrases();
    EXPECT_EQ(listed(form()), (QStringList{"loose", "work"}));
}

// 工作 is selected, yet the search covers all categories. Only the xyz row is excluded.
TEST_F(PhraseScreenTest, SearchMatchesTheTrimmedWordsLiterallyInEveryCategory) {
    logIn();
    addGroup(1, 0, "工作");
    // The % and apostrophe rows test that the key is taken as literal text. "1000 到场" must not
    // match "%".
    addPhrases(
        {{"明天会议", 1}, {"100% 到场", 0}, {"1000 到场", 0}, {"it's 会议", 0, "guest"}, {"会议", 0, "xyz"}});
    showPhrases();
    selectGroup("工作");
    // The empty key lists all four visible phrases. The padded key is trimmed before matching.
    const struct {
        const char* key;
        QStringList rows;
    } cases[] = {
        {"", {"it's 会议", "1000 到场", "100% 到场", "明天会议"}},
        {"  会议 ", {"it's 会议", "明天会议"}},
        {"%", {"100% 到场"}},
        {"it's", {"it's 会议"}},
        {"没有", {}},
    };
    for (const auto& c : cases) {
        child<QLineEdit>(form(), "keystr")->setText(QString::fromUtf8(c.key));
        child<QPushButton>(form(), "btschsfw34234")->click();
        EXPECT_EQ(listed(form()), c.rows) << c.key;
    }
}

TEST_F(PhraseScreenTest, NewPhrasesAreTypedOneAfterTheOtherInTheDialog) {
    // The padded uid checks that phrases are stored under the trimmed identifier.
    logIn(" abc ");
    addGroup(1, 0, "工作");
    showPhrases();
    child<QPushButton>(form(), "btadd")->click();
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_TRUE(dialog().isModal());
    auto* memo = child<QPlainTextEdit>(dialog(), "DBMemo1");
    memo->setPlainText(QString::fromUtf8("第一条"));
    child<QPushButton>(dialog(), "btadd")->click();
    // Stored for the root (no category selected) under the trimmed identifier; the dialog stays.
    EXPECT_EQ(stored(), (QStringList{QString::fromUtf8("第一条|0|abc")}));
    EXPECT_TRUE(dialog().isVisible());
    // After a successful add, the memo is cleared for the next phrase.
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(listed(form()), (QStringList{QString::fromUtf8("第一条")}));
    // Whitespace-only text is accepted and stored; only an empty memo is refused, as the next test
    // shows.
    memo->setPlainText("   ");
    child<QPushButton>(dialog(), "btadd")->click();
    EXPECT_EQ(stored().size(), 2);
    // Closing discards the empty phrase being typed.
    child<QPushButton>(dialog(), "LbSpeedButton1")->click();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(stored().size(), 2);
    // Neither add, nor the close, raised a message.
    EXPECT_TRUE(messages->shown.isEmpty());

    selectGroup("工作");
    // The menu's add uses the selected category, so the stored tid becomes 1 and only 工作's phrases
    // are listed.
    entry(child<QMenu>(form(), "PopupMenu2"), "添加")->trigger();
    ASSERT_TRUE(dialog().isVisible());
    memo->setPlainText("work");
    child<QPushButton>(dialog(), "btadd")->click();
    EXPECT_EQ(stored().last(), "work|1|abc");
    EXPECT_EQ(listed(form()), (QStringList{"work"}));
    child<QPushButton>(dialog(), "LbSpeedButton1")->click();
}

// Boundaries: 199 and 200 characters are stored and 201 is refused. The empty memo gets a message
// that also names the limit.
TEST_F(PhraseScreenTest, TheDialogRefusesEmptyAndOverlongPhrases) {
    logIn();
    showPhrases();
    child<QPushButton>(form(), "btadd")->click();
    auto* memo = child<QPlainTextEdit>(dialog(), "DBMemo1");
    const QString empty = QString::fromUtf8("内容不能为空！字数在 200个字符以内！");
    const QString tooLong = QString::fromUtf8("字数在 200个字符以内！");
    const struct {
        QString text;
        const QString* message; // null: stored
    } cases[] = {
        {"", &empty},
        {QString(199, QChar(0x77ED)), nullptr},
        {QString(200, QChar(0x77ED)), nullptr},
        {QString(201, QChar(0x77ED)), &tooLong},
    };
    for (const auto& c : cases) {
        messages->shown.clear();
        // Counted before each click, so each case checks only its own insert.
        const qsizetype before = stored().size();
        memo->setPlainText(c.text);
        child<QPushButton>(dialog(), "btadd")->click();
        settle();
        EXPECT_TRUE(dialog().isVisible());
        if (c.message) {
            ASSERT_EQ(messages->shown.size(), 1) << c.text.size();
            EXPECT_EQ(messages->shown[0].text, *c.message);
            EXPECT_EQ(messages->shown[0].caption, kApplicationTitle);
            EXPECT_EQ(stored().size(), before);
            // A refused phrase leaves the memo text in place for correction.
            EXPECT_EQ(memo->toPlainText(), c.text);
        } else {
            EXPECT_TRUE(messages->shown.isEmpty()) << c.text.size();
            EXPECT_EQ(stored().size(), before + 1);
        }
    }
    // A phrase the database refuses keeps its text and names the limit.
    test::refuseWrites(db(), "insert", "mbsms", {}, "no");
    messages->shown.clear();
    memo->setPlainText("refused");
    child<QPushButton>(dialog(), "btadd")->click();
    settle();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, tooLong);
    EXPECT_EQ(memo->toPlainText(), "refused");
    child<QPushButton>(dialog(), "LbSpeedButton1")->click();
}

// The chosen phrase replaces the text of the SMS, MMS or voice screen, which comes to the front.
TEST_F(PhraseScreenTest, AChosenPhraseLandsInTheTextOfItsScreen) {
    logIn();
    // The phrase with a line break and an apostrophe is inserted first. Newest-first ordering puts
    // "second" at row 0, so the cases select row 1.
    addPhrases({{"第一行\n它's", 0}, {"second", 0}});
    showPhrases();
    // The SMS cases expect the line break removed and the apostrophe turned into a double quote;
    // the MMS and voice cases keep the apostrophe and drop only the line break.
    auto* grid = child<QTableWidget>(form(), "DBGrid1");
    auto* txt = child<QPlainTextEdit>(*screens().compose, "txt");
    const QMenu* menu = child<QMenu>(form(), "PopupMenu2");
    const struct {
        const char* how;
        std::function<void()> choose;
        QWidget* screen;
        QPlainTextEdit* text;
        const char* button;
        const char* expected;
    } cases[] = {
        {"&T选择",
         [this] { child<QPushButton>(form(), "btsend")->click(); },
         screens().compose,
         txt,
         "Image30",
         "第一行它\"s"},
        {"double click",
         [grid] {
             const QRect cell = grid->visualItemRect(grid->item(1, 0));
             // A user's double click: a click, then the second press that makes it double.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
         },
         screens().compose,
         txt,
         "Image30",
         "第一行它\"s"},
        {"至：短信",
         [menu] { entry(menu, "至：短信")->trigger(); },
         screens().compose,
         txt,
         "Image30",
         "第一行它\"s"},
        {"至：彩信",
         [menu] { entry(menu, "至：彩信")->trigger(); },
         screens().mms,
         child<QPlainTextEdit>(*screens().mms, "mmstxt"),
         "Image5",
         "第一行它's"},
        {"至：语音",
         [menu] { entry(menu, "至：语音")->trigger(); },
         screens().voice,
         child<QPlainTextEdit>(*screens().voice, "v_txt"),
         "Image59",
         "第一行它's"},
    };
    for (const auto& c : cases) {
        c.text->setPlainText("before");
        // Each case returns to the phrase screen first, since the previous case brought another
        // screen to the front.
        screens().mainWindow->showScreen(&form());
        selectRow(1);
        c.choose();
        EXPECT_EQ(c.text->toPlainText(), QString::fromUtf8(c.expected)) << c.how;
        EXPECT_EQ(shownScreen(), c.screen) << c.how;
        EXPECT_TRUE(c.screen->isVisible()) << c.how;
        // The navigation marker must sit over the button of the screen that received the phrase.
        EXPECT_EQ(markerX(), buttonX(c.button)) << c.how;
        if (std::string(c.how) == "double click") {
            // The double click opens no phrase menu over the screen that now shows.
            clock->advance(std::chrono::milliseconds(QApplication::doubleClickInterval() + 1));
            EXPECT_FALSE(child<QMenu>(form(), "PopupMenu2")->isVisible());
        }
    }
    // The compose screen counts the phrase it received.
    EXPECT_EQ(child<QLineEdit>(*screens().compose, "zf")->text(), "6");
}

// With no rows, every put and delete action is a no-op: the compose text stays, no screen switches
// and no message appears.
TEST_F(PhraseScreenTest, WithAnEmptyListThePutActionsDoNothing) {
    logIn();
    showPhrases();
    child<QPlainTextEdit>(*screens().compose, "txt")->setPlainText("kept");
    child<QPushButton>(form(), "btsend")->click();
    for (const char* how : {"至：短信", "至：彩信", "至：语音", "删除"})
        entry(child<QMenu>(form(), "PopupMenu2"), how)->trigger();
    child<QPushButton>(form(), "btde")->click();
    EXPECT_EQ(child<QPlainTextEdit>(*screens().compose, "txt")->toPlainText(), "kept");
    EXPECT_EQ(shownScreen(), &form());
    EXPECT_TRUE(messages->shown.isEmpty());
}

// The menu waits out the double-click interval: a second click within it would be a double click.
TEST_F(PhraseScreenTest, ClickingAPhraseOpensThePhraseMenu) {
    logIn();
    addPhrases({{"one", 0}});
    showPhrases();
    auto* grid = child<QTableWidget>(form(), "DBGrid1");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
    auto* menu = child<QMenu>(form(), "PopupMenu2");
    const std::chrono::milliseconds interval(QApplication::doubleClickInterval());
    // One millisecond short of the interval the menu is still hidden; the final millisecond opens
    // it.
    clock->advance(interval - std::chrono::milliseconds(1));
    EXPECT_FALSE(menu->isVisible());
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(menu->isVisible());
    // Closed so the open menu does not outlive the test.
    menu->close();
}

TEST_F(PhraseScreenTest, DeletingAPhraseRemovesItAtOnce) {
    logIn();
    addPhrases({{"old", 0}, {"middle", 0}, {"new", 0}});
    showPhrases();
    // The list is new, middle, old, so row 1 is "middle". Afterwards row 0 is "new", which the
    // menu's delete removes.
    selectRow(1);
    child<QPushButton>(form(), "btde")->click();
    EXPECT_EQ(listed(form()), (QStringList{"new", "old"}));
    EXPECT_EQ(stored(), (QStringList{"old|0|abc", "new|0|abc"}));
    selectRow(0);
    entry(child<QMenu>(form(), "PopupMenu2"), "删除")->trigger();
    EXPECT_EQ(stored(), (QStringList{"old|0|abc"}));
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(PhraseScreenTest, DeletingACategoryTakesTheAccountsPhrasesAndTheSubcategories) {
    logIn();
    addGroup(1, 0, "工作");
    addGroup(2, 1, "会议", "guest");
    addGroup(3, 0, "节日");
    addPhrases(
        {{"work", 1}, {"shared work", 1, "guest"}, {"meeting", 2}, {"loose", 0}, {"their work", 1, "xyz"}});
    showPhrases();
    selectGroup("工作");
    // The first confirmation is answered No, and nothing may be deleted. The second trigger has no
    // queued answer left.
    messages->answers = {MessageButton::No};
    QAction* deleteCategory = entry(child<QMenu>(form(), "PopupMenu1"), "删除分类");
    deleteCategory->trigger();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text,
              QString::fromUtf8("请注意！！将删除分类下全部内容。将不可恢复。您确认要删除\"工作\"吗?"));
    EXPECT_EQ(messages->shown[0].caption, QString::fromUtf8("提示"));
    // All five seeded phrases survive the refused deletion.
    EXPECT_EQ(stored().size(), 5);

    // Deleting 工作 removes its subcategory 会议 (a guest row) as well. Of the phrases, only the
    // account's own phrase in category 1 goes. Others' phrases there stay, and so does the
    // account's phrase in category 2.
    deleteCategory->trigger();
    EXPECT_EQ(stored(),
              (QStringList{"shared work|1|guest", "meeting|2|abc", "loose|0|abc", "their work|1|xyz"}));
    QSqlQuery groups = db().execute(SqlText("select ID from mb order by ID"));
    ASSERT_TRUE(groups.next());
    // Only 节日 (ID 3) is left in mb.
    EXPECT_EQ(groups.value(0).toInt(), 3);
    EXPECT_FALSE(groups.next());
    const auto* root = child<QTreeWidget>(form(), "TreeView1")->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QString::fromUtf8("节日"));
    // The root takes the deleted category's place as the selected one.
    EXPECT_EQ(child<QLabel>(form(), "lblNodeIndex")->text(), "0");

    // On the root, the account's phrases outside every category go; the tree stays, silently.
    selectGroup("我的目录");
    deleteCategory->trigger();
    // Only the account's tid 0 phrase "loose" is removed. The tid 2 phrase stays even though its
    // category is gone.
    EXPECT_EQ(stored(), (QStringList{"shared work|1|guest", "meeting|2|abc", "their work|1|xyz"}));
    EXPECT_EQ(root->childCount(), 1);
    // One confirmation for each of the three triggers.
    EXPECT_EQ(messages->shown.size(), 3);
}

TEST_F(PhraseScreenTest, CategoriesAreAddedAndMovedInTheirOwnTable) {
    logIn();
    addGroup(1, 0, "工作");
    addGroup(2, 0, "节日");
    showPhrases();
    selectGroup("工作");
    entry(child<QMenu>(form(), "PopupMenu1"), "添加子分类")->trigger();
    settle();
    // The new subcategory takes ID 3, the next after the seeded 1 and 2. Its PID is the selected
    // 工作, and it gets the default caption.
    QSqlQuery added = db().execute(SqlText("select PID, Caption, uid from mb where ID=3"));
    ASSERT_TRUE(added.next());
    EXPECT_EQ(added.value(0).toInt(), 1);
    EXPECT_EQ(added.value(1).toString(), QString::fromUtf8("未命名分类"));

    auto* utils = form().findChild<TTreeUtils*>();
    auto* tree = child<QTreeWidget>(form(), "TreeView1");
    selectGroup("节日");
    messages->answers = {MessageButton::Yes};
    // The selected 节日 is the category moved. Dropping it on node 1 (工作) asks for confirmation, and
    // a Yes makes 工作 its parent.
    utils->dropOn(utils->findNode(1), tree);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8("您确认要移动目录吗？"));
    settle();
    ASSERT_TRUE(treeLoaded(form()));
    // The tree reloads after the move, so the nodes are looked up again only after treeLoaded.
    EXPECT_EQ(utils->findNode(2)->parent(), utils->findNode(1));
}

// Alone, the screen asks the other screens through its signals.
TEST_F(PhraseScreenTest, AloneItHandsPhrasesOverThroughItsSignals) {
    logIn();
    addGroup(4, 0, "工作");
    addPhrases({{"hello", 4}});
    // Built outside the main window, it has no other screen to reach, so each action must appear
    // as exactly one signal.
    TForm5 alone(services());
    QSignalSpy sms(&alone, &TForm5::phraseForSms);
    QSignalSpy mms(&alone, &TForm5::phraseForMms);
    QSignalSpy voice(&alone, &TForm5::phraseForVoice);
    QSignalSpy edit(&alone, &TForm5::phraseEditRequested);
    alone.show();
    ASSERT_TRUE(treeLoaded(alone));
    child<QPushButton>(alone, "btsend")->click();
    entry(child<QMenu>(alone, "PopupMenu2"), "至：彩信")->trigger();
    entry(child<QMenu>(alone, "PopupMenu2"), "至：语音")->trigger();
    // With the root selected, the add request carries 0; after the first child (category 4) is
    // selected, it carries 4.
    child<QPushButton>(alone, "btadd")->click();
    auto* tree = child<QTreeWidget>(alone, "TreeView1");
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    child<QPushButton>(alone, "btadd")->click();
    ASSERT_EQ(sms.size(), 1);
    EXPECT_EQ(sms[0][0].toString(), "hello");
    ASSERT_EQ(mms.size(), 1);
    EXPECT_EQ(mms[0][0].toString(), "hello");
    ASSERT_EQ(voice.size(), 1);
    EXPECT_EQ(voice[0][0].toString(), "hello");
    ASSERT_EQ(edit.size(), 2);
    EXPECT_EQ(edit[0][0].toInt(), 0);
    EXPECT_EQ(edit[1][0].toInt(), 4);
    // The shared dialog stays hidden: the stand-alone screen only signals its add request.
    EXPECT_FALSE(dialog().isVisible());
}

TEST_F(PhraseScreenTest, AloneTheDialogStoresForItsCategoryAndSaysSo) {
    logIn();
    TForm10 alone(services());
    QSignalSpy added(&alone, &TForm10::phraseAdded);
    // Category 7 has no row in mb, yet the phrase is stored with tid 7 as given.
    alone.openFor(7);
    auto* memo = child<QPlainTextEdit>(alone, "DBMemo1");
    auto* add = child<QPushButton>(alone, "btadd");
    memo->setPlainText("x");
    add->click();
    // The memo and the button wait for the store.
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_FALSE(add->isEnabled());
    test::waitUntilShown(&alone);
    EXPECT_EQ(added.size(), 1);
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(stored(), (QStringList{"x|7|abc"}));
    // Reopening for another category clears the memo.
    alone.openFor(0);
    EXPECT_TRUE(child<QPlainTextEdit>(alone, "DBMemo1")->toPlainText().isEmpty());
}

} // namespace
} // namespace parlumo
