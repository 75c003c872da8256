#include "numbers/number_count.h"

#include <gtest/gtest.h>

#include <random>

namespace parlumo {
namespace {

// Texts where the counting rules have corners: quotes, empty items, blanks, every kind of line
// break, a NUL that ends the text, characters past the 16-bit range.
const char* const kTrickyTexts[] = {
    "",
    "13800000001",
    "13800000001\n",
    "13800000001\n\n13800000002",
    "13800000001,,13800000002",
    "13800000001,13800000002,",
    "13800000001,13800000002, ",
    ",",
    ", ,",
    ",13800000001",
    "\"138 000,01\",139",
    "\"138\"\"000\",139,",
    "\"unclosed, quote\n139",
    "\"\"",
    "138 001",
    " , ",
    "   \n  \n",
    "138;139",
    "\t138\x01"
    "139",
    "a\r\nb\r\n",
    "a\rb\r",
    "a\n\rb",
    "\r\n\r\n",
    "\n",
    "\r",
    "中文,号码\n😀,😀",
};

QString withNul(const char* text) {
    QString s = QString::fromUtf8(text);
    s.insert(s.size() / 2, QChar(0));
    return s;
}

int counted(const QString& text, CountRule rule) {
    NumberCount count(rule);
    count.reset(text);
    return count.count(text);
}

TEST(NumberCount, CountsEveryTextAsCountNumbers) {
    for (const CountRule rule : {CountRule::Items, CountRule::Lines})
        for (const char* tricky : kTrickyTexts) {
            for (const QString& text : {QString::fromUtf8(tricky), withNul(tricky)})
                EXPECT_EQ(counted(text, rule), countNumbers(text, rule)) << int(rule) << " " << tricky;
        }
}

// A text of many pieces changed over and over at random places, by the tricky texts and by
// deletions that cut line break pairs, quotes and pieces apart: after every change the kept count
// is the count of the whole text.
TEST(NumberCount, FollowsChangesAnywhereExactly) {
    std::mt19937 random(20261213);
    for (const CountRule rule : {CountRule::Items, CountRule::Lines}) {
        QString text;
        for (int i = 0; i < 9000; ++i)
            text += QString::number(13800000000LL + i) +
                    (i % 7 == 0 ? QStringLiteral(",\r\n") : QStringLiteral("\n"));
        NumberCount count(rule);
        count.reset(text);
        for (int round = 0; round < 400; ++round) {
            const qsizetype position = std::uniform_int_distribution<qsizetype>(0, text.size())(random);
            const qsizetype removed =
                std::min(text.size() - position,
                         std::uniform_int_distribution<qsizetype>(0, round % 50 == 0 ? 40000 : 3)(random));
            QString added = QString::fromUtf8(kTrickyTexts[random() % std::size(kTrickyTexts)]);
            if (round % 37 == 0)
                added = text.mid(0, 50000); // a long paste
            if (round % 5 == 0)
                added.clear(); // a deletion alone
            text.replace(position, removed, added);
            count.edit(text, position, removed, added.size());
            ASSERT_EQ(count.count(text), countNumbers(text, rule)) << int(rule) << " round " << round;
        }
        count.edit(text, 0, text.size(), 0);
        EXPECT_EQ(count.count(QString()), 0);
    }
}

TEST(NumberCount, ChangingTheRuleCountsAnew) {
    const QString text = QStringLiteral("138,139\n140\n");
    NumberCount count(CountRule::Lines);
    count.reset(text);
    EXPECT_EQ(count.count(text), 2);
    count.setRule(CountRule::Items, text);
    EXPECT_EQ(count.count(text), 3);
}

} // namespace
} // namespace parlumo
