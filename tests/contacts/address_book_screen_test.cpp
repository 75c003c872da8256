/*
 * Tests the address book screen (TForm4) by working its widgets, found by object name. The fixture
 * scripts the message and file dialogs through answers and records every message in
 * messages->shown. Helpers seed tel groups and telbook contacts straight into the database, show
 * the form and wait for its tree's loaded signal. Tests then act through clicks, cell edits, key
 * presses and tree drops. Reads and writes that the screen leaves to workers are awaited with
 * test::waitUntilShown before stored rows or messages are compared.
 */
#include "contacts/address_book_screen.h"

#include "contacts/import_dialog.h"
#include "core/account_state.h"
#include "database/database.h"
#include "dialogs/opt_out_dialog.h"
#include "main_window/main_window.h"
#include "memo/number_memo_edit.h"
#include "mms/mms_screen.h"
#include "records/opt_out_list.h"
#include "sheets/spreadsheet_reader.h"
#include "sms/compose_screen.h"
#include "tests/support/engines.h"
#include "tests/support/exchanges.h"
#include "tests/support/login_fixture.h"
#include "tests/support/record_lists.h"
#include "tests/support/test_database.h"
#include "trees/tree_utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace parlumo {
namespace {

// Columns of the list: tick, "号码", "姓名", "其它联系方式", "备注".
constexpr int kNumber = 1;
constexpr int kName = 2;

class AddressBookTest : public test::ProgramTest {
protected:
    // The uid carries spaces while rows are seeded under "demo", so every listing also checks that
    // the screen trims the account before matching it.
    void SetUp() override {
        services().account->change([](AccountFields& a) { a.uid = QStringLiteral(" demo "); });
    }
    TForm4& form() { return *screens().addressBook; }
    QTableView* grid() { return child<QTableView>(form(), "wwDBGrid1"); }
    QStringList listed(int column = kNumber) { return test::listedColumn(grid(), column); }
    QString text(const char* name) { return child<QLineEdit>(form(), name)->text(); }
    // A click, and what it reads or writes on the workers done.
    void click(const char* name) {
        child<QPushButton>(form(), name)->click();
        test::waitUntilShown(&form());
    }
    TTreeUtils& tree() { return *form().findChild<TTreeUtils*>(); }

