/*
 * Tests the replies screen against a simulated gateway, driving it through its buttons, its poll
 * timer and the fixture's clock. Showing the screen lists the account's stored replies from
 * backsms and starts an 8-second poll. A fetch posts the trimmed credentials to the reply box,
 * stores the records it can read in order, relists them and stops the poll; a failed exchange also
 * stops the poll and relists without a message. The fixture writes rows straight into backsms and
 * telbook and reads them back, and refresh() waits, bounded, until fetching() is false before a
 * test checks anything. Later tests cover search, delete, the detail fields, export and handing
 * ticked numbers to the compose screen.
 */
#include "sms/replies_screen.h"

#include "core/account_state.h"
#include "core/settings.h"
#include "database/database.h"
#include "main_window/main_window.h"
#include "memo/number_memo_edit.h"
#include "service/http.h"
#include "sheets/spreadsheet_reader.h"
#include "sms/compose_screen.h"
#include "tests/support/engines.h"
#include "tests/support/exchanges.h"
#include "tests/support/faults.h"
#include "tests/support/login_fixture.h"
#include "tests/support/record_lists.h"
#include "toolkit/picture_button.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace parlumo {
namespace {

// Path of the reply box; requestsTo() counts the fetches by it.
constexpr const char* kReplyBox = "/sys_port/Gateway/mo.asp";

// Columns of the list: tick, "手机号码", "姓名", "端口", "回复时间", "回内容".
constexpr int kNumber = 1;
// Model column indices; column 0 is the tick box, so the number is column 1.
constexpr int kName = 2;
constexpr int kTime = 4;
constexpr int kText = 5;

// Sets only the delay and leaves every other field at its default, so that a fetch stays open for
// the given time.
sim::ScriptedReply delayed(std::chrono::milliseconds delay) {
    sim::ScriptedReply reply;
    reply.delay = delay;
    return reply;
}

// Each test starts with the account logged in and the replies screen hidden, and its poll off
// until the screen is shown.
class RepliesTest : public test::ProgramWithSimulatorTest {
protected:
    void SetUp() override {
        services().account->change([](AccountFields& a) {
            // Padded on purpose: the request query in
            // AFetchStoresTheRepliesListsThemAndStopsThePoll expects "id=demo&pwd=demo2026", and
            // the listing matches rows stored under "demo".
            a.uid = QStringLiteral(" demo ");
            a.pwd = QStringLiteral("demo2026 ");
        });
    }
    TForm6& form() { return *screens().replies; }
    QTableView* grid() { return child<QTableView>(form(), "wwDBGrid1"); }
    // Cell texts of one column, top row first.
    QStringList listed(int column) { return test::listedColumn(grid(), column); }
    QString text(const char* name) { return child<QLineEdit>(form(), name)->text(); }
    // The poll timer; show starts it at 8000 ms.
    ClockTimer* timer() { return child<ClockTimer>(form(), "Timer1"); }
    // A click, and what it reads or writes on the workers done.
    void click(const char* name) {
        child<QPushButton>(form(), name)->click();
        test::waitUntilShown(&form());
    }

