// Two programs on one team database: what one of them stores shows on the other's screens by
// itself, and what the user is in the middle of there is kept.
#include "app/program.h"
#include "contacts/address_book_screen.h"
#include "database/database_changes.h"
#include "dialogs/opt_out_dialog.h"
#include "memo/number_memo_edit.h"
#include "records/contact_rows.h"
#include "records/opt_out_list.h"
#include "records/reply_log.h"
#include "sms/phrase_screen.h"
#include "sms/replies_screen.h"
#include "tests/support/program_fixture.h"
#include "tests/support/record_lists.h"
#include "tests/support/test_database.h"
#include "trees/tree_utils.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace parlumo {
namespace {

// A bound on each wait for the other program, not a speed goal: the notices and a reload take
// well under a second, and a loaded test machine must not make the test fail.
constexpr int kBound = 10000;

// Columns of the replies list: tick, "手机号码", "姓名", "端口", "回复时间", "回内容".
constexpr int kReplyText = 5;
// Columns of the address book: tick, "号码", "姓名", "其它联系方式", "备注".
constexpr int kNumber = 1;
constexpr int kName = 2;

class ServerTeamLiveTest : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "changes are announced on a team's database alone";
        Seams seams;
        seams.messages = std::make_unique<test::RecordingMessageBoxes>();
        seams.fileDialogs = std::make_unique<test::RecordingFileDialogs>();
        seams.shell = std::make_unique<test::RecordingShell>();
        seams.clock = std::make_unique<test::ManualClock>();
        other_ = std::make_unique<Program>(otherFolder_.path(), std::move(seams), build, databaseLocation());
        for (Services* s : {&services(), &other_->services()})
            s->account->change([](AccountFields& a) { a.uid = QStringLiteral("demo"); });
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return services().changes->listening() && other_->services().changes->listening(); },
            kBound));
    }
    void TearDown() override { other_.reset(); }

    // The second program, on the same database.
    Program& other() { return *other_; }

    // A reply as a fetch of the first program stores it.
    void storeReply(const QString& number, const QString& text) {
        ReplyLog(*services().database)
            .add(QStringLiteral("demo"),
                 ReceivedReply{number, text, QStringLiteral("106"), QString()},
                 QStringLiteral("2026-01-05 08:00:00"));
    }
    // Waits until the other program's replies screen lists `texts`, in any order.
    static bool waitForReplies(QTableView* grid, QStringList texts) {
        texts.sort();
        return QTest::qWaitFor(
            [&] {
                QStringList listed = test::listedColumn(grid, kReplyText);
                listed.sort();
                return listed == texts;
            },
            kBound);
    }

private:
    QTemporaryDir otherFolder_;
    std::unique_ptr<Program> other_;
};

// Without a poll of its own (its clock never moves), the other program lists each reply the
// first one stores; the user's ticks stay.
TEST_F(ServerTeamLiveTest, RepliesStoredByOneProgramShowOnTheOthersScreen) {
    TForm6& replies = *other().screens().replies;
    replies.show();
    auto* grid = child<QTableView>(replies, "wwDBGrid1");
    EXPECT_TRUE(test::listedColumn(grid, kReplyText).isEmpty());

    storeReply(QStringLiteral("13800000001"), QStringLiteral("收到"));
    ASSERT_TRUE(waitForReplies(grid, {QStringLiteral("收到")}));
    test::tickRow(grid, 0);

    storeReply(QStringLiteral("13800000002"), QStringLiteral("好的"));
    ASSERT_TRUE(waitForReplies(grid, {QStringLiteral("收到"), QStringLiteral("好的")}));
    EXPECT_EQ(child<QLineEdit>(replies, "allmobno")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>(replies, "selmobno")->text(), QStringLiteral("1"));
}

// An opt-out that one program adds shows in the other's open opt-out list; numbers the user has
// typed into that list are not replaced (a reply stored after the opt-out, listed there, shows
// that the notice of the opt-out was handled first).
TEST_F(ServerTeamLiveTest, AnOptOutAddedByOneProgramShowsInTheOthersListUnlessTheUserEditsIt) {
    OptOutDialog dialog(other().services());
    dialog.show();
    TForm6& replies = *other().screens().replies;
    replies.show();
    auto* grid = child<QTableView>(replies, "wwDBGrid1");

    OptOutList(*services().database, QStringLiteral("demo")).add({QStringLiteral("13800000001")});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog.mob->toPlainText() == QStringLiteral("13800000001"); }, kBound));

    dialog.mob->setPlainText(QStringLiteral("13800000001\n13900000009"));
    OptOutList(*services().database, QStringLiteral("demo")).add({QStringLiteral("13800000002")});
    storeReply(QStringLiteral("13800000003"), QStringLiteral("退订"));
    ASSERT_TRUE(waitForReplies(grid, {QStringLiteral("退订")}));
    EXPECT_EQ(dialog.mob->toPlainText(), QStringLiteral("13800000001\n13900000009"));
}

