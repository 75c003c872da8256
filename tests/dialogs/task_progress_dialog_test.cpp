/*
 * Tests the voice and fax task progress dialogs against a scripted simulator. Each test opens a
 * dialog modally through whileOpen, drives polls with the refresh button or the timer, then checks
 * the grid, the "hm" count, the rows stored in the database and the requests sent. Kind pairs each
 * dialog with its poll page, table and number column, so one test body runs for both dialogs.
 * addStored and stored write and read the tables directly, which lets a test seed rows and compare
 * them with what a poll stored. Scripted bodies carry "|"-separated fields, and each record ends
 * in a backslash.
 */
#include "dialogs/task_progress_dialog.h"

#include "core/account_state.h"
#include "core/settings.h"
#include "database/database.h"
#include "fax/fax_progress_dialog.h"
#include "service/soap_client.h"
#include "sheets/spreadsheet_reader.h"
#include "tests/support/exchanges.h"
#include "tests/support/faults.h"
#include "tests/support/login_fixture.h"
#include "tests/support/record_lists.h"
#include "text/gbk.h"
#include "voice/voice_progress_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace parlumo {
namespace {

// The voice dialog polls this page; requestsTo filters the recorded requests by it.
constexpr const char* kVoicePage = "/voice_service/vlog.asp";
constexpr const char* kFaxPage = "/faxservice/faxlog.asp";

// Columns of the list: number, "通话时长", "消费", "状态", "时间".
constexpr int kNumber = 0;
constexpr int kStatus = 3;
constexpr int kTime = 4;

// Converts the UTF-8 literal to GBK bytes, so the simulator answers in the encoding the dialogs
// decode; the poll test expects "淺 東 it's" to come back unchanged in the status column.
sim::ScriptedReply gbkBody(const char* utf8) {
    return test::body(toGbk(QString::fromUtf8(utf8)).toStdString());
}
// A reply with only its delay set, used to keep a poll running for a known time.
sim::ScriptedReply delayed(std::chrono::milliseconds delay) {
    sim::ScriptedReply reply;
    reply.delay = delay;
    return reply;
}

// One of the two progress dialogs: where it polls and where it stores.
struct Kind {
    const char* name;
    const char* page;
    const char* table;
    const char* numberColumn;
};
// The voice dialog keeps its rows in vlog under vno, the fax dialog in faxlog under faxno.
const Kind kVoice{"TForm13", kVoicePage, "vlog", "vno"};
const Kind kFax{"TFAX_log", kFaxPage, "faxlog", "faxno"};

class TaskProgressTest : public test::ProgramWithSimulatorTest {
protected:
    // The stored uid and pwd carry spaces on purpose; the request test expects them trimmed in the
    // query ("uid=demo&pwd=demo2026").
    void SetUp() override {
        services().account->change([](AccountFields& a) {
            a.uid = QStringLiteral(" demo ");
            a.pwd = QStringLiteral("demo2026 ");
        });
    }
    // Compares the page pointer, not its text, so only a Kind built from kFaxPage picks the fax
    // dialog and any other Kind gets the voice dialog.
    TaskProgressDialog& dialog(const Kind& kind) {
        if (kind.page == kFaxPage)
            return *screens().faxProgress;
        return *screens().voiceProgress;
    }
    QString text(TaskProgressDialog& d, const char* name) { return child<QLineEdit>(d, name)->text(); }
    // The texts of one grid column, top row first.
    QStringList listed(TaskProgressDialog& d, int column) {
        return test::listedColumn(child<QTableView>(d, "DBGrid1"), column);
    }
    ClockTimer* timer(TaskProgressDialog& d) { return child<ClockTimer>(d, "Timer1"); }

    // Opens the dialog as its opener does (modal) and runs `inside` while it is shown; a dialog
    // still open afterwards is closed. Returns whether it was shown modally.
    bool whileOpen(TaskProgressDialog& d,
                   const QString& snum,
                   const QString& count,
                   const std::function<void()>& inside) {
        // The zero-delay timer is queued before openFor, so it fires inside the dialog's modal
        // loop; that is why modal is read there and why the result is only returned after openFor
        // comes back.
        bool modal = false;
        QTimer::singleShot(0, &d, [&] {
            modal = d.isVisible() && d.isModal();
            inside();
            // Clicking "btsch" closes the dialog, which ends openFor; a dialog the callback
            // already closed is left as it is.
            if (d.isVisible())
                child<QPushButton>(d, "btsch")->click();
        });
        d.openFor(snum, count);
        return modal;
    }
    // "刷新", then the wait, bounded, for the poll to end.
    void refresh(TaskProgressDialog& d) {
        // The spy exists before the click so the end of this poll is counted; the wait is capped
        // at 20 s so a hung poll fails the test instead of blocking it.
        QSignalSpy ended(&d, &TaskProgressDialog::pollEnded);
        child<QPushButton>(d, "addmob")->click();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_FALSE(d.polling());
    }

