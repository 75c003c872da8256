#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace parlumo {

// The numbers text as the send job reads it before splitting: blanks and "'" removed.
QString sendListText(const QString& numbersText);

// The items of a send's number list by position, each a view of characters this object keeps, so
// that a list of 100 000 numbers costs no string per number. Copies share the characters, which
// nothing changes once the object is made.
class NumberItems {
public:
    NumberItems() = default;
    // Items that are already strings (the numbers of one merged text).
    explicit NumberItems(QStringList numbers);
    // The numbers text split as sendNumberList splits it.
    static NumberItems fromText(const QString& numbersText);

    qsizetype size() const { return items_.size(); }
    QStringView operator[](qsizetype position) const { return items_[position]; }

private:
    QString text_;       // the characters of the items read from a text as they stand
    QStringList fields_; // quoted items read from a text, or items given as strings
    QList<QStringView> items_;
};

} // namespace parlumo