    // "刷新接收", then the wait, bounded, for the answer to be handled.
    void refresh() {
        click("LbSpeedButton1");
        // A bound of 20 s, so that a hung fetch fails the test and does not hang it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form().fetching(); }, 20000));
    }
    // Port '106' and the time are fixed, so a listed row's port and time are known; uid defaults
    // to the fixture's account.
    void addStored(const QString& mobno, const QString& msg, const QString& uid = QStringLiteral("demo")) {
        services().database->execute(
            SqlText(QStringLiteral("insert into backsms(uid,mobno,msg,msp,intime) values("))
                .value(uid)
                .add(QStringLiteral(","))
                .value(mobno)
                .add(QStringLiteral(","))
                .value(msg)
                .add(QStringLiteral(",'106','2026-01-05 08:00:00')")));
    }
    void addContact(const QString& mobno, const QString& name, const QString& uid = QStringLiteral("demo")) {
        services().database->execute(SqlText(QStringLiteral("insert into telbook(mobno,tname,uid) values("))
                                         .value(mobno)
                                         .add(QStringLiteral(","))
                                         .value(name)
                                         .add(QStringLiteral(","))
                                         .value(uid)
                                         .add(QStringLiteral(")")));
    }
    // Every stored reply as "uid|mobno|msg|msp|intime", oldest first.
    QStringList stored() {
        // Ordering by bid gives insertion order, which is the order a fetch stored the records in.
        return test::rowLines(services().database->execute(
            SqlText(QStringLiteral("select uid,mobno,msg,msp,intime from backsms order by bid"))));
    }
    // Index 0 searches by number and 1 by text, as the cases in
    // SearchLooksAtTheNumberOrTheTextLiterally show.
    void search(int by, const QString& key) {
        child<QComboBox>(form(), "ComboBox1")->setCurrentIndex(by);
        child<QLineEdit>(form(), "keystr")->setText(key);
        click("btsch");
    }
};

PARLUMO_ON_BOTH_ENGINES(RepliesTest);
// The other account's reply is stored but not listed, and showing the screen sends no request
// until the timer fires.
TEST_F(RepliesTest, ShowingListsTheAccountsRepliesAndStartsThePoll) {
    addStored("13800000001", "mine");
    addStored("13800000002", "theirs", "other");
    EXPECT_FALSE(timer()->isActive());
    form().show();
    EXPECT_EQ(listed(kText), QStringList{"mine"});
    EXPECT_EQ(text("allmobno"), QStringLiteral("1"));
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 8000);
    EXPECT_TRUE(requestsTo(kReplyBox).empty());
    // The first poll goes out 8 s after the show, not a millisecond earlier.
    clock->advance(std::chrono::milliseconds(7999));
    EXPECT_FALSE(form().fetching());
    // The 8000th millisecond fires the timer, and the fetch has begun by the time advance()
    // returns.
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(form().fetching());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form().fetching(); }, 20000));
    EXPECT_EQ(requestsTo(kReplyBox).size(), 1u);
    EXPECT_EQ(child<QComboBox>(form(), "ComboBox1")->currentText(), QStringLiteral("按号码"));
    EXPECT_EQ(child<QLineEdit>(form(), "keystr")->maxLength(), 20);
}

// A box of ten thousand replies is stored whole, in order, by the fetch's worker; the window hears
// of them once, with each sender once.
TEST_F(RepliesTest, TenThousandRepliesAreStoredInOrderOffTheWindowsThread) {
    // Senders repeat every 5000 replies: i=0 gives 13800000000 and i=9999 gives 13800004999, so
    // there are 5000 distinct numbers. The loose time "2026-1-5 8:03:04" comes back as "2026-01-05
    // 08:03:04".
    for (int i = 0; i < 10000; ++i)
        sim.addReply("demo",
                     QStringLiteral("138%1").arg(i % 5000, 8, 10, QLatin1Char('0')).toStdString(),
                     "reply " + std::to_string(i),
                     "10690888",
                     "2026-1-5 8:03:04");
    form().show();
    // Attached after show, so only the fetch's signal is counted.
    QSignalSpy arrived(&form(), &TForm6::repliesArrived);
    refresh();

    const QStringList rows = stored();
    ASSERT_EQ(rows.size(), 10000);
    EXPECT_EQ(rows.first(), QStringLiteral("demo|13800000000|reply 0|10690888|2026-01-05 08:03:04"));
    EXPECT_EQ(rows.last(), QStringLiteral("demo|13800004999|reply 9999|10690888|2026-01-05 08:03:04"));
    // The list is rebuilt after the storing, so the test waits for it before reading the count.
    test::waitForLists();
    EXPECT_EQ(text("allmobno"), QStringLiteral("10000"));
    ASSERT_EQ(arrived.size(), 1);
    // Argument 0 is the number of replies and argument 1 the list of senders, one per distinct
    // number.
    EXPECT_EQ(arrived[0][0].toInt(), 10000);
    EXPECT_EQ(arrived[0][1].toStringList().size(), 5000);
}

