/*
 * Implements a plain-text editor on a QAbstractScrollArea that paints a MemoText itself, line by
 * line, without a text document. The caret and anchor are character offsets into that text. Every
 * change goes through replace, which updates the text and count_, carries the caret and anchor
 * along, informs accessibility and calls changed. edit and revert wrap replace to keep undo and
 * redo stacks of Change records. Key, mouse, input-method and context-menu events all end in edit
 * or setCaretPosition, and caretMoved then scrolls the caret into view and restarts its blink. The
 * vertical scroll value counts lines and the horizontal one counts pixels.
 */
#include "memo/number_memo_edit.h"

#include "memo/number_memo_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <array>

namespace parlumo {

namespace {

// The blank around the text, as a plain text box's document leaves it.
constexpr int kMargin = 4;
// Lines up to this length are measured and painted whole; the rest of a longer line is measured
// a character at a time, and only what is in view is painted.
constexpr qsizetype kShapedLength = 2048;

bool separatesWords(QChar c) {
    return c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(';') || c.unicode() < 32;
}

// The characters a typed key brings, when they go into the text.
bool typedText(const QString& text) {
    // Only the first character is checked. Text that starts with a printable character or a tab
    // counts; text starting with any other control character is left to the key handling.
    return !text.isEmpty() && (text.front().isPrint() || text.front() == QLatin1Char('\t'));
}

// Ties a standard key to the cursor move it makes and to whether the anchor stays. Key handling
// and the shortcut check read the same table.
struct KeyMove {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation operation;
    QTextCursor::MoveMode mode;
};

// No line wraps here, so line and block moves are the same: movedPosition sends StartOfLine and
// StartOfBlock alike to the line start.
constexpr std::array kKeyMoves{
    KeyMove{QKeySequence::MoveToNextChar, QTextCursor::Right, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::MoveToPreviousChar, QTextCursor::Left, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::SelectNextChar, QTextCursor::Right, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::SelectPreviousChar, QTextCursor::Left, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::MoveToNextWord, QTextCursor::WordRight, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::SelectNextWord, QTextCursor::WordRight, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::SelectPreviousWord, QTextCursor::WordLeft, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::MoveToNextLine, QTextCursor::Down, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::MoveToPreviousLine, QTextCursor::Up, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::SelectNextLine, QTextCursor::Down, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::SelectPreviousLine, QTextCursor::Up, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::MoveToStartOfDocument, QTextCursor::Start, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::MoveToEndOfDocument, QTextCursor::End, QTextCursor::MoveAnchor},
    KeyMove{QKeySequence::SelectStartOfDocument, QTextCursor::Start, QTextCursor::KeepAnchor},
    KeyMove{QKeySequence::SelectEndOfDocument, QTextCursor::End, QTextCursor::KeepAnchor},
};

// Page moves have no operation of their own: up or down by the lines in view.
constexpr std::array kPageKeys{QKeySequence::MoveToNextPage,
                               QKeySequence::MoveToPreviousPage,
                               QKeySequence::SelectNextPage,
                               QKeySequence::SelectPreviousPage};

// Editing and clipboard keys are claimed in ShortcutOverride so that other shortcuts don't take
// them from the memo; handleStandardKey carries them out.
constexpr std::array kEditKeys{QKeySequence::Undo,
                               QKeySequence::Redo,
                               QKeySequence::Cut,
                               QKeySequence::Copy,
                               QKeySequence::Paste,
                               QKeySequence::SelectAll,
                               QKeySequence::Delete,
                               QKeySequence::DeleteStartOfWord,
                               QKeySequence::DeleteEndOfWord,
                               QKeySequence::DeleteEndOfLine};

// A context menu entry as a plain text box words it: Qt's own caption (translated with Qt's
// translations) and the shortcut beside it where the platform shows them.
QString menuCaption(const char* caption, QKeySequence::StandardKey key) {
    QString text = QCoreApplication::translate("QWidgetTextControl", caption);
    // The shortcut goes after a tab, which QMenu shows in its shortcut column. It is added only
    // when both the application attribute and the platform's style hint allow it and the entry has
    // a key.
    if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus() && key != QKeySequence::UnknownKey)
        text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    return text;
}

} // namespace