    // Every seeded row gets flong 30 and tmoney 0.2; snum, number and tag pass through value(),
    // while the table and column names come from Kind through arg().
    void
    addStored(const Kind& kind, const QString& snum, const QString& number, const QString& tag = "已接听") {
        services().database->execute(
            SqlText(QStringLiteral("insert into %1(snum,%2,flong,tmoney,tag) values(")
                        .arg(QString::fromLatin1(kind.table), QString::fromLatin1(kind.numberColumn)))
                .value(snum)
                .add(QStringLiteral(","))
                .value(number)
                .add(QStringLiteral(",'30','0.2',"))
                .value(tag)
                .add(QStringLiteral(")")));
    }
    // Every stored row of the table as "snum|number|flong|tmoney|tag", oldest first.
    QStringList stored(const Kind& kind) {
        // Ordered by id, that is by insertion order, so a poll's rows follow the seeded ones.
        return test::rowLines(services().database->execute(
            SqlText(QStringLiteral("select snum,%1,flong,tmoney,tag from %2 order by id")
                        .arg(QString::fromLatin1(kind.numberColumn), QString::fromLatin1(kind.table)))));
    }
};

// Three rows are seeded, two of them for T1. Opening with the padded " T1 " still lists both T1
// rows, and the later insert comes first: 13800000002, then 13800000001.
TEST_F(TaskProgressTest, OpeningListsTheTasksRowsNewestFirstAndPollsUntilClosed) {
    for (const Kind& kind : {kVoice, kFax}) {
        TaskProgressDialog& d = dialog(kind);
        addStored(kind, "T1", "13800000001");
        addStored(kind, "T2", "13800000009");
        addStored(kind, "T1", "13800000002");
        EXPECT_EQ(d.objectName(), QString::fromLatin1(kind.name));
        EXPECT_EQ(QString::fromLatin1(d.metaObject()->className()), QStringLiteral("parlumo::") + kind.name);
        EXPECT_FALSE(timer(d)->isActive());
        // hm is the number of listed rows (2) and allhm the count handed to openFor (25); the
        // timer runs at 8000 ms only while the dialog is open.
        EXPECT_TRUE(whileOpen(d, " T1 ", "25", [&] {
            EXPECT_EQ(text(d, "snum_s"), QStringLiteral(" T1 "));
            EXPECT_EQ(text(d, "allhm"), QStringLiteral("25"));
            EXPECT_EQ(text(d, "hm"), QStringLiteral("2"));
            EXPECT_EQ(listed(d, kNumber), (QStringList{"13800000002", "13800000001"}));
            EXPECT_TRUE(timer(d)->isActive());
            EXPECT_EQ(timer(d)->interval(), 8000);
        })) << kind.name;
        EXPECT_FALSE(timer(d)->isActive()) << kind.name;
        // Opening alone sends nothing; a poll waits for the timer or the refresh button.
        EXPECT_TRUE(requestsTo(kind.page).empty()) << kind.name;
    }
    // The same captions; the number and status columns are sized for each kind of task.
    QTableView* voiceGrid = child<QTableView>(*screens().voiceProgress, "DBGrid1");
    QTableView* faxGrid = child<QTableView>(*screens().faxProgress, "DBGrid1");
    for (QTableView* grid : {voiceGrid, faxGrid}) {
        QStringList captions;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            captions << grid->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(captions, (QStringList{"号码", "通话时长", "消费", "状态", "时间"}));
    }
    // Both grids have the same captions and the same duration column width, but voice numbers get
    // a wider column than fax numbers and fax statuses a wider column than voice statuses.
    EXPECT_GT(voiceGrid->columnWidth(kNumber), faxGrid->columnWidth(kNumber));
    EXPECT_LT(voiceGrid->columnWidth(kStatus), faxGrid->columnWidth(kStatus));
    EXPECT_EQ(voiceGrid->columnWidth(1), faxGrid->columnWidth(1));
    EXPECT_EQ(screens().voiceProgress->windowTitle(), QStringLiteral("任务呼出进度"));
    EXPECT_EQ(screens().faxProgress->windowTitle(), QStringLiteral("发送进度/状态"));
    TaskProgressDialog& d = *screens().voiceProgress;
    EXPECT_EQ(child<QPushButton>(d, "addmob")->text(), QStringLiteral("刷新"));
    EXPECT_EQ(child<QPushButton>(d, "LbSpeedButton2")->text(), QStringLiteral("导出记录.xls"));
    EXPECT_EQ(child<QPushButton>(d, "btsch")->text(), QStringLiteral("关 闭 窗 口"));
    EXPECT_TRUE(child<QLineEdit>(d, "snum_s")->isReadOnly());
    QStringList labels;
    for (const QLabel* label : d.findChildren<QLabel*>())
        labels << label->text();
    // The label text keeps its run of spaces; the count fields sit over those gaps.
    EXPECT_TRUE(labels.contains(QStringLiteral("共提交                       已完成 ")));
    EXPECT_TRUE(messages->shown.isEmpty());
}

// One stored row plus two polled records gives three stored rows. Each record's second field (1,
// 2) is not stored: "T1|1|13800000002|35|0.2|已接听" becomes "T1|13800000002|35|0.2|已接听".
TEST_F(TaskProgressTest, APollStoresTheRecordsAndListsTheTaskNewestFirst) {
    for (const Kind& kind : {kVoice, kFax}) {
        TaskProgressDialog& d = dialog(kind);
        addStored(kind, "T1", "13800000001");
        sim.script(kind.page, gbkBody("T1|1|13800000002|35|0.2|已接听\\T1|2|13800000003|0|0|淺 東 it's\\"));
        whileOpen(d, "T1", "3", [&] {
            refresh(d);
            EXPECT_EQ(listed(d, kNumber), (QStringList{"13800000003", "13800000002", "13800000001"}));
            EXPECT_EQ(listed(d, kStatus)[0], QStringLiteral("淺 東 it's"));
            // The time column holds the moment the row was stored, written as yyyy-MM-dd HH:mm:ss.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                            .match(listed(d, kTime)[0])
                            .hasMatch())
                << listed(d, kTime)[0].toStdString();
            EXPECT_EQ(text(d, "hm"), QStringLiteral("3"));
        });
        EXPECT_EQ(stored(kind),
                  (QStringList{"T1|13800000001|30|0.2|已接听",
                               "T1|13800000002|35|0.2|已接听",
                               "T1|13800000003|0|0|淺 東 it's"}))
            << kind.name;
    }
    EXPECT_TRUE(messages->shown.isEmpty());
}