    // A pid of 0 hangs the node under the root "我的目录". Any other uid keeps it off this account's
    // tree.
    void addGroup(int id, int pid, const QString& caption, const QString& uid = QStringLiteral("demo")) {
        services().database->execute(SqlText(QStringLiteral("insert into tel(ID,PID,Caption,uid) values("))
                                         .value(id)
                                         .add(QStringLiteral(","))
                                         .value(pid)
                                         .add(QStringLiteral(","))
                                         .value(caption)
                                         .add(QStringLiteral(","))
                                         .value(uid)
                                         .add(QStringLiteral(")")));
    }
    void addContact(const QString& mobno,
                    int tid = 0,
                    const QString& tname = {},
                    const QString& uid = QStringLiteral("demo")) {
        SqlText insert(QStringLiteral("insert into telbook(mobno,tname,othertel,memo,uid,tid) values("));
        insert.value(mobno).add(QStringLiteral(",")).value(tname);
        // othertel and memo are derived from the number, so the export test can predict each cell.
        insert.add(QStringLiteral(",'other of ")).add(mobno).add(QStringLiteral("','memo',"));
        insert.value(uid).add(QStringLiteral(",")).value(tid).add(QStringLiteral(")"));
        services().database->execute(insert);
    }
    // Every contact as "mobno|tid", in key order.
    // The contacts stored, once the screen's writes are done.
    QStringList stored() {
        // The wait comes first, so rows a worker has yet to write are in before the read. An empty
        // mobno shows as "|5".
        test::waitUntilShown(&form());
        QSqlQuery rows = services().database->execute(
            SqlText(QStringLiteral("select mobno,tid from telbook order by id")));
        QStringList all;
        while (rows.next())
            all << rows.value(0).toString() + QLatin1Char('|') + rows.value(1).toString();
        return all;
    }
    // Shows the screen and waits for its tree.
    void showLoaded() {
        // The spy is made before show(), so a loaded signal sent while the form is showing is not
        // missed.
        QSignalSpy loaded(&tree(), &TTreeUtils::loaded);
        form().show();
        ASSERT_TRUE(loaded.wait());
    }
    void selectGroup(const QString& caption) {
        auto* view = child<QTreeWidget>(form(), "TreeView1");
        const QList<QTreeWidgetItem*> found = view->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        // Captions must be unique among a test's groups, because a second match would fail here.
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        view->setCurrentItem(found.first());
    }
    void tick(const QString& mobno) {
        // The row is where the number sits in the listed column. Tick order, not row order, is
        // what the hand-over tests check.
        const int row = static_cast<int>(listed().indexOf(mobno));
        ASSERT_GE(row, 0) << mobno.toStdString();
        test::tickRow(grid(), row);
    }
    // The value goes straight into the model, bypassing the cell editor. Whether it is stored is
    // decided later by Enter, by leaving the row, or by a cancel.
    void edit(int row, int column, const QString& value) {
        QAbstractItemModel* model = grid()->model();
        grid()->setCurrentIndex(model->index(row, column));
        ASSERT_TRUE(model->setData(model->index(row, column), value, Qt::EditRole));
    }
    QAction* menuAction(const QString& caption) {
        for (QAction* action : child<QMenu>(form(), "PopupMenu1")->actions())
            if (action->text() == caption)
                return action;
        // A missing caption gives null, which callers trigger without a check, so a renamed action
        // fails the test by crashing.
        return nullptr;
    }
    QStringList shown() {
        // The wait lets messages raised from worker results arrive. Each message becomes
        // test::describe text, so whole lists of messages compare at once.
        test::waitUntilShown(&form());
        QStringList lines;
        for (const MessageRequest& m : messages->shown)
            lines << test::describe(m);
        return lines;
    }
    static QString warned(const QString& text) {
        // Builds the same description a warning with the 提示 caption gets, to compare against
        // shown().
        return test::describe(MessageRequest{QStringLiteral("提示"), text, MessageIcon::Warning});
    }
};

PARLUMO_ON_BOTH_ENGINES(AddressBookTest);
// Group 3 and the contact of account "other" stay off the screen. 同学 sits under 朋友, so the root
// has one child. The four node labels exist but are hidden.
TEST_F(AddressBookTest, ShowsItsControlsAndListsAllOfTheAccountsContacts) {
    addGroup(1, 0, "朋友");
    addGroup(2, 1, "同学");
    addGroup(3, 0, "theirs", "other");
    addContact("13800000001");
    addContact("13800000002", 1);
    addContact("13800000009", 0, "theirs", "other");
    addContact("13800000003", 2);
    showLoaded();
    EXPECT_EQ(listed(), (QStringList{"13800000001", "13800000002", "13800000003"}));
    EXPECT_EQ(text("allmobno"), QStringLiteral("3"));
    EXPECT_EQ(text("selmobno"), QStringLiteral("0"));
    auto* view = child<QTreeWidget>(form(), "TreeView1");
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("我的目录"));
    EXPECT_EQ(view->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(view->toolTip(), QStringLiteral("右键操作"));

    QStringList headers;
    for (int column = 0; column < grid()->model()->columnCount(); ++column)
        headers << grid()->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"选择", "号码", "姓名", "其它联系方式", "备注"}));
    auto* combo = child<QComboBox>(form(), "ComboBox1");
    EXPECT_EQ(combo->currentText(), QStringLiteral("按姓名"));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(child<QLineEdit>(form(), "keystr")->maxLength(), 20);
    QStringList menu;
    for (QAction* action : child<QMenu>(form(), "PopupMenu1")->actions())
        menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(menu, (QStringList{"添加分类", "添加子分类", "编辑分类", "导入数据", "-", "删除分类"}));
    for (const char* name : {"lblNodeCaption", "lblNodeIndex", "lblParentCaption", "lblParentIndex"})
        EXPECT_TRUE(child<QLabel>(form(), name)->isHidden()) << name;
}