NumberMemoEdit::NumberMemoEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    // Registers the accessibility factory before the widget can be asked for an interface; later
    // calls do nothing.
    installNumberMemoAccessible();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // One vertical step is one line, since the vertical value counts lines; one horizontal step is
    // 20 pixels. Key compression lets keys typed quickly arrive as one event carrying several
    // characters.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    updateScrollBars();
}

void NumberMemoEdit::setPlainText(const QString& text) {
    resetText(MemoText::inputText(text));
}

void NumberMemoEdit::clear() {
    resetText(QString());
}

void NumberMemoEdit::resetText(QString text) {
    text_.setText(std::move(text));
    count_.reset(text_.text());
    // Replacing the whole text can't be undone. Swapping with empty vectors empties both stacks
    // and frees their memory, where clear alone would keep it.
    std::vector<Change>().swap(undo_);
    std::vector<Change>().swap(redo_);
    // Caret, anchor and scroll go back to the start before changed refits the scroll bar ranges to
    // the new text.
    caret_ = anchor_ = 0;
    preferredX_ = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    changed();
    Q_EMIT cursorPositionChanged();
}

void NumberMemoEdit::appendPlainText(const QString& text) {
    // A line feed goes in front unless the memo is empty, so the appended text begins a line of
    // its own.
    appendText(text_.size() == 0 ? text : QLatin1Char('\n') + text);
}

void NumberMemoEdit::appendText(const QString& text) {
    const QString added = MemoText::inputText(text);
    if (added.isEmpty())
        return;
    redo_.clear();
    // Bypasses edit, so the selection isn't replaced and the view doesn't scroll. replace moves a
    // caret or anchor at the end to the new end and leaves the others. The step is never merged
    // with typing.
    undo_.push_back(replace(text_.size(), 0, added));
}

void NumberMemoEdit::insertPlainText(const QString& text) {
    edit(MemoText::inputText(text));
}

void NumberMemoEdit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    viewport()->update();
}

void NumberMemoEdit::setCountRule(CountRule rule) {
    count_.setRule(rule, text_.text());
}

NumberMemoEdit::Change NumberMemoEdit::replace(qsizetype position, qsizetype removed, const QString& added) {
    // The undo record keeps the removed text and the added length. Reverting replaces `length`
    // characters at `position` with `before`.
    Change undo{position, text_.text().mid(position, removed), added.size(), false};
    text_.replace(position, removed, added);
    count_.edit(text_.text(), position, removed, added.size());
    // Positions before the edit stay, positions after the removed range shift by the change in
    // length, and positions inside it go to the end of the added text. Example: replace(2, 3,
    // "xy") maps 1 to 1, 4 to 4 and 7 to 6.
    const auto follow = [&](qsizetype at) {
        if (at < position)
            return at;
        return at >= position + removed ? at - removed + added.size() : position + added.size();
    };
    caret_ = follow(caret_);
    anchor_ = follow(anchor_);
    // Accessibility events are built only when an assistive tool listens. Insertion, removal and
    // replacement each get their own event type, with the old text taken from the undo record.
    if (QAccessible::isActive()) {
        if (removed == 0) {
            QAccessibleTextInsertEvent event(this, int(position), added);
            QAccessible::updateAccessibility(&event);
        } else if (added.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, int(position), undo.before);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, int(position), undo.before, added);
            QAccessible::updateAccessibility(&event);
        }
    }
    changed();
    return undo;
}

// Each text change increments revision_, refits the scroll bars to the new line count and longest
// line, repaints and emits textChanged.
void NumberMemoEdit::changed() {
    ++revision_;
    updateScrollBars();
    viewport()->update();
    Q_EMIT textChanged();
}

