/*
 * Drives the records side of the voice screen in a whole program against the simulator. The
 * navigation tree picks a page of the `ppc` stack and shows or hides the number header. The
 * call-records page lists the logged-in account's `vlist` rows from a start date, newest first,
 * and a click on a listed row asks for that task's progress dialog. The export writes the listed
 * rows to a spreadsheet. Rows are inserted straight into `vlist` with timestamps relative to now,
 * so the seven-day window is tested without fixed dates.
 */
#include "voice/voice_screen.h"

#include "sheets/spreadsheet_reader.h"
#include "tests/support/exchanges.h"
#include "tests/support/modal.h"
#include "tests/support/record_lists.h"
#include "tests/voice/voice_fixture.h"
#include "voice/voice_progress_dialog.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>

namespace parlumo {
namespace {

// Adds tree navigation, direct `vlist` inserts and access to the records grid to the voice screen
// fixture.
class VoiceRecordsTest : public test::VoiceScreenTest {
protected:
    QTreeWidget* tv1() { return child<QTreeWidget>(form(), "tv1"); }
    void select(const QString& node) {
        // The caption must exist in the tree, because first() on an empty match list has no item
        // to return.
        tv1()->setCurrentItem(tv1()->findItems(node, Qt::MatchRecursive | Qt::MatchExactly).first());
    }
    QTableView* grid() { return child<QTableView>(form(), "DBGrid1"); }
    void addRecord(const QString& uid,
                   const QString& snum,
                   const QString& fcount,
                   const QString& vfile,
                   const QString& intime) {
        // The caller's values go through value(), while mode '1' and the tag are literal SQL text,
        // so every inserted row has the same mode and tag.
        services().database->execute(
            SqlText(QStringLiteral("insert into vlist(uid,snum,mode,fcount,vfile,tag,intime) values("))
                .value(uid)
                .add(QStringLiteral(","))
                .value(snum)
                .add(QStringLiteral(",'1',"))
                .value(fcount)
                .add(QStringLiteral(","))
                .value(vfile)
                .add(QStringLiteral(",'成功',"))
                .value(intime)
                .add(QStringLiteral(")")));
    }
    // For example, daysAgo(8) falls outside the seven-day window opened by the records page, while
    // daysAgo(6) falls inside it.
    static QString daysAgo(int days) {
        return QDateTime::currentDateTime().addDays(-days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
};

// 语音服务 leaves the page as it was, so case order matters: after 拔打电话 it stays on tt4, and after
// 语音短信 it stays on tt1 with the header shown.
TEST_F(VoiceRecordsTest, TheTreeSwitchesPagesAndShowsTheNumberHeaderOnlyForVoiceMessages) {
    form().show();
    EXPECT_TRUE(tv1()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(tv1()->topLevelItem(0)->childCount(), 3);
    auto* ppc = child<QStackedWidget>(form(), "ppc");
    const struct {
        const char* node;
        const char* page;
        bool header;
    } cases[] = {{"拔打电话", "tt4", false},
                 {"语音服务", "tt4", false},
                 {"呼叫记录", "tt2", false},
                 {"语音短信", "tt1", true},
                 {"语音服务", "tt1", true}};
    for (const auto& c : cases) {
        select(QString::fromUtf8(c.node));
        EXPECT_EQ(ppc->currentWidget()->objectName(), QString::fromLatin1(c.page)) << c.node;
        for (const char* label : {"Label7", "Label9", "hm"})
            EXPECT_EQ(child<QWidget>(form(), label)->isVisible(), c.header) << c.node << " " << label;
    }
    // Memo1 is filled by the screen itself and cannot be edited.
    EXPECT_TRUE(child<QPlainTextEdit>(form(), "Memo1")->isReadOnly());
    EXPECT_FALSE(child<QPlainTextEdit>(form(), "Memo1")->toPlainText().isEmpty());
}

TEST_F(VoiceRecordsTest, ShowingTheRecordsListsTheLastSevenDaysOfTheAccountNewestFirst) {
    logIn();
    addRecord("demo", "V1", "3", "a.wav", daysAgo(8));
    addRecord("demo", "V2", "2", "", daysAgo(6));
    addRecord("other", "V3", "1", "", daysAgo(1));
    addRecord("demo", "52017", "1", "", daysAgo(0));
    form().show();
    // The date is first set far back so the test shows that opening the records page resets it to
    // seven days ago instead of keeping the earlier choice.
    child<QDateEdit>(form(), "sdate")->setDate(QDate(2020, 1, 1));
    select(QStringLiteral("呼叫记录"));
    EXPECT_EQ(child<QDateEdit>(form(), "sdate")->date(), QDate::currentDate().addDays(-7));
    // Newest first: 52017 from today comes before V2 from six days ago. V1 at eight days is
    // outside the window, and V3 belongs to another account, so both are absent.
    EXPECT_EQ(test::listedColumn(grid(), 0), (QStringList{"52017", "V2"}));
    EXPECT_EQ(test::listedColumn(grid(), 1), (QStringList{"1", "2"}));
    QStringList captions;
    for (int column = 0; column < grid()->model()->columnCount(); ++column)
        captions << grid()->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"任务编号", "数量", "语音文件", "状态", "时间"}));