TEST_F(AddressBookTest, SelectingAGroupListsItsOwnContactsAndTheRootListsAll) {
    addGroup(1, 0, "朋友");
    addGroup(2, 1, "同学");
    addContact("13800000001");
    addContact("13800000002", 1);
    addContact("13800000003", 2);
    addContact("13800000004", 1);
    addContact("13800000009", 1, "theirs", "other");
    showLoaded();
    const struct {
        const char* group;
        const char* index;
        const char* parent;
        QStringList numbers;
    } cases[] = {{"朋友", "1", "0", {"13800000002", "13800000004"}},
                 {"同学", "2", "1", {"13800000003"}},
                 {"我的目录", "0", "0", {"13800000001", "13800000002", "13800000003", "13800000004"}}};
    // A group lists only contacts whose tid is its own, so 朋友 leaves out 13800000003 of its
    // subgroup 同学. The root lists the whole account. The two labels show the node's ID and PID,
    // which are "0" and "0" for the root.
    for (const auto& c : cases) {
        selectGroup(QString::fromUtf8(c.group));
        EXPECT_EQ(listed(), c.numbers) << c.group;
        EXPECT_EQ(text("allmobno"), QString::number(c.numbers.size())) << c.group;
        EXPECT_EQ(child<QLabel>(form(), "lblNodeIndex")->text(), QString::fromUtf8(c.index)) << c.group;
        EXPECT_EQ(child<QLabel>(form(), "lblParentIndex")->text(), QString::fromUtf8(c.parent)) << c.group;
    }
}

TEST_F(AddressBookTest, SearchCoversEveryGroupByNumberOrName) {
    addGroup(1, 0, "朋友");
    addContact("13900000001", 0, "张三");
    addContact("13800000002", 1, "李四");
    addContact("13813900003", 1, "张三丰");
    addContact("13900000009", 1, "张三", "other");
    showLoaded();
    selectGroup("朋友");
    child<QComboBox>(form(), "ComboBox1")->setCurrentText("按号码");
    child<QLineEdit>(form(), "keystr")->setText(" 139 ");
    // Search ignores the selected group 朋友 and finds the root's 13900000001. " 139 " is trimmed,
    // 13813900003 matches in its middle, and the other account's 13900000009 is left out.
    click("btsch");
    EXPECT_EQ(listed(), (QStringList{"13900000001", "13813900003"}));
    EXPECT_EQ(text("allmobno"), QStringLiteral("2"));

    child<QComboBox>(form(), "ComboBox1")->setCurrentText("按姓名");
    child<QLineEdit>(form(), "keystr")->setText("张三");
    click("btsch");
    // A name search matches inside a name, so 张三丰 joins 张三.
    EXPECT_EQ(listed(kName), (QStringList{"张三", "张三丰"}));

    // Wildcards of the pattern are plain characters; an empty key lists all.
    child<QLineEdit>(form(), "keystr")->setText("%");
    click("btsch");
    EXPECT_TRUE(listed().isEmpty());
    child<QLineEdit>(form(), "keystr")->clear();
    click("btsch");
    // The empty key lists the account's three contacts, not the one of account "other".
    EXPECT_EQ(listed().size(), 3);
}

// The new row is stored when the grid leaves it, even with nothing typed into it.
TEST_F(AddressBookTest, NewContactJoinsTheAccountAndTheSelectedGroup) {
    addGroup(5, 0, "朋友");
    addContact("13800000001", 5);
    showLoaded();
    selectGroup("朋友");
    // The new row is appended empty and made current, but nothing is stored until the grid leaves
    // the row.
    click("btadd");
    EXPECT_EQ(listed(), (QStringList{"13800000001", ""}));
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    EXPECT_EQ(stored(), QStringList{"13800000001|5"});
    // Leaving the row stores it with the selected group's ID 5 and an empty number, as "|5" shows.
    click("btpv");
    EXPECT_EQ(stored(), (QStringList{"13800000001|5", "|5"}));
    {
        // Let go of before the next store, which a worker writes: an open statement would keep
        // this thread's reads on the file as they were.
        QSqlQuery uid = services().database->execute(SqlText("select uid from telbook order by id desc"));
        // The new row's uid is the trimmed "demo", not the " demo " set in SetUp.
        ASSERT_TRUE(uid.next());
        EXPECT_EQ(uid.value(0).toString(), QStringLiteral("demo"));
    }

    // A row added while the root is selected gets tid 0.
    selectGroup("我的目录");
    click("btadd");
    edit(grid()->currentIndex().row(), kNumber, "13900000002");
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(stored().last(), QStringLiteral("13900000002|0"));
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(AddressBookTest, EnterPostsACheckedNumberAndCancelsARefusedOne) {
    showLoaded();
    const struct {
        const char* mobno;
        const char* message; // empty: posted
    } cases[] = {{"138.5", ""},
                 {"13800138000", ""},
                 {"138a5", "手机号码请输入数字"},
                 {".138", "手机号码请输入数字"},
                 {"138.", "手机号码请输入数字"},
                 {"13.8.5", "手机号码请输入数字"},
                 {"", "输入有误!"}};
    QStringList expected;
    // For each case a row is added, then filled and posted with Enter. An accepted number is
    // stored and counted. A refused one shows exactly one message and removes the row again. For
    // example, after "138a5" the list and allmobno still hold the two accepted rows, "138.5|0" and
    // "13800138000|0".
    for (const auto& c : cases) {
        messages->shown.clear();
        click("btadd");
        const int row = grid()->currentIndex().row();
        edit(row, kNumber, QString::fromUtf8(c.mobno));
        edit(row, kName, "某人");
        QTest::keyClick(grid(), Qt::Key_Return);
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            expected << QString::fromUtf8(c.mobno) + "|0";
            EXPECT_TRUE(messages->shown.isEmpty()) << c.mobno;
        } else {
            EXPECT_EQ(shown(), QStringList{test::plain(message)}) << c.mobno;
        }
        EXPECT_EQ(stored(), expected) << c.mobno;
        EXPECT_EQ(listed().size(), expected.size()) << c.mobno << ": a refused new row leaves";
        EXPECT_EQ(text("allmobno"), QString::number(expected.size())) << c.mobno << ": the count follows";
    }
}