void NumberMemoEdit::edit(const QString& text, Kind kind) {
    // Replaces the selection, or inserts at the caret when nothing is selected. With nothing to
    // remove and nothing to add, it returns before touching the redo stack.
    const qsizetype from = std::min(caret_, anchor_);
    const qsizetype removed = std::abs(caret_ - anchor_);
    if (removed == 0 && text.isEmpty())
        return;
    redo_.clear();
    // Typing joins the last step when that step was typing that removed nothing and ended exactly
    // where this one starts, so one undo takes back a typed run. Typing "12" and then "3" gives
    // one step of length 3. A replaced selection, a paste, or a caret moved away starts a new
    // step.
    const bool joins = kind == Kind::Typed && removed == 0 && !undo_.empty() && undo_.back().typed &&
                       undo_.back().before.isEmpty() && undo_.back().position + undo_.back().length == from;
    Change undo = replace(from, removed, text);
    if (joins) {
        undo_.back().length += text.size();
    } else {
        undo.typed = kind == Kind::Typed;
        undo_.push_back(std::move(undo));
    }
    // The caret ends after the new text with no selection, whatever replace's follow made of the
    // two ends.
    caret_ = anchor_ = from + text.size();
    caretMoved();
}

void NumberMemoEdit::revert(std::vector<Change>& from, std::vector<Change>& to) {
    if (from.empty() || readOnly_)
        return;
    // The change is moved out before pop_back so it stays valid. Applying it returns its inverse,
    // with typed false, so later typing never joins a reverted step. Undoing "123" typed at 5
    // replaces 3 characters at 5 with nothing and pushes a record that puts "123" back.
    const Change change = std::move(from.back());
    from.pop_back();
    to.push_back(replace(change.position, change.length, change.before));
    // The caret lands after the restored text.
    caret_ = anchor_ = change.position + change.before.size();
    caretMoved();
}

void NumberMemoEdit::undo() {
    revert(undo_, redo_);
}

void NumberMemoEdit::redo() {
    revert(redo_, undo_);
}

void NumberMemoEdit::selectAll() {
    anchor_ = 0;
    caret_ = text_.size();
    caretMoved();
}

QString NumberMemoEdit::selectedText() const {
    return text_.text().mid(std::min(caret_, anchor_), std::abs(caret_ - anchor_));
}

void NumberMemoEdit::copy() {
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void NumberMemoEdit::cut() {
    if (readOnly_ || !hasSelection())
        return;
    copy();
    edit(QString());
}

void NumberMemoEdit::paste() {
    if (readOnly_)
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Clipboard text is rewritten as typed text is; clipboard data without text is ignored.
    if (data && data->hasText())
        edit(MemoText::inputText(data->text()));
}

void NumberMemoEdit::setCaretPosition(qsizetype position, QTextCursor::MoveMode mode) {
    // Offsets outside the text land at 0 or at its end. With MoveAnchor the selection collapses
    // onto the caret.
    caret_ = std::clamp<qsizetype>(position, 0, text_.size());
    if (mode == QTextCursor::MoveAnchor)
        anchor_ = caret_;
    caretMoved();
}

void NumberMemoEdit::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
    const bool vertical = operation == QTextCursor::Up || operation == QTextCursor::Down;
    // Up and Down remember the x of the first vertical move in content coordinates, with the
    // scroll added, so a run of moves through short lines comes back to the same column.
    // caretMoved resets preferredX_, so it is kept here and put back after the move.
    if (vertical && preferredX_ < 0)
        preferredX_ = xOf(caret_) + horizontalScrollBar()->value();
    const int keptX = preferredX_;
    // A move left or right without Shift leaves a selection at its own side.
    if (mode == QTextCursor::MoveAnchor && hasSelection() &&
        (operation == QTextCursor::Left || operation == QTextCursor::Right)) {
        setCaretPosition(operation == QTextCursor::Left ? std::min(caret_, anchor_)
                                                        : std::max(caret_, anchor_));
        return;
    }
    setCaretPosition(movedPosition(operation), mode);
    if (vertical)
        preferredX_ = keptX;
}