// A contact that one program adds shows in the other's address book, in the group the user has
// selected there; a row the user is typing holds the reload back until it is posted, and then
// both are listed.
TEST_F(ServerTeamLiveTest, AContactAddedByOneProgramShowsInTheOthersAddressBookAfterTheEditInProgress) {
    services().database->execute(SqlText("insert into tel (ID,PID,Caption,uid) values (1,0,'客户','demo')"));
    TForm4& book = *other().screens().addressBook;
    auto* tree = child<QTreeWidget>(book, "TreeView1");
    auto* grid = child<QTableView>(book, "wwDBGrid1");
    QSignalSpy loaded(book.findChild<TTreeUtils*>(), &TTreeUtils::loaded);
    book.show();
    ASSERT_TRUE(loaded.wait(kBound));
    tree->setCurrentItem(
        tree->findItems(QStringLiteral("客户"), Qt::MatchExactly | Qt::MatchRecursive).first());
    TForm6& replies = *other().screens().replies;
    replies.show();
    auto* repliesGrid = child<QTableView>(replies, "wwDBGrid1");

    insertContactRow(
        *services().database, QStringLiteral("demo"), 1, ContactRow{QStringLiteral("13800000001")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return test::listedColumn(grid, kNumber) == QStringList{QStringLiteral("13800000001")}; },
        kBound));

    child<QPushButton>(book, "btadd")->click();
    const int row = grid->currentIndex().row();
    grid->model()->setData(grid->model()->index(row, kNumber), QStringLiteral("13900000009"));
    grid->model()->setData(grid->model()->index(row, kName), QStringLiteral("王芳"));
    insertContactRow(*services().database,
                     QStringLiteral("demo"),
                     1,
                     ContactRow{QStringLiteral("13800000002"), {}, {}, {}});
    // A group the first program adds joins the tree too, once the edit is over.
    services().database->execute(
        SqlText("insert into tel (ID,PID,Caption,uid) values (2,1,'老客户','demo')"));
    storeReply(QStringLiteral("13800000003"), QStringLiteral("在吗"));
    ASSERT_TRUE(waitForReplies(repliesGrid, {QStringLiteral("在吗")}));
    EXPECT_EQ(test::listedColumn(grid, kNumber), (QStringList{"13800000001", "13900000009"}));
    EXPECT_EQ(test::listedColumn(grid, kName).last(), QStringLiteral("王芳"));

    QTest::keyClick(grid, Qt::Key_Return);
    const auto groupShown = [tree](const QString& caption) {
        return tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive).size() == 1;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return test::listedColumn(grid, kNumber).size() == 3 && groupShown(QStringLiteral("老客户")); },
        kBound));
    QStringList listed = test::listedColumn(grid, kNumber);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"13800000001", "13800000002", "13900000009"}));
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems().first()->text(0), QStringLiteral("客户"));
    QSqlQuery stored = services().database->execute(SqlText("select tid from telbook where tname='王芳'"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toInt(), 1);
}

// A phrase that one program adds shows in the other's library; the phrase current there stays
// current.
TEST_F(ServerTeamLiveTest, APhraseAddedByOneProgramShowsInTheOthersLibraryKeepingTheCurrentPhrase) {
    services().database->execute(
        SqlText("insert into mbsms (msg,tid,uid) values ('早上好',0,'demo'),('晚上好',0,'demo')"));
    TForm5& library = *other().screens().phrases;
    library.show();
    auto* list = child<QTableWidget>(library, "DBGrid1");
    ASSERT_EQ(list->rowCount(), 2);
    list->setCurrentCell(1, 0);
    const QString current = list->item(1, 0)->text();

    services().database->execute(SqlText("insert into mbsms (msg,tid,uid) values ('周末愉快',0,'demo')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->rowCount() == 3; }, kBound));
    EXPECT_EQ(list->item(list->currentRow(), 0)->text(), current);
}

} // namespace
} // namespace parlumo
