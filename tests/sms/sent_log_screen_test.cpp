/*
 * Drives the sent-log screen through its widgets, which it finds by object name, against a
 * database seeded by direct inserts. The fixture logs in as a padded "demo" account, so every list
 * must match rows stored under the trimmed uid and skip rows of "other". The tests cover the first
 * list and its status nodes, the date and word search, and deleting ticked batches. They also
 * cover handing ticked numbers to the compose, MMS and retry paths, exporting, and copying the
 * current batch's numbers. Button clicks wait until the form is shown again, so assertions read
 * the settled screen.
 */
#include "sms/sent_log_screen.h"

#include "core/account_state.h"
#include "database/database.h"
#include "database/database_changes.h"
#include "main_window/main_window.h"
#include "memo/number_memo_edit.h"
#include "mms/mms_screen.h"
#include "sheets/spreadsheet_reader.h"
#include "sms/compose_screen.h"
#include "tests/support/engines.h"
#include "tests/support/exchanges.h"
#include "tests/support/login_fixture.h"
#include "tests/support/record_lists.h"
#include "tests/support/test_database.h"
#include "toolkit/picture_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace parlumo {
namespace {

// These captions name the grid columns read by listed(); they must match the screen's header
// captions exactly.
const QString kTag = QStringLiteral("状态");
const QString kTime = QStringLiteral("发送时间");
const QString kContent = QStringLiteral("短信内容");

class SentLogTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The spaces around the uid check that the screen trims it before querying, since rows are
        // stored under plain 'demo'.
        services().account->change([](AccountFields& a) { a.uid = QStringLiteral(" demo "); });
    }
    TForm8& form() { return *screens().sentLog; }
    QTableView* grid() { return child<QTableView>(form(), "wwDBGrid1"); }
    // Returns the column's cells top to bottom in the grid's current order, which for the sent log
    // is newest first unless a search reorders it.
    QStringList listed(const QString& caption) { return test::listedColumn(grid(), caption); }
    QString text(const char* name) { return child<QLineEdit>(form(), name)->text(); }
    // A click, and what it reads or writes on the workers done.
    void click(const char* name) {
        child<QPushButton>(form(), name)->click();
        test::waitUntilShown(&form());
    }

    // Inserts one batch row directly, bypassing the screen; each row's count is fixed at 1, and
    // the defaults make a successful batch of the fixture's account.
    void addBatch(const QString& msg,
                  const QString& tag = QStringLiteral("成功"),
                  const QString& mobno = QStringLiteral("13800000001"),
                  const QString& intime = {},
                  const QString& uid = QStringLiteral("demo")) {
        SqlText insert(QStringLiteral("insert into send(uid,mobno,num,msg,tag"));
        // When intime is empty the column is left out of the insert, so the table supplies the
        // time; the first-show test relies on it being non-empty.
        insert.add(intime.isEmpty() ? QStringLiteral(") values(") : QStringLiteral(",intime) values("));
        insert.value(uid).add(QStringLiteral(",")).value(mobno).add(QStringLiteral(",1,"));
        insert.value(msg).add(QStringLiteral(",")).value(tag);
        if (!intime.isEmpty())
            insert.add(QStringLiteral(",")).value(intime);
        services().database->execute(insert.add(QStringLiteral(")")));
    }
    // Reads every stored message in sid order, that is insertion order, to check what a delete
    // really removed from the table.
    QStringList storedContents() {
        QSqlQuery rows =
            services().database->execute(SqlText(QStringLiteral("select msg from send order by sid")));
        QStringList contents;
        while (rows.next())
            contents << rows.value(0).toString();
        return contents;
    }
    void selectNode(const QString& caption) {
        auto* tree = child<QTreeWidget>(form(), "tv1");
        const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        // Exactly one tree item must carry the caption, searched at every depth; otherwise the
        // test stops here.
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        tree->setCurrentItem(found.first());
    }
    // Sets both date edits and the key before clicking the search button, so the query reads all
    // three together.
    void search(const QDate& first, const QDate& last, const QString& key) {
        child<QDateEdit>(form(), "sdate")->setDate(first);
        child<QDateEdit>(form(), "edate")->setDate(last);
        child<QLineEdit>(form(), "mobkey")->setText(key);
        click("btsch");
    }
    QStringList shown() const {
        QStringList lines;
        for (const MessageRequest& m : messages->shown)
            lines << test::describe(m);
        return lines;
    }
    // Builds the description of a warning box under the screen's caption, for comparing against
    // shown().
    static QString warned(const QString& text) {
        return test::describe(MessageRequest{QStringLiteral("提示"), text, MessageIcon::Warning});
    }
};

