// Unsubscribe replies, the opt-out marks of the replies list, its opt-out buttons, and the
// report of new replies that the desktop notice is made from.
#include "core/account_state.h"
#include "core/settings.h"
#include "database/database.h"
#include "records/opt_out_list.h"
#include "sms/replies_screen.h"
#include "tests/support/engines.h"
#include "tests/support/login_fixture.h"
#include "tests/support/record_lists.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace parlumo {
namespace {

// Column indices of the number and the opt-out mark in the replies grid.
constexpr int kNumber = 1;
constexpr int kMark = 6;

class OptOutRepliesTest : public test::ProgramWithSimulatorTest {
protected:
    void SetUp() override {
        services().account->change([](AccountFields& a) {
            a.uid = QStringLiteral("demo");
            a.pwd = QStringLiteral("demo2026");
        });
    }
    TForm6& form() { return *screens().replies; }
    QTableView* grid() { return child<QTableView>(form(), "wwDBGrid1"); }
    QStringList listed(int column) { return test::listedColumn(grid(), column); }
    // A click, and what it reads or writes on the workers done.
    void click(const char* name) {
        child<QPushButton>(form(), name)->click();
        test::waitUntilShown(&form());
    }
    void refresh() {
        click("LbSpeedButton1");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form().fetching(); }, 20000));
    }
    QStringList optedOut() { return OptOutList(*services().database, "demo").orderedNumbers(); }
    // Each row as "number=mark".
    QStringList marks() {
        QStringList rows;
        const QStringList numbers = listed(kNumber);
        const QStringList shown = listed(kMark);
        for (int i = 0; i < numbers.size(); ++i)
            rows << numbers[i] + "=" + shown[i];
        return rows;
    }
};

PARLUMO_ON_BOTH_ENGINES(OptOutRepliesTest);
// Only a whole reply counts, after trimming: the padded lower-case word counts, a sentence
// containing the word does not, and N counts too. Every row of an opted-out number is marked, even
// a later ordinary reply. The report counts 5 replies and names each sender once in first-seen
// order, by contact name where one exists, without a message box.
TEST_F(OptOutRepliesTest, AWholeUnsubscribeReplyPutsItsNumberOnTheListAndMarksItsRows) {
    services().database->execute(
        SqlText("insert into telbook (mobno,tname,uid) values ('13800000002','李四','demo')"));
    sim.addReply("demo", "13800000001", "退订");
    sim.addReply("demo", "13800000002", " td ");
    sim.addReply("demo", "13800000003", "不要退订了");
    sim.addReply("demo", "13800000004", "N");
    sim.addReply("demo", "13800000001", "好的");
    form().show();
    QSignalSpy arrived(&form(), &TForm6::repliesArrived);
    refresh();
    EXPECT_EQ(optedOut(), (QStringList{"13800000001", "13800000002", "13800000004"}));
    EXPECT_EQ(marks(),
              (QStringList{"13800000001=已退订",
                           "13800000004=已退订",
                           "13800000003=",
                           "13800000002=已退订",
                           "13800000001=已退订"}));
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived[0][0].toInt(), 5);
    EXPECT_EQ(arrived[0][1].toStringList(),
              (QStringList{"13800000001", "李四", "13800000003", "13800000004"}));
    EXPECT_TRUE(messages->shown.isEmpty());
}

// The setting replaces the default words: the default word no longer counts, and the set words
// match ignoring case and blanks.
TEST_F(OptOutRepliesTest, TheSettingsNameTheWords) {
    Settings(file("ovarn.ini")).WriteSetting("check", "unsubscribe", "STOP,0000");
    sim.addReply("demo", "13800000001", "退订");
    sim.addReply("demo", "13800000002", "stop");
    sim.addReply("demo", "13800000003", " 0000 ");
    form().show();
    refresh();
    EXPECT_EQ(optedOut(), (QStringList{"13800000002", "13800000003"}));
}

// With nothing ticked the button only warns. Rows are listed newest first, so ticking rows 0 and 1
// adds the second number before the first; opting back in then removes only the ticked row's
// number and clears its mark.
TEST_F(OptOutRepliesTest, TheButtonsPutTheTickedNumbersOnAndOffTheList) {
    sim.addReply("demo", "13800000001", "a");
    sim.addReply("demo", "13800000002", "b");
    form().show();
    refresh();
    click("btoptout");
    EXPECT_EQ(test::describeAll(messages->shown),
              QStringList{test::describe({"提示", "请选择记录！", MessageIcon::Warning})});
    test::tickRow(grid(), 0);
    test::tickRow(grid(), 1);
    click("btoptout");
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("已将 2 个号码加入退订名单。"));
    EXPECT_EQ(optedOut(), (QStringList{"13800000002", "13800000001"}));
    EXPECT_EQ(listed(kMark), (QStringList{"已退订", "已退订"}));
    test::tickRow(grid(), 1, false);
    click("btoptin");
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("已将 1 个号码移出退订名单。"));
    EXPECT_EQ(optedOut(), QStringList{"13800000001"});
    EXPECT_EQ(marks(), (QStringList{"13800000002=", "13800000001=已退订"}));
}

} // namespace
} // namespace parlumo
