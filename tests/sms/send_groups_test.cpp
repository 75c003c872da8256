/*
 * Checks how send inputs become texts and bills before any post. sendGroups turns the numbers and
 * content into groups, each with one text, its numbers and its figures, and sendSummary adds up
 * texts and billed parts over them. postableNumbers is compared with the batches batchAt yields
 * for every index up to batchCount. batchAt is also checked on its own for which items it keeps
 * and how it joins them.
 */
#include "sms/send_groups.h"

#include "core/account_state.h"
#include "records/contact_rows.h"
#include "database/database.h"
#include "sms/send_job.h"
#include "tests/sms/number_items_list.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

using test::itemsOf;

class SendGroupsTest : public ::testing::Test {
protected:
    // dir is declared before db, so it is built first and filePath names a place in a directory
    // that already exists when the database opens it.
    SendGroupsTest() : db(dir.filePath("db.db")) {
        // Contacts are inserted under "demo", so merging finds them only while the account's uid
        // matches.
        account.uid = "demo";
        account.MaxSmsChars = "60";
    }

    SendJobInputs inputs(const QString& numbers, int total, int parts, const QString& content) const {
        SendJobInputs in;
        in.numbersText = numbers;
        in.total = total;
        in.parts = parts;
        in.content = content;
        return in;
    }

    QTemporaryDir dir;
    Database db;
    AccountFields account;
};

TEST_F(SendGroupsTest, ATextWithoutFieldsIsOneGroupWithTheScreensFigures) {
    const QList<SendGroup> groups =
        sendGroups(inputs("13800000001\n123\n13800000002", 3, 4, "hi"), account, db);
    // Without a field the screen's figures pass through unchanged, and the 3-character item stays
    // in the group's list. Billed is total times parts: 3 x 4 = 12.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].text, "hi");
    EXPECT_EQ(itemsOf(groups[0].list), (QStringList{"13800000001", "123", "13800000002"}));
    EXPECT_EQ(groups[0].total, 3);
    EXPECT_EQ(groups[0].parts, 4);
    const SendSummary summary = sendSummary(groups);
    EXPECT_EQ(summary.texts, 1);
    EXPECT_EQ(summary.billed, 12);
}

TEST_F(SendGroupsTest, MergedTextsAreBilledByTheirOwnLength) {
    // "{姓名}" is 4 characters; names of 1 to 3 characters put the text on either side of the
    // account's characters per SMS.
    const struct {
        QString maxSmsChars;
        int nameLength, parts;
    } cases[] = {
        {"60", 1, 1},  // 60 characters
        {"60", 2, 2},  // 61
        {"70", 2, 1},  // 61
        {"70", 11, 1}, // 70
        {"70", 12, 2}, // 71: parts of 67
    };
    // With 59 characters after the field, the merged text is 59 plus the name's length. At 60 per
    // SMS, a 1-character name gives 60 characters (1 part) and a 2-character name gives 61 (2
    // parts).
    const QString base(59, QChar(u'字'));
    for (const auto& c : cases) {
        account.MaxSmsChars = c.maxSmsChars;
        // Each case gets a fresh database, so its single contact row is the only one the merge can
        // find.
        QTemporaryDir caseDir;
        Database caseDb(caseDir.filePath("db.db"));
        insertContactRows(caseDb, "demo", 0, {{"13800000001", QString(c.nameLength, QChar(u'名')), "", ""}});
        // The screen's figure of 9 parts plays no part in a merged text. The number appears twice,
        // so each case bills twice its own parts.
        const QList<SendGroup> groups =
            sendGroups(inputs("13800000001\n13800000001", 2, 9, "{姓名}" + base), account, caseDb);
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0].text.size(), 59 + c.nameLength);
        EXPECT_EQ(groups[0].parts, c.parts) << c.maxSmsChars.toStdString() << " " << c.nameLength;
        EXPECT_EQ(sendSummary(groups).billed, 2 * c.parts);
    }
}

TEST_F(SendGroupsTest, MergingTakesOnlyTheNumbersTheBatchesWouldPost) {
    insertContactRows(db, "demo", 0, {{"13800000002", QString::fromUtf8("李四"), "", ""}});
    // The count field covers the first three positions: the short item and the fourth number stay out.
    const QList<SendGroup> groups =
        sendGroups(inputs("13800000001,123456789,13800000002,13800000003", 3, 1, "{姓名}好"), account, db);
    // Of the first three positions, the number without a contact gets the text with the field
    // empty, and 13800000002 gets its name.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].text, QString::fromUtf8("好"));
    EXPECT_EQ(itemsOf(groups[0].list), QStringList{"13800000001"});
    EXPECT_EQ(groups[1].text, QString::fromUtf8("李四好"));
    EXPECT_EQ(itemsOf(groups[1].list), QStringList{"13800000002"});
    const SendSummary summary =
        sendSummary(inputs("13800000001,123456789,13800000002,13800000003", 3, 1, "{姓名}好"),
                    readMergeContacts(db, "demo"),
                    groups);
    EXPECT_EQ(summary.texts, 2);
    EXPECT_EQ(summary.billed, 2);
}

TEST(PostableNumbers, TheNumbersOfEveryBatchInOrder) {
    QStringList list;
    for (int i = 0; i < 10002; ++i)
        list << QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
    list[1] = "123456789";     // 9 characters
    list[2] = "1234567890";    // 10
    list[3] = "123456789012";  // 12
    list[4] = "1234567890123"; // 13
    const struct {
        int total;
        qsizetype size;
    } cases[] = {{0, 0}, {1, 1}, {5, 3}, {5000, 4998}, {5001, 9998}, {10001, 10000}, {10002, 10000}};
    const NumberItems items(list);
    for (const auto& c : cases) {
        QStringList expected;
        for (int i = 1; i <= batchCount(c.total); ++i) {
            const Batch batch = batchAt(items, c.total, i);
            // An empty batch would split into one empty string.
            if (batch.count > 0)
                expected << batch.numbers.split(',');
        }
        const QStringList numbers = postableNumbers(items, c.total);
        EXPECT_EQ(numbers.size(), c.size) << c.total;
        EXPECT_EQ(numbers, expected) << c.total;
    }
}

TEST(BatchAt, TakesTrimmedItemsOfTenToTwelveCharactersJoinedByCommas) {
    // count is of kept items, not commas: "1234567,890" is one item, so four comma-separated parts
    // post with a count of 3.
    const struct {
        QStringList items;
        QString numbers;
        int count;
    } cases[] = {
        {{"13800000001", " 1380000002 ", "123", "1234567,890"}, "13800000001,1380000002,1234567,890", 3},
        {{" 123456789 ", "12345678901234"}, "123456789", 1},
        {{"123", ""}, "", 0},
        {{}, "", 0},
    };
    for (const auto& c : cases) {
        // Each case's own size is its total, so every item falls in batch 1.
        const Batch batch = batchAt(NumberItems(c.items), static_cast<int>(c.items.size()), 1);
        EXPECT_EQ(batch.numbers, c.numbers) << c.items.join('|').toStdString();
        EXPECT_EQ(batch.count, c.count) << c.items.join('|').toStdString();
    }
}

} // namespace
} // namespace parlumo