PARLUMO_ON_BOTH_ENGINES(SentLogTest);
// Batches are inserted in order one, two, theirs, three, so the newest-first list of the account
// reads three, two, one.
TEST_F(SentLogTest, FirstShowListsTheAccountsNewestBatchesAndKeepsThatList) {
    addBatch("one");
    addBatch("two", "失败");
    addBatch("theirs", "成功", "13800000009", {}, "other");
    addBatch("three");
    form().show();
    // Who sent a batch is a column of a team database only.
    QStringList captions{"选择", "状态", "数量", "发送时间", "短信内容"};
    // On a server location the grid gains a fifth data column inserted before the content column.
    if (services().database->location().onServer())
        captions.insert(4, QStringLiteral("操作员"));
    EXPECT_EQ(test::columnCaptions(grid()), captions);
    EXPECT_EQ(listed(kContent), (QStringList{"three", "two", "one"}));
    EXPECT_EQ(listed(kTag), (QStringList{"成功", "失败", "成功"}));
    // allmobno counts the listed batches and selmobno the ticked ones; nothing is ticked on first
    // show.
    EXPECT_EQ(text("allmobno"), QStringLiteral("3"));
    EXPECT_EQ(text("selmobno"), QStringLiteral("0"));
    EXPECT_TRUE(child<QTreeWidget>(form(), "tv1")->topLevelItem(0)->isExpanded());
    // The search range defaults to the last seven days, ending today.
    EXPECT_EQ(child<QDateEdit>(form(), "sdate")->date(), QDate::currentDate().addDays(-7));
    EXPECT_EQ(child<QDateEdit>(form(), "edate")->date(), QDate::currentDate());
    EXPECT_FALSE(listed(kTime).first().isEmpty());

    // Focusing the tree makes its first node current without selecting it: no query runs.
    services().database->execute(SqlText(QStringLiteral("delete from send where msg='one'")));
    auto* tree = child<QTreeWidget>(form(), "tv1");
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(tree, &focus);
    // The row for "one" was deleted before focusing, so an unchanged list proves focusing the tree
    // ran no query.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(listed(kContent), (QStringList{"three", "two", "one"}));

    // Shown again, the screen keeps its list and sets the dates anew.
    addBatch("four");
    // Dates are moved away from their defaults so the next show can be seen resetting them, while
    // "four" is not picked up into the list.
    child<QDateEdit>(form(), "sdate")->setDate(QDate(2008, 1, 1));
    form().hide();
    form().show();
    EXPECT_EQ(listed(kContent), (QStringList{"three", "two", "one"}));
    EXPECT_EQ(child<QDateEdit>(form(), "sdate")->date(), QDate::currentDate().addDays(-7));
}

// The tags include variants such as 失败了 and 草稿箱, and each is still sorted into the node of its
// base word, along with another account's failed row that must stay out.
TEST_F(SentLogTest, StatusNodesListTheirClassNewestFirst) {
    addBatch("ok1");
    addBatch("fail1", "失败");
    addBatch("draft", "草稿箱");
    addBatch("fail2", "失败了");
    addBatch("theirs", "失败", "13800000009", {}, "other");
    addBatch("ok2");
    form().show();
    const struct {
        const char* node;
        QStringList contents;
    } cases[] = {{"发送失败", {"fail2", "fail1"}},
                 {"发送成功", {"ok2", "ok1"}},
                 {"待发送", {"draft"}},
                 {"短信发送记录[全部]", {"ok2", "fail2", "draft", "fail1", "ok1"}}};
    // Each case selects a node and checks both the listed contents, newest first, and that
    // allmobno follows the new count.
    for (const auto& c : cases) {
        selectNode(QString::fromUtf8(c.node));
        EXPECT_EQ(listed(kContent), c.contents) << c.node;
        EXPECT_EQ(text("allmobno"), QString::number(c.contents.size())) << c.node;
    }
}

