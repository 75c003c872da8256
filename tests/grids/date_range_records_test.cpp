/*
 * Exercises DateRangeRecords, configured as an MMS record list, against rows inserted straight
 * into mms_list. The query button lists the account's rows between the two date edits, newest
 * first. A click on a listed row raises recordClicked, with its fields readable through
 * currentValue. The export button writes the configured columns to a spreadsheet, and resetDates
 * sets a seven-day range. The fixture wires Services to locally owned database, account, message,
 * dialog and worker objects, and builds the records widget inside a shown page that the tests
 * drive by object name.
 */
#include "grids/date_range_records.h"

#include "core/account_state.h"
#include "core/services.h"
#include "core/workers.h"
#include "database/database.h"
#include "sheets/spreadsheet_reader.h"
#include "tests/support/engines.h"
#include "tests/support/exchanges.h"
#include "tests/support/program_fixture.h"
#include "tests/support/record_lists.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace parlumo {
namespace {

class DateRangeRecordsTest : public test::ProgramFolderTest {
protected:
    // The account starts empty and is given uid demo, the only account whose rows the list should
    // show.
    DateRangeRecordsTest() : database(databaseLocation()), account(QString()) {
        account.change([](AccountFields& f) { f.uid = QStringLiteral("demo"); });
        services.database = &database;
        services.workers = &workers;
        services.account = &account;
        services.messages = &messages;
        services.fileDialogs = &dialogs;
        services.workers = &workers;
        // page owns records as its Qt parent, so the raw pointer is never deleted here; every
        // service it uses is set before this line.
        records = new DateRangeRecords(services, config(), &page);
        // Sized and shown so the grid has real geometry for the mouse clicks below.
        page.resize(800, 500);
        page.show();
    }

    // carriedFields makes mobno readable through currentValue although no column shows it.
    // exportColumns pair a sheet caption with a field, in sheet-column order. Each button pair
    // gives an object name and a caption, and the names are what the tests click.
    static DateRangeRecordsConfig config() {
        DateRangeRecordsConfig c;
        c.kind = MediaTaskKind::Mms;
        c.keyField = QStringLiteral("id");
        c.columns = {{QStringLiteral("snum"), QStringLiteral("编号"), 12},
                     {QStringLiteral("title"), QStringLiteral("标题"), 20},
                     {QStringLiteral("intime"), QStringLiteral("发送时间"), 18}};
        c.carriedFields = {QStringLiteral("mobno")};
        c.exportColumns = {{QStringLiteral("编号"), QStringLiteral("snum")},
                           {QStringLiteral("彩信接收号码"), QStringLiteral("mobno")}};
        c.queryButton = {QStringLiteral("LbSpeedButton5"), QStringLiteral("查询")};
        c.exportButton = {QStringLiteral("LbSpeedButton6"), QStringLiteral("导出记录 *.xls")};
        c.gridCaption = QStringLiteral("点击下面查看号码");
        return c;
    }

    // mobno is 1380000 followed by snum, so record 7 carries 13800007; mobcount and title are
    // fixed.
    void addRecord(const QString& uid, const QString& snum, const QString& intime) {
        QSqlQuery insert(database.connection());
        insert.prepare(QStringLiteral("insert into mms_list(uid,snum,mobcount,mobno,title,intime) "
                                      "values(?,?,1,?,'t',?)"));
        insert.addBindValue(uid);
        insert.addBindValue(snum);
        insert.addBindValue(QStringLiteral("1380000") + snum);
        insert.addBindValue(intime);
        ASSERT_TRUE(insert.exec());
    }
    // Date edits are found by object name: sdate starts the range, edate ends it.
    void pickDays(const QString& first, const QString& last) {
        child<QDateEdit>(&page, "sdate")->setDate(QDate::fromString(first, Qt::ISODate));
        child<QDateEdit>(&page, "edate")->setDate(QDate::fromString(last, Qt::ISODate));
    }
    QTableView* grid() { return child<QTableView>(&page, "DBGrid1"); }

