/*
 * Tests for the memo's text model and for the number memo widget, which is expected to behave like
 * Qt's plain text box. The MemoText tests check how line breaks are normalised on input, and that
 * line starts kept up to date through random edits match those found by a fresh scan of the text.
 * The NumberMemoEdit fixture puts a focused memo in a shown 300 x 200 window, then drives it with
 * real key, mouse, input-method, context-menu and accessibility events. Where the widget must
 * match a real QPlainTextEdit, the test feeds both the same input and compares the results.
 */
#include "memo/number_memo_edit.h"

#include "memo/memo_text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <random>

namespace parlumo {
namespace {

// Each input goes through both MemoText::inputText and a real QPlainTextEdit, and both must give
// the same text. "\r\n" and a lone "\r" each become "\n", so "\r\r\n\n" is read as "\r", "\r\n",
// "\n" and gives three breaks. U+2029 and U+2028 become "\n", and a no-break space becomes a plain
// space.
TEST(MemoText, TakesLineBreaksAsAPlainTextBoxGivesThemBack) {
    const struct {
        QString in;
        QString kept;
    } cases[] = {
        {"138\r\n139\r140\n", "138\n139\n140\n"},
        {"\r\r\n\n", "\n\n\n"},
        {QStringLiteral("138\u2029139\u2028140\u00A0141"), "138\n139\n140 141"},
        {"plain", "plain"},
        {"", ""},
    };
    QPlainTextEdit box;
    for (const auto& c : cases) {
        EXPECT_EQ(MemoText::inputText(c.in), c.kept) << c.in.toStdString();
        box.setPlainText(c.in);
        EXPECT_EQ(box.toPlainText(), c.kept) << c.in.toStdString();
    }
}

// Line starts kept through changes anywhere equal the starts found in the text anew.
TEST(MemoText, KeepsItsLineStartsThroughChanges) {
    // A fixed seed makes every run make the same 500 edits, so a failing round can be repeated.
    std::mt19937 random(7);
    MemoText text;
    text.setText(QStringLiteral("138\n139\n\n140"));
    const QString pieces[] = {"", "\n", "1\n2\n", "13800000000", "\n\n\n"};
    for (int round = 0; round < 500; ++round) {
        // Positions run from 0 to size() inclusive, so insertions at the very end are tried too.
        const qsizetype position = std::uniform_int_distribution<qsizetype>(0, text.size())(random);
        // random() % 6 asks for 0 to 5 characters, capped by what lies after the position; at the
        // end of the text this is always 0, a pure insertion.
        const qsizetype removed = std::min<qsizetype>(text.size() - position, random() % 6);
        // The pieces include the empty string (a pure deletion) and runs of breaks, which add or
        // join several lines in one edit.
        text.replace(position, removed, pieces[random() % std::size(pieces)]);
        // A MemoText built from the whole text at once is the reference for the kept line starts.
        MemoText fresh;
        fresh.setText(text.text());
        ASSERT_EQ(text.lineCount(), fresh.lineCount()) << round;
        for (int line = 0; line < fresh.lineCount(); ++line)
            ASSERT_EQ(text.lineStart(line), fresh.lineStart(line)) << round;
        // The longest line must also survive the edits, not only the line starts.
        ASSERT_EQ(text.longestLine(), fresh.longestLine());
    }
}

class NumberMemoEditTest : public ::testing::Test {
protected:
    // The memo fills the 300 x 200 window, and that height sets how many lines a page holds in the
    // paging test.
    NumberMemoEditTest() {
        window.resize(300, 200);
        memo->resize(300, 200);
        window.show();
        memo->setFocus();
    }
    void keys(const QString& typed) { QTest::keyClicks(memo, typed); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(memo, k, modifiers);
    }
    QString selected() const { return memo->selectedText(); }

