#pragma once

#include "numbers/number_list.h"
#include "text/split_fields.h"

#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace parlumo {

// countNumbers of a text that changes a little at a time: the text is taken in pieces of a few
// thousand characters, each piece keeps what it adds to the count, and a change recounts only
// the pieces it touched. The count is exactly countNumbers of the whole text.
class NumberCount {
public:
    explicit NumberCount(CountRule rule = CountRule::Lines) : rule_(rule) {}

    CountRule rule() const { return rule_; }
    void setRule(CountRule rule, QStringView text);
    // The text is new as a whole.
    void reset(QStringView text);
    // `text` is the text after a change that replaced `removed` characters at `position` by
    // `added` ones.
    void edit(QStringView text, qsizetype position, qsizetype removed, qsizetype added);
    int count(QStringView text) const;

private:
    // What one piece adds to the count.
    struct Piece {
        qsizetype length = 0;
        // Line breaks (for the lines' rule): line feeds, carriage returns and the pairs of a carriage return
        // and a line feed inside the piece; whether it starts with a line feed and ends with a return.
        qsizetype lineFeeds = 0;
        qsizetype returns = 0;
        qsizetype pairs = 0;
        bool startsWithFeed = false;
        bool endsWithReturn = false;
        // The items' pass through the piece from each state it can begin in, made when first
        // needed.
        mutable std::array<std::optional<FieldScanRun>, kFieldScans> runs;
    };
    Piece measured(QStringView piece) const;
    void rebuild(QStringView text, std::size_t first, std::size_t last, qsizetype from, qsizetype to);
    int countLines(QStringView text) const;
    int countItems(QStringView text) const;

    CountRule rule_;
    std::vector<Piece> pieces_;
};

} // namespace parlumo
