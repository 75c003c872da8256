/*
 * Binds a plain text memo of phone numbers, one per line, to a count box and an optional entry
 * box. Every change of the memo recounts it through the textChanged connection. The event filter
 * screens keys in the entry box, in a shared box and in the memo, and Enter in either box adds the
 * typed number. Loading, export, deduplication and line deletion each replace the memo's text, and
 * that replacement triggers the recount.
 */
#include "widgets/number_memo.h"

#include "core/services.h"
#include "data/text_files.h"
#include "text/error.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"
#include "widgets/spreadsheet_export.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

namespace parlumo {

namespace {

// Character keys other than digits, Backspace, Enter and the extra ones are swallowed;
// keys without a character (arrows, Home, …) pass.
bool keyRefused(const QKeyEvent* key, const QString& extra) {
    // A key press can carry several characters, and one that is not allowed refuses the whole
    // press.
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\b') ||
                             c == QLatin1Char('\r') || c == QLatin1Char('\n') || extra.contains(c);
        if (!allowed)
            return true;
    }
    return false;
}

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

NumberMemo::NumberMemo(QWidget* screen,
                       QPlainTextEdit* memo,
                       QLineEdit* count,
                       QLineEdit* entry,
                       NumberMemoConfig config,
                       const Services& services)
    : QObject(screen), screen_(screen), memo_(memo), count_(count), entry_(entry), config_(std::move(config)),
      messages_(*services.messages), dialogs_(*services.fileDialogs),
      export_(new SpreadsheetExport(screen, services)) {
    // The count follows every edit, typed or programmatic, through this connection.
    connect(memo_, &QPlainTextEdit::textChanged, this, &NumberMemo::recount);
    // The memo is filtered only when extra keys are configured; without them it takes any key.
    if (config_.memoExtraKeys)
        memo_->installEventFilter(this);
    if (entry_)
        entry_->installEventFilter(this);
}

void NumberMemo::recount() {
    count_->setText(QString::number(countNumbers(memo_->toPlainText(), config_.count)));
}

void NumberMemo::setText(const QString& text) {
    {
        // The signal is blocked so that setPlainText does not recount; the one explicit recount
        // below runs even when the text is unchanged.
        const QSignalBlocker quiet(memo_);
        memo_->setPlainText(text);
    }
    recount();
}

void NumberMemo::addEntry() {
    const QString number = entry_->text();
    // A config without entry rules refuses every entry. On refusal the text stays in the box for
    // correction.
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
    QTextCursor end(memo_->document());
    end.movePosition(QTextCursor::End);
    // A memo ending in "123\n" starts at a line, so appending "456" gives "123\n456\n". A memo
    // ending in "123" gets a break first, which gives the same text.
    const bool startsLine = end.atBlockStart();
    end.insertText((startsLine ? QString() : QStringLiteral("\n")) + numbers.join(QLatin1Char('\n')) +
                   QLatin1Char('\n'));
}

void NumberMemo::setNumbers(const QStringList& numbers) {
    setText(memoText(numbers));
}

void NumberMemo::shareEntryKeys(QLineEdit* box) {
    entryKeysBox_ = box;
    box->installEventFilter(this);
}

void NumberMemo::deleteCaretLine() {
    const int line = memo_->textCursor().block().blockNumber();
    // The caret's block number is the line taken out; setPlainText then fires textChanged, which
    // recounts.
    memo_->setPlainText(deleteLine(memo_->toPlainText(), line));
}

void NumberMemo::clear() {
    count_->setText(QStringLiteral("0"));
    memo_->clear();
}

void NumberMemo::removeDuplicates() {
    setText(removeDuplicateLines(memo_->toPlainText()));
}

void NumberMemo::loadTextFile() {
    // An empty path means the dialog was dismissed, and the memo is left as it is.
    const QString path =
        dialogs_.openFile(screen_, FileDialogRequest{QString(), config_.fileFilter, QString(), QString()});
    if (path.isEmpty())
        return;
    try {
        // The read happens before the memo is touched, so a failed read leaves the memo unchanged.
        memo_->setPlainText(memoText(readTextLines(path)));
    } catch (const Error& error) {
        messages_.showMessage(screen_, error.reason());
    }
}

void NumberMemo::exportNumbers() {
    export_->exportNumbers(memo_->toPlainText(), config_.exportCaption);
}

bool NumberMemo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter in the entry box or the shared box adds the number and is swallowed; any other key is
    // swallowed when keyRefused says so.
    if (watched == entry_ || watched == entryKeysBox_) {
        if (isEnter(key)) {
            addEntry();
            return true;
        }
        return keyRefused(key, config_.entryExtraKeys);
    }
    // Other key presses in the memo pass unless the memo's extra keys are configured.
    if (watched == memo_ && config_.memoExtraKeys)
        return keyRefused(key, *config_.memoExtraKeys);
    return QObject::eventFilter(watched, event);
}

} // namespace parlumo
