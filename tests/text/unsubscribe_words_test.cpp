/*
 * Checks that a reply unsubscribes only when the whole text, with every kind of blank removed and
 * ASCII case ignored, equals one of the listed words. It also checks that a settings value is
 * split into such a list.
 */
#include "text/unsubscribe_words.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

// Every case uses the default list. An empty or all-blank reply never matches, and blanks inside
// the word are dropped like those around it.
TEST(UnsubscribeWordsTest, AWholeReplyOfOneWordUnsubscribesWhateverItsBlanksAndCase) {
    const struct {
        const char* text;
        bool unsubscribes;
    } cases[] = {
        {"退订", true},
        {"TD", true},
        {"T", true},
        {"取消", true},
        {"N", true},
        {"td", true},
        {"Td", true},
        {"n", true},
        {" 退订 ", true},
        {"退 订", true},
        {"\t退订\r\n", true},
        {"\u3000退订\u3000", true},
        {"T D", true},
        // Inside a longer text the word does not count.
        {"不要退订", false},
        {"退订了吗", false},
        {"TDD", false},
        {"OK 明天见", false},
        {"NO", false},
        {"取消 订单", false},
        {"", false},
        {"   ", false},
        // Full-width letters are other characters.
        {"ＴＤ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUnsubscribeReply(QString::fromUtf8(c.text), kDefaultUnsubscribeWords), c.unsubscribes)
            << c.text;
}

TEST(UnsubscribeWordsTest, TheSettingsValueNamesTheWords) {
    // The value is split on both the ASCII and the full-width comma, and each item is trimmed.
    // Empty items are dropped, so three words remain in their order.
    EXPECT_EQ(readUnsubscribeWords(QString::fromUtf8(" 退订 ,TD，,0000 , ")),
              (QStringList{QString::fromUtf8("退订"), "TD", "0000"}));
    EXPECT_TRUE(readUnsubscribeWords(" , ，").isEmpty());
    const QStringList own = readUnsubscribeWords("stop,0000");
    // A word of the settings list matches without regard to ASCII case, and the default words no
    // longer count.
    EXPECT_TRUE(isUnsubscribeReply("STOP", own));
    EXPECT_TRUE(isUnsubscribeReply(" 0000", own));
    EXPECT_FALSE(isUnsubscribeReply(QString::fromUtf8("退订"), own));
}

} // namespace
} // namespace parlumo