// Typed as a user types: into the cell editors, Tab from the number to the name, then Enter.
// The editor hands its text over only after the Enter key has reached the grid.
TEST_F(AddressBookTest, EnterPostsTheCellsTypedInTheirEditors) {
    showLoaded();
    click("btadd");
    // The number cell's editor is opened, so the typing below goes through real editors rather
    // than setData.
    grid()->edit(grid()->currentIndex().siblingAtColumn(kNumber));
    auto typeInCurrentCell = [this](const QString& text, Qt::Key end) {
        QWidget* editor = grid()->indexWidget(grid()->currentIndex());
        ASSERT_NE(editor, nullptr);
        // One key event carries the whole text, Chinese included, into the focused editor.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &typed);
        QTest::keyClick(editor, end);
        // Events are processed so the commit and the move to the next column have happened before
        // the next check.
        QCoreApplication::processEvents();
    };
    typeInCurrentCell("13800138001", Qt::Key_Tab);
    ASSERT_EQ(grid()->currentIndex().column(), kName);
    typeInCurrentCell("张伟", Qt::Key_Return);
    test::waitUntilShown(&form());
    QSqlQuery row = services().database->execute(SqlText("select mobno, tname from telbook"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("13800138001"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("张伟"));
    // Exactly one row was written, so the Tab did not post a half-filled row.
    EXPECT_FALSE(row.next());
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(AddressBookTest, EditsOfAListedContactArePostedOnLeavingAndRestoredOnCancel) {
    addContact("13800000001", 0, "张三");
    addContact("13800000002", 0, "李四");
    showLoaded();
    edit(0, kName, "王五");
    edit(0, kNumber, "abc");
    // Enter runs the number check. "abc" fails it, so both edited cells go back to their stored
    // values, including the name that was valid.
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(listed(kName), (QStringList{"张三", "李四"}));
    EXPECT_EQ(listed(), (QStringList{"13800000001", "13800000002"}));

    // Leaving the row posts without the number check.
    messages->shown.clear();
    edit(0, kNumber, "abc");
    // Moving to the next row with btnt stores "abc" without the check, and shows no message.
    click("btnt");
    EXPECT_EQ(stored(), (QStringList{"abc|0", "13800000002|0"}));
    EXPECT_TRUE(messages->shown.isEmpty());

    // Down on the last row makes no new row.
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(grid()->currentIndex().row(), 1);
}

TEST_F(AddressBookTest, ARefusedStoreShowsTheEntryMessageAndDropsTheNewRow) {
    addContact("13800000001");
    showLoaded();
    // Inserts into telbook now fail with "refused". The screen shows the same message as for an
    // empty number, removes the row and puts the count back to 1.
    test::refuseWrites(*services().database, "insert", "telbook", {}, "refused");
    click("btadd");
    edit(1, kNumber, "13900000001");
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList{test::plain("输入有误!")});
    EXPECT_EQ(listed(), QStringList{"13800000001"});
    EXPECT_EQ(text("allmobno"), QStringLiteral("1"));
    EXPECT_EQ(stored(), QStringList{"13800000001|0"});
}

TEST_F(AddressBookTest, TickedNumbersGoToTheComposeAndMmsScreensInTickOrder) {
    addContact("13800000001");
    addContact("13800000002");
    addContact("13800000003");
    addContact("13800000004");
    showLoaded();
    click("btsend");
    click("LbSpeedButton1");
    // With nothing ticked, each hand-over button warns once and switches no screen.
    EXPECT_EQ(shown(), (QStringList{warned("请选择记录！"), warned("请选择记录！")}));

    tick("13800000003");
    tick("13800000001");
    tick("13800000004");
    EXPECT_EQ(text("selmobno"), QStringLiteral("3"));
    child<NumberMemoEdit>(*screens().compose, "mob")->setPlainText("13900000000");
    click("btsend");
    // The ticked numbers are added after the text already in the compose memo, each with a
    // trailing newline, in tick order 3, 1, 4 rather than list order. The compose screen becomes
    // Panel1's last child.
    EXPECT_EQ(child<NumberMemoEdit>(*screens().compose, "mob")->toPlainText(),
              QStringLiteral("13900000000\n13800000003\n13800000001\n13800000004\n"));
    EXPECT_EQ(child<QWidget>(*screens().mainWindow, "Panel1")->children().last(), screens().compose);
    EXPECT_EQ(text("selmobno"), QStringLiteral("3")) << "the ticks stay";

    test::tickRow(grid(), 0, false);
    EXPECT_EQ(text("selmobno"), QStringLiteral("2"));
    click("LbSpeedButton1");
    EXPECT_EQ(child<NumberMemoEdit>(*screens().mms, "mob")->toPlainText(),
              QStringLiteral("13800000003\n13800000004\n"));
    EXPECT_EQ(child<QWidget>(*screens().mainWindow, "Panel1")->children().last(), screens().mms);
    // Only the two warnings were ever shown, so neither hand-over raised a message.
    EXPECT_EQ(messages->shown.size(), 2);
}

// Ctrl+click and Shift+click select rows as the ticks do: they count in "选中" and every hand-over
// and delete takes them, in the order they were selected.
TEST_F(AddressBookTest, CtrlAndShiftClicksSelectRowsAsTheTicksDo) {
    for (int i = 1; i <= 6; ++i)
        addContact(QStringLiteral("1380000000%1").arg(i));
    showLoaded();
    // The click lands on the centre of the row's number cell, on the viewport that takes mouse
    // input.
    const auto clickRow = [this](int row, Qt::KeyboardModifiers modifiers) {
        const QModelIndex cell = grid()->model()->index(row, kNumber);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, grid()->visualRect(cell).center());
    };
    clickRow(3, Qt::ControlModifier);
    clickRow(1, Qt::ControlModifier);
    // Ctrl+click on 3, then on 1, gives 2. A second Ctrl+click on 3 unselects it, leaving 1.
    EXPECT_EQ(text("selmobno"), "2");
    clickRow(3, Qt::ControlModifier);
    EXPECT_EQ(text("selmobno"), "1");
    clickRow(3, Qt::NoModifier); // a plain click moves the current row and ticks nothing
    EXPECT_EQ(text("selmobno"), "1");
    clickRow(5, Qt::ShiftModifier);
    clickRow(4, Qt::ShiftModifier); // from the same anchor: rows 3 and 4 stay selected
    // Shift+click on 5 from anchor 3 adds rows 3 to 5, giving rows 1, 3, 4 and 5. Shift+click on 4
    // then keeps row 5 too, so the count stays 4 and the hand-over takes numbers 2, 4, 5 and 6.
    EXPECT_EQ(text("selmobno"), "4");
    click("btsend");
    EXPECT_EQ(child<NumberMemoEdit>(*screens().compose, "mob")->toPlainText(),
              "13800000002\n13800000004\n13800000005\n13800000006\n");
    clickRow(0, Qt::NoModifier); // a new anchor
    clickRow(2, Qt::ShiftModifier);
    clickRow(5, Qt::ControlModifier);
    // Shift from the new anchor 0 to 2 gives six rows. Ctrl+click on 5 unselects it, leaving 5,
    // and the delete takes them all but 13800000006.
    EXPECT_EQ(text("selmobno"), "5");
    click("btde");
    EXPECT_EQ(listed(), QStringList{"13800000006"});
}

TEST_F(AddressBookTest, DeleteRemovesTheTickedContactsWithoutAsking) {
    addContact("13800000001");
    addContact("13800000002");
    addContact("13800000003");
    addContact("13800000001", 0, {}, "other");
    showLoaded();
    click("btde");
    // With nothing ticked, delete only warns and removes no row.
    EXPECT_EQ(shown(), QStringList{warned("记录为空.请选择记录！")});
    EXPECT_EQ(stored().size(), 4);

    messages->shown.clear();
    tick("13800000003");
    tick("13800000001");
    click("btde");
    EXPECT_TRUE(messages->shown.isEmpty());
    // Delete asks nothing and takes only this account's rows, so the other account's 13800000001
    // stays. The ticks and selmobno reset to 0.
    EXPECT_EQ(stored(), (QStringList{"13800000002|0", "13800000001|0"}));
    EXPECT_EQ(listed(), QStringList{"13800000002"});
    EXPECT_EQ(text("selmobno"), QStringLiteral("0"));

    child<QCheckBox>(form(), "CheckBox1")->click();
    // CheckBox1 ticks every listed row and a second click unticks them, so the count goes 1 then 0
    // with one row listed.
    EXPECT_EQ(text("selmobno"), QStringLiteral("1"));
    child<QCheckBox>(form(), "CheckBox1")->click();
    EXPECT_EQ(text("selmobno"), QStringLiteral("0"));
}

TEST_F(AddressBookTest, DroppingTickedContactsOnAGroupFilesThemThere) {
    addGroup(1, 0, "朋友");
    addGroup(2, 0, "同事");
    addContact("13800000001", 1);
    addContact("13800000002", 1);
    addContact("13800000003", 1);
    showLoaded();
    selectGroup("朋友");
    tick("13800000003");
    tick("13800000001");

    messages->answers = {MessageButton::No};
    // Each drop asks first. The No answer leaves every tid unchanged.
    tree().dropOn(tree().findNode(2), grid());
    EXPECT_EQ(stored(), (QStringList{"13800000001|1", "13800000002|1", "13800000003|1"}));

    messages->answers = {MessageButton::Yes};
    tree().dropOn(tree().findNode(2), grid());
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("您确认要移动到目录吗？"));
    EXPECT_EQ(messages->shown.last().caption, QStringLiteral("提示"));
    // After Yes only the ticked contacts move to group 2. They leave 朋友's list, and the ticks are
    // cleared.
    EXPECT_EQ(stored(), (QStringList{"13800000001|2", "13800000002|1", "13800000003|2"}));
    EXPECT_EQ(listed(), QStringList{"13800000002"});
    EXPECT_EQ(text("selmobno"), QStringLiteral("0"));
}