// All rows are failed batches of the account except one row of another account at the same time,
// which no search may list.
TEST_F(SentLogTest, SearchListsTheRangeStrictlyInsideItsDaysOldestFirstWhateverTheStatus) {
    const struct {
        const char* intime;
        const char* msg;
    } rows[] = {{"2008-11-26 23:59:59", "26 last second"},
                {"2008-11-27 23:59:59", "27 last second"},
                {"2008-11-27 00:00:00", "27 midnight"},
                {"2008-11-27 00:00:01", "27 first second"},
                {"2008-11-27 08:30:00", "27 morning"},
                {"2008-11-27 23:59:58", "27 second before last"},
                {"2008-11-28 00:00:00", "28 midnight"},
                {"2008-11-28 00:00:01", "28 first second"}};
    for (const auto& row : rows)
        addBatch(row.msg, "失败", "13800000001", row.intime);
    addBatch("27 morning theirs", "成功", "13800000009", "2008-11-27 08:30:00", "other");
    form().show();
    // Selecting the success node empties the list first, so whatever a search then lists came from
    // the search and not from the node.
    selectNode(QStringLiteral("发送成功"));
    ASSERT_TRUE(listed(kContent).isEmpty());

    const struct {
        QDate first, last;
        QStringList contents;
    } cases[] = {
        {{2008, 11, 27}, {2008, 11, 27}, {"27 first second", "27 morning", "27 second before last"}},
        {{2008, 11, 26},
         {2008, 11, 27},
         {"26 last second", "27 midnight", "27 first second", "27 morning", "27 second before last"}},
        {{2008, 11, 27},
         {2008, 11, 28},
         {"27 last second",
          "27 first second",
          "27 morning",
          "27 second before last",
          "28 midnight",
          "28 first second"}},
        {{2008, 11, 28}, {2008, 11, 27}, {}},
    };
    for (const auto& c : cases) {
        search(c.first, c.last, QString());
        EXPECT_EQ(listed(kContent), c.contents) << c.first.toString().toStdString();
        EXPECT_EQ(text("allmobno"), QString::number(c.contents.size()));
    }
    // Within the range, the content must hold the word.
    search({2008, 11, 27}, {2008, 11, 27}, QStringLiteral("  morning "));
    EXPECT_EQ(listed(kContent), QStringList{"27 morning"});
}

TEST_F(SentLogTest, SearchMatchesTheWordLiterally) {
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // Rows come in pairs where a LIKE wildcard, a quote or a backslash would also match its
    // partner if it were treated as special.
    for (const char* msg : {"100%好", "100好", "a_b", "axb", "it's", "its", "c:\\x", "c:x"})
        addBatch(QString::fromUtf8(msg), "成功", "13800000001", day + QStringLiteral(" 12:00:00"));
    form().show();
    const struct {
        const char* key;
        QStringList contents;
    } cases[] = {{"%", {"100%好"}},
                 {"0%好", {"100%好"}},
                 {"_", {"a_b"}},
                 {"'", {"it's"}},
                 {"\\", {"c:\\x"}},
                 {"好", {"100%好", "100好"}},
                 {"", {"100%好", "100好", "a_b", "axb", "it's", "its", "c:\\x", "c:x"}}};
    for (const auto& c : cases) {
        search(QDate::currentDate(), QDate::currentDate(), QString::fromUtf8(c.key));
        EXPECT_EQ(listed(kContent), c.contents) << c.key;
    }
}