// The one-second margin on each side lets the sent timestamp, which has whole seconds, fall within
// the window.
TEST_F(TaskProgressTest, TheRequestCarriesTheAccountTheTaskAndTheMomentEncoded) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // " T 1&2 " is trimmed to "T 1&2" and then percent-encoded: the inner space becomes %20 and
    // the ampersand becomes %26, so it cannot split the query.
    whileOpen(dialog(kVoice), " T 1&2 ", "1", [&] { refresh(dialog(kVoice)); });
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const auto requests = requestsTo(kVoicePage);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    const QString query = QString::fromStdString(requests[0].query);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^uid=demo&pwd=demo2026&snum=T%201%262&o=(\\d{4}-\\d\\d-\\d\\d)%20"
                                          "(\\d{1,2}:\\d\\d:\\d\\d)$"))
            .match(query);
    ASSERT_TRUE(match.hasMatch()) << query.toStdString();
    // "H" parses an hour with one or two digits, which matches the capture group.
    const QDateTime sent = QDateTime::fromString(match.captured(1) + QLatin1Char(' ') + match.captured(2),
                                                 QStringLiteral("yyyy-MM-dd H:mm:ss"));
    EXPECT_TRUE(sent >= before && sent <= after) << query.toStdString();
    // The hour has no leading zero (midnight's hour is "0").
    EXPECT_FALSE(match.captured(2).contains(QRegularExpression(QStringLiteral("^0\\d:"))));
}