TEST_F(RepliesTest, AFetchStoresTheRepliesListsThemAndStopsThePoll) {
    sim.addReply("demo", "13800000001", "收到 谢谢", "10690888", "2026-1-5 8:03:04");
    // The '^' is stored as a space (row 1 holds "a b"), and a time that cannot be read is kept as
    // given.
    sim.addReply("demo", "13800000002", "it's 'quoted' / a^b", "10690999", "昨天 下午");
    // No port or time is given, so row 2 is matched by pattern: port 10690888 and a stamp in
    // yyyy-MM-dd HH:mm:ss form.
    sim.addReply("demo", "13800000003", "好的");
    // Another account's reply, so it is never stored: three rows, not four.
    sim.addReply("someone", "13800000009", "not ours");
    form().show();
    refresh();

    const QStringList rows = stored();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("demo|13800000001|收到 谢谢|10690888|2026-01-05 08:03:04"));
    EXPECT_EQ(rows[1], QStringLiteral("demo|13800000002|it's 'quoted' / a b|10690999|昨天 下午"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^demo\\|13800000003\\|好的\\|10690888\\|"
                                                  "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(rows[2])
                    .hasMatch())
        << rows[2].toStdString();
    // Newest first: the last stored reply heads the list.
    EXPECT_EQ(listed(kNumber), (QStringList{"13800000003", "13800000002", "13800000001"}));
    EXPECT_EQ(text("allmobno"), QStringLiteral("3"));
    EXPECT_FALSE(timer()->isActive());
    EXPECT_TRUE(messages->shown.isEmpty());

    const auto requests = requestsTo(kReplyBox);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].query, "id=demo&pwd=demo2026");
    EXPECT_EQ(requests[0].body, "");
}

TEST_F(RepliesTest, AnAnswerWithoutRecordsChangesNothingAndThePollGoesOn) {
    form().show();
    test::waitForLists();
    addStored("13800000001", "stored meanwhile");
    // None of these answers holds a record. Each 8 s tick fetches again, so the poll stays on. The
    // list is not rebuilt, so the row added meanwhile stays uncounted and allmobno stays "0".
    for (const char* answer : {"-01", "", "000"}) {
        sim.script(kReplyBox, test::body(answer));
        clock->advance(std::chrono::milliseconds(8000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form().fetching(); }, 20000));
        EXPECT_TRUE(timer()->isActive()) << answer;
        EXPECT_EQ(text("allmobno"), QStringLiteral("0")) << answer;
    }
    EXPECT_EQ(requestsTo(kReplyBox).size(), 3u);
    EXPECT_EQ(stored().size(), 1);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RepliesTest, AFailedExchangeStopsThePollAndListsAgainSilently) {
    sim::ScriptedReply serverError;
    serverError.status = 500;
    serverError.body = "error";
    // More than the reply box reads.
    const sim::ScriptedReply tooLarge =
        test::body(std::string(static_cast<size_t>(limits::kReplies.maxReplyBytes) + 1, '|'));
    // Each round adds a row before its failure, so the relisted grid shows that row first and ends
    // with three rows.
    for (const sim::ScriptedReply& failure : {test::dropped(), serverError, tooLarge}) {
        form().show();
        addStored("13800000001", "stored meanwhile");
        sim.script(kReplyBox, failure);
        refresh();
        EXPECT_FALSE(timer()->isActive());
        EXPECT_EQ(listed(kText).first(), QStringLiteral("stored meanwhile"));
        form().hide();
    }
    EXPECT_EQ(text("allmobno"), QStringLiteral("3"));
    EXPECT_TRUE(messages->shown.isEmpty());
}

// The suite is run once for each fault in test::kEveryFault.
class RepliesFaultTest : public RepliesTest, public ::testing::WithParamInterface<test::Fault> {};

