/*
 * Checks checkNumbers, which walks a list of numbers once in order and sorts each item into one
 * kind: blank, invalid, repeat, opted out, sent lately or kept. Alongside the counts, it keeps
 * short samples of the invalid, opted-out and lately sent numbers. It also checks the single rules
 * it relies on for mobile, phone, fax and batch length.
 */
#include "numbers/number_check.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

// The SMS rule pairs the batch length test on raw items with the mobile-number test.
const NumberCheckRule kSms{smsBatchTakes, isMobileNumber};

TEST(NumberCheckTest, CountsEachKindOfItemOnceInListOrder) {
    const QStringList items{"13800000001",
                            " 13800000002 ",
                            "",
                            "123456789",     // 9 characters
                            "1234567890",    // 10
                            "123456789012",  // 12
                            "1234567890123", // 13
                            "1380000000a",   // letters, but the batches take it
                            "13800000001",   // repeat
                            "13800000002",   // repeat of a trimmed one
                            "13900000009",   // opted out
                            "13900000009",   // repeat of an opted-out one
                            "  "};
    // 13 listed, minus the 2 blanks ("" and "  "), leaves 11 numbers. The 3 invalid ones are the
    // 9-character, 13-character and lettered items. The 3 duplicates are the second 13800000001,
    // the plain 13800000002 after its trimmed form, and the opted-out number's repeat, which
    // counts as a repeat rather than a second opt-out.
    const NumberCheck check = checkNumbers(items, kSms, {"13900000009"});
    EXPECT_EQ(check.listed, 13);
    EXPECT_EQ(check.numbers(), 11);
    // Counted by raw length 10 to 12: both 13800000001 items, 1234567890, 123456789012,
    // 1380000000a, 13800000002 and both 13900000009 items make 8.
    EXPECT_EQ(check.postedAsIs, 8); // the batches take items as they stand: " 13800000002 " is 13 long
    EXPECT_EQ(check.blank, 2);
    EXPECT_EQ(check.invalid, 3);
    EXPECT_EQ(check.invalidSample, (QStringList{"123456789", "1234567890123", "1380000000a"}));
    EXPECT_EQ(check.duplicates, 3);
    EXPECT_EQ(check.optedOut, 1);
    EXPECT_EQ(check.optedOutSample, QStringList{"13900000009"});
    EXPECT_EQ(check.kept, (QStringList{"13800000001", "13800000002", "1234567890", "123456789012"}));
    EXPECT_TRUE(check.needsAttention());
}

// A number sent the same text lately is named once, after the repeats and the opt-out list, and
// left out of the numbers kept.
TEST(NumberCheckTest, NumbersSentLatelyAreNamedAndNotKept) {
    // " 13800000002" matches the recent entry once trimmed, and its second copy counts as a
    // repeat. 13900000009 is on both lists but counts only as opted out, since that check comes
    // first.
    const NumberCheck check = checkNumbers({"13800000001", " 13800000002", "13800000002", "13900000009", "13800000003"},
                                           kSms,
                                           {"13900000009"},
                                           {"13800000002", "13900000009"});
    EXPECT_EQ(check.sentRecently, 1);
    EXPECT_EQ(check.sentRecentlySample, QStringList{"13800000002"});
    EXPECT_EQ(check.duplicates, 1);
    EXPECT_EQ(check.optedOut, 1);
    EXPECT_EQ(check.kept, (QStringList{"13800000001", "13800000003"}));
    EXPECT_TRUE(check.needsAttention());
}

TEST(NumberCheckTest, BlankItemsAloneNeedNoWord) {
    // Blank items are counted, but without invalid, repeated, opted-out or lately sent items they
    // raise no attention.
    const NumberCheck fine = checkNumbers({"13800000001", "", "13800000002", ""}, kSms, {});
    EXPECT_EQ(fine.blank, 2);
    EXPECT_FALSE(fine.needsAttention());
    EXPECT_FALSE(checkNumbers({}, kSms, {}).needsAttention());
    EXPECT_TRUE(checkNumbers({"13800000001"}, kSms, {"13800000001"}).needsAttention());
}