// A short answer, a refused exchange or one without an answer stores nothing and leaves the
// list as it was; an answer of one element without its end stores nothing and lists again.
TEST_F(TaskProgressTest, WhatStoresNothingAndWhetherTheListIsReadAgain) {
    sim::ScriptedReply serverError;
    serverError.status = 500;
    serverError.body = "T1|1|13800000002|35|0.2|a\\T1|2|13800000003|35|0.2|b\\";
    const struct {
        const char* name;
        sim::ScriptedReply reply;
        bool listedAgain;
    } cases[] = {
        {"empty", test::body(""), false},
        {"a code", test::body("-04"), false},
        {"five characters", test::body(" 12345 \r\n"), false},
        {"status 500", serverError, false},
        {"dropped", test::dropped(), false},
        {"six characters", test::body("123456"), true},
        {"one record without its end", test::body("T1|1|13800000002|35|0.2|a"), true},
    };
    // Each case seeds one more row before its poll. A case that lists again therefore shows the
    // whole stored count, for example 2 after the first such case follows five earlier rows... as
    // hm; otherwise hm keeps its previous value.
    TaskProgressDialog& d = dialog(kVoice);
    whileOpen(d, "T1", "1", [&] {
        for (const auto& c : cases) {
            addStored(kVoice, "T1", "13800000001");
            const QString before = text(d, "hm");
            sim.script(kVoicePage, c.reply);
            refresh(d);
            EXPECT_EQ(text(d, "hm"), c.listedAgain ? QString::number(stored(kVoice).size()) : before)
                << c.name;
            // Whether or not the list was read again, hm always matches the number of rows in the
            // grid.
            EXPECT_EQ(listed(d, kNumber).size(), text(d, "hm").toInt()) << c.name;
            EXPECT_TRUE(timer(d)->isActive()) << c.name;
        }
    });
    // Seven cases seed seven rows, and no reply adds any, so exactly seven remain.
    EXPECT_EQ(stored(kVoice).size(), static_cast<qsizetype>(std::size(cases)));
    EXPECT_TRUE(messages->shown.isEmpty());
}

// Parameterised over every pair of dialog kind and injected fault; the generated name reads like
// "TForm13_<fault>".
class TaskProgressFaultTest : public TaskProgressTest,
                              public ::testing::WithParamInterface<std::tuple<Kind, test::Fault>> {};