// Nothing is stored or shown and the screen takes input. A failed exchange stops the poll and
// lists again; a garbage answer holds no record, changes nothing and the poll goes on.
TEST_P(RepliesFaultTest, ReplyBoxFetch) {
    addStored("13800000001", "stored before");
    form().show();
    test::waitForLists();
    addStored("13800000002", "stored meanwhile");
    const test::InjectedFault fault(sim, GetParam(), kReplyBox);
    refresh();
    // Malformed is the one fault treated as an answer without records: the poll goes on and the
    // list is not rebuilt, so the row added meanwhile does not show. Any other fault stops the
    // poll and relists both rows.
    const bool garbage = GetParam() == test::Fault::Malformed;
    EXPECT_EQ(timer()->isActive(), garbage);
    EXPECT_EQ(stored().size(), 2);
    const QStringList listedAgain{"stored meanwhile", "stored before"};
    EXPECT_EQ(listed(kText), garbage ? QStringList{"stored before"} : listedAgain);
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_TRUE(child<QPushButton>(form(), "LbSpeedButton1")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Faults, RepliesFaultTest, ::testing::ValuesIn(test::kEveryFault), test::FaultName());

TEST_F(RepliesTest, AnUnreadableRecordEndsTheStoringAndKeepsTheOnesBefore) {
    // The second record has only three fields, so the storing stops there, and the well-formed
    // third record is dropped with it.
    sim.script(kReplyBox,
               test::body("13800000001|a/b|106|2026-01-05 08:00:00<br>13800000002|b|106<br>"
                          "13800000003|c|106|2026-01-05 08:00:02<br>"));
    form().show();
    refresh();
    EXPECT_EQ(stored(), QStringList{"demo|13800000001|a/b|106|2026-01-05 08:00:00"});
    EXPECT_EQ(listed(kText), QStringList{"a/b"});
    EXPECT_FALSE(timer()->isActive());
}

// A fetch from the button stops the poll whatever the answer, and the button does not start it
// again.
TEST_F(RepliesTest, ARefreshClickNeverSwitchesThePollOn) {
    form().show();
    sim.addReply("demo", "13800000001", "one");
    refresh();
    ASSERT_FALSE(timer()->isActive());

    sim.script(kReplyBox, test::body("-01"));
    refresh();
    EXPECT_FALSE(timer()->isActive());
    sim.addReply("demo", "13800000002", "two");
    refresh();
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(stored().size(), 2);

    // Only becoming visible again starts it.
    form().hide();
    form().show();
    EXPECT_TRUE(timer()->isActive());
}

TEST_F(RepliesTest, OneFetchAtATimeWhileTheWindowStaysResponsive) {
    sim.addReply("demo", "13800000001", "one");
    // The answer is held back 1.5 s, so the clicks below fall inside one running fetch.
    sim.script(kReplyBox, delayed(std::chrono::milliseconds(1500)));
    form().show();
    click("LbSpeedButton1");
    EXPECT_TRUE(form().fetching());
    // A second click and a direct timer call while a fetch runs send no second request: one
    // request, one stored row.
    click("LbSpeedButton1");
    form().Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form().fetching(); }, 20000));
    EXPECT_EQ(requestsTo(kReplyBox).size(), 1u);
    EXPECT_EQ(stored().size(), 1);

    // The next click fetches again.
    refresh();
    EXPECT_EQ(requestsTo(kReplyBox).size(), 2u);
}