qsizetype NumberMemoEdit::movedPosition(QTextCursor::MoveOperation operation) const {
    const int line = caretLine();
    const QString& text = text_.text();
    switch (operation) {
    case QTextCursor::Start:
        return 0;
    case QTextCursor::End:
        return text_.size();
    case QTextCursor::StartOfLine:
    case QTextCursor::StartOfBlock:
        return text_.lineStart(line);
    case QTextCursor::EndOfLine:
    case QTextCursor::EndOfBlock:
        return text_.lineEnd(line);
    case QTextCursor::Left:
    case QTextCursor::PreviousCharacter:
        // A surrogate pair is stepped over whole, so the caret never sits between its halves.
        if (caret_ >= 2 && text[caret_ - 1].isLowSurrogate() && text[caret_ - 2].isHighSurrogate())
            return caret_ - 2;
        return std::max<qsizetype>(caret_ - 1, 0);
    case QTextCursor::Right:
    case QTextCursor::NextCharacter:
        if (caret_ + 1 < text.size() && text[caret_].isHighSurrogate() && text[caret_ + 1].isLowSurrogate())
            return caret_ + 2;
        return std::min(caret_ + 1, text_.size());
    case QTextCursor::WordLeft:
    case QTextCursor::PreviousWord:
        return wordStart(caret_);
    case QTextCursor::WordRight:
    case QTextCursor::NextWord:
        return wordEnd(caret_);
    case QTextCursor::Up:
    case QTextCursor::Down: {
        // Moving up from the first line goes to the start of the text, and moving down from the
        // last line goes to its end.
        const int target = operation == QTextCursor::Up ? line - 1 : line + 1;
        if (target < 0)
            return 0;
        if (target >= text_.lineCount())
            return text_.size();
        // Other lines take the character nearest preferredX_, which moveCursor set before calling.
        return positionOnLine(target, preferredX_);
    }
    default:
        // Operations not listed leave the caret where it is.
        return caret_;
    }
}

// The start of the word before the position, past the separators in between.
qsizetype NumberMemoEdit::wordStart(qsizetype position) const {
    const QString& text = text_.text();
    // Example in "12, 34": from 6 it stops at 4; from 4 it skips ", " and then "12", and stops at
    // 0.
    while (position > 0 && separatesWords(text[position - 1]))
        --position;
    while (position > 0 && !separatesWords(text[position - 1]))
        --position;
    return position;
}

// The start of the next word, past the rest of this one and the separators after it.
qsizetype NumberMemoEdit::wordEnd(qsizetype position) const {
    const QString& text = text_.text();
    // In "12, 34", starting from 0 it passes "12" and ", " and stops at 4.
    while (position < text.size() && !separatesWords(text[position]))
        ++position;
    while (position < text.size() && separatesWords(text[position]))
        ++position;
    return position;
}

void NumberMemoEdit::deleteBackward(bool word) {
    // Without a selection, the caret is dragged back by a character or a word to make one, and
    // edit removes it. Each deletion is its own undo step. At the start of the text the selection
    // stays empty and edit does nothing.
    if (!hasSelection())
        setCaretPosition(word ? wordStart(caret_) : movedPosition(QTextCursor::Left),
                         QTextCursor::KeepAnchor);
    edit(QString());
}

void NumberMemoEdit::deleteForward(bool word) {
    // Drags the caret forward to make the selection; at the end of the text nothing is removed.
    if (!hasSelection())
        setCaretPosition(word ? wordEnd(caret_) : movedPosition(QTextCursor::Right), QTextCursor::KeepAnchor);
    edit(QString());
}

bool NumberMemoEdit::handleStandardKey(QKeyEvent* event) {
    // Moves come first and work in a read-only memo, and so do Copy and SelectAll. Every other key
    // here returns false while read-only, so keyPressEvent ignores it.
    for (const KeyMove& move : kKeyMoves)
        if (event->matches(move.key)) {
            moveCursor(move.operation, move.mode);
            return true;
        }
    for (const QKeySequence::StandardKey key : kPageKeys)
        if (event->matches(key)) {
            const bool down = key == QKeySequence::MoveToNextPage || key == QKeySequence::SelectNextPage;
            const auto mode = key == QKeySequence::SelectNextPage || key == QKeySequence::SelectPreviousPage
                                  ? QTextCursor::KeepAnchor
                                  : QTextCursor::MoveAnchor;
            const int lines = down ? visibleLines() : -visibleLines();
            if (preferredX_ < 0)
                preferredX_ = xOf(caret_) + horizontalScrollBar()->value();
            const int keptX = preferredX_;
            const int line = std::clamp(caretLine() + lines, 0, text_.lineCount() - 1);
            verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
            setCaretPosition(positionOnLine(line, keptX), mode);
            preferredX_ = keptX;
            return true;
        }
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (readOnly_)
        return false;
    else if (event->matches(QKeySequence::Undo))
        undo();
    else if (event->matches(QKeySequence::Redo))
        redo();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->matches(QKeySequence::Delete))
        deleteForward(false);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        deleteForward(true);
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        deleteBackward(true);
    else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        // Deletes to the end of the line and leaves the line feed; at the line end nothing is
        // selected and edit does nothing.
        if (!hasSelection())
            setCaretPosition(text_.lineEnd(caretLine()), QTextCursor::KeepAnchor);
        edit(QString());
    } else
        return false;
    return true;
}