    // Moving the start back to nine days and pressing LbSpeedButton10 brings V1 in, listed below
    // the newer rows.
    child<QDateEdit>(form(), "sdate")->setDate(QDate::currentDate().addDays(-9));
    child<QPushButton>(form(), "LbSpeedButton10")->click();
    EXPECT_EQ(test::listedColumn(grid(), 0), (QStringList{"52017", "V2", "V1"}));
}

TEST_F(VoiceRecordsTest, AClickOnARecordOpensItsProgressAndAClickInAnEmptyListDoesNot) {
    logIn();
    form().resize(1000, 700);
    form().show();
    QSignalSpy progress(&form(), &TForm12::progressRequested);
    select(QStringLiteral("呼叫记录"));
    // A click on the empty grid must not emit progressRequested, because there is no row to take a
    // task number from.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(progress.isEmpty());

    addRecord("demo", "V2", "2", "", daysAgo(1));
    addRecord("demo", "V5", "5", "b.wav", daysAgo(0));
    child<QPushButton>(form(), "LbSpeedButton10")->click();
    // The rectangle is taken after the refresh, so it points at the second listed row. That row is
    // V2, because V5 is newer and listed first.
    const QRect second = grid()->visualRect(grid()->model()->index(1, 0));
    QDialog* dialog = screens().voiceProgress;
    QStringList shown;
    EXPECT_TRUE(test::whileModalShows(
        dialog,
        [&] { QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, second.center()); },
        [&] {
            shown << child<QLineEdit>(dialog, "snum_s")->text() << child<QLineEdit>(dialog, "allhm")->text();
        }));
    // The signal carries the row's task number and count, and the dialog shows the same pair in
    // snum_s and allhm.
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress[0][0].toString(), QStringLiteral("V2"));
    EXPECT_EQ(progress[0][1].toString(), QStringLiteral("2"));
    EXPECT_EQ(shown, (QStringList{"V2", "2"}));
}

TEST_F(VoiceRecordsTest, TheExportWritesTheListedRecordsUnderTheirCaptions) {
    logIn();
    addRecord("demo", "V1", "3", "a.wav", daysAgo(3));
    addRecord("demo", "V2", "2", "", daysAgo(2));
    addRecord("demo", "V3", "1", "", daysAgo(1));
    select(QStringLiteral("呼叫记录"));
    // The save dialog's answer is queued before the click. The export finishes only after
    // waitForExchanges, so the file is read after that.
    fileDialogs->answers << file("records.xlsx");
    child<QPushButton>(form(), "LbSpeedButton11")->click();
    test::waitForExchanges();
    const SpreadsheetReader sheet = SpreadsheetReader::open(file("records.xlsx"));
    // Four used rows are the caption row plus three records. With newest first, V1, the oldest,
    // lands on row 4.
    EXPECT_EQ(sheet.usedRows(), 4);
    QStringList header;
    for (int column = 1; column <= 5; ++column)
        header << sheet.cell(1, column);
    // The first exported caption is 编号 while the grid header shows 任务编号, so the export's captions
    // are checked separately from the grid's.
    EXPECT_EQ(header, (QStringList{"编号", "数量", "语音文件", "状态", "时间"}));
    EXPECT_EQ(sheet.cell(4, 1), QStringLiteral("V1"));
    EXPECT_EQ(sheet.cell(4, 2), QStringLiteral("3"));
    EXPECT_EQ(sheet.cell(4, 3), QStringLiteral("a.wav"));
    EXPECT_EQ(sheet.cell(4, 4), QStringLiteral("成功"));
    ASSERT_FALSE(messages->shown.isEmpty());
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("数据导出成功!"));
}

} // namespace
} // namespace parlumo
