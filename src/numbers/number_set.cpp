#include "numbers/number_set.h"

#include <QHashFunctions>
#include <optional>

namespace parlumo {

namespace {

// A key is "1" followed by the digits, read as a number: leading zeros stay apart ("0138" is 10138,
// "138" is 1138), and 18 digits make at most 2 * 10^18 - 1, within 64 bits.
constexpr qsizetype kMostKeyDigits = 18;

std::optional<quint64> digitsKey(QStringView number) {
    if (number.size() > kMostKeyDigits)
        return std::nullopt;
    quint64 key = 1;
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        key = key * 10 + (c.unicode() - u'0');
    }
    return key;
}

} // namespace

NumberSet::NumberSet(std::initializer_list<QString> numbers) {
    for (const QString& number : numbers)
        insert(number);
}

void NumberSet::reserve(qsizetype count) {
    if (2 * count > static_cast<qsizetype>(cells_.size()))
        rehash(count);
}

void NumberSet::insert(QStringView number) {
    const std::optional<quint64> key = digitsKey(number);
    if (!key) {
        others_.insert(number.toString());
        return;
    }
    reserve(keyCount_ + 1);
    quint64& cell = cells_[cellOf(*key)];
    if (cell == 0) {
        cell = *key;
        ++keyCount_;
    }
}

bool NumberSet::contains(QStringView number) const {
    if (const std::optional<quint64> key = digitsKey(number))
        return !cells_.empty() && cells_[cellOf(*key)] == *key;
    return !others_.isEmpty() && others_.contains(number.toString());
}

// Room for `count` keys at most half full, the keys held so far placed again.
void NumberSet::rehash(qsizetype count) {
    std::size_t size = 16;
    while (size < static_cast<std::size_t>(2 * count))
        size *= 2;
    std::vector<quint64> held(size, 0);
    held.swap(cells_);
    for (const quint64 key : held)
        if (key != 0)
            cells_[cellOf(key)] = key;
}

// The cell that holds the key, or the empty cell where it would go.
qsizetype NumberSet::cellOf(quint64 key) const {
    const std::size_t mask = cells_.size() - 1;
    std::size_t cell = qHash(key) & mask;
    while (cells_[cell] != 0 && cells_[cell] != key)
        cell = (cell + 1) & mask;
    return static_cast<qsizetype>(cell);
}

} // namespace parlumo