TEST_F(RepliesTest, StoppingAbandonsARunningFetch) {
    sim.addReply("demo", "13800000001", "late");
    sim.script(kReplyBox, delayed(std::chrono::seconds(30)));
    form().show();
    click("LbSpeedButton1");
    ASSERT_TRUE(form().fetching());
    // Returns without waiting for the 30 s answer: no request has been recorded yet, the poll is
    // off, fetching clears within 5 s and nothing is stored.
    form().stopWorkers();
    // The service has not answered yet: the fetch was not waited for.
    EXPECT_TRUE(requestsTo(kReplyBox).empty());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().fetching(); }, 5000));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(RepliesTest, ClosingTheProgramJoinsARunningFetch) {
    // A second program is built in its own folder, with a settings file that points its service
    // host at the simulator.
    QTemporaryDir otherFolder;
    const Settings settings(QDir(otherFolder.path()).filePath(QStringLiteral("ovarn.ini")));
    settings.WriteSetting(QStringLiteral("service"), QStringLiteral("host"), base());
    sim.addReply("demo", "13800000001", "late");
    sim.script(kReplyBox, delayed(std::chrono::seconds(30)));
    auto other = std::make_unique<Program>(otherFolder.path(),
                                           Seams{std::make_unique<test::RecordingMessageBoxes>(),
                                                 std::make_unique<test::RecordingFileDialogs>(),
                                                 std::make_unique<test::RecordingShell>()});
    other->services().account->change([](AccountFields& a) {
        a.uid = QStringLiteral("demo");
        a.pwd = QStringLiteral("demo2026");
    });
    TForm6& replies = *other->screens().replies;
    replies.show();
    replies.LbSpeedButton1Click();
    ASSERT_TRUE(replies.fetching());
    // Destroying the program while its fetch waits on the 30 s answer; no request to the reply box
    // is recorded by the time reset() returns.
    other.reset();
    EXPECT_TRUE(requestsTo(kReplyBox).empty());
}

TEST_F(RepliesTest, NamesComeFromTheAccountsOwnAddressBook) {
    // 13800000001 has one name of its own, 13800000002 has two, and 13800000003 has a name only
    // under another account.
    addContact("13800000001", "张三");
    addContact("13800000001", "别人的", "other");
    addContact("13800000002", "李四");
    addContact("13800000002", "李四二");
    addContact("13800000003", "别人的", "other");
    addStored("13800000001", "one");
    addStored("13800000002", "two");
    addStored("13800000003", "three");
    form().show();
    // The join lists "two" once per matching contact, and 13800000003 gets an empty name.
    EXPECT_EQ(listed(kText), (QStringList{"three", "two", "two", "one"}));
    QStringList names = listed(kName);
    // Only rows 1 and 2 are sorted, because the two names of one number may come in either order.
    std::sort(names.begin() + 1, names.begin() + 3);
    EXPECT_EQ(names, (QStringList{"", "李四", "李四二", "张三"}));
    EXPECT_EQ(text("allmobno"), QStringLiteral("4"));

    // A reply listed twice is ticked row by row, and hands its number over once per ticked row.
    test::tickRow(grid(), 1);
    EXPECT_EQ(text("selmobno"), QStringLiteral("1"));
    EXPECT_EQ(grid()->model()->index(2, 0).data(Qt::CheckStateRole), Qt::Unchecked);
    test::tickRow(grid(), 2);
    test::tickRow(grid(), 3);
    EXPECT_EQ(text("selmobno"), QStringLiteral("3"));
    QStringList handedOver;
    QObject::connect(&form(), &TForm6::smsRequested, [&handedOver](const QStringList& n) { handedOver = n; });
    // Numbers are handed over in row order, once per ticked row, duplicates kept.
    click("btsend");
    EXPECT_EQ(handedOver, (QStringList{"13800000002", "13800000002", "13800000001"}));

    fileDialogs->answers = {file(QStringLiteral("replies.xlsx"))};
    click("btexou");
    test::waitForExchanges();
    const SpreadsheetReader sheet = SpreadsheetReader::open(file(QStringLiteral("replies.xlsx")));
    // One header row and four data rows; the last data row is the oldest reply.
    ASSERT_EQ(sheet.usedRows(), 5);
    QStringList header, last;
    for (int column = 1; column <= 5; ++column) {
        header << sheet.cell(1, column);
        last << sheet.cell(5, column);
    }
    EXPECT_EQ(header, (QStringList{"回复手机号码", "名片夹姓名", "端口", "回复时间", "回复内容"}));
    EXPECT_EQ(last, (QStringList{"13800000001", "张三", "106", "2026-01-05 08:00:00", "one"}));
}

