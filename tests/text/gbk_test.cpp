#include "text/gbk.h"

#include <QStringEncoder>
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

// ASCII text takes a shorter way than other text: both give the bytes the GBK encoder gives, at
// the edge of ASCII (U+007F, U+0080) and with one character of another kind among ASCII ones.
TEST(Gbk, AsciiTextGivesTheBytesOfTheEncoder) {
    QString everyAscii;
    for (char16_t c = 0; c < 0x80; ++c)
        everyAscii += QChar(c);
    const QString cases[] = {
        everyAscii,
        everyAscii + QString::fromUtf8("中"),
        QStringLiteral("13800000000,") + QChar(0x7F),
        QStringLiteral("13800000000,") + QChar(0x80),
        QString(),
    };
    for (const QString& text : cases) {
        QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
        EXPECT_EQ(toGbk(text), QByteArray(encoder.encode(text))) << text.toStdString();
    }
    EXPECT_EQ(toGbk(everyAscii).size(), 0x80);
}

} // namespace
} // namespace parlumo