bool NumberMemoEdit::isHandledShortcut(QKeyEvent* event) const {
    const auto matches = [event](QKeySequence::StandardKey key) { return event->matches(key); };
    // Claims every key this memo handles, so a shortcut elsewhere on the same keys doesn't take it
    // while the memo has focus.
    if (std::any_of(kKeyMoves.begin(), kKeyMoves.end(), [&](const KeyMove& m) { return matches(m.key); }) ||
        std::any_of(kPageKeys.begin(), kPageKeys.end(), matches) ||
        std::any_of(kEditKeys.begin(), kEditKeys.end(), matches))
        return true;
    // Typed characters are claimed too, only when the memo is editable and none of Control, Alt or
    // Meta is held.
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !readOnly_ && !(event->modifiers() & commands) && typedText(event->text());
}

bool NumberMemoEdit::event(QEvent* event) {
    // Accepting ShortcutOverride makes Qt deliver the key to this widget as a key press instead of
    // firing a shortcut.
    if (event->type() == QEvent::ShortcutOverride && isHandledShortcut(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void NumberMemoEdit::keyPressEvent(QKeyEvent* event) {
    // Any key press shows the caret solidly before it resumes blinking.
    restartBlink();
    if (handleStandardKey(event)) {
        event->accept();
        return;
    }
    if (readOnly_) {
        event->ignore();
        return;
    }
    // Only Shift and the keypad flag count as plain. Backspace or Return with other modifiers go
    // to the ignored branch unless a standard key matched them above.
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (event->key() == Qt::Key_Backspace && plain) {
        deleteBackward(false);
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        // A line break counts as typing, so it joins the typed run for undo.
        edit(QStringLiteral("\n"), Kind::Typed);
    } else if (typedText(event->text()) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Typed text goes through inputText, so a no-break space from the keyboard becomes a
        // space.
        edit(MemoText::inputText(event->text()), Kind::Typed);
    } else {
        // Keys not handled are ignored, so they go on to the parent.
        event->ignore();
        return;
    }
    event->accept();
}

void NumberMemoEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Shift-click extends the selection from the current anchor, and a plain click collapses it at
    // the click.
    setCaretPosition(positionAt(event->position().toPoint()),
                     event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                            : QTextCursor::MoveAnchor);
    // A drag selects only while a left press that began here is held.
    selectingByMouse_ = true;
}

void NumberMemoEdit::mouseMoveEvent(QMouseEvent* event) {
    if (selectingByMouse_ && (event->buttons() & Qt::LeftButton))
        setCaretPosition(positionAt(event->position().toPoint()), QTextCursor::KeepAnchor);
}

void NumberMemoEdit::mouseReleaseEvent(QMouseEvent* event) {
    selectingByMouse_ = false;
    // Where the platform has a selection clipboard, as X11 does, a mouse selection is put there
    // when the button is released.
    if (event->button() == Qt::LeftButton && hasSelection() &&
        QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
}

// A double click selects the word under the mouse: the run of characters between blanks,
// commas, semicolons and line breaks, a number of the list.
void NumberMemoEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QString& text = text_.text();
    qsizetype start = positionAt(event->position().toPoint());
    qsizetype end = start;
    // Grows both ways from the clicked position up to a separator. In "12, 34", a click at 2
    // selects "12", and a click at 3, between the comma and the blank, selects nothing.
    while (start > 0 && !separatesWords(text[start - 1]))
        --start;
    while (end < text.size() && !separatesWords(text[end]))
        ++end;
    // anchor_ is set directly, so setCaretPosition with KeepAnchor keeps it while the caret goes
    // to the word's end.
    anchor_ = start;
    setCaretPosition(end, QTextCursor::KeepAnchor);
}

QMenu* NumberMemoEdit::contextMenu() {
    auto* menu = new QMenu(this);
    const bool editable = !readOnly_;
    // Each entry's enabled state is fixed when the menu opens.
    const auto add = [menu](const char* caption, QKeySequence::StandardKey key, bool enabled, auto slot) {
        QAction* action = menu->addAction(menuCaption(caption, key), slot);
        action->setEnabled(enabled);
        return action;
    };
    // A read-only memo gets only Copy and Select All.
    if (editable) {
        add("&Undo", QKeySequence::Undo, !undo_.empty(), [this] { undo(); });
        add("&Redo", QKeySequence::Redo, !redo_.empty(), [this] { redo(); });
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, hasSelection(), [this] { cut(); });
    }
    add("&Copy", QKeySequence::Copy, hasSelection(), [this] { copy(); });
    if (editable) {
        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
        add("&Paste", QKeySequence::Paste, clipboard && clipboard->hasText(), [this] { paste(); });
        // Delete removes the selection without touching the clipboard and shows no shortcut.
        add("Delete", QKeySequence::UnknownKey, hasSelection(), [this] { edit(QString()); });
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, text_.size() > 0, [this] { selectAll(); });
    return menu;
}

void NumberMemoEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = contextMenu();
    // popup returns at once, so the menu is parented to the memo and deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NumberMemoEdit::focusInEvent(QFocusEvent* event) {
    restartBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void NumberMemoEdit::focusOutEvent(QFocusEvent* event) {
    // paintEvent draws the caret only with focus, so the repaint removes it.
    blink_.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void NumberMemoEdit::restartBlink() {
    caretShown_ = true;
    // The caret toggles every half flash period. A period of 0 or less, or no focus, leaves it
    // steady.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0 && hasFocus())
        blink_.start(flash / 2, this);
    else
        blink_.stop();
    viewport()->update();
}

void NumberMemoEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretShown_ = !caretShown_;
    // Only the caret's strip, widened by a pixel on each side, is repainted.
    viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
}

void NumberMemoEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (readOnly_) {
        event->ignore();
        return;
    }
    // Committed text replaces the selection as one undo step. The preedit is only kept and painted
    // at the caret and never enters the text.
    if (!event->commitString().isEmpty())
        edit(MemoText::inputText(event->commitString()));
    preedit_ = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant NumberMemoEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Input methods see only the caret's line. Cursor and anchor are offsets into that line, the
    // anchor clamped to it, and the selection is given only when the anchor is on the same line.
    const int line = caretLine();
    const qsizetype start = text_.lineStart(line);
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(caret_ - start);
    case Qt::ImAnchorPosition:
        return int(std::clamp(anchor_, start, text_.lineEnd(line)) - start);
    case Qt::ImSurroundingText:
        return text_.line(line).toString();
    case Qt::ImCurrentSelection:
        return text_.lineAt(anchor_) == line ? selectedText() : QString();
    case Qt::ImHints:
        return int(inputMethodHints());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void NumberMemoEdit::caretMoved() {
    // Any caret move forgets the remembered column; vertical moves put it back after this call.
    preferredX_ = -1;
    ensureCaretVisible();
    restartBlink();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, int(caret_));
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT cursorPositionChanged();
}