    QWidget window;
    // The memo's parent is the window, so it is deleted along with the fixture's window.
    NumberMemoEdit* memo = new NumberMemoEdit(&window);
};

TEST_F(NumberMemoEditTest, TypingAndTheEditingKeys) {
    QSignalSpy changes(memo, &NumberMemoEdit::textChanged);
    keys("138");
    key(Qt::Key_Return);
    keys("139");
    EXPECT_EQ(memo->toPlainText(), "138\n139");
    // 7 = 3 digits + Return + 3 digits: textChanged fires once per key that changes the text.
    EXPECT_EQ(changes.size(), 7);
    // Trace: Backspace gives "138\n13"; Home goes to the start of the second line; Delete removes
    // its "1", giving "138\n3".
    key(Qt::Key_Backspace);
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    EXPECT_EQ(memo->toPlainText(), "138\n3");
    // Up from column 0 of the second line lands on column 0 of the first, position 0.
    key(Qt::Key_Up);
    EXPECT_EQ(memo->caretPosition(), 0);
    key(Qt::Key_End);
    key(Qt::Key_Delete); // joins the lines
    EXPECT_EQ(memo->toPlainText(), "1383");
    key(Qt::Key_Home);
    // At position 0 there is no character before the caret, so Backspace leaves the text
    // unchanged.
    key(Qt::Key_Backspace); // nothing before the start
    EXPECT_EQ(memo->toPlainText(), "1383");
    EXPECT_EQ(memo->lineCount(), 1);
}

TEST_F(NumberMemoEditTest, CaretAndSelectionByKeys) {
    memo->setPlainText("13800000001\n13800000002\n13800000003");
    EXPECT_EQ(memo->caretPosition(), 0);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selected(), "13");
    // With a selection, Left collapses it to its start instead of moving one place left of the
    // caret.
    key(Qt::Key_Left); // leaves the selection at its start
    EXPECT_EQ(memo->caretPosition(), 0);
    EXPECT_FALSE(memo->hasSelection());
    // Shift+Down from column 0 reaches column 0 of the next line, so the selection takes the first
    // line with its break.
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), "13800000001\n");
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(selected(), "13800000001\n13800000002");
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(memo->caretPosition(), memo->toPlainText().size());
    key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selected(), memo->toPlainText());
    key(Qt::Key_Down);
    key(Qt::Key_End);
    key(Qt::Key_Down); // the column stays across lines
    EXPECT_EQ(memo->caretLine(), 2);
    EXPECT_EQ(memo->caretPosition(), memo->toPlainText().size());
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected(), memo->toPlainText());
    // Typing with all text selected replaces all of it.
    keys("9"); // typing replaces the selection
    EXPECT_EQ(memo->toPlainText(), "9");
}

TEST_F(NumberMemoEditTest, PagesAndTheEndsOfALongList) {
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QString::number(13800000000LL + i);
    memo->setPlainText(lines.join('\n'));
    QScrollBar* bar = memo->verticalScrollBar();
    key(Qt::Key_PageDown);
    const int page = memo->caretLine();
    EXPECT_GT(page, 1);
    // The scroll bar counts in whole lines, so after the first page it stands at the caret line.
    EXPECT_EQ(bar->value(), page);
    key(Qt::Key_PageDown);
    EXPECT_EQ(memo->caretLine(), 2 * page);
    key(Qt::Key_PageUp);
    EXPECT_EQ(memo->caretLine(), page);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(memo->caretLine(), 999);
    EXPECT_EQ(bar->value(), bar->maximum());
    // With 1000 lines, the maximum leaves exactly one page (pageStep lines) below it, so the last
    // line is the bottom one shown.
    EXPECT_EQ(bar->maximum(), 1000 - bar->pageStep());
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(NumberMemoEditTest, UndoAndRedo) {
    keys("138");
    key(Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), "138\n");
    // "138" and Return are merged into a single undo step, so one undo empties the box.
    key(Qt::Key_Z, Qt::ControlModifier); // typing is undone as one change
    EXPECT_EQ(memo->toPlainText(), "");
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo->toPlainText(), "138\n");
    EXPECT_EQ(memo->caretPosition(), 4);
    // Left puts the caret before "\n"; the two Backspaces remove "8" and then "3". Two undos are
    // needed to get "138\n" back, so each Backspace is its own step, and one redo gives "13\n".
    key(Qt::Key_Left);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(memo->toPlainText(), "1\n");
    memo->undo();
    memo->undo();
    EXPECT_EQ(memo->toPlainText(), "138\n");
    memo->redo();
    EXPECT_EQ(memo->toPlainText(), "13\n");
    // A new edit drops the redo history, so this redo does nothing.
    keys("7"); // a new change forgets what could be redone
    memo->redo();
    EXPECT_EQ(memo->toPlainText(), "137\n");
    // A new text starts a new history.
    memo->setPlainText("139");
    memo->undo();
    EXPECT_EQ(memo->toPlainText(), "139");
    // clear() also resets the history, so undo after it leaves the box empty.
    memo->clear();
    memo->undo();
    EXPECT_EQ(memo->toPlainText(), "");
}