TEST_F(AddressBookTest, DeletingAGroupDeletesItsOwnContactsAndKeepsThoseOfItsSubgroups) {
    addGroup(1, 0, "朋友");
    addGroup(2, 1, "同学");
    addContact("13800000001");
    addContact("13800000002", 1);
    addContact("13800000003", 2);
    addContact("13800000009", 1, {}, "other");
    showLoaded();
    selectGroup("朋友");
    messages->answers = {MessageButton::Yes};
    // The question names the group in quotes. Only after Yes are the account's tid-1 contacts
    // deleted.
    menuAction("删除分类")->trigger();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text,
              QStringLiteral("请注意！！将删除分类下全部内容。将不可恢复。您确认要删除\"朋友\"吗?"));
    // The subgroup's contact 13800000003 keeps tid 2 and the other account's tid-1 row stays. The
    // root then lists both remaining contacts of the account, and the tree loses 朋友 together with
    // its subgroup node.
    EXPECT_EQ(stored(), (QStringList{"13800000001|0", "13800000003|2", "13800000009|1"}));
    EXPECT_EQ(listed(), (QStringList{"13800000001", "13800000003"}));
    EXPECT_EQ(child<QTreeWidget>(form(), "TreeView1")->topLevelItem(0)->childCount(), 0);
}

