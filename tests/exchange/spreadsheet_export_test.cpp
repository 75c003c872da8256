// The spreadsheet export of the screens: the number memos' and the record lists' files, written on
// the workers while the screen takes no input.
#include "core/workers.h"
#include "database/database.h"
#include "exchange/spreadsheet_export.h"
#include "sheets/spreadsheet_reader.h"

#include "tests/support/exchanges.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/recorders.h"
#include "tests/support/xlsx_parts.h"

#include <QDir>
#include <QRegularExpression>

namespace parlumo {
namespace {

class SpreadsheetExportTest : public test::ProgramFolderTest {
protected:
    SpreadsheetExportTest() : exporter(&screen, workers, messages, dialogs) {}

    // The cell references that carry the export's format (style 1).
    QStringList formattedCells(const QString& path) {
        const QString xml = QString::fromUtf8(test::xlsxPart(path, "xl/worksheets/sheet1.xml"));
        QStringList cells;
        static const QRegularExpression cell(R"re(<c r="([A-Z]+[0-9]+)" s="1")re");
        for (auto it = cell.globalMatch(xml); it.hasNext();)
            cells << it.next().captured(1);
        return cells;
    }

    // Writes a number list as a screen's export does, and waits for the file.
    void exportNumbers(const QString& memoText, const QString& caption) {
        exporter.exportNumbers(memoText, caption);
        test::waitForExchanges();
    }
    void exportRecords(Database& db, const ListStatement& query, const QList<ExportColumn>& columns) {
        exporter.exportRecords(db, query, columns);
        test::waitForExchanges();
    }