// Each sample holds the first few of its kind: at the limit, one below and one above it.
TEST(NumberCheckTest, TheSamplesHoldTheFirstFewInvalidAndOptedOutItems) {
    // One below, at and one above the sample size show that each sample stops at its limit while
    // the counts go on.
    for (const int count : {kCheckSampleSize - 1, kCheckSampleSize, kCheckSampleSize + 1}) {
        QStringList items;
        QSet<QString> optedOut;
        for (int i = 0; i < count; ++i) {
            items << QStringLiteral("bad%1").arg(i);
            items << QStringLiteral("1390000000%1").arg(i);
            optedOut.insert(items.last());
        }
        const NumberCheck check = checkNumbers(items, kSms, optedOut);
        // Each sample's last entry must be item shown − 1, which proves the samples keep the first
        // items in list order.
        const int shown = qMin(count, kCheckSampleSize);
        EXPECT_EQ(check.invalid, count);
        EXPECT_EQ(check.optedOut, count);
        ASSERT_EQ(check.invalidSample.size(), shown) << count;
        ASSERT_EQ(check.optedOutSample.size(), shown) << count;
        EXPECT_EQ(check.invalidSample.last(), QStringLiteral("bad%1").arg(shown - 1));
        EXPECT_EQ(check.optedOutSample.last(), QStringLiteral("1390000000%1").arg(shown - 1));
    }
}

TEST(NumberCheckTest, NumberRulesAtTheirLimits) {
    const struct {
        const char* number;
        bool mobile;
        bool phone;
    } cases[] = {
        {"123456789", false, false},
        {"1234567890", true, true},
        {"123456789012", true, true},
        {"1234567890123", false, true},
        {"12345678901234567890", false, true},
        {"123456789012345678901", false, false},
        {"010-88886666", false, true},
        {"０１０８８８８６６６６", false, false},
        {" 13800000001 ", true, true},
        {"1380000000a", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isMobileNumber(QString::fromUtf8(c.number)), c.mobile) << c.number;
        EXPECT_EQ(isPhoneNumber(QString::fromUtf8(c.number)), c.phone) << c.number;
    }
    // smsBatchTakes looks only at the raw length, 10 to 12 characters, whatever they are.
    EXPECT_FALSE(smsBatchTakes(u"123456789"));
    EXPECT_TRUE(smsBatchTakes(u"1234567890"));
    EXPECT_TRUE(smsBatchTakes(u" 123456789 ")); // 11 characters as it stands
    EXPECT_TRUE(smsBatchTakes(u"abcdefghijkl"));
    EXPECT_FALSE(smsBatchTakes(u"1234567890123"));
}

// A fax line is a number that passes as a phone number, followed optionally by one comma and 1 to
// 6 digits. 123456789,801 fails because its number part is too short, while 1234567890,801 passes.
TEST(NumberCheckTest, AFaxLineIsANumberWithAnExtensionOfUpToSixDigits) {
    const struct {
        const char* line;
        bool fax;
    } cases[] = {
        {"0755-12345678", true},
        {" 0755-12345678 ", true},
        {"0755-12345678,8", true},
        {"0755-12345678,12345", true},
        {"0755-12345678,123456", true},
        {"0755-12345678,1234567", false},
        {"0755-12345678,", false},
        {"0755-12345678,80a", false},
        {"0755-12345678,801,802", false},
        {"123456789,801", false},
        {"1234567890,801", true},
        {",801", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isFaxNumber(QString::fromUtf8(c.line)), c.fax) << c.line;
}

// A memo of 100 000 numbers: every twentieth repeats an earlier one, 10 000 are opted out,
// one in a thousand is too short.
TEST(NumberCheckTest, ALargeListCountsExactly) {
    QStringList items;
    QSet<QString> optedOut;
    for (int i = 0; i < 100000; ++i) {
        // Items 999, 1999 and so on are the 100 invalid ones. The other i % 20 == 19 items, 5000 −
        // 100 = 4900 of them, copy item i − 7, which is always a valid, non-repeated number.
        if (i % 1000 == 999)
            items << QStringLiteral("1380");
        else if (i % 20 == 19)
            items << items[i - 7];
        else
            items << QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
    }
    // The multiples of 10 are never repeats or invalid items, so all 10000 opted-out numbers
    // appear once each.
    for (int i = 0; i < 100000; i += 10)
        optedOut.insert(QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')));
    const NumberCheck check = checkNumbers(items, kSms, optedOut);
    EXPECT_EQ(check.invalid, 100);
    int repeats = 0;
    for (int i = 0; i < 100000; ++i)
        repeats += (i % 20 == 19 && i % 1000 != 999) ? 1 : 0;
    EXPECT_EQ(check.duplicates, repeats);
    EXPECT_EQ(check.optedOut, static_cast<int>(optedOut.size()));
    // 100000 − 100 − 4900 − 10000 = 85000 numbers kept.
    EXPECT_EQ(check.kept.size(), 100000 - 100 - repeats - static_cast<int>(optedOut.size()));
}

} // namespace
} // namespace parlumo