TEST_F(AddressBookTest, DeletingTheRootDeletesTheContactsInNoGroupAndKeepsTheTree) {
    addGroup(1, 0, "朋友");
    addContact("13800000001");
    addContact("13800000002", 1);
    addContact("13800000009", 0, {}, "other");
    showLoaded();
    selectGroup("我的目录");
    messages->answers = {MessageButton::Yes};
    menuAction("删除分类")->trigger();
    // Deleting the root removes only this account's contacts with tid 0, keeps the group 朋友 in the
    // tree and shows nothing beyond the question.
    EXPECT_EQ(messages->shown.size(), 1) << "the question only";
    EXPECT_EQ(stored(), (QStringList{"13800000002|1", "13800000009|0"}));
    EXPECT_EQ(listed(), QStringList{"13800000002"});
    EXPECT_EQ(child<QTreeWidget>(form(), "TreeView1")->topLevelItem(0)->childCount(), 1);
}

TEST_F(AddressBookTest, ExportWritesWhatTheListShows) {
    addGroup(1, 0, "朋友");
    addContact("13800000001", 1, "张三");
    addContact("13800000002", 0, "李四");
    addContact("13800000003", 1, "王五");
    showLoaded();
    selectGroup("朋友");
    fileDialogs->answers = {file(QStringLiteral("book.xlsx"))};
    // The scripted file dialog supplies the path. The spreadsheet is written through an exchange,
    // which waitForExchanges waits for.
    click("btexou");
    test::waitForExchanges();
    const SpreadsheetReader sheet = SpreadsheetReader::open(file(QStringLiteral("book.xlsx")));
    // One header row plus only 朋友's two listed contacts. The root contact 李四 is not listed, so it
    // is not written. Cells are numbered from 1.
    ASSERT_EQ(sheet.usedRows(), 3);
    const QList<QStringList> expected{{"手机号码", "姓名", "其它联系方式", "备注"},
                                      {"13800000001", "张三", "other of 13800000001", "memo"},
                                      {"13800000003", "王五", "other of 13800000003", "memo"}};
    for (int row = 1; row <= 3; ++row) {
        QStringList cells;
        for (int column = 1; column <= 4; ++column)
            cells << sheet.cell(row, column);
        EXPECT_EQ(cells, expected[row - 1]);
    }
}