TEST_F(SentLogTest, DeleteRemovesTheTickedBatchesWithoutAsking) {
    for (const char* msg : {"one", "two", "three", "four"})
        addBatch(msg);
    form().show();
    // With nothing ticked, delete only warns; all four rows stay stored.
    click("btde");
    EXPECT_EQ(shown(), QStringList{warned("记录为空.请选择记录！")});
    EXPECT_EQ(storedContents().size(), 4);

    messages->shown.clear();
    // The list is four, three, two, one, so ticking rows 0 and 2 selects four and two.
    test::tickRow(grid(), 0);
    test::tickRow(grid(), 2);
    EXPECT_EQ(text("selmobno"), QStringLiteral("2"));
    click("btde");
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(storedContents(), (QStringList{"one", "three"}));
    EXPECT_EQ(listed(kContent), (QStringList{"three", "one"}));
    // After the delete the list is reloaded, the ticks are cleared and allmobno drops to the two
    // rows left.
    EXPECT_EQ(text("selmobno"), QStringLiteral("0"));
    EXPECT_EQ(text("allmobno"), QStringLiteral("2"));
}

// The 300 rows go beyond a list short enough to see at once, so select-all must tick every row of
// the list and not only the visible ones.
TEST_F(SentLogTest, SelectAllTicksAsManyRowsAsTheListHas) {
    for (int i = 0; i < 300; ++i)
        addBatch(QStringLiteral("m%1").arg(i));
    form().show();
    child<QCheckBox>(form(), "CheckBox1")->click();
    EXPECT_EQ(text("selmobno"), text("allmobno"));
    EXPECT_EQ(text("selmobno"), QStringLiteral("300"));
    child<QCheckBox>(form(), "CheckBox1")->click();
    EXPECT_EQ(text("selmobno"), QStringLiteral("0"));
}

// Ticked batches give their numbers regardless of status; each button warns once when nothing is
// ticked.
TEST_F(SentLogTest, NumbersOfTheTickedBatchesGoToTheComposeAndMmsScreens) {
    addBatch("a", "成功", "13800000001,13800000002");
    addBatch("b", "成功", "13800000003");
    addBatch("c", "失败", "13800000004,13800000005");
    form().show();
    for (const char* button : {"btsend", "LbSpeedButton1"})
        click(button);
    EXPECT_EQ(shown(), (QStringList{warned("请选择记录！"), warned("请选择记录！")}));

    // The compose number box is pre-filled, so the test can check that ticked numbers are appended
    // after what it already holds.
    child<NumberMemoEdit>(*screens().compose, "mob")->setPlainText("13900000000");
    // The list is c, b, a, so these ticks pick a, then c, then b.
    test::tickRow(grid(), 2);
    test::tickRow(grid(), 0);
    test::tickRow(grid(), 1);
    click("btsend");
    // The numbers arrive in tick order (a, c, b), each batch split on commas, every number ending
    // in a newline, after the existing line.
    EXPECT_EQ(
        child<NumberMemoEdit>(*screens().compose, "mob")->toPlainText(),
        QStringLiteral("13900000000\n13800000001\n13800000002\n13800000004\n13800000005\n13800000003\n"));
    TForm2& main = *screens().mainWindow;
    // The compose screen becomes the last child of Panel1, and Image1 moves to Image30's x.
    EXPECT_EQ(child<QWidget>(main, "Panel1")->children().last(), screens().compose);
    EXPECT_EQ(child<PictureButton>(main, "Image1")->x(), child<PictureButton>(main, "Image30")->x());

    // The MMS screen was left on its records page; the numbers land on its compose page.
    auto* mmsTree = child<QTreeWidget>(*screens().mms, "tv1");
    mmsTree->setCurrentItem(mmsTree->findItems("发送记录", Qt::MatchExactly | Qt::MatchRecursive).first());
    ASSERT_EQ(child<QTabWidget>(*screens().mms, "ppc")->currentWidget(),
              child<QWidget>(*screens().mms, "tt2"));
    // Unticking c leaves a then b ticked, giving three numbers for the MMS screen.
    test::tickRow(grid(), 0, false);
    click("LbSpeedButton1");
    EXPECT_EQ(child<NumberMemoEdit>(*screens().mms, "mob")->toPlainText(),
              QStringLiteral("13800000001\n13800000002\n13800000003\n"));
    EXPECT_EQ(child<QTabWidget>(*screens().mms, "ppc")->currentWidget(),
              child<QWidget>(*screens().mms, "tt1"));
    EXPECT_EQ(mmsTree->currentItem()->text(0), "新建彩信");
    // hm shows how many numbers the MMS number box now holds.
    EXPECT_EQ(child<QLineEdit>(*screens().mms, "hm")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QWidget>(main, "Panel1")->children().last(), screens().mms);
    EXPECT_EQ(child<PictureButton>(main, "Image1")->x(), child<PictureButton>(main, "Image5")->x());
    // Still only the two earlier warnings: the successful hand-offs show no message.
    EXPECT_EQ(messages->shown.size(), 2);
}