TEST_F(NumberMemoEditTest, ClipboardKeys) {
    memo->setPlainText("13800000001\n13800000002");
    // Shift+End from position 0 selects the whole first number, without its break.
    key(Qt::Key_End, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "13800000001");
    // Cutting removes the number but not the break after it, which leaves an empty first line.
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), "\n13800000002");
    key(Qt::Key_End, Qt::ControlModifier);
    // The pasted "\r\n" breaks are normalised as input text, so the leading "\r\n" becomes the
    // break after the existing number.
    QApplication::clipboard()->setText("\r\n139\r\n140");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), "\n13800000002\n139\n140");
    // A single undo removes the whole paste.
    memo->undo();
    EXPECT_EQ(memo->toPlainText(), "\n13800000002");
}

// In read-only mode typing, Backspace, Return, paste and an input-method commit all leave the text
// alone, while select-all and copy still work.
TEST_F(NumberMemoEditTest, ReadOnlyTakesNoChangeButCopies) {
    memo->setPlainText("138");
    memo->setReadOnly(true);
    keys("9");
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    QApplication::clipboard()->setText("139");
    key(Qt::Key_V, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString("140");
    QApplication::sendEvent(memo, &commit);
    EXPECT_EQ(memo->toPlainText(), "138");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "138");
}

TEST_F(NumberMemoEditTest, InputMethodCommitsReplaceTheSelection) {
    memo->setPlainText("138");
    key(Qt::Key_End, Qt::ShiftModifier);
    // A preedit string is only being composed and must not enter the text.
    QInputMethodEvent composing("号", {});
    QApplication::sendEvent(memo, &composing);
    EXPECT_EQ(memo->toPlainText(), "138");
    QInputMethodEvent commit;
    // The commit replaces the selected "138".
    commit.setCommitString("号码");
    QApplication::sendEvent(memo, &commit);
    EXPECT_EQ(memo->toPlainText(), "号码");
    EXPECT_EQ(memo->inputMethodQuery(Qt::ImSurroundingText).toString(), "号码");
    // The cursor position is 2, counted in UTF-16 units after the two committed characters.
    EXPECT_EQ(memo->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
}

TEST_F(NumberMemoEditTest, MouseSetsTheCaretAndSelects) {
    memo->setPlainText("13800000001,13900000002\n13700000003");
    // positionRect gives the on-screen box of a text position; clicking its centre must put the
    // caret at that same position.
    const QRect second = memo->positionRect(memo->lineStart(1) + 3);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(memo->caretPosition(), memo->lineStart(1) + 3);
    // A Shift-click extends the selection from the caret back to position 0, across the line
    // break.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ShiftModifier, memo->positionRect(0).center());
    EXPECT_EQ(selected(), "13800000001,13900000002\n137");
    // Position 15 lies inside the second number (12..23); the double-click selects it, stopping at
    // the comma before it.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, memo->positionRect(15).center());
    EXPECT_EQ(selected(), "13900000002"); // a word ends at a comma
    // A press, move and release drag from 0 to 5 selects the first five characters.
    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, memo->positionRect(0).center());
    QTest::mouseMove(memo->viewport(), memo->positionRect(5).center());
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, memo->positionRect(5).center());
    EXPECT_EQ(selected(), "13800");
}

// The context menu has the entries of a plain text box, with Qt's Chinese captions.
TEST_F(NumberMemoEditTest, ContextMenuAsAPlainTextBoxWithChineseCaptions) {
    // Qt's own Chinese translations must be installed, or the comparison of captions would prove
    // nothing.
    QTranslator chinese;
    ASSERT_TRUE(
        chinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&chinese);
    QPlainTextEdit plain;
    // Both boxes get the same text and selection ("138" with "8" selected), so Cut, Copy and
    // Delete are enabled alike in both.
    for (QWidget* box : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(memo)}) {
        QTest::keyClicks(box, "138");
        QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    }
    // A non-empty clipboard makes Paste enabled in both menus.
    QApplication::clipboard()->setText("139");
    const auto entries = [](QMenu* menu) {
        QStringList shown;
        for (QAction* action : menu->actions())
            shown << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + (action->isEnabled() ? "" : " (off)"));
        return shown;
    };
    // The plain box's menu is built directly, while the memo's comes from a real context-menu
    // event sent to its viewport and is then found among its children.
    std::unique_ptr<QMenu> plainMenu(plain.createStandardContextMenu());
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10));
    QApplication::sendEvent(memo->viewport(), &click);
    auto* menu = memo->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(menu), entries(plainMenu.get()));
    EXPECT_TRUE(entries(menu).join(' ').contains(QStringLiteral("复制")));
    const QList<QAction*> actions = menu->actions();
    // Cut is found by translating Qt's source caption, so the lookup works in Chinese; startsWith
    // lets the entry carry text after the caption.
    const auto cut = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
        return a->text().startsWith(QCoreApplication::translate("QWidgetTextControl", "Cu&t"));
    });
    ASSERT_NE(cut, actions.end());
    (*cut)->trigger();
    // Cut removes the selected "8" and puts it on the clipboard.
    EXPECT_EQ(memo->toPlainText(), "13");
    EXPECT_EQ(QApplication::clipboard()->text(), "8");
    menu->close();
    // Removing the translator keeps Chinese captions from leaking into later tests.
    QCoreApplication::removeTranslator(&chinese);
}