int NumberMemoEdit::lineHeight() const {
    // At least 1, so that dividing by the line height never divides by zero.
    return std::max(1, fontMetrics().height());
}

int NumberMemoEdit::visibleLines() const {
    // At least one line even in a viewport shorter than a line, so page moves always move.
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

namespace {

// The width of the first `column` characters of a line.
int advance(const QFontMetrics& metrics, QStringView line, qsizetype column) {
    // Up to kShapedLength characters are measured as one string; beyond that, each further
    // character adds its own advance.
    const qsizetype shaped = std::min(column, kShapedLength);
    int width = metrics.horizontalAdvance(line.first(shaped).toString());
    for (qsizetype i = shaped; i < column; ++i)
        width += metrics.horizontalAdvance(line[i]);
    return width;
}

// The part of a long line that a view from `left`, `width` wide, shows: its first and end
// columns and where the first begins.
struct Slice {
    qsizetype from = 0;
    qsizetype to = 0;
    int x = 0;
};

Slice sliceInView(const QFontMetrics& metrics, QStringView line, int left, int width) {
    // Short lines are painted whole from their start.
    if (line.size() <= kShapedLength)
        return {0, line.size(), 0};
    Slice slice;
    // Skips the characters that end before the view's left edge, summing their widths into x, then
    // takes characters until the running width passes the right edge. For a long line of 8-pixel
    // digits with left 800 and width 400, this gives from 99, x 792 and to 150.
    while (slice.from < line.size() && slice.x + metrics.horizontalAdvance(line[slice.from]) < left)
        slice.x += metrics.horizontalAdvance(line[slice.from++]);
    slice.to = slice.from;
    for (int x = slice.x; slice.to < line.size() && x < left + width; ++slice.to)
        x += metrics.horizontalAdvance(line[slice.to]);
    return slice;
}

} // namespace

int NumberMemoEdit::xOf(qsizetype position) const {
    const int line = text_.lineAt(position);
    // A position's viewport x is the margin, less the horizontal scroll, plus the width of the
    // line's characters before it.
    return kMargin - horizontalScrollBar()->value() +
           advance(fontMetrics(), text_.line(line), position - text_.lineStart(line));
}

QRect NumberMemoEdit::positionRect(qsizetype position) const {
    const int line = text_.lineAt(position);
    // The vertical scroll value is the first line shown, so rows count from it.
    const int y = kMargin + (line - verticalScrollBar()->value()) * lineHeight();
    return {xOf(position), y, 1, lineHeight()};
}

qsizetype NumberMemoEdit::positionOnLine(int line, int x) const {
    // `x` is in content coordinates, as preferredX_ keeps it, so the scroll is taken off before
    // the row of `line` is hit-tested.
    const int y = kMargin + (line - verticalScrollBar()->value()) * lineHeight();
    return positionAt(QPoint(x - horizontalScrollBar()->value(), y));
}

qsizetype NumberMemoEdit::positionAt(QPoint point) const {
    // Points above the top margin give negative row offsets, so a point just above it is row -1.
    // The line is clamped, so any point maps to a real line.
    const int offset = point.y() < kMargin ? -1 - (kMargin - point.y()) / lineHeight()
                                           : (point.y() - kMargin) / lineHeight();
    const int line = std::clamp(verticalScrollBar()->value() + offset, 0, text_.lineCount() - 1);
    const QStringView text = text_.line(line);
    const QFontMetrics metrics = fontMetrics();
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    int left = 0;
    // The caret goes before the first character whose middle lies right of x, measuring one
    // character at a time; right of all of them it goes to the line end. With 8-pixel digits, x 11
    // gives column 1.
    for (qsizetype column = 0; column < text.size(); ++column) {
        const int width = metrics.horizontalAdvance(text[column]);
        if (x < left + width / 2)
            return text_.lineStart(line) + column;
        left += width;
    }
    return text_.lineEnd(line);
}

void NumberMemoEdit::updateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    const int lines = visibleLines();
    vertical->setPageStep(lines);
    // The range lets the last line reach the bottom of the view, in whole lines.
    vertical->setRange(0, std::max(0, text_.lineCount() - lines));
    const QFontMetrics metrics = fontMetrics();
    const qsizetype longest = text_.longestLine();
    // The width is estimated as the longest line's length times a digit's width, without measuring
    // the line. Very long lines count as at most INT_MAX / 64 characters.
    const int width = longest <= kShapedLength ? int(longest) * metrics.horizontalAdvance(QLatin1Char('0'))
                                               : int(std::min<qsizetype>(longest, INT_MAX / 64)) *
                                                     metrics.horizontalAdvance(QLatin1Char('0'));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setPageStep(viewport()->width());
    // The range leaves room for the margin on both sides.
    horizontal->setRange(0, std::max(0, width + 2 * kMargin - viewport()->width()));
}