TEST_F(RepliesTest, SearchLooksAtTheNumberOrTheTextLiterally) {
    addStored("13800000001", "好的");
    addStored("13900000002", "不好 100%");
    addStored("13800000003", "OK");
    addStored("13900000004", "it's ok", "other");
    form().show();
    const struct {
        int by;
        const char* key;
        QStringList texts;
    } cases[] = {{0, " 139 ", {"不好 100%"}},
                 {0, "1380", {"OK", "好的"}},
                 {1, "好", {"不好 100%", "好的"}},
                 {1, "%", {"不好 100%"}},
                 {1, "ok", {}},
                 {1, "'", {}},
                 {0, "", {"OK", "不好 100%", "好的"}}};
    for (const auto& c : cases) {
        search(c.by, QString::fromUtf8(c.key));
        EXPECT_EQ(listed(kText), c.texts) << c.key;
        EXPECT_EQ(text("allmobno"), QString::number(c.texts.size())) << c.key;
    }
}

TEST_F(RepliesTest, DeleteRemovesTheCurrentReplyAndSearchesAgain) {
    addStored("13800000001", "keep one");
    addStored("13800000002", "other text");
    addStored("13800000003", "keep two");
    addStored("13800000004", "keep three");
    form().show();
    search(1, QStringLiteral("keep"));
    ASSERT_EQ(listed(kText), (QStringList{"keep three", "keep two", "keep one"}));
    // The ticks do not decide what is deleted: btnt moves the current row to "keep two", and btde
    // removes that row only.
    for (int row = 0; row < 3; ++row)
        test::tickRow(grid(), row);
    click("btnt");
    EXPECT_EQ(child<QLineEdit>(form(), "replyNumber")->text(), QStringLiteral("13800000003"));
    click("btde");
    // The search stays in force after the delete, so "other text" is still left out.
    EXPECT_EQ(listed(kText), (QStringList{"keep three", "keep one"}));
    EXPECT_EQ(stored().size(), 3);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RepliesTest, TheCurrentReplysDetailFollowsTheRow) {
    addContact("13800000002", "李四");
    addStored("13800000001", "first");
    addStored("13800000002", "second");
    form().show();
    const auto detail = [this] {
        return QStringList{text("replyNumber"),
                           text("replyTime"),
                           child<QPlainTextEdit>(form(), "replyText")->toPlainText(),
                           text("replyPort"),
                           text("replyName")};
    };
    // Showing selects the top row, the newest reply, and fills its detail, including the contact
    // name.
    EXPECT_EQ(detail(), (QStringList{"13800000002", "2026-01-05 08:00:00", "second", "106", "李四"}));
    click("btnt");
    // btnt moves to the older reply, which has no contact, so its name field is empty; btpv moves
    // back.
    EXPECT_EQ(detail(), (QStringList{"13800000001", "2026-01-05 08:00:00", "first", "106", ""}));
    click("btpv");
    EXPECT_EQ(detail()[0], QStringLiteral("13800000002"));
    EXPECT_EQ(listed(kTime).size(), 2);
}

TEST_F(RepliesTest, AnsweringHandsTheTickedNumbersToTheComposeScreen) {
    addStored("13800000001", "a");
    addStored("13800000002", "b");
    addStored("13800000003", "c");
    form().show();
    // With nothing ticked, one warning is shown and nothing is handed over.
    click("btsend");
    EXPECT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(test::describe(messages->shown[0]),
              test::describe(MessageRequest{"提示", "请选择记录！", MessageIcon::Warning}));

    test::tickRow(grid(), 2);
    test::tickRow(grid(), 0);
    click("btsend");
    // Rows 2 and 0 are ticked, and the compose screen's number box receives both numbers, one per
    // line.
    EXPECT_EQ(child<NumberMemoEdit>(*screens().compose, "mob")->toPlainText(),
              QStringLiteral("13800000001\n13800000003\n"));
    TForm2& main = *screens().mainWindow;
    // The compose screen is expected to be the last child of Panel1, and Image1 is expected to
    // stand at Image30's x position.
    EXPECT_EQ(child<QWidget>(main, "Panel1")->children().last(), screens().compose);
    EXPECT_EQ(child<PictureButton>(main, "Image1")->x(), child<PictureButton>(main, "Image30")->x());
}

} // namespace
} // namespace parlumo