TEST_F(SentLogTest, RetryOfTheTickedBatchesTakesOnlyTheFailedOnes) {
    addBatch("a", "成功", "13800000001,13800000002");
    addBatch("b", "失败", "13800000003,13800000004");
    addBatch("c", "失败（网络）", "13800000005");
    addBatch("d", "草稿", "13800000006");
    form().show();
    // With nothing ticked, retry warns and fills nothing.
    click("resendFailed");
    EXPECT_EQ(shown(), QStringList{warned("请选择记录！")});

    // Listed newest first: d, c, b, a.
    test::tickRow(grid(), 0);
    test::tickRow(grid(), 3);
    click("resendFailed");
    EXPECT_EQ(shown(), (QStringList{warned("请选择记录！"), warned("选中的记录里没有发送失败的号码！")}));
    EXPECT_TRUE(child<NumberMemoEdit>(*screens().compose, "mob")->toPlainText().isEmpty());

    // Adding b and c, whose tags start with the failed word, one with extra text after it, brings
    // in only their numbers: 03, 04 then 05.
    test::tickRow(grid(), 2);
    test::tickRow(grid(), 1);
    click("resendFailed");
    EXPECT_EQ(child<NumberMemoEdit>(*screens().compose, "mob")->toPlainText(),
              QStringLiteral("13800000003\n13800000004\n13800000005\n"));
    EXPECT_EQ(child<QWidget>(*screens().mainWindow, "Panel1")->children().last(), screens().compose);
    EXPECT_EQ(messages->shown.size(), 2);
}

TEST_F(SentLogTest, ExportWritesTheListedBatches) {
    addBatch("first, \"quoted\"", "成功", "13800000001,13800000002", "2026-01-02 03:04:05");
    addBatch("second", "失败", "13800000003", "2026-01-03 03:04:05");
    // The other account's row must not reach the file, so the sheet holds a header and two rows.
    addBatch("theirs", "成功", "13800000009", {}, "other");
    form().show();
    // The next save dialog answers with this path, and the export runs on a worker that
    // waitForExchanges lets finish.
    fileDialogs->answers = {file(QStringLiteral("log.xlsx"))};
    click("btexou");
    test::waitForExchanges();
    EXPECT_EQ(shown(),
              QStringList{test::describe(MessageRequest{"导出", "数据导出成功!", MessageIcon::Warning})});
    const SpreadsheetReader sheet = SpreadsheetReader::open(file(QStringLiteral("log.xlsx")));
    ASSERT_EQ(sheet.usedRows(), 3);
    // Columns are number, status, time and content; the row order follows the list, newest first,
    // and commas and quotes stay inside their cells.
    const QList<QStringList> expected{
        {"手机号码", "状态", "发送时间", "短信内容"},
        {"13800000003", "失败", "2026-01-03 03:04:05", "second"},
        {"13800000001,13800000002", "成功", "2026-01-02 03:04:05", "first, \"quoted\""}};
    for (int row = 1; row <= 3; ++row) {
        QStringList cells;
        for (int column = 1; column <= 4; ++column)
            cells << sheet.cell(row, column);
        EXPECT_EQ(cells, expected[row - 1]);
    }
}