    test::RecordingMessageBoxes messages;
    test::RecordingFileDialogs dialogs;
    QWidget screen;
    Workers workers;
    SpreadsheetExport exporter;
};

// The file is written off the window's thread: the screen takes no input until it is written,
// then the user is told.
TEST_F(SpreadsheetExportTest, NumberListGoesIntoColumnAWithTheBlockFormatted) {
    dialogs.answers = {file("numbers")};
    exporter.exportNumbers("13800000001;13800000002\r\n 013912345678", QString::fromUtf8("手机号码"));
    EXPECT_FALSE(screen.isEnabled());
    test::waitForExchanges();
    EXPECT_TRUE(screen.isEnabled());
    const QString path = file("numbers.xlsx");
    const SpreadsheetReader sheet = SpreadsheetReader::open(path);
    EXPECT_EQ(sheet.usedRows(), 4);
    EXPECT_EQ(sheet.cell(1, 1), QString::fromUtf8("手机号码"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("13800000001"));
    EXPECT_EQ(sheet.cell(3, 1), QStringLiteral("13800000002"));
    EXPECT_EQ(sheet.cell(4, 1), QStringLiteral("013912345678")); // text: the leading zero stays
    EXPECT_EQ(formattedCells(path), (QStringList{"A1", "A2", "A3", "A4"}));
    const QString xml = QString::fromUtf8(test::xlsxPart(path, "xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(xml.contains("<v>13800000001</v>")) << "numbers must be written as text";
    const QString styles = QString::fromUtf8(test::xlsxPart(path, "xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QString::fromUtf8("<name val=\"宋体\"/>"))) << styles.toStdString();
    EXPECT_TRUE(styles.contains("<sz val=\"10\"/>"));
    EXPECT_TRUE(styles.contains("<left style=\"thin\">"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("导出"));
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("数据导出成功!"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
}

// Each item of the list is one row: a quoted item keeps its comma, an empty item is a formatted
// blank row, and so is the one a final comma adds.
TEST_F(SpreadsheetExportTest, EveryItemOfTheListIsOneRowQuotedAndEmptyOnesToo) {
    dialogs.answers = {file("items.xlsx")};
    exportNumbers("\"138,001\",,13900000000;\n", "h");
    const QString path = file("items.xlsx");
    const SpreadsheetReader sheet = SpreadsheetReader::open(path);
    EXPECT_EQ(sheet.usedRows(), 4);
    const QStringList expected{"h", "138,001", "", "13900000000", "", ""};
    for (int row = 1; row <= expected.size(); ++row)
        EXPECT_EQ(sheet.cell(row, 1), expected[row - 1]) << row;
    EXPECT_EQ(formattedCells(path), (QStringList{"A1", "A2", "A3", "A4", "A5", "A6"}));
}

TEST_F(SpreadsheetExportTest, EmptyMemoOrCancelledDialogDoesNothing) {
    exportNumbers(QString(), "h");
    EXPECT_TRUE(dialogs.requests.isEmpty());
    exportNumbers("13800000001", "h");
    EXPECT_EQ(dialogs.requests.size(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SpreadsheetExportTest, RecordsExportRunsTheQueryAgainWithEmptyCellsFormatted) {
    Database db(file("db.db"));
    const QList<ExportColumn> columns{
        {"手机号码", "mobno"}, {"状态", "tag"}, {"发送时间", "intime"}, {"短信内容", "msg"}};
    const ListStatement query{SqlText("select * from send where uid='u'"), "sid desc"};

    dialogs.answers = {file("none.xlsx")};
    exportRecords(db, query, columns);
    EXPECT_EQ(formattedCells(file("none.xlsx")), (QStringList{"A1", "B1", "C1", "D1"}));
    EXPECT_EQ(SpreadsheetReader::open(file("none.xlsx")).usedRows(), 1);

    db.execute(SqlText("insert into send (uid,mobno,tag,msg,intime) values "
                       "('u','13800000001','成功','你好','2026-12-01 08:00:00')"));
    db.execute(SqlText("insert into send (uid,mobno,tag,msg) values ('u','13800000002',NULL,'')"));
    db.execute(SqlText("insert into send (uid,mobno,tag,msg) values ('other','x','x','x')"));
    dialogs.answers = {file("two.xlsx")};
    exportRecords(db, query, columns);
    const SpreadsheetReader sheet = SpreadsheetReader::open(file("two.xlsx"));
    EXPECT_EQ(sheet.usedRows(), 3);
    EXPECT_EQ(sheet.cell(1, 4), QString::fromUtf8("短信内容"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("13800000002"));
    EXPECT_EQ(sheet.cell(2, 2), QString());
    EXPECT_EQ(sheet.cell(3, 3), QStringLiteral("2026-12-01 08:00:00"));
    EXPECT_EQ(sheet.cell(3, 4), QString::fromUtf8("你好"));
    EXPECT_EQ(formattedCells(file("two.xlsx")).size(), 12);
}

TEST_F(SpreadsheetExportTest, ReplacesAnExistingFileAndReportsAFailedWrite) {
    writeBytes("old.xlsx", "old contents");
    dialogs.answers = {file("old.xlsx"), file("missing/folder/x.xlsx")};
    exportNumbers("13800000001", "h");
    EXPECT_EQ(SpreadsheetReader::open(file("old.xlsx")).cell(2, 1), QStringLiteral("13800000001"));
    exportNumbers("13800000001", "h");
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].caption, QString::fromUtf8("提示信息"));
    EXPECT_EQ(messages.shown[1].text, QString::fromUtf8("导入数据出错！请检查文件的格式是否正确！"));
}

// Texts that need escaping or more than one UTF-16 unit come back as they went in; a query that
// fails half way leaves neither the target nor a temporary file, and the user is told.
TEST_F(SpreadsheetExportTest, RecordsExportKeepsEveryTextAndLeavesNoFileWhenTheQueryFails) {
    Database db(file("db.db"));
    const QStringList texts{"a&b<c>\"'d", QString::fromUtf8("表情 😀"), "x\ny", "  ", "0012"};
    for (const QString& text : texts)
        db.execute(SqlText("insert into send (uid,mobno,msg) values ('u','1',").value(text).add(")"));
    const QList<ExportColumn> columns{{"内容", "msg"}};
    dialogs.answers = {file("texts.xlsx"), file("failed.xlsx")};
    exportRecords(db, {SqlText("select sid, msg from send"), "sid"}, columns);
    const SpreadsheetReader sheet = SpreadsheetReader::open(file("texts.xlsx"));
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(sheet.cell(static_cast<int>(i) + 2, 1), texts[i].trimmed()) << i;

    exportRecords(db, {SqlText("select sid, msg from no_such_table"), "sid"}, columns);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].text, QString::fromUtf8("导入数据出错！请检查文件的格式是否正确！"));
    EXPECT_EQ(QDir(folder()).entryList({"*.xlsx", "*.tmp"}, QDir::Files | QDir::Hidden),
              QStringList{"texts.xlsx"});
}

} // namespace
} // namespace parlumo
