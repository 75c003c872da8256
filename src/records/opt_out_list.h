#pragma once

#include "database/sql_text.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace parlumo {

class Database;

// The numbers of one account that must not be messaged. Numbers are kept trimmed; empty ones
// are never stored and each number is on the list once.
class OptOutList {
public:
    OptOutList(Database& database, QString uid);

    QSet<QString> numbers() const;
    // The numbers in the order they were put on the list.
    QStringList orderedNumbers() const;
    bool contains(const QString& number) const;
    // Each returns how many numbers it put on, or took off, the list.
    int add(const QStringList& numbers);
    int remove(const QStringList& numbers);
    // The list becomes exactly these numbers.
    void replace(const QStringList& numbers);

private:
    // Runs the statement for each number, with the account and the number bound, in one
    // transaction (after emptying the account's list, when asked); returns the rows it changed.
    int eachNumber(const QString& statement, const QStringList& numbers, bool emptyFirst);

    Database& database_;
    QString uid_;
};

// "已退订" for a row whose number column is on the list of the row's account, else an empty text;
// to put in a select list. Both columns are named with their table ("backsms.mobno"), as inside
// the list's own select a bare name would be the list's column.
QString optOutMarkColumn(const QString& numberColumn, const QString& uidColumn);

inline const QString kOptOutMark = QStringLiteral("已退订");

} // namespace parlumo