    Database database;
    AccountState account;
    test::RecordingMessageBoxes messages;
    test::RecordingFileDialogs dialogs;
    Workers workers;
    Services services;
    QWidget page;
    DateRangeRecords* records = nullptr;
};

PARLUMO_ON_BOTH_ENGINES(DateRangeRecordsTest);
TEST_F(DateRangeRecordsTest, ListsTheAccountsRecordsStrictlyInsideTheDaysNewestFirst) {
    // Record 1 sits on the very start of the first day and record 5 on the last second of the last
    // day, and both are left out. Records 2 and 4, one second inside, remain.
    addRecord(QStringLiteral("demo"), QStringLiteral("1"), QStringLiteral("2026-12-01 00:00:00"));
    addRecord(QStringLiteral("demo"), QStringLiteral("2"), QStringLiteral("2026-12-01 00:00:01"));
    addRecord(QStringLiteral("other"), QStringLiteral("3"), QStringLiteral("2026-12-02 10:00:00"));
    addRecord(QStringLiteral("demo"), QStringLiteral("4"), QStringLiteral("2026-12-03 23:59:58"));
    addRecord(QStringLiteral("demo"), QStringLiteral("5"), QStringLiteral("2026-12-03 23:59:59"));
    // Rows of another account, and of a uid with a leading blank, are not listed: the uid must
    // match exactly.
    addRecord(QStringLiteral(" demo"), QStringLiteral("6"), QStringLiteral("2026-12-02 10:00:00"));
    pickDays(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-03"));

    QTest::mouseClick(child<QPushButton>(&page, "LbSpeedButton5"), Qt::LeftButton);

    // Newest first, so 4 comes before 2.
    EXPECT_EQ(test::listedColumn(grid(), 0), (QStringList{"4", "2"}));
    EXPECT_EQ(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    // Three columns, as configured, with no tick column.
    EXPECT_EQ(grid()->model()->columnCount(), 3);
}

TEST_F(DateRangeRecordsTest, AClickOnAListedRecordIsHandedOnAndAClickInAnEmptyListIsNot) {
    QSignalSpy clicked(records, &DateRangeRecords::recordClicked);
    records->query();
    // A click into the empty grid raises no signal.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(clicked.isEmpty());

    // Both rows are stamped now, inside the range that resetDates sets.
    addRecord(QStringLiteral("demo"),
              QStringLiteral("7"),
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    addRecord(QStringLiteral("demo"),
              QStringLiteral("8"),
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    records->resetDates();
    records->query();
    // Row 1 holds record 7, the one inserted first; the centre of its first cell is clicked.
    const QRect second = grid()->visualRect(grid()->model()->index(1, 0));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(records->currentValue(QStringLiteral("snum")).toString(), QStringLiteral("7"));
    // mobno is not a column but arrives through carriedFields.
    EXPECT_EQ(records->currentValue(QStringLiteral("mobno")).toString(), QStringLiteral("13800007"));
}

TEST_F(DateRangeRecordsTest, TheExportRunsTheLastQueryAgainAndWritesItsColumns) {
    addRecord(QStringLiteral("demo"), QStringLiteral("1"), QStringLiteral("2026-12-02 08:00:00"));
    pickDays(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-03"));
    records->query();
    // Added after the query, record 2 still reaches the sheet, because the export reads the rows
    // again.
    addRecord(QStringLiteral("demo"), QStringLiteral("2"), QStringLiteral("2026-12-02 09:00:00"));
    dialogs.answers << file(QStringLiteral("records.xlsx"));

    QTest::mouseClick(child<QPushButton>(&page, "LbSpeedButton6"), Qt::LeftButton);
    test::waitForExchanges();

    const SpreadsheetReader sheet = SpreadsheetReader::open(file(QStringLiteral("records.xlsx")));
    // Three used rows: the caption row and both records.
    EXPECT_EQ(sheet.usedRows(), 3);
    EXPECT_EQ(sheet.cell(1, 1), QStringLiteral("编号"));
    EXPECT_EQ(sheet.cell(1, 2), QStringLiteral("彩信接收号码"));
    // Newest first, record 2 fills the first data row, and record 1's number 13800001 the second.
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("2"));
    EXPECT_EQ(sheet.cell(3, 2), QStringLiteral("13800001"));
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("数据导出成功!"));
}

TEST_F(DateRangeRecordsTest, ResetDatesPicksTheLastSevenDays) {
    pickDays(QStringLiteral("2020-01-01"), QStringLiteral("2020-01-02"));
    // Whatever range was picked, the start becomes seven days before today and the end today.
    records->resetDates();
    EXPECT_EQ(child<QDateEdit>(&page, "sdate")->date(), QDate::currentDate().addDays(-7));
    EXPECT_EQ(child<QDateEdit>(&page, "edate")->date(), QDate::currentDate());
}

} // namespace
} // namespace parlumo