// A failed poll stores nothing and shows nothing; the timer goes on polling.
TEST_P(TaskProgressFaultTest, PollStoresNothingAndThePollGoesOn) {
    const auto& [kind, fault] = GetParam();
    TaskProgressDialog& d = dialog(kind);
    whileOpen(d, "T1", "1", [&] {
        addStored(kind, "T1", "13800000001");
        // The injected fault applies to the dialog's own page only and lasts for this scope.
        const test::InjectedFault injected(sim, fault, kind.page);
        refresh(d);
        EXPECT_TRUE(timer(d)->isActive());
        // After a failed poll the refresh button stays enabled, so the user can poll again.
        EXPECT_TRUE(child<QPushButton>(d, "addmob")->isEnabled());
    });
    EXPECT_EQ(stored(kind), QStringList{"T1|13800000001|30|0.2|已接听"});
    EXPECT_TRUE(messages->shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults,
                         TaskProgressFaultTest,
                         ::testing::Combine(::testing::Values(kVoice, kFax),
                                            ::testing::ValuesIn(test::kEveryFault)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    test::faultName(std::get<1>(info.param));
                         });

// The second record has five fields instead of six. The first record is stored, the poll stops
// there, and the third record is never stored even though it comes later in the same reply.
TEST_F(TaskProgressTest, ARecordWithTooFewFieldsStopsThePollKeepingTheRecordsBeforeIt) {
    TaskProgressDialog& d = dialog(kFax);
    sim.script(kFaxPage,
               test::body("T1|1|13800000002|35|0.2|a\\T1|2|13800000003|0|0\\T1|3|13800000004|9|0.2|c\\"));
    whileOpen(d, "T1", "3", [&] {
        refresh(d);
        // Not listed again.
        EXPECT_EQ(text(d, "hm"), QStringLiteral("0"));
        EXPECT_TRUE(listed(d, kNumber).isEmpty());

        sim.script(kFaxPage, test::body("T1|4|13800000005|9|0.2|d\\"));
        refresh(d);
        // The next good poll lists again and shows the row kept from the stopped poll, under the
        // new one.
        EXPECT_EQ(listed(d, kNumber), (QStringList{"13800000005", "13800000002"}));
    });
    EXPECT_EQ(stored(kFax), (QStringList{"T1|13800000002|35|0.2|a", "T1|13800000005|9|0.2|d"}));
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(TaskProgressTest, TheTimerPollsLikeTheButtonOneExchangeAtATime) {
    TaskProgressDialog& d = dialog(kVoice);
    // Two replies are queued in order: an immediate one for the timer's poll and a 1.5 s one that
    // keeps the refresh poll running.
    sim.script(kVoicePage, test::body("T1|1|13800000001|35|0.2|a\\"));
    sim.script(kVoicePage, delayed(std::chrono::milliseconds(1500)));
    whileOpen(d, "T1", "2", [&] {
        QSignalSpy ended(&d, &TaskProgressDialog::pollEnded);
        // The poll goes out every 8 s after the opening, not a millisecond earlier.
        clock->advance(std::chrono::milliseconds(7999));
        EXPECT_FALSE(d.polling());
        clock->advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(d.polling());
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_EQ(listed(d, kNumber), QStringList{"13800000001"});

        child<QPushButton>(d, "addmob")->click();
        EXPECT_TRUE(d.polling());
        // Neither this second click nor the direct timer call starts another exchange while one is
        // running: two requests and two poll ends in all.
        child<QPushButton>(d, "addmob")->click();
        d.Timer1Timer();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_EQ(requestsTo(kVoicePage).size(), 2u);
        EXPECT_EQ(ended.size(), 2);
    });
}

TEST_F(TaskProgressTest, ClosingAbandonsARunningPoll) {
    TaskProgressDialog& d = dialog(kVoice);
    // The 10 s delay keeps the poll running when the dialog closes.
    sim::ScriptedReply late = delayed(std::chrono::seconds(10));
    late.body = "T1|1|13800000001|35|0.2|late\\";
    sim.script(kVoicePage, late);
    whileOpen(d, "T1", "1", [&] {
        child<QPushButton>(d, "addmob")->click();
        ASSERT_TRUE(d.polling());
    });
    // The close did not wait for the service, which answers after 10 seconds, within the
    // exchange's time-out.
    EXPECT_TRUE(requestsTo(kVoicePage).empty());
    // Closing clears polling and stops the timer at once; the 50 ms wait gives a late result a
    // chance to be stored, and none is.
    EXPECT_FALSE(d.polling());
    EXPECT_FALSE(timer(d)->isActive());
    QTest::qWait(50);
    EXPECT_TRUE(stored(kVoice).isEmpty());
}

TEST_F(TaskProgressTest, ClosingTheProgramJoinsARunningPoll) {
    // A second Program in its own folder, pointed at the same simulator through its settings file.
    QTemporaryDir otherFolder;
    const Settings settings(QDir(otherFolder.path()).filePath(QStringLiteral("ovarn.ini")));
    settings.WriteSetting(QStringLiteral("service"), QStringLiteral("host"), base());
    sim.script(kFaxPage, delayed(std::chrono::seconds(10)));
    auto other = std::make_unique<Program>(otherFolder.path(),
                                           Seams{std::make_unique<test::RecordingMessageBoxes>(),
                                                 std::make_unique<test::RecordingFileDialogs>(),
                                                 std::make_unique<test::RecordingShell>()});
    TFAX_log& fax = *other->screens().faxProgress;
    // Polls without opening the dialog; the scripted 10 s delay keeps the exchange running.
    fax.addmobClick();
    ASSERT_TRUE(fax.polling());
    // Destroying the Program with a poll outstanding must return, and no exchange with the fax
    // page is recorded.
    other.reset();
    EXPECT_TRUE(requestsTo(kFaxPage).empty());
}

TEST_F(TaskProgressTest, ReopeningTheTaskListsTheSameRowsAndPollsAgain) {
    TaskProgressDialog& d = dialog(kVoice);
    sim.script(kVoicePage, test::body("T1|1|13800000001|35|0.2|a\\T1|2|13800000002|35|0.2|b\\"));
    QStringList first;
    whileOpen(d, "T1", "2", [&] {
        refresh(d);
        first = listed(d, kNumber);
    });
    ASSERT_EQ(first.size(), 2);
    // Reopening the same task lists the same rows with the same count and restarts the timer.
    whileOpen(d, "T1", "2", [&] {
        EXPECT_EQ(listed(d, kNumber), first);
        EXPECT_EQ(text(d, "hm"), QStringLiteral("2"));
        EXPECT_TRUE(timer(d)->isActive());
    });
    // A different task starts with an empty list, while allhm takes the new count.
    whileOpen(d, "T2", "7", [&] {
        EXPECT_TRUE(listed(d, kNumber).isEmpty());
        EXPECT_EQ(text(d, "hm"), QStringLiteral("0"));
        EXPECT_EQ(text(d, "allhm"), QStringLiteral("7"));
    });
}

// A voice task sent to the simulator hands out its results two a poll; the fax page knows no
// such task, and the fax dialog never lists the voice rows of the same task number.
TEST_F(TaskProgressTest, VoiceAndFaxKeepTheirOwnRowsForEqualTaskNumbers) {
    // The task number comes from a SendVoice call to the simulator, so the voice polls return real
    // results for it.
    Service1Soap client;
    const QString snum = PrepareSoapClient(client, QString::fromStdString(sim.soapUrl()), QString())
                             .SendVoice(QStringLiteral("demo"),
                                        QStringLiteral("demo2026"),
                                        QStringLiteral("13800000001,13800000002,13800000003"),
                                        QStringLiteral("您好"),
                                        QStringLiteral("1"),
                                        {},
                                        {},
                                        {},
                                        {});
    ASSERT_GT(snum.size(), 3) << snum.toStdString();
    TaskProgressDialog& voice = dialog(kVoice);
    TaskProgressDialog& fax = dialog(kFax);
    whileOpen(voice, snum, "3", [&] {
        refresh(voice);
        // The first poll lists two of the three numbers, and the second poll adds the third.
        EXPECT_EQ(text(voice, "hm"), QStringLiteral("2"));
        refresh(voice);
        EXPECT_EQ(listed(voice, kNumber), (QStringList{"13800000003", "13800000002", "13800000001"}));
    });
    // A fax row under the same task number is seeded directly. The fax dialog lists only that row
    // both before and after its poll, and the voice rows never reach it.
    addStored(kFax, snum, "010-12345678", "发送成功");
    whileOpen(fax, snum, "1", [&] {
        EXPECT_EQ(listed(fax, kNumber), QStringList{"010-12345678"});
        refresh(fax);
        EXPECT_EQ(listed(fax, kNumber), QStringList{"010-12345678"});
    });
    EXPECT_EQ(stored(kVoice).size(), 3);
    EXPECT_EQ(stored(kFax).size(), 1);
    EXPECT_EQ(requestsTo(kFaxPage).size(), 1u);
}

TEST_F(TaskProgressTest, TheExportWritesTheTasksStoredRows) {
    for (const Kind& kind : {kVoice, kFax}) {
        TaskProgressDialog& d = dialog(kind);
        // Seeds two T1 rows and one T9 row; the status with a space checks that the text is
        // exported unchanged.
        addStored(kind, "T1", "13800000001", "无人 接听");
        addStored(kind, "T9", "13800000009");
        addStored(kind, "T1", "13800000002");
        const QString path = file(QStringLiteral("%1.xlsx").arg(kind.table));
        // The recording file dialog answers the save prompt with this path.
        fileDialogs->answers = {path};
        whileOpen(d, "T1", "2", [&] {
            child<QPushButton>(d, "LbSpeedButton2")->click();
            test::waitForExchanges();
        });
        const SpreadsheetReader sheet = SpreadsheetReader::open(path);
        ASSERT_EQ(sheet.usedRows(), 3) << kind.name;
        QList<QStringList> rows;
        for (int row = 1; row <= 3; ++row) {
            QStringList cells;
            for (int column = 1; column <= 5; ++column)
                cells << sheet.cell(row, column);
            rows << cells;
        }
        // The sheet holds the header plus the two T1 rows, newest first, and the fifth column is
        // left empty even in the header.
        EXPECT_EQ(rows,
                  (QList<QStringList>{{"号码", "通话时长", "消费", "状态", ""},
                                      {"13800000002", "30", "0.2", "已接听", ""},
                                      {"13800000001", "30", "0.2", "无人 接听", ""}}))
            << kind.name;
    }
    // One message is shown per export, two in all; the second belongs to the fax export.
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(test::describe(messages->shown[1]),
              test::describe(MessageRequest{"导出", "数据导出成功!", MessageIcon::Warning}));
}

} // namespace
} // namespace parlumo
