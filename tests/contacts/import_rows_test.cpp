/*
 * Tests the functions that turn spreadsheet cells into a list of phone numbers or into contact
 * rows, with no database involved. Each test fills a SpreadsheetReader in memory with setCell and
 * wraps it with heldSheetRows and a column set. It then calls importedNumbers or importContacts
 * with a step callback that decides after each row whether to go on. The helpers run imports to
 * the end, and the last test passes a step that stops early.
 */
#include "contacts/import_rows.h"
#include "sheets/spreadsheet_reader.h"

#include <gtest/gtest.h>

namespace parlumo {

// Lets gtest print a failing ContactRow as {mobno|tname|othertel|memo} rather than as raw bytes.
void PrintTo(const ContactRow& row, std::ostream* os) {
    *os << '{' << QStringList{row.mobno, row.tname, row.othertel, row.memo}.join('|').toStdString() << '}';
}

namespace {

// A step that answers true every time, so an import given it is never stopped.
const ImportStep kToTheEnd = [](int) { return true; };

QStringList numbersOf(SpreadsheetReader sheet, NumberImport target) {
    const auto rows = heldSheetRows(std::move(sheet), kNumberImportColumns);
    // value() is taken unchecked because nothing stops this import; a stopped import gives no
    // value, as the last test shows.
    return importedNumbers(*rows, target, kToTheEnd).value();
}

QList<ContactRow> contactsOf(SpreadsheetReader sheet) {
    const auto rows = heldSheetRows(std::move(sheet), kContactImportColumns);
    QList<ContactRow> contacts;
    // importContacts hands each row to the sink in order and returns true when it ran to the end.
    EXPECT_TRUE(importContacts(*rows, [&](ContactRow row) { contacts.append(std::move(row)); }, kToTheEnd));
    return contacts;
}

// A sheet with one value per row in column 1, from row 1.
SpreadsheetReader columnOne(const QStringList& values) {
    SpreadsheetReader sheet;
    for (qsizetype i = 0; i < values.size(); ++i)
        sheet.setCell(static_cast<int>(i) + 1, 1, values[i]);
    return sheet;
}

// Traced: row 1 "13800138000" is the header and is dropped for both kinds. "123456789" (9
// characters) and "8881234" (7) stay for Voice only, the empty row is dropped for both, and
// "abcdefghij" stays for Sms because length alone decides, not digits.
TEST(ImportRowsTest, NumbersSkipTheHeaderAndTheSmsImportKeepsValuesOfTenCharactersOrMore) {
    const SpreadsheetReader sheet = columnOne({"13800138000",
                                               "123456789",
                                               "1234567890",
                                               "12345678901",
                                               "",
                                               "8881234",
                                               "013912345678",
                                               "abcdefghij"});
    EXPECT_EQ(numbersOf(sheet, NumberImport::Sms),
              (QStringList{"1234567890", "12345678901", "013912345678", "abcdefghij"}));
    EXPECT_EQ(
        numbersOf(sheet, NumberImport::Voice),
        (QStringList{"123456789", "1234567890", "12345678901", "8881234", "013912345678", "abcdefghij"}));
}

// The header row is row 1 even when it is empty, so rows 4 and 9 are read across the empty rows
// between them. The cell in column 2 of row 10 gives nothing, and a header-only sheet or an empty
// sheet gives no numbers.
TEST(ImportRowsTest, NumbersRunThroughTheLastUsedRowPastEmptyRows) {
    SpreadsheetReader sheet;
    sheet.setCell(4, 1, "13800000004");
    sheet.setCell(9, 1, "13800000009");
    sheet.setCell(10, 2, "not column 1");
    EXPECT_EQ(numbersOf(sheet, NumberImport::Sms), (QStringList{"13800000004", "13800000009"}));
    EXPECT_TRUE(numbersOf(columnOne({"手机号码"}), NumberImport::Voice).isEmpty());
    EXPECT_TRUE(numbersOf(SpreadsheetReader(), NumberImport::Voice).isEmpty());
}

// Row 5 has an empty number, so the import ends there and row 6 is never read. Row 3's "abc" is
// taken unchecked, and row 4's missing cells become empty strings.
TEST(ImportRowsTest, ContactsTakeFourColumnsUpToTheFirstEmptyNumber) {
    SpreadsheetReader sheet;
    const QList<QStringList> rows{{"手机号码", "姓名", "其它联系方式", "备注"},
                                  {"13800138000", "张三", "010-62345678", "老客户"},
                                  {"abc", "", "", "x"},
                                  {"13900139000", "李四"},
                                  {"", "no number"},
                                  {"13700137000", "after the gap"}};
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            sheet.setCell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
    EXPECT_EQ(contactsOf(sheet),
              (QList<ContactRow>{{"13800138000", "张三", "010-62345678", "老客户"},
                                 {"abc", "", "", "x"},
                                 {"13900139000", "李四", "", ""}}));
    SpreadsheetReader gapFirst;
    gapFirst.setCell(3, 1, "13800138000");
    // Row 2 is empty, so the import ends before row 3's number.
    EXPECT_TRUE(contactsOf(gapFirst).isEmpty());
}

// A step that says stop ends the import at that row: no list of numbers, and no contact after it.
TEST(ImportRowsTest, AStopAfterARowEndsTheImportThere) {
    const SpreadsheetReader sheet = columnOne({"h", "13800000002", "13800000003", "13800000004"});
    // A factory, so each import gets its own counter: the first call answers true (seen 1 < 2) and
    // the second answers false (2 < 2 fails).
    const auto stopAtTheSecondStep = [] { return [seen = 0](int) mutable { return ++seen < 2; }; };
    auto numberRows = heldSheetRows(sheet, kNumberImportColumns);
    // Stopped after the first data row, importedNumbers gives an empty optional instead of a
    // partial list.
    EXPECT_FALSE(importedNumbers(*numberRows, NumberImport::Voice, stopAtTheSecondStep()).has_value());
    auto contactRows = heldSheetRows(sheet, kContactImportColumns);
    QStringList stored;
    EXPECT_FALSE(importContacts(
        *contactRows, [&](ContactRow row) { stored << row.mobno; }, stopAtTheSecondStep()));
    // The step runs after a row is stored. Row 2 is stored and the step says go on, then row 3 is
    // stored and the step says stop, so row 4 is never stored.
    EXPECT_EQ(stored, (QStringList{"13800000002", "13800000003"}));
}

} // namespace
} // namespace parlumo
