#pragma once

#include <QSet>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

namespace parlumo {

// A set of numbers, each compared exactly as the string it is. A string of up to 18 ASCII digits
// is held as a 64-bit key in one flat table, any other string as itself: a million mobile numbers
// take no string, and each is found with one look into memory.
class NumberSet {
public:
    NumberSet() = default;
    NumberSet(std::initializer_list<QString> numbers);

    // Room for that many numbers of digits without growing.
    void reserve(qsizetype count);
    void insert(QStringView number);
    bool contains(QStringView number) const;
    qsizetype size() const { return keyCount_ + others_.size(); }

private:
    void rehash(qsizetype count);
    qsizetype cellOf(quint64 key) const;

    // Open addressing over a power-of-two table kept at most half full; 0 marks an empty cell (no
    // key is 0).
    std::vector<quint64> cells_;
    qsizetype keyCount_ = 0;
    QSet<QString> others_;
};

} // namespace parlumo
