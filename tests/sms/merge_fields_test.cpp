/*
 * Checks how merge fields work: which braced words count as fields, how a contact's name and
 * remark are put into a text and the result cleaned like a typed text, how a number list is split
 * into groups sharing one merged text, and how the contact book is read from the database for one
 * account. The in-memory book used by the first three tests holds values with line breaks, quotes,
 * blanks and a value that looks like a field.
 */
#include "sms/merge_fields.h"

#include "records/contact_rows.h"
#include "database/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace parlumo {

// Lets gtest print a group as its text and numbers when a comparison fails.
void PrintTo(const MergeGroup& group, std::ostream* os) {
    *os << '"' << group.text.toStdString() << "\" -> ";
    PrintTo(group.numbers, os);
}

namespace {

const MergeContacts kBook{
    {"13800000001", {QString::fromUtf8("张三"), QString::fromUtf8("老客户")}},
    {"13800000002", {QString::fromUtf8("李四"), ""}},
    {"13800000003", {QString::fromUtf8("It's\r\n王五"), QString::fromUtf8("  备注\t")}},
    {"13800000004", {QString::fromUtf8("{备注}"), "x"}},
};

// Only the exact braced name or remark word counts; a field that is unknown, not closed, not
// opened or padded inside the braces does not.
TEST(MergeFields, AFieldIsOnlyTheExactBracedWord) {
    const struct {
        const char* text;
        bool holds;
    } cases[] = {
        {"{姓名}", true},
        {"尊敬的{备注}", true},
        {"{名字}你好", false},
        {"{姓名", false},
        {"姓名}", false},
        {"{ 姓名}", false},
        {"{{}}", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holdsMergeField(QString::fromUtf8(c.text)), c.holds) << c.text;
}

// A number not in the book merges empty values, and blanks left at either end are trimmed; the
// CRLF in a name is dropped and its quote becomes a double quote, while blanks inside the text
// stay.
TEST(MergeFields, MergedTextsAreCleanedLikeATypedText) {
    const struct {
        const char *text, *number, *merged;
    } cases[] = {
        {"{姓名}您好", "13800000001", "张三您好"},
        {"您好，{姓名}", "13800000001", "您好，张三"},
        {"{姓名}{姓名}", "13800000002", "李四李四"},
        {"{姓名}：{备注}", "13800000001", "张三：老客户"},
        {"{备注}{姓名}", "13800000001", "老客户张三"},
        {"{姓名} 您好 {备注}", "13800000002", "李四 您好"},
        {"{姓名} 您好", "13900000000", "您好"},
        {"{名字}{姓名}", "13800000002", "{名字}李四"},
        {"{{姓名}}", "13800000002", "{李四}"},
        {"[{备注}]{姓名}", "13800000003", "[  备注\t]It\"s王五"},
        // A value is put in as it is, never read for fields itself.
        {"{姓名}-{备注}", "13800000004", "{备注}-x"},
    };
    for (const auto& c : cases) {
        const QString number = QString::fromUtf8(c.number);
        EXPECT_EQ(mergedText(QString::fromUtf8(c.text), kBook.value(number)), QString::fromUtf8(c.merged))
            << c.text << " " << c.number;
    }
}

// Groups follow the first appearance of their text, and each group keeps its numbers in list order
// with repeats.
TEST(MergeFields, NumbersAreGroupedByTheirText) {
    const QString known1 = "13800000001", known2 = "13800000002", unknown1 = "13900000001",
                  unknown2 = "13900000002";
    const struct {
        const char* text;
        QStringList numbers;
        QList<MergeGroup> groups;
    } cases[] = {
        // Texts in the order of their first number, numbers in list order, repeats kept.
        {"{姓名}您好",
         {unknown1, known1, unknown2, known2, known1},
         {{QString::fromUtf8("您好"), {unknown1, unknown2}},
          {QString::fromUtf8("张三您好"), {known1, known1}},
          {QString::fromUtf8("李四您好"), {known2}}}},
        // Contacts whose values give the same text share a group.
        {"您好{备注}",
         {known2, unknown1, known1},
         {{QString::fromUtf8("您好"), {known2, unknown1}}, {QString::fromUtf8("您好老客户"), {known1}}}},
        // A number is matched with blanks around it trimmed, and posted as listed.
        {"{姓名}",
         {QString(" ") + known1 + "\t"},
         {{QString::fromUtf8("张三"), {QString(" ") + known1 + "\t"}}}},
        // No field: one group of the text and the list exactly as given, whatever they hold.
        {"{名字}您好 ",
         {known1, "", "123", known1},
         {{QString::fromUtf8("{名字}您好 "), {known1, "", "123", known1}}}},
        {"{姓名}", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mergeGroups(QString::fromUtf8(c.text), c.numbers, kBook), c.groups) << c.text;
}

// Both the account and the numbers are matched with blanks trimmed, the first row for a number
// wins over a later one, and rows of another account are left out.
TEST(MergeFields, TheBookIsReadForOneAccountFirstEntryWinning) {
    QTemporaryDir dir;
    Database db(dir.filePath("db.db"));
    insertContactRows(db,
                      "demo",
                      0,
                      {{" 13800000001 ", QString::fromUtf8("张三"), "", QString::fromUtf8("老客户")},
                       {"13800000002", QString::fromUtf8("李四"), "", ""},
                       {"13800000001", QString::fromUtf8("张三丰"), "", QString::fromUtf8("新客户")}});
    insertContactRows(db, "other", 0, {{"13800000003", QString::fromUtf8("外人"), "", ""}});
    const MergeContacts book = readMergeContacts(db, " demo ");
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(book.value("13800000001").name, QString::fromUtf8("张三"));
    EXPECT_EQ(book.value("13800000001").remark, QString::fromUtf8("老客户"));
    EXPECT_EQ(book.value("13800000002").name, QString::fromUtf8("李四"));
    EXPECT_FALSE(book.contains("13800000003"));
}

} // namespace
} // namespace parlumo
