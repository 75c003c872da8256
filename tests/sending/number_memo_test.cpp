#include "sending/number_memo.h"

#include "core/services.h"

#include "tests/support/program_fixture.h"
#include "memo/number_memo_edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace parlumo {
namespace {

class NumberMemoTest : public test::ProgramFolderTest {
protected:
    NumberMemo& make(NumberMemoConfig config) {
        Services services;
        services.messages = &messages;
        services.fileDialogs = &dialogs;
        services.workers = &workers;
        memo_ = std::make_unique<NumberMemo>(&screen, mob, hm, inmob, config, services);
        return *memo_;
    }
    QWidget screen;
    NumberMemoEdit* mob = new NumberMemoEdit(&screen);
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
    QTest::keyClicks(inmob, "13a8-00 138000");
    EXPECT_EQ(inmob->text(), QStringLiteral("13800138000")); // only digits reach the box
    QTest::keyClick(inmob, Qt::Key_Return);
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("13800138000\n"));
    EXPECT_TRUE(inmob->text().isEmpty());
    EXPECT_EQ(hm->text(), QStringLiteral("1"));

    QTest::keyClicks(inmob, "2345678901");
    QTest::keyClick(inmob, Qt::Key_Enter);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("号码格式有误！"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Parlumo"));
    EXPECT_EQ(inmob->text(), QStringLiteral("2345678901"));
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("13800138000\n"));

    // An input method's text goes by the same rule: full-width digits and Chinese are refused,
    // composed or committed.
    inmob->clear();
    for (const auto& [preedit, commit] : {std::pair{QStringLiteral("号"), QString()},
                                          std::pair{QString(), QStringLiteral("1２３")},
                                          std::pair{QString(), QStringLiteral("号码")},
                                          std::pair{QString(), QStringLiteral("138")}}) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(inmob, &event);
    }
    EXPECT_EQ(inmob->text(), QStringLiteral("138"));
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
    for (const auto& c : cases) {
        mob->setPlainText(c.before);
        memo_->appendNumbers(c.numbers);
        EXPECT_EQ(mob->toPlainText(), c.after) << c.before.toStdString();
    }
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
    QTest::keyClicks(mob, "13x8,9 ;");
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("138,9"));

    // An input method's text goes by the same keys, composed or committed.
    const auto input = [this](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(mob, &event);
    };
    input("号", "");
    input("", "号码");
    input("", "1x");
    input("", ",7");
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("138,9,7"));
}

TEST_F(NumberMemoTest, DuplicatesRemovedAndCountedOnce) {
    NumberMemoConfig config;
    config.count = CountRule::Items;
    make(config);
    mob->setPlainText("13900000000\n13800000000\n13900000000");
    int recounts = 0;
    QObject::connect(mob, &NumberMemoEdit::textChanged, [&recounts] { ++recounts; });
    memo_->removeDuplicates();
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("13800000000\n13900000000"));
    EXPECT_EQ(hm->text(), QStringLiteral("2"));
    EXPECT_EQ(recounts, 0);
}

// A long walk lets the window's events run: typing into the memo meanwhile is refused and the
// walk's list goes in; a memo cleared meanwhile stays cleared.
TEST_F(NumberMemoTest, DuplicatesWalkKeepsTheWindowResponsive) {
    make(NumberMemoConfig{});
    screen.show();
    QStringList lines;
    for (int i = 0; i < 140'000; ++i)
        lines << QString::number(13800000000LL + i % 70'000);
    mob->setPlainText(lines.join('\n'));
    mob->setFocus();
    int ticks = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        ++ticks;
        QTest::keyClicks(mob, "9");
    });
    typing.start(0);
    memo_->removeDuplicates();
    typing.stop();
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(hm->text(), QStringLiteral("70000"));
    EXPECT_TRUE(mob->toPlainText().startsWith(QStringLiteral("13800000000\n13800000001\n")));
    EXPECT_FALSE(mob->isReadOnly());

    mob->setPlainText(lines.join('\n'));
    QTimer::singleShot(0, memo_.get(), [this] { memo_->clear(); });
    memo_->removeDuplicates();
    EXPECT_TRUE(mob->toPlainText().isEmpty());
    EXPECT_EQ(hm->text(), QStringLiteral("0"));
}

TEST_F(NumberMemoTest, DeletesTheCaretLineAndClears) {
    make(NumberMemoConfig{});
    mob->setPlainText("a\nb\nc");
    mob->setCaretPosition(mob->lineStart(1));
    memo_->deleteCaretLine();
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("a\nc"));
    EXPECT_EQ(hm->text(), QStringLiteral("2"));
    // The caret stays on its line, now the next one: a second click deletes that, then the last
    // line goes and the caret is on the line before it.
    memo_->deleteCaretLine();
    EXPECT_EQ(mob->toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(mob->caretLine(), 0);
    memo_->clear();
    EXPECT_TRUE(mob->toPlainText().isEmpty());
    EXPECT_EQ(hm->text(), QStringLiteral("0"));
}

// Deleting a line far down a long list keeps the view where it was and the caret on the same line
// number, so clicks in a row delete the lines below one by one.
TEST_F(NumberMemoTest, DeletingALineKeepsTheViewAndTheCaretLine) {
    make(NumberMemoConfig{});
    screen.resize(300, 200);
    screen.show();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString::number(13800000000LL + i);
    mob->setPlainText(lines.join('\n'));
    mob->setCaretPosition(mob->lineStart(120));
    const int top = mob->verticalScrollBar()->value();
    ASSERT_GT(top, 0);
    memo_->deleteCaretLine();
    memo_->deleteCaretLine();
    EXPECT_EQ(mob->caretLine(), 120);
    EXPECT_EQ(mob->caretPosition(), mob->lineStart(120));
    EXPECT_EQ(mob->verticalScrollBar()->value(), top);
    lines.remove(120, 2);
    EXPECT_EQ(mob->toPlainText(), lines.join('\n'));
    EXPECT_EQ(hm->text(), QStringLiteral("198"));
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
