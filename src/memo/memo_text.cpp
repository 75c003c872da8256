/*
 * Keeps a memo's text beside a sorted vector of line starts, one entry per line. The first entry
 * is always 0, and each later one is the position just past a line feed. inputText rewrites
 * incoming text so that the line feed is the only break. setText rebuilds the starts in one scan,
 * while replace patches only the starts of the lines an edit touches and shifts the rest. The
 * longest line's length is cached and found again lazily, when an edit may have shortened it.
 */
#include "memo/memo_text.h"

#include "text/ascii.h"

#include <algorithm>

namespace parlumo {

namespace {

bool becomesLineFeed(char16_t c) {
    return c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == 0xFDD0 ||
           c == 0xFDD1;
}

// The characters inputText rewrites; text without any of them is returned as it came.
bool changesOnInput(char16_t c) {
    return becomesLineFeed(c) || c == QChar::Nbsp;
}

// The starts of the lines that the line feeds of `text` begin, `offset` added to each.
void appendLineStarts(QStringView text, qsizetype offset, std::vector<qsizetype>& starts) {
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0;
         at = text.indexOf(QLatin1Char('\n'), at + 1))
        starts.push_back(offset + at + 1);
}

} // namespace

QString MemoText::inputText(QString text) {
    // A list of numbers is ASCII without carriage returns: two quick passes tell.
    if (isAscii(text) && !text.contains(QLatin1Char('\r')))
        return text;
    // Text before the first character to rewrite is kept where it is and never written.
    const auto first =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return changesOnInput(c.unicode()); });
    if (first == text.cend())
        return text;
    const qsizetype from = first - text.cbegin();
    // Rewrites in place, and the non-const data() gives this parameter its own buffer before any
    // write. Each input character yields at most one output character, so `out` never passes `at`.
    // Example: "1\r\n2\r3" becomes "1\n2\n3", and its size of 6 is truncated to 5.
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = begin + text.size();
    char16_t* out = begin + from;
    for (const char16_t* at = begin + from; at != end; ++at) {
        if (*at == u'\r' && at + 1 != end && at[1] == u'\n')
            continue; // the pair's line feed follows
        *out++ = becomesLineFeed(*at) ? u'\n' : *at == QChar::Nbsp ? u' ' : *at;
    }
    text.truncate(out - begin);
    return text;
}

qsizetype MemoText::lineEnd(int line) const {
    return std::size_t(line) + 1 < starts_.size() ? starts_[std::size_t(line) + 1] - 1 : text_.size();
}

QStringView MemoText::line(int line) const {
    const qsizetype start = lineStart(line);
    return QStringView(text_).sliced(start, lineEnd(line) - start);
}

int MemoText::lineAt(qsizetype position) const {
    return int(std::upper_bound(starts_.cbegin(), starts_.cend(), position) - starts_.cbegin()) - 1;
}

qsizetype MemoText::longestLine() const {
    if (longestKnown_)
        return longest_;
    qsizetype longest = 0;
    // Each line but the last is its next start less its own start, less one for the line feed.
    for (std::size_t i = 1; i < starts_.size(); ++i)
        longest = std::max(longest, starts_[i] - starts_[i - 1] - 1);
    longest_ = std::max(longest, text_.size() - starts_.back());
    longestKnown_ = true;
    return longest_;
}

void MemoText::setText(QString text) {
    text_ = std::move(text);
    longestKnown_ = false;
    std::vector<qsizetype> starts{0};
    appendLineStarts(text_, 0, starts);
    starts_.swap(starts);
}

void MemoText::replace(qsizetype position, qsizetype removed, const QString& added) {
    // Line feeds in the removed text lie between these two lines, so the starts at indexes first+1
    // to last are the ones the edit drops.
    const int first = lineAt(position);
    const int last = lineAt(position + removed);
    std::vector<qsizetype> fresh;
    appendLineStarts(added, position, fresh);
    // Starts past the edit move by the change in length before the splice, while their indexes
    // still hold.
    const qsizetype shift = added.size() - removed;
    for (std::size_t i = std::size_t(last) + 1; i < starts_.size(); ++i)
        starts_[i] += shift;
    const auto from = starts_.begin() + first + 1;
    const auto to = starts_.begin() + last + 1;
    // Overwrites the dropped slots with the new starts, then erases the surplus or inserts the
    // rest. Example: in "a\nb\nc" (starts 0, 2, 4), replace(1, 2, "X") gives first 0, last 1 and
    // no fresh starts. 4 shifts to 3 and 2 is erased, which leaves 0 and 3 for "aX\nc".
    if (to - from >= qsizetype(fresh.size())) {
        std::copy(fresh.begin(), fresh.end(), from);
        starts_.erase(from + qsizetype(fresh.size()), to);
    } else {
        std::copy(fresh.begin(), fresh.begin() + (to - from), from);
        starts_.insert(to, fresh.begin() + (to - from), fresh.end());
    }
    // An empty text takes `added` by assignment, sharing its characters under Qt's implicit
    // sharing.
    if (text_.isEmpty())
        text_ = added;
    else
        text_.replace(position, removed, added);
    // Gives memory back after a large deletion, with slack left so that repeated edits don't
    // reallocate each time.
    if (starts_.capacity() > 2 * starts_.size() + 1024)
        starts_.shrink_to_fit();
    // Characters added within one line can only make it the longest.
    if (removed > 0 || !fresh.empty())
        longestKnown_ = false;
    else if (longestKnown_)
        longest_ = std::max(longest_, lineEnd(first) - lineStart(first));
}

} // namespace parlumo
