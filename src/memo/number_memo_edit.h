#pragma once

#include "numbers/number_count.h"
#include "memo/memo_text.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextCursor>

#include <vector>

class QMenu;

namespace parlumo {

// The number memo's box: a plain text box made for lists of a million lines. The text is kept
// as one string with its line starts (MemoText), only the lines in view are laid out and painted
// (no wrapping; long lines scroll sideways), and the count of numbers follows each change
// through NumberCount. It offers what a plain text box offers its user: caret and selection by
// keys and mouse, the editing keys, the clipboard, undo and redo, the context menu, input
// methods and read-only; and to the program the calls of a plain text box that the screens use.
class NumberMemoEdit : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit NumberMemoEdit(QWidget* parent = nullptr);

    // The whole text, shared: handing it over copies nothing.
    QString toPlainText() const { return text_.text(); }
    // The text becomes `text`, the caret goes to its start and the undo history is forgotten.
    void setPlainText(const QString& text);
    void clear();
    // `text` as a new paragraph below the last one.
    void appendPlainText(const QString& text);
    // `text` at the end as it is, one change that can be undone; the caret keeps its place, or
    // follows when it was at the end.
    void appendText(const QString& text);
    // `text` in place of the selection, at the caret.
    void insertPlainText(const QString& text);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // The count of numbers of the text by the rule.
    void setCountRule(CountRule rule);
    int numberCount() const { return count_.count(text_.text()); }
    // Grows by one with every change of the text.
    quint64 revision() const { return revision_; }

    int lineCount() const { return text_.lineCount(); }
    qsizetype lineStart(int line) const { return text_.lineStart(line); }
    int caretLine() const { return text_.lineAt(caret_); }
    qsizetype caretPosition() const { return caret_; }
    qsizetype anchorPosition() const { return anchor_; }
    // Moves the caret; KeepAnchor extends the selection.
    void setCaretPosition(qsizetype position, QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
    void moveCursor(QTextCursor::MoveOperation operation,
                    QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
    bool hasSelection() const { return caret_ != anchor_; }
    QString selectedText() const;
    // The rectangle of a caret at the position, in the viewport's coordinates.
    QRect positionRect(qsizetype position) const;
    QRect caretRect() const { return positionRect(caret_); }
    // The position of the character nearest a point of the viewport.
    qsizetype positionAt(QPoint point) const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    void selectAll();
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();

Q_SIGNALS:
    void textChanged();
    void cursorPositionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    // One change, kept to be undone: `length` characters at `position` were `before`.
    struct Change {
        qsizetype position;
        QString before;
        qsizetype length;
        bool typed; // typed characters join the change before them
    };
    enum class Kind { Typed, Other };

    // Replaces the selection by `text` (an input text) at the caret, as one change to undo.
    void edit(const QString& text, Kind kind = Kind::Other);
    // Replaces characters and returns the change that undoes it.
    Change replace(qsizetype position, qsizetype removed, const QString& added);
    void changed();
    void resetText(QString text);
    void revert(std::vector<Change>& from, std::vector<Change>& to);
    bool handleStandardKey(QKeyEvent* event);
    bool isHandledShortcut(QKeyEvent* event) const;
    void deleteBackward(bool word);
    void deleteForward(bool word);
    qsizetype movedPosition(QTextCursor::MoveOperation operation) const;
    // The position on a line nearest the content's x (scrolling aside).
    qsizetype positionOnLine(int line, int x) const;
    qsizetype wordStart(qsizetype position) const;
    qsizetype wordEnd(qsizetype position) const;
    QMenu* contextMenu();

    int lineHeight() const;
    int visibleLines() const;
    int xOf(qsizetype position) const;
    void updateScrollBars();
    void ensureCaretVisible();
    void restartBlink();
    void caretMoved();

    MemoText text_;
    NumberCount count_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    int preferredX_ = -1; // kept by moves up and down, forgotten by other moves
    bool readOnly_ = false;
    bool caretShown_ = true;
    bool selectingByMouse_ = false;
    QString preedit_;
    std::vector<Change> undo_;
    std::vector<Change> redo_;
    quint64 revision_ = 0;
    QBasicTimer blink_;
};

} // namespace parlumo
