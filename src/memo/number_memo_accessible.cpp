/*
 * Exposes a NumberMemoEdit to Qt's accessibility framework as an editable text of many lines. A
 * factory answers only for objects of that class name and wraps them in an interface. Its text,
 * selection and caret calls go straight to the memo's own methods, so assistive tools read the
 * memo's current state. Edits from those tools select a range and then insert through
 * insertPlainText, so they become undo steps and raise the memo's change notifications. They are
 * refused while the memo is read-only.
 */
#include "memo/number_memo_accessible.h"

#include "memo/number_memo_edit.h"

#include <QAccessibleWidget>

namespace parlumo {

namespace {

class NumberMemoAccessible final : public QAccessibleWidget,
                                   public QAccessibleTextInterface,
                                   public QAccessibleEditableTextInterface {
public:
    explicit NumberMemoAccessible(NumberMemoEdit* memo)
        : QAccessibleWidget(memo, QAccessible::EditableText) {}

    NumberMemoEdit* memo() const { return static_cast<NumberMemoEdit*>(widget()); }

    // Hands out the text and editable text interfaces this object also implements; any other type
    // falls to the widget's defaults.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Editable and readOnly are set as opposites from the memo's flag, and multiLine and
    // selectableText always hold.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.editable = !memo()->isReadOnly();
        s.readOnly = memo()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return memo()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // Setting the value replaces the whole text through setPlainText, which also empties the
    // memo's undo history and moves its caret to the start. Other texts, and the value while
    // read-only, go to the widget's defaults.
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value && !memo()->isReadOnly())
            memo()->setPlainText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    // QAccessibleTextInterface
    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Only one selection exists, index 0, and it is reported low to high whichever end the
        // caret is at. Anything else reports an empty range at 0.
        if (index == 0 && memo()->hasSelection()) {
            *startOffset = int(std::min(memo()->caretPosition(), memo()->anchorPosition()));
            *endOffset = int(std::max(memo()->caretPosition(), memo()->anchorPosition()));
        }
    }
    int selectionCount() const override { return memo()->hasSelection() ? 1 : 0; }
    // Adding a selection replaces the one there is.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    // Collapses the selection by moving both ends onto the caret.
    void removeSelection(int index) override {
        if (index == 0)
            memo()->setCaretPosition(memo()->caretPosition());
    }
    // Places the anchor at startOffset, then drags the caret to endOffset. The index is not used,
    // since there is only one selection, and setCaretPosition clamps both offsets to the text.
    void setSelection(int, int startOffset, int endOffset) override {
        memo()->setCaretPosition(startOffset);
        memo()->setCaretPosition(endOffset, QTextCursor::KeepAnchor);
    }
    int cursorPosition() const override { return int(memo()->caretPosition()); }
    void setCursorPosition(int position) override { memo()->setCaretPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        return memo()->toPlainText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(memo()->toPlainText().size()); }
    // positionRect gives a caret rectangle one pixel wide in viewport coordinates. Here it is
    // widened to the character's advance and mapped to the screen. At the end of the text, mid
    // returns nothing, so the width is 0.
    QRect characterRect(int offset) const override {
        QRect rect = memo()->positionRect(offset);
        rect.setWidth(memo()->fontMetrics().horizontalAdvance(memo()->toPlainText().mid(offset, 1)));
        return QRect(memo()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    // The screen point is mapped into the viewport before the memo hit-tests it.
    int offsetAtPoint(const QPoint& point) const override {
        return int(memo()->positionAt(memo()->viewport()->mapFromGlobal(point)));
    }
    // Moving the caret to the start makes the memo scroll it into view; only the start index is
    // used.
    void scrollToSubstring(int startIndex, int) override { memo()->setCaretPosition(startIndex); }
    // The memo has no formatting, so every offset reports no attributes over an empty range.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return QString();
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Every edit goes through a selection and insertPlainText, so the text is rewritten as typed
    // input is and becomes one undo step. The caret is left after the new text.
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (memo()->isReadOnly())
            return;
        setSelection(0, startOffset, endOffset);
        memo()->insertPlainText(text);
    }
};

// Qt asks with the class name of each object that needs an interface; returning null leaves it to
// other factories or Qt's defaults.
QAccessibleInterface* numberMemoAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("parlumo::NumberMemoEdit") || !object || !object->isWidgetType())
        return nullptr;
    return new NumberMemoAccessible(static_cast<NumberMemoEdit*>(object));
}

} // namespace

void installNumberMemoAccessible() {
    // A function-local static runs the registration only once however many memos are built, and
    // its initialization is thread-safe under C++ rules.
    static const bool installed = [] {
        QAccessible::installFactory(numberMemoAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace parlumo
