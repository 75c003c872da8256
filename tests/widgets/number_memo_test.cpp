/*
 * Tests NumberMemo, which ties a plain-text editor of numbers, a line edit showing a count and an
 * entry line edit together, built by the fixture with recording message boxes and file dialogs.
 * Each test fills a NumberMemoConfig and calls make. It then drives the editors with QTest key
 * events or calls the memo's methods directly, and checks the editor text, the count box and the
 * recorded messages. make must run before memo_ is used.
 */
#include "widgets/number_memo.h"

#include "core/services.h"

#include "tests/support/program_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

namespace parlumo {
namespace {

class NumberMemoTest : public test::ProgramFolderTest {
protected:
    // Each call builds a new memo and drops any earlier one. Services holds pointers to fixture
    // members; memo_ is declared last, so it is destroyed before the things those pointers reach.
    NumberMemo& make(NumberMemoConfig config) {
        Services services;
        services.messages = &messages;
        services.fileDialogs = &dialogs;
        services.workers = &workers;
        memo_ = std::make_unique<NumberMemo>(&screen, mob, hm, inmob, config, services);
        return *memo_;
    }
    QWidget screen;
    // These are declared after screen, so screen already exists to be their parent, and screen
    // deletes them.
    QPlainTextEdit* mob = new QPlainTextEdit(&screen);
    QLineEdit* hm = new QLineEdit(&screen);
    QLineEdit* inmob = new QLineEdit(&screen);
    test::RecordingMessageBoxes messages;
    test::RecordingFileDialogs dialogs;
    Workers workers;
    std::unique_ptr<NumberMemo> memo_;
};

TEST_F(NumberMemoTest, EntryBoxAcceptsValidNumbersAndRefusesTheRest) {
    NumberMemoConfig config;
    config.count = CountRule::Items;
    config.entry = EntryRule::MobileOrAreaCode;
    make(config);
    screen.show();
    // Letters, the dash and the space are dropped, leaving the 11 digits 13800138000.
    QTest::keyClicks(inmob, "13a8-00 138000");
    EXPECT_EQ(inmob->text(), QStringLiteral("13800138000")); // only digits reach the box
    // Return commits the entry: the number is added with a line break, the entry empties and the
    // count becomes 1.
    QTest::keyClick(inmob, Qt::Key_Return);
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("13800138000\n"));
    EXPECT_TRUE(inmob->text().isEmpty());
    EXPECT_EQ(hm->text(), QStringLiteral("1"));

    // This ten-digit entry is refused: one message is recorded, the entry keeps its text and the
    // memo is unchanged.
    QTest::keyClicks(inmob, "2345678901");
    QTest::keyClick(inmob, Qt::Key_Enter);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("号码格式有误！"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Parlumo"));
    EXPECT_EQ(inmob->text(), QStringLiteral("2345678901"));
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("13800138000\n"));
}

// Handed-over numbers go below what is there, a line each, and leave the text ending with a
// line break, so that a number typed next starts a line of its own.
TEST_F(NumberMemoTest, HandedOverNumbersEndWithALineBreak) {
    NumberMemoConfig config;
    config.count = CountRule::Items;
    make(config);
    const struct {
        QString before;
        QStringList numbers;
        QString after;
    } cases[] = {
        {"", {"13800000001", "13800000002"}, "13800000001\n13800000002\n"},
        {"13900000000", {"13800000001"}, "13900000000\n13800000001\n"},
        {"13900000000\n", {"13800000001"}, "13900000000\n13800000001\n"},
        {"13900000000\n\n", {"13800000001"}, "13900000000\n\n13800000001\n"},
        {"13900000000", {}, "13900000000"},
    };
    // A before ending in a blank line keeps it, and an empty list adds no trailing break.
    for (const auto& c : cases) {
        mob->setPlainText(c.before);
        memo_->appendNumbers(c.numbers);
        EXPECT_EQ(mob->toPlainText(), c.after) << c.before.toStdString();
    }
    // The loop left "13900000000", so this gives two lines ending in a break, and the typed number
    // becomes a third line, counted as 3.
    memo_->appendNumbers({"13800000001"});
    screen.show();
    mob->moveCursor(QTextCursor::End);
    mob->setFocus();
    QTest::keyClicks(mob, "13700000000");
    EXPECT_EQ(mob->toPlainText(), "13900000000\n13800000001\n13700000000");
    EXPECT_EQ(hm->text(), "3");
}

TEST_F(NumberMemoTest, MemoOfDigitsOnlySwallowsOtherCharacters) {
    NumberMemoConfig config;
    config.memoExtraKeys = QStringLiteral(",");
    make(config);
    screen.show();
    mob->setFocus();
    // With "," allowed, x, the space and ';' are swallowed, so "13x8,9 ;" becomes "138,9".
    QTest::keyClicks(mob, "13x8,9 ;");
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("138,9"));
}

TEST_F(NumberMemoTest, DuplicatesRemovedAndCountedOnce) {
    NumberMemoConfig config;
    config.count = CountRule::Items;
    make(config);
    mob->setPlainText("13900000000\n13800000000\n13900000000");
    int recounts = 0;
    // Connected after setPlainText, so only changes made by removeDuplicates are counted. The test
    // expects none, while the count still shows 2, and the result in ascending order.
    QObject::connect(mob, &QPlainTextEdit::textChanged, [&recounts] { ++recounts; });
    memo_->removeDuplicates();
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("13800000000\n13900000000"));
    EXPECT_EQ(hm->text(), QStringLiteral("2"));
    EXPECT_EQ(recounts, 0);
}

TEST_F(NumberMemoTest, DeletesTheCaretLineAndClears) {
    make(NumberMemoConfig{});
    mob->setPlainText("a\nb\nc");
    // Block 1 is "b", so the caret sits on that line.
    QTextCursor cursor(mob->document()->findBlockByNumber(1));
    mob->setTextCursor(cursor);
    memo_->deleteCaretLine();
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("a\nc"));
    EXPECT_EQ(hm->text(), QStringLiteral("2"));
    memo_->clear();
    EXPECT_TRUE(mob->toPlainText().isEmpty());
    EXPECT_EQ(hm->text(), QStringLiteral("0"));
}

TEST_F(NumberMemoTest, TextFileReplacesTheLinesOrReportsWhyNot) {
    NumberMemoConfig config;
    config.fileFilter = QStringLiteral("txt|*.txt");
    make(config);
    mob->setPlainText("old");
    writeBytes("n.txt", "13800000001\r\n13800000002\r\n");
    // The answers are used in order: a readable file, an empty string for a cancel, then a missing
    // file. CRLF lines load as plain lines with no trailing break, and only the missing file
    // records a message.
    dialogs.answers = {file("n.txt"), QString(), file("absent.txt")};
    memo_->loadTextFile();
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("13800000001\n13800000002"));
    EXPECT_EQ(hm->text(), QStringLiteral("2"));
    EXPECT_EQ(dialogs.requests[0].filter, QStringLiteral("txt|*.txt"));
    memo_->loadTextFile(); // cancelled
    memo_->loadTextFile(); // unreadable
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("13800000001\n13800000002"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(messages.shown[0].text.isEmpty());
}

} // namespace
} // namespace parlumo