void NumberMemoEdit::ensureCaretVisible() {
    QScrollBar* vertical = verticalScrollBar();
    const int line = caretLine();
    const int lines = visibleLines();
    // Scrolls the fewest lines that bring the caret's line into view.
    if (line < vertical->value())
        vertical->setValue(line);
    else if (line >= vertical->value() + lines)
        vertical->setValue(line - lines + 1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int x = xOf(caret_) + horizontal->value();
    // Keeps the caret at least kMargin inside either edge. The maximum is raised first, because
    // the digit-width estimate in updateScrollBars can be narrower than a line really is.
    if (x < horizontal->value() + kMargin)
        horizontal->setValue(x - kMargin);
    else if (x > horizontal->value() + viewport()->width() - kMargin) {
        horizontal->setMaximum(std::max(horizontal->maximum(), x + kMargin - viewport()->width()));
        horizontal->setValue(x + kMargin - viewport()->width());
    }
    viewport()->update();
}

void NumberMemoEdit::scrollContentsBy(int, int) {
    // Scrolling only changes the values paintEvent reads, so a full repaint takes the place of the
    // default pixel scroll.
    viewport()->update();
}

void NumberMemoEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void NumberMemoEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A font change alters the line height and the digit width, so the ranges are refitted.
    if (event->type() == QEvent::FontChange)
        updateScrollBars();
}

void NumberMemoEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const QPalette& colors = palette();
    const int height = lineHeight();
    const int first = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    const int width = viewport()->width();
    // Paints up to two lines past the whole lines in view, so partly shown lines at the bottom are
    // drawn, and stops at the last line.
    const int last = std::min(text_.lineCount() - 1, first + visibleLines() + 1);
    const qsizetype selectionStart = std::min(caret_, anchor_);
    const qsizetype selectionEnd = std::max(caret_, anchor_);
    for (int line = first; line <= last; ++line) {
        const QStringView text = text_.line(line);
        const qsizetype start = text_.lineStart(line);
        const int top = kMargin + (line - first) * height;
        const int baseline = top + metrics.ascent();
        // Only the part of a long line in view is turned into a string and drawn, starting at its
        // own x.
        const Slice slice = sliceInView(metrics, text, left - kMargin, width);
        const int x = kMargin - left + slice.x;
        const QString shown = text.sliced(slice.from, slice.to - slice.from).toString();
        painter.setPen(colors.color(QPalette::Text));
        painter.drawText(x, baseline, shown);
        // Puts the selection in this line's columns, clamped to the slice. The highlight is
        // painted over the plain text, and its text is drawn again in the highlighted color.
        const qsizetype from = std::clamp(selectionStart - start, slice.from, slice.to);
        const qsizetype to = std::clamp(selectionEnd - start, slice.from, slice.to);
        const bool pastEnd = selectionStart <= start + text.size() && selectionEnd > start + text.size();
        if (from < to || pastEnd) {
            const int selectedLeft = x + advance(metrics, shown, from - slice.from);
            const QString selected = shown.sliced(from - slice.from, to - from);
            const int selectedWidth = metrics.horizontalAdvance(selected) +
                                      (pastEnd ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0);
            painter.fillRect(QRect(selectedLeft, top, selectedWidth, height),
                             colors.brush(QPalette::Highlight));
            painter.setPen(colors.color(QPalette::HighlightedText));
            painter.drawText(selectedLeft, baseline, selected);
        }
    }
    // While composing, the preedit is drawn underlined at the caret on the base color, over the
    // text there, in place of the caret.
    if (!preedit_.isEmpty()) {
        const QRect caret = caretRect();
        QFont underlined = font();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(colors.color(QPalette::Text));
        painter.fillRect(QRect(caret.left(), caret.top(), metrics.horizontalAdvance(preedit_), height),
                         colors.brush(QPalette::Base));
        painter.drawText(caret.left(), caret.top() + metrics.ascent(), preedit_);
    } else if (hasFocus() && caretShown_ && !readOnly_) {
        painter.fillRect(caretRect(), colors.color(QPalette::Text));
    }
}

} // namespace parlumo