TEST_F(AddressBookTest, ImportedContactsJoinTheSelectedGroupAndShowInTheList) {
    addGroup(1, 0, "朋友");
    addContact("13800000001", 1);
    showLoaded();
    selectGroup("朋友");
    writeBytes("more.csv", "手机号码,姓名\r\n13600136000,李四\r\n13700137000,王五\r\n");
    TForm9& dialog = *screens().spreadsheetImport;
    QAction* import = menuAction("导入数据");
    // The timer is set before trigger() so that it runs while the import dialog is up. It fills
    // the path, starts the import, spins until importing() ends, then closes the dialog if it is
    // still open.
    QTimer::singleShot(0, &dialog, [&] {
        child<QLineEdit>(dialog, "Edit1")->setText(file("more.csv"));
        child<QPushButton>(dialog, "LbSpeedButton1")->click();
        while (dialog.importing())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (dialog.isVisible())
            dialog.reject();
    });
    import->trigger();
    // Imported rows take the selected group's ID 1, and the list and count are refreshed.
    EXPECT_EQ(listed(), (QStringList{"13800000001", "13600136000", "13700137000"}));
    EXPECT_EQ(text("allmobno"), QStringLiteral("3"));
    EXPECT_EQ(stored().last(), QStringLiteral("13700137000|1"));
}

// The ticked contacts' numbers go on the account's opt-out list and come off it again.
TEST_F(AddressBookTest, TheOptOutButtonsTakeTheTickedContacts) {
    addContact("13800000001");
    addContact("13800000002");
    showLoaded();
    tick("13800000002");
    click("btoptout");
    // Only the ticked number goes on the list, and the message reports a count of 1.
    EXPECT_EQ(OptOutList(*services().database, "demo").orderedNumbers(), QStringList{"13800000002"});
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("已将 1 个号码加入退订名单。"));
    click("btoptin");
    EXPECT_TRUE(OptOutList(*services().database, "demo").orderedNumbers().isEmpty());
    // Opting back in empties the list without touching the contacts.
    EXPECT_EQ(listed(), (QStringList{"13800000001", "13800000002"}));

    click("btoptlist");
    // The opt-out list opens as a dialog that is a child of the form.
    auto* dialog = form().findChild<OptOutDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

} // namespace
} // namespace parlumo
