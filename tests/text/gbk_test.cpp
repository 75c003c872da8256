#include "text/ascii.h"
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

// The edge of ASCII, anywhere in a text longer than a vector register.
TEST(Ascii, TellsTextsAndBytesAtTheEdge) {
    const QString numbers = QStringLiteral("13800000000\n").repeated(8);
    EXPECT_TRUE(isAscii(QStringView()));
    EXPECT_TRUE(isAscii(QByteArrayView()));
    for (const char16_t c : {u'\x7F', u'\x80', u'\xFF', u'\x100', u'中', u'\xFFFF'}) {
        for (const qsizetype at : {qsizetype(0), numbers.size() / 2, numbers.size()}) {
            QString text = numbers;
            text.insert(at, QChar(c));
            EXPECT_EQ(isAscii(text), c < 0x80) << int(c) << " at " << at;
        }
    }
    for (const char b : {'\x7F', '\x80', '\xFF'}) {
        for (const qsizetype at : {qsizetype(0), qsizetype(37), numbers.size()}) {
            QByteArray bytes = numbers.toLatin1();
            bytes.insert(at, b);
            EXPECT_EQ(isAscii(bytes), static_cast<unsigned char>(b) < 0x80) << int(b) << " at " << at;
        }
    }
}

} // namespace
} // namespace parlumo
