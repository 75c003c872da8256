/*
 * Tests keepOneParagraph, which ties a plain text editor to a line edit. The editor's text is held
 * on a single line, and the line edit shows that text's length. Typed Enter, text set by code and
 * pasted text are each checked.
 */
#include "toolkit/paragraph_text.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

class ParagraphTextTest : public ::testing::Test {
protected:
    ParagraphTextTest() {
        keepOneParagraph(memo, count);
        screen.show();
        memo->setFocus();
    }
    QWidget screen;
    QPlainTextEdit* memo = new QPlainTextEdit(&screen);
    QLineEdit* count = new QLineEdit(&screen);
};

// Enter inserts no break, so after "ab" the text has four UTF-16 units, the cursor sits after all
// of them and the count reads 4.
TEST_F(ParagraphTextTest, EnterJoinsTheLinesAndDoesNotRaiseTheCount) {
    memo->insertPlainText(QStringLiteral("你好")); // what an input method commits
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("ab"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("你好ab"));
    EXPECT_EQ(count->text(), QStringLiteral("4"));
    EXPECT_EQ(memo->textCursor().position(), 4);
}

TEST_F(ParagraphTextTest, PastedOrSetTextLosesEveryLineBreakAndIsCountedInUtf16Units) {
    const struct {
        QString text;
        QString kept;
        QString count;
    } cases[] = {
        {QStringLiteral("a\r\nb\nc\r"), QStringLiteral("abc"), QStringLiteral("3")},
        {QStringLiteral("\n\n"), QString(), QStringLiteral("0")},
        {QStringLiteral("  x y  "), QStringLiteral("  x y  "), QStringLiteral("7")},
        {QStringLiteral("短信\n😀"), QStringLiteral("短信😀"), QStringLiteral("4")},
    };
    // Only CR and LF are removed; blanks stay. The emoji counts as two UTF-16 units, so two
    // Chinese characters and one emoji give 4.
    for (const auto& c : cases) {
        memo->setPlainText(c.text);
        EXPECT_EQ(memo->toPlainText(), c.kept);
        EXPECT_EQ(count->text(), c.count);
    }
    memo->clear();
    // Paste goes through the same filter: "一\r\n二" becomes two units.
    QApplication::clipboard()->setText(QStringLiteral("一\r\n二"));
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("一二"));
    EXPECT_EQ(count->text(), QStringLiteral("2"));
}

} // namespace
} // namespace parlumo
