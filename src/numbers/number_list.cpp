#include "numbers/number_list.h"

#include "text/split_fields.h"
#include "text/trim_controls.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace parlumo {

QStringList splitNumberList(QStringView text) {
    return SplitFields(text, QLatin1Char(','));
}

void forEachNumber(QStringView text, const std::function<void(QStringView)>& item) {
    forEachField(text, QLatin1Char(','), item);
}

QString joinMemo(const QString& text, JoinRule rule) {
    QString joined = rule.trimFirst ? trimControls(text) : text;
    joined.replace(QLatin1Char('\n'), QLatin1Char(','));
    joined.remove(QLatin1Char(' '));
    joined.remove(QLatin1Char('\r'));
    if (rule.semicolonsAsCommas)
        joined.replace(QLatin1Char(';'), QLatin1Char(','));
    return joined;
}

namespace {

// The memo's text with every line break a line feed and no final one. One pass: replacing the
// pairs through QString::replace moves the rest of the text again for every thousand of them.
QString linesBody(const QString& text) {
    QString body = text;
    const qsizetype firstReturn = body.indexOf(QLatin1Char('\r'));
    if (firstReturn >= 0) {
        char16_t* const begin = reinterpret_cast<char16_t*>(body.data());
        char16_t* const end = begin + body.size();
        char16_t* out = begin + firstReturn;
        for (const char16_t* at = out; at != end; ++at) {
            if (*at != u'\r')
                *out++ = *at;
            else if (at + 1 == end || at[1] != u'\n')
                *out++ = u'\n';
        }
        body.truncate(out - begin);
    }
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    return body;
}

// Whether comparing without regard to case orders exactly as comparing the texts does: no
// character has another case (surrogates are taken as having one).
bool caseless(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        if (c.unicode() < 0x80)
            return c.unicode() < u'A' || c.unicode() > u'Z';
        return !c.isSurrogate() && c.toCaseFolded() == c;
    });
}

// A memo of phone numbers is sorted by keys instead of texts: a line of at most 16 ASCII digits
// becomes a number that orders as the line does, each digit a nibble (the digit plus one) from
// the top and the nibbles after the last digit zero, so that a line comes after the lines it
// begins with. Equal keys are equal lines.
constexpr int kTopNibble = 60;

// The key of every line of `body`, or nothing when a line is not such a run of digits.
std::optional<QList<quint64>> digitLineKeys(QStringView body) {
    QList<quint64> keys;
    keys.reserve(body.size() / 8 + 1);
    quint64 key = 0;
    int shift = kTopNibble;
    for (const QChar c : body) {
        const char16_t unit = c.unicode();
        if (unit == u'\n') {
            keys.push_back(key);
            key = 0;
            shift = kTopNibble;
            continue;
        }
        if (unit < u'0' || unit > u'9' || shift < 0)
            return std::nullopt;
        key |= quint64(unit - u'0' + 1) << shift;
        shift -= 4;
    }
    keys.push_back(key);
    return keys;
}

// The lines of the keys, in their order, one line feed between two.
QString digitLines(const QList<quint64>& keys, qsizetype longest) {
    QString text(longest, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            *out++ = u'\n';
        for (int shift = kTopNibble; shift >= 0; shift -= 4) {
            const auto digit = static_cast<char16_t>((keys[i] >> shift) & 0xF);
            if (digit == 0)
                break;
            *out++ = static_cast<char16_t>(u'0' + digit - 1);
        }
    }
    text.truncate(out - begin);
    return text;
}

} // namespace

QStringList memoLines(const QString& text) {
    if (text.isEmpty())
        return {};
    return linesBody(text).split(QLatin1Char('\n'));
}

QString memoText(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

QString memoLinesText(const QString& text) {
    return linesBody(text);
}

int countNumbers(const QString& text, CountRule rule) {
    if (rule == CountRule::Lines)
        return static_cast<int>(memoLines(text).size());
    return static_cast<int>(countFields(text, QLatin1Char(','), QLatin1Char(' ')));
}

namespace {

// Sorts as std::stable_sort does, a slice at a time: blocks are sorted one by one, then merged
// pairwise a pass at a time; `between` runs after each slice.
template <typename Item, typename Less>
void sortInSlices(QList<Item>& items, Less less, const std::function<void()>& between) {
    constexpr qsizetype kBlock = 1 << 16;
    const qsizetype size = items.size();
    for (qsizetype at = 0; at < size; at += kBlock) {
        std::stable_sort(items.begin() + at, items.begin() + std::min(at + kBlock, size), less);
        between();
    }
    QList<Item> merged(size);
    for (qsizetype width = kBlock; width < size; width *= 2) {
        for (qsizetype at = 0; at < size; at += 2 * width) {
            const auto middle = items.begin() + std::min(at + width, size);
            const auto end = items.begin() + std::min(at + 2 * width, size);
            std::merge(items.begin() + at, middle, middle, end, merged.begin() + at, less);
        }
        items.swap(merged);
        between();
    }
}

} // namespace

QString removeDuplicateLines(const QString& text, const std::function<void()>& between) {
    if (text.isEmpty())
        return {};
    const std::function<void()> step = between ? between : [] {};
    const QString body = linesBody(text);
    if (std::optional<QList<quint64>> keys = digitLineKeys(body)) {
        step();
        sortInSlices(*keys, std::less<>(), step);
        keys->erase(std::unique(keys->begin(), keys->end()), keys->end());
        return digitLines(*keys, body.size());
    }
    // The lines are views into the one text: sorting moves no characters.
    QList<QStringView> lines = QStringView(body).split(QLatin1Char('\n'));
    step();
    if (caseless(body)) {
        // Lines that compare equal are equal texts here, so the order among them does not show.
        // UTF-16 units in order, as QString compares, inlined.
        sortInSlices(
            lines,
            [](QStringView a, QStringView b) {
                return std::lexicographical_compare(
                    a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
            },
            step);
    } else {
        sortInSlices(
            lines, [](QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) < 0; }, step);
    }
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    QString kept;
    kept.reserve(body.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            kept += QLatin1Char('\n');
        kept += lines[i];
    }
    return kept;
}

QString deleteLine(const QString& text, int lineIndex) {
    const QString body = linesBody(text);
    if (lineIndex < 0 || text.isEmpty())
        return body;
    qsizetype start = 0;
    for (int line = 0; line < lineIndex; ++line) {
        start = body.indexOf(QLatin1Char('\n'), start);
        if (start < 0) // there is no such line
            return body;
        ++start;
    }
    const qsizetype end = body.indexOf(QLatin1Char('\n'), start);
    if (end < 0) // the last line goes with the line break before it
        return body.left(std::max<qsizetype>(start - 1, 0));
    return body.left(start) + body.sliced(end + 1);
}

bool entryAccepted(const QString& entry, EntryRule rule) {
    if (entry.size() < 10)
        return false;
    const QChar first = entry.front();
    return first == QLatin1Char('0') || (rule == EntryRule::MobileOrAreaCode && first == QLatin1Char('1'));
}

} // namespace parlumo
