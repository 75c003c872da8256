#include "sending/number_memo.h"

#include "core/services.h"
#include "exchange/spreadsheet_export.h"
#include "memo/number_memo_edit.h"
#include "numbers/text_files.h"
#include "text/error.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace parlumo {

namespace {

// Characters other than digits, Backspace, Enter and the extra ones are refused.
bool textRefused(const QString& text, const QString& extra) {
    return std::any_of(text.cbegin(), text.cend(), [&extra](QChar c) {
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\b') ||
                             c == QLatin1Char('\r') || c == QLatin1Char('\n') || extra.contains(c);
        return !allowed;
    });
}

// Keys with a refused character are swallowed; keys without a character (arrows, Home, …) pass.
bool keyRefused(const QKeyEvent* key, const QString& extra) {
    return textRefused(key->text(), extra);
}

// An input method's text goes by the same rule, whether it is committed or still composed.
bool inputRefused(const QInputMethodEvent* input, const QString& extra) {
    return textRefused(input->commitString(), extra) || textRefused(input->preeditString(), extra);
}

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

NumberMemo::NumberMemo(QWidget* screen,
                       NumberMemoEdit* memo,
                       QLineEdit* count,
                       QLineEdit* entry,
                       NumberMemoConfig config,
                       const Services& services)
    : QObject(screen), screen_(screen), memo_(memo), count_(count), entry_(entry), config_(std::move(config)),
      messages_(*services.messages), dialogs_(*services.fileDialogs),
      export_(new SpreadsheetExport(screen, services)) {
    memo_->setCountRule(config_.count);
    connect(memo_, &NumberMemoEdit::textChanged, this, &NumberMemo::recount);
    if (config_.memoExtraKeys)
        memo_->installEventFilter(this);
    if (entry_)
        entry_->installEventFilter(this);
}

void NumberMemo::connectButtons(const NumberMemoButtons& buttons) {
    const std::pair<QAbstractButton*, void (NumberMemo::*)()> operations[] = {
        {buttons.addEntry, &NumberMemo::addEntry},
        {buttons.deleteLine, &NumberMemo::deleteCaretLine},
        {buttons.clear, &NumberMemo::clear},
        {buttons.removeDuplicates, &NumberMemo::removeDuplicates},
        {buttons.loadTextFile, &NumberMemo::loadTextFile},
        {buttons.exportNumbers, &NumberMemo::exportNumbers},
    };
    for (const auto& [button, operation] : operations) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, operation);
    }
}

void NumberMemo::recount() {
    count_->setText(QString::number(memo_->numberCount()));
}

void NumberMemo::setText(const QString& text) {
    {
        const QSignalBlocker quiet(memo_);
        memo_->setPlainText(text);
    }
    recount();
}

void NumberMemo::addEntry() {
    const QString number = entry_->text();
    if (!config_.entry || !entryAccepted(number, *config_.entry)) {
        messages_.showMessage(screen_, QStringLiteral("号码格式有误！"));
        entry_->setFocus();
        return;
    }
    appendNumbers({number});
    entry_->clear();
    entry_->setFocus();
}

void NumberMemo::appendNumbers(const QStringList& numbers) {
    if (numbers.isEmpty())
        return;
    // Each number on a line of its own, below what is there, and the text ends with a line break
    // so that the next number typed starts a line. One change of the memo, so a long list is
    // counted once, not once a line.
    const QString text = memo_->toPlainText();
    const bool startsLine = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    memo_->appendText((startsLine ? QString() : QStringLiteral("\n")) + numbers.join(QLatin1Char('\n')) +
                      QLatin1Char('\n'));
}

void NumberMemo::setNumbers(const QStringList& numbers) {
    setText(memoText(numbers));
}

void NumberMemo::shareEntryKeys(QLineEdit* box) {
    entryKeysBox_ = box;
    box->installEventFilter(this);
}

// The caret stays on the line where it was (the next line has moved up under it) and the view
// where it was, so that the next click deletes the next line, as in an edit box.
void NumberMemo::deleteCaretLine() {
    const int line = memo_->caretLine();
    const int top = memo_->verticalScrollBar()->value();
    memo_->setPlainText(deleteLine(memo_->toPlainText(), line));
    memo_->setCaretPosition(memo_->lineStart(std::min(line, memo_->lineCount() - 1)));
    memo_->verticalScrollBar()->setValue(top);
}

void NumberMemo::clear() {
    count_->setText(QStringLiteral("0"));
    memo_->clear();
}

// The walk processes the window's events between its slices, so that a long list does not
// freeze the window; the memo takes no typing meanwhile, and a list changed all the same (cleared,
// filled by another screen) is left as it is.
void NumberMemo::removeDuplicates() {
    if (walking_)
        return;
    walking_ = true;
    const bool readOnly = memo_->isReadOnly();
    memo_->setReadOnly(true);
    const quint64 revision = memo_->revision();
    const QString kept =
        removeDuplicateLines(memo_->toPlainText(), [] { QCoreApplication::processEvents(); });
    memo_->setReadOnly(readOnly);
    walking_ = false;
    if (memo_->revision() == revision)
        setText(kept);
}

void NumberMemo::loadTextFile() {
    const QString path =
        dialogs_.openFile(screen_, FileDialogRequest{QString(), config_.fileFilter, QString(), QString()});
    if (path.isEmpty())
        return;
    try {
        memo_->setPlainText(readTextLinesText(path));
    } catch (const Error& error) {
        messages_.showMessage(screen_, error.reason());
    }
}

void NumberMemo::exportNumbers() {
    export_->exportNumbers(memo_->toPlainText(), config_.exportCaption);
}

bool NumberMemo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (watched == entry_ || watched == entryKeysBox_)
            return inputRefused(input, config_.entryExtraKeys);
        if (watched == memo_ && config_.memoExtraKeys)
            return inputRefused(input, *config_.memoExtraKeys);
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == entry_ || watched == entryKeysBox_) {
        if (isEnter(key)) {
            addEntry();
            return true;
        }
        return keyRefused(key, config_.entryExtraKeys);
    }
    if (watched == memo_ && config_.memoExtraKeys)
        return keyRefused(key, *config_.memoExtraKeys);
    return QObject::eventFilter(watched, event);
}

} // namespace parlumo
