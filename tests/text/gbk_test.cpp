#include "text/gbk.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

TEST(Gbk, RoundTripsChineseAndMarksWhatItCannotHold) {
    const QString text = QString::fromUtf8("发送短信 abc，。");
    EXPECT_EQ(fromGbk(toGbk(text)), text);
    EXPECT_EQ(toGbk(QString::fromUtf8("中")), QByteArray("\xD6\xD0"));
    EXPECT_EQ(toGbk(QString::fromUtf8("a😀b")), QByteArray("a?b"));
    // A reply cut inside a character keeps the text before it.
    EXPECT_TRUE(fromGbk(QByteArray("ok\xD6")).startsWith(QStringLiteral("ok")));
}

// ASCII text takes a shorter way than other text: both give the bytes GBK has for them, at the
// edge of ASCII (U+007F, U+0080) and with one character of another kind among many ASCII ones.
TEST(Gbk, AsciiAloneAndMixedTextGiveTheSameBytes) {
    QString everyAscii;
    QByteArray everyAsciiByte;
    for (char16_t c = 0; c < 0x80; ++c) {
        everyAscii += QChar(c);
        everyAsciiByte += static_cast<char>(c);
    }
    const struct {
        const char* name;
        QString text;
        QByteArray expected;
    } cases[] = {
        {"every ASCII character", everyAscii, everyAsciiByte},
        {"every ASCII character and one Chinese", everyAscii + QString::fromUtf8("中"), everyAsciiByte + "\xD6\xD0"},
        {"U+0080 after ASCII", QStringLiteral("13800000000,") + QChar(0x80), QByteArray("13800000000,?")},
        {"empty", QString(), QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toGbk(c.text), c.expected) << c.name;
}

} // namespace
} // namespace parlumo