TEST_F(SentLogTest, TheCurrentBatchsNumbersGoToATextFileAndTheClipboard) {
    addBatch("older", "成功", "13800000003");
    addBatch("newer", "成功", "13800000001,13800000002");
    form().show();
    // The memo shows the raw number field of the current row, which is the newest batch on first
    // show.
    EXPECT_EQ(child<QPlainTextEdit>(form(), "DBMemo1")->toPlainText(),
              QStringLiteral("13800000001,13800000002"));

    // No dialog answer is queued, so this save is cancelled: one dialog request, no file and no
    // message.
    click("LbSpeedButton2");
    ASSERT_EQ(fileDialogs->requests.size(), 1);
    EXPECT_EQ(fileDialogs->requests[0].filter, QStringLiteral("*.txt|.txt|*.text|.text"));
    EXPECT_TRUE(messages->shown.isEmpty());

    const QString chosen = file(QStringLiteral("numbers.txt"));
    fileDialogs->answers = {chosen};
    click("LbSpeedButton2");
    // The save appends ".text" to the chosen name and writes one number per line, each ending in
    // CRLF.
    EXPECT_EQ(readBytes(QStringLiteral("numbers.txt.text")), QByteArray("13800000001\r\n13800000002\r\n"));
    EXPECT_EQ(shown(),
              QStringList{test::plain(QStringLiteral("成功导出至：") + chosen + QStringLiteral(".text"))});

    messages->shown.clear();
    click("LbSpeedButton5");
    // The clipboard gets the numbers joined by newlines with no trailing one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("13800000001\n13800000002"));
    EXPECT_EQ(shown(), QStringList{test::plain(QStringLiteral("已复制。按Ctrl+V粘贴号码。"))});

    // Ticks do not count: the current row does.
    test::tickRow(grid(), 0);
    // btnt moves the current row to the older batch, and only the current row, not the tick,
    // decides what is copied; btpv moves back.
    click("btnt");
    EXPECT_EQ(child<QPlainTextEdit>(form(), "DBMemo1")->toPlainText(), QStringLiteral("13800000003"));
    click("LbSpeedButton5");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("13800000003"));
    click("btnt");
    click("btpv");
    EXPECT_EQ(child<QPlainTextEdit>(form(), "DBMemo1")->toPlainText(),
              QStringLiteral("13800000001,13800000002"));
}

// The team's server going away while the list is open: a search says why it found nothing; once
// the server is back (the program's watchdog has found it again), the next search lists again,
// without a restart.
using ServerSentLogTest = SentLogTest;

// Runs on a server setup only, since the test stops and restarts the database cluster.
PARLUMO_SERVER_ALONE(ServerSentLogTest);
TEST_F(ServerSentLogTest, AServerThatGoesAwayIsReportedAndTheNextSearchAfterItsReturnLists) {
    addBatch("kept");
    form().show();
    ASSERT_EQ(listed(kContent), QStringList{"kept"});
    const QDate today = QDate::currentDate();

    test::stopCluster();
    // The search runs while the cluster is down; waitForLists waits for it to finish before the
    // cluster restarts, so the failure happens while the server is away.
    search(today.addDays(-1), today.addDays(1), QString());
    test::waitForLists();
    test::startCluster();
    // Exactly one message explains the failed search, and its text is non-empty.
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_FALSE(messages->shown[0].text.isEmpty());
    // A bound on the watchdog's next try, not a speed goal.
    ASSERT_TRUE(QTest::qWaitFor([this] { return services().changes->reachable(); }, 15000));

    // The second search, once changes reports the server reachable, shows no new message and lists
    // the row again.
    search(today.addDays(-1), today.addDays(1), QString());
    EXPECT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(listed(kContent), QStringList{"kept"});
}

} // namespace
} // namespace parlumo
