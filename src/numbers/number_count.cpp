#include "numbers/number_count.h"

#include <algorithm>

namespace parlumo {

namespace {

// Pieces are cut at this length; a piece grown by typing is cut again past twice this length.
constexpr qsizetype kPieceLength = 16 * 1024;

const QChar kItemSeparator = QLatin1Char(',');
const QChar kIgnoredInItems = QLatin1Char(' ');

} // namespace

void NumberCount::setRule(CountRule rule, QStringView text) {
    rule_ = rule;
    reset(text);
}

void NumberCount::reset(QStringView text) {
    pieces_.clear();
    rebuild(text, 0, 0, 0, text.size());
}

NumberCount::Piece NumberCount::measured(QStringView piece) const {
    Piece p;
    p.length = piece.size();
    if (rule_ != CountRule::Lines) // items are counted from the text when asked
        return p;
    const char16_t* const begin = piece.utf16();
    const char16_t* const end = begin + piece.size();
    for (const char16_t* at = begin; at != end; ++at) {
        if (*at > u'\r')
            continue;
        if (*at == u'\n') {
            ++p.lineFeeds;
            if (at != begin && at[-1] == u'\r')
                ++p.pairs;
        } else if (*at == u'\r') {
            ++p.returns;
        }
    }
    p.startsWithFeed = begin != end && *begin == u'\n';
    p.endsWithReturn = begin != end && end[-1] == u'\r';
    return p;
}

// Pieces [first, last) covered the text from `from` before the change; they become pieces
// covering [from, to) of the text after it.
void NumberCount::rebuild(
    QStringView text, std::size_t first, std::size_t last, qsizetype from, qsizetype to) {
    std::vector<Piece> fresh;
    const qsizetype length = to - from;
    const qsizetype step = length <= 2 * kPieceLength ? std::max<qsizetype>(length, 1) : kPieceLength;
    for (qsizetype at = from; at < to; at += step)
        fresh.push_back(measured(text.sliced(at, std::min(step, to - at))));
    pieces_.erase(pieces_.begin() + qsizetype(first), pieces_.begin() + qsizetype(last));
    pieces_.insert(pieces_.begin() + qsizetype(first), fresh.begin(), fresh.end());
}

void NumberCount::edit(QStringView text, qsizetype position, qsizetype removed, qsizetype added) {
    // The pieces that held the changed characters, or the one that ends where an insertion goes.
    std::size_t first = 0;
    qsizetype firstStart = 0;
    while (first < pieces_.size() && firstStart + pieces_[first].length < position) {
        firstStart += pieces_[first].length;
        ++first;
    }
    if (first == pieces_.size()) { // nothing before the change but the whole text
        reset(text);
        return;
    }
    std::size_t last = first;
    qsizetype lastEnd = firstStart;
    while (last < pieces_.size() && lastEnd < position + removed) {
        lastEnd += pieces_[last].length;
        ++last;
    }
    if (last == first) { // an insertion at the end of the piece before it
        lastEnd += pieces_[last].length;
        ++last;
    }
    qsizetype to = lastEnd - removed + added;
    // A short piece takes its neighbour in, so that typing leaves no trail of small pieces.
    if (to - firstStart < kPieceLength / 4 && last < pieces_.size()) {
        to += pieces_[last].length;
        ++last;
    }
    rebuild(text, first, last, firstStart, to);
}

int NumberCount::count(QStringView text) const {
    return rule_ == CountRule::Lines ? countLines(text) : countItems(text);
}

int NumberCount::countLines(QStringView text) const {
    if (text.isEmpty())
        return 0;
    qsizetype breaks = 0;
    bool returnBefore = false;
    for (const Piece& p : pieces_) {
        breaks += p.lineFeeds + p.returns - p.pairs - (returnBefore && p.startsWithFeed ? 1 : 0);
        returnBefore = p.endsWithReturn;
    }
    const QChar last = text.back();
    const bool endsWithBreak = last == QLatin1Char('\n') || last == QLatin1Char('\r');
    return int(breaks + 1 - (endsWithBreak ? 1 : 0));
}

int NumberCount::countItems(QStringView text) const {
    FieldScan state = FieldScan::BeforeField;
    qsizetype fields = 0;
    qsizetype start = 0;
    for (const Piece& p : pieces_) {
        std::optional<FieldScanRun>& run = p.runs[std::size_t(state)];
        if (!run)
            run = scanFields(text.sliced(start, p.length), state, kItemSeparator, kIgnoredInItems);
        fields += run->fields;
        state = run->end;
        if (run->nulAt >= 0)
            return int(finishFieldCount(
                text.first(start + run->nulAt), state, fields, kItemSeparator, kIgnoredInItems));
        start += p.length;
    }
    return int(finishFieldCount(text, state, fields, kItemSeparator, kIgnoredInItems));
}

} // namespace parlumo