TEST_F(NumberMemoEditTest, AccessibleAsAnEditableTextOfManyLines) {
    memo->setAccessibleName("被叫号码");
    memo->setPlainText("13800000001\n13800000002");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(memo);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), "被叫号码");
    EXPECT_EQ(accessible->text(QAccessible::Value), "13800000001\n13800000002");
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_TRUE(accessible->state().editable);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_TRUE(text);
    // 23 = 11 digits + "\n" + 11 digits.
    EXPECT_EQ(text->characterCount(), 23);
    EXPECT_EQ(text->text(12, 23), "13800000002");
    // Offsets 12 to 15 are the first three characters of the second line.
    text->setSelection(0, 12, 15);
    EXPECT_EQ(selected(), "138");
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(12, 15));
    text->setCursorPosition(3);
    EXPECT_EQ(memo->caretPosition(), 3);
    EXPECT_EQ(text->cursorPosition(), 3);
    // Replacing 0..11 swaps only the first number, keeping its line break.
    accessible->editableTextInterface()->replaceText(0, 11, "139");
    EXPECT_EQ(memo->toPlainText(), "139\n13800000002");
    memo->setReadOnly(true);
    // Read-only must flip the accessible state from editable to read-only.
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_FALSE(accessible->state().editable);
}

TEST_F(NumberMemoEditTest, AppendingAndTheCaret) {
    // appendPlainText adds its text as a new line, so the two appends are joined by "\n".
    memo->appendPlainText("138");
    memo->appendPlainText("139");
    EXPECT_EQ(memo->toPlainText(), "138\n139");
    memo->setCaretPosition(1);
    // appendText adds raw text; a caret before the end stays where it is.
    memo->appendText("\n140");
    EXPECT_EQ(memo->caretPosition(), 1); // a caret before the end keeps its place
    memo->moveCursor(QTextCursor::End);
    memo->appendText("\n141");
    EXPECT_EQ(memo->caretPosition(), memo->toPlainText().size()); // one at the end follows
    // One undo removes only the last append, "\n141".
    memo->undo();
    EXPECT_EQ(memo->toPlainText(), "138\n139\n140");
}

// The count follows every change, whatever signals are blocked, at a million lines and one.
TEST_F(NumberMemoEditTest, CountsAMillionLinesAndOne) {
    memo->setCountRule(CountRule::Items);
    QString text;
    // Each line is 11 digits plus "\n", so 12 characters per line.
    text.reserve(12 * 1'000'001);
    for (int i = 0; i < 1'000'001; ++i)
        text += QString::number(13000000000LL + i) + '\n';
    memo->setPlainText(text);
    EXPECT_EQ(memo->numberCount(), 1'000'001);
    // The trailing "\n" opens an empty last line, so there is one more line than numbers.
    EXPECT_EQ(memo->lineCount(), 1'000'002);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(memo->caretLine(), 1'000'001);
    // The first Backspace removes the last "\n", and the second removes the last digit; the line
    // still holds a number, so the count is unchanged.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(memo->numberCount(), 1'000'001);
    // Under the Items rule, a comma typed at the end raises the count by one, to 1,000,002.
    keys(",");
    EXPECT_EQ(memo->numberCount(), 1'000'002);
    memo->setCaretPosition(memo->lineStart(500'000) + 5);
    {
        // With every signal of the memo blocked, the count must still follow the edit.
        const QSignalBlocker quiet(memo);
        keys(" ,");
    }
    // The kept count must equal a full recount of the text under the same rule.
    EXPECT_EQ(memo->numberCount(), countNumbers(memo->toPlainText(), CountRule::Items));
    // Switching the rule recounts at once, without any edit.
    memo->setCountRule(CountRule::Lines);
    EXPECT_EQ(memo->numberCount(), 1'000'001);
}

} // namespace
} // namespace parlumo
