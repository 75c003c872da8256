#include "numbers/number_set.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

// A number matches only the very same string: digits are held as numeric keys up to 18 of them,
// so the cases go along that limit and past it, and across the strings that are not digits.
TEST(NumberSetTest, ANumberMatchesOnlyTheSameString) {
    const struct {
        const char* held;
        const char* asked;
        bool found;
    } cases[] = {
        {"13800000001", "13800000001", true},
        {"13800000001", "13800000002", false},
        {"013800000001", "13800000001", false},
        {"13800000001", "013800000001", false},
        {"0", "", false},
        {"", "0", false},
        {"", "", true},
        {"+8613800000001", "+8613800000001", true},
        {"+8613800000001", "8613800000001", false},
        {"8613800000001", "+8613800000001", false},
        {"1380000000a", "1380000000a", true},
        {"1380000000a", "13800000000", false},
        {" 13800000001", "13800000001", false}, // the set trims nothing: its callers do
        {"13800000001", " 13800000001", false},
        {"０１３８０００００００１", "０１３８０００００００１", true}, // full-width digits are not digits
        {"０１３８０００００００１", "013800000001", false},
        {"12345678901234567", "12345678901234567", true},     // 17 digits
        {"123456789012345678", "123456789012345678", true},   // 18
        {"999999999999999999", "999999999999999999", true},   // the largest key
        {"1234567890123456789", "1234567890123456789", true}, // 19: held as a string
        {"12345678901234567890", "12345678901234567890", true},
        {"000000000000000000", "1000000000000000000", false}, // 18 zeros and the 19 digits of their key
        {"1000000000000000000", "000000000000000000", false},
        {"000000000000000000", "9446744073709551616", false}, // 19 digits as a key would wrap onto it
        {"9446744073709551616", "000000000000000000", false},
        {"12345678901234567890", "2345678901234567890", false},
        {"12345678901234567890", "1234567890123456789", false},
        {"1234567890123456789", "123456789012345678", false},
        {"123456789012345678", "1234567890123456789", false},
    };
    for (const auto& c : cases) {
        NumberSet set;
        set.insert(QString::fromUtf8(c.held));
        EXPECT_EQ(set.contains(QString::fromUtf8(c.asked)), c.found) << c.held << " / " << c.asked;
        EXPECT_EQ(set.size(), 1) << c.held;
    }
}

// Each number counts once, digits or not, and a number inserted again changes nothing.
TEST(NumberSetTest, SizeCountsEachNumberOnce) {
    NumberSet set{"13800000001", "+8613800000001", "13800000001", "+8613800000001"};
    EXPECT_EQ(set.size(), 2);
    set.insert(u"013800000001");
    set.insert(u"12345678901234567890");
    EXPECT_EQ(set.size(), 4);
    EXPECT_EQ(NumberSet().size(), 0);
    EXPECT_FALSE(NumberSet().contains(u"13800000001"));
    EXPECT_FALSE(NumberSet().contains(u"+8613800000001"));
}

// A set that grows from empty, and one reserved for all of them, hold exactly what went in
// through every growth of the table: each number, none of its neighbours.
TEST(NumberSetTest, ALargeSetHoldsExactlyWhatWentIn) {
    constexpr int kCount = 100'000;
    NumberSet reserved;
    reserved.reserve(kCount);
    NumberSet grown;
    for (int i = 0; i < kCount; ++i) {
        const QString number = QString::number(13'800'000'000LL + 2LL * i * 7919);
        grown.insert(number);
        reserved.insert(number);
    }
    for (const NumberSet* set : {&grown, &reserved}) {
        EXPECT_EQ(set->size(), kCount);
        int held = 0;
        int neighbours = 0;
        for (int i = 0; i < kCount; ++i) {
            held += set->contains(QString::number(13'800'000'000LL + 2LL * i * 7919)) ? 1 : 0;
            neighbours += set->contains(QString::number(13'800'000'001LL + 2LL * i * 7919)) ? 1 : 0;
        }
        EXPECT_EQ(held, kCount);
        EXPECT_EQ(neighbours, 0);
    }
}

} // namespace
} // namespace parlumo
