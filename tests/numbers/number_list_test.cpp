#include "numbers/number_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace parlumo {
namespace {

TEST(CountNumbers, FollowsEachScreensRule) {
    const struct {
        const char* text;
        CountRule rule;
        int expected;
    } cases[] = {
        {"", CountRule::Items, 0},
        {"13800000001\n\n13800000002", CountRule::Items, 2}, // a blank line counts nothing
        {"13800000001,,13800000002", CountRule::Items, 3},   // a double comma adds an empty item
        {"13800000001,13800000002,", CountRule::Items, 3},   // so does a trailing comma
        {"\"138 000,01\",139", CountRule::Items, 2},         // a quoted text is one item
        {"138 001", CountRule::Items, 1},                    // blanks are removed before splitting
        {"   \n  \n", CountRule::Items, 0},
        {"138;139", CountRule::Items, 1}, // only "," separates here
        {"", CountRule::Lines, 0},
        {"a\nb\n", CountRule::Lines, 2},
        {"a\n\nb", CountRule::Lines, 3},
        {"\n", CountRule::Lines, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countNumbers(QString::fromUtf8(c.text), c.rule), c.expected) << c.text;
}

TEST(JoinMemo, SendersAndExportsDiffer) {
    const QString memo = QStringLiteral("  138 001\r\n139;140\r\n");
    EXPECT_EQ(joinMemo(memo, kVoiceSenderJoin), QStringLiteral("138001,139;140,"));
    EXPECT_EQ(joinMemo(memo, kTrimmedSenderJoin), QStringLiteral("138001,139;140"));
    EXPECT_EQ(joinMemo(memo, kExportJoin), QStringLiteral("138001,139,140,"));
    EXPECT_EQ(splitNumberList(joinMemo(QStringLiteral("13800000001;13800000002"), kExportJoin)),
              (QStringList{"13800000001", "13800000002"}));
}

TEST(RemoveDuplicateLines, SortsByTextAndKeepsOneOfEach) {
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {"139\n138\n139\n\n138", "\n138\n139"},
        {"13900000000\r\n13800000000\r13900000000\n", "13800000000\n13900000000"},
        // By text, not by value; letters without regard to case, yet only equal texts collapse.
        {"9\n10\nb\nA\na", "10\n9\nA\na\nb"},
        {"\n\n\n", ""},
        {"\n", ""},
        {"", ""},
        // Letters with another case past ASCII and past the 16-bit range keep their first order
        // among lines equal but for case.
        {"é\nE\nÉ\ne\né", "E\ne\né\nÉ\né"},
        {"\U00010428\n\U00010400", "\U00010428\n\U00010400"},
        // "Z" has another case ("[" and "@" have none): it sorts as "z", after "[".
        {"139\n13800000000\n139\n@\nZ\n[", "13800000000\n139\n@\n[\nZ"},
        // Lines of digits alone are sorted by keys of up to 16 digits; a longer line sorts them
        // all as texts. Both ways around the limit give the order of the texts.
        {"999999999999999\n100000000000000\n999999999999999\n1", "1\n100000000000000\n999999999999999"},
        {"9999999999999999\n1000000000000000\n9999999999999999\n1", "1\n1000000000000000\n9999999999999999"},
        {"99999999999999999\n10000000000000000\n99999999999999999\n1",
         "1\n10000000000000000\n99999999999999999"},
        {"1000000000000000\n10000000000000000\n100000000000000\n0",
         "0\n100000000000000\n1000000000000000\n10000000000000000"},
        {"10\n1\n\n0\n00\n01", "\n0\n00\n01\n1\n10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(removeDuplicateLines(c.text), c.kept) << c.text.toStdString();
}

// Lists of digits alone, with many repeats and lines that begin other lines, against the texts
// sorted and taken once each.
TEST(RemoveDuplicateLines, DigitListsComeOutAsTheirTextsSortedOnce) {
    std::mt19937 random(20261213);
    for (int round = 0; round < 50; ++round) {
        QStringList lines;
        const int count = 1 + static_cast<int>(random() % 300);
        for (int i = 0; i < count; ++i) {
            QString line;
            for (int length = static_cast<int>(random() % 18); length > 0; --length)
                line += QLatin1Char("019"[random() % 3]);
            lines << line;
        }
        const QString text = lines.join(QLatin1Char('\n'));
        // A final line break ends the last line; it does not begin an empty one.
        QStringList expected = text.endsWith(QLatin1Char('\n')) ? lines.mid(0, lines.size() - 1) : lines;
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(removeDuplicateLines(text), expected.join(QLatin1Char('\n'))) << "round " << round;
    }
}

// Lists past one slice of the walk (65 536 lines), of digits and of other texts, come out as the
// walk in one piece gives them, with the window's turn between the slices.
TEST(RemoveDuplicateLines, WalksLongListsInSlices) {
    for (const QString& suffix : {QString(), QStringLiteral("x"), QStringLiteral("X")}) {
        QStringList lines;
        for (int i = 0; i < 200'000; ++i)
            lines << QString::number((i * 7919LL) % 150'001) + (i % 3 == 0 ? suffix : QString());
        const QString text = lines.join('\n');
        int slices = 0;
        const QString walked = removeDuplicateLines(text, [&slices] { ++slices; });
        EXPECT_GT(slices, 4) << suffix.toStdString();
        std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        EXPECT_EQ(walked, lines.join('\n')) << suffix.toStdString();
    }
}

TEST(DeleteLine, RemovesOnlyThatLine) {
    const struct {
        QString text;
        int line;
        QString left;
    } cases[] = {
        {"a\nb\nc", 1, "a\nc"},
        {"a\nb\nc", 0, "b\nc"},
        {"a\nb\nc", 2, "a\nb"},
        {"a", 0, ""},
        {"a\nb", 5, "a\nb"},
        {"a\nb", 2, "a\nb"}, // one past the last line
        {"a\nb\n", 1, "a"},  // a final line break begins no line
        {"a\nb\n", 2, "a\nb"},
        {"a\r\nb\rc\r\n", 1, "a\nc"},
        {"\n\n", 0, ""},
        {"\n\n", 1, ""},
        {"", 0, ""},
        {"a\nb", -1, "a\nb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deleteLine(c.text, c.line), c.left) << c.text.toStdString() << " " << c.line;
        QStringList lines = memoLines(c.text);
        if (c.line >= 0 && c.line < lines.size())
            lines.removeAt(c.line);
        EXPECT_EQ(deleteLine(c.text, c.line), memoText(lines)) << c.text.toStdString() << " " << c.line;
    }
}

TEST(MemoLinesText, EveryLineBreakALineFeedAndNoFinalOne) {
    const struct {
        QString text;
        QString lines;
    } cases[] = {
        {"", ""},
        {"\n", ""},
        {"a\r\n\r\rb\r", "a\n\n\nb"},
        {"a\n\rb\r\n", "a\n\nb"},
        {"\r\n\r\n", "\n"},
        {"a\n\n", "a\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memoLinesText(c.text), c.lines) << c.text.toStdString();
}

TEST(EntryAccepted, ChecksLengthAndFirstDigit) {
    const struct {
        const char* entry;
        EntryRule rule;
        bool accepted;
    } cases[] = {
        {"123456789", EntryRule::MobileOrAreaCode, false},  // 9 digits
        {"2345678901", EntryRule::MobileOrAreaCode, false}, // starts with 2
        {"13800138000", EntryRule::MobileOrAreaCode, true},
        {"0101234567", EntryRule::MobileOrAreaCode, true},
        {"13800138000", EntryRule::AreaCode, false},
        {"0101234567", EntryRule::AreaCode, true},
        {"", EntryRule::AreaCode, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryAccepted(c.entry, c.rule), c.accepted) << c.entry;
}

} // namespace
} // namespace parlumo
