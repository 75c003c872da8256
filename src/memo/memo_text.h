#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace parlumo {

// The text of a number memo as one string with the start of every line beside it, so that a
// memo of a million lines costs little more than its characters and finds any line at once.
// Line breaks are line feeds only: what comes in is made so first (inputText).
class MemoText {
public:
    // The text as the memo keeps it: a carriage return with its line feed, a lone carriage
    // return, and the paragraph and line separators become line feeds, a no-break space a space
    // (as a plain text box gives its text back).
    static QString inputText(QString text);

    // Shared with the caller: no characters are copied until one side changes.
    const QString& text() const { return text_; }
    qsizetype size() const { return text_.size(); }
    // An empty text has one empty line; a final line feed begins one more.
    int lineCount() const { return int(starts_.size()); }
    qsizetype lineStart(int line) const { return starts_[std::size_t(line)]; }
    // Where the line's characters end, before its line feed.
    qsizetype lineEnd(int line) const;
    QStringView line(int line) const;
    int lineAt(qsizetype position) const;
    // The characters of the longest line: known after typing, found again after a deletion or a
    // new line break.
    qsizetype longestLine() const;

    void setText(QString text);
    // Replaces `removed` characters at `position` by `added` (already an input text).
    void replace(qsizetype position, qsizetype removed, const QString& added);

private:
    QString text_;
    std::vector<qsizetype> starts_{0};
    mutable qsizetype longest_ = 0;
    mutable bool longestKnown_ = true;
};

} // namespace parlumo
