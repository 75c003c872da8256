#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace parlumo {

class Database;

// Merge fields: a message text may name the contact's name as "{姓名}" and the contact's remark
// (the address book's 备注) as "{备注}"; on sending, each number gets the text with its contact's
// values in place. Any other text in braces, "{名字}" say, is sent as written.
inline const QString kNameField = QStringLiteral("{姓名}");
inline const QString kRemarkField = QStringLiteral("{备注}");

// What a contact puts into a text.
struct MergeContact {
    QString name;
    QString remark;
};

// The address book of one account by number. Numbers are matched as the address book stores
// them, with blanks and control characters at either end trimmed on both sides; nothing else is
// normalised ("+86" and "0" prefixes are different numbers).
using MergeContacts = QHash<QString, MergeContact>;

// The text holds at least one merge field.
bool holdsMergeField(const QString& text);

// The text with every field replaced by the contact's value, then cleaned as a typed message text
// is (trimmed, "'" turned into a double quote, line breaks dropped), since that text is what goes out.
QString mergedText(const QString& text, const MergeContact& contact);

// One text of a merged send and the numbers that receive it.
struct MergeGroup {
    QString text;
    QStringList numbers;

    friend bool operator==(const MergeGroup&, const MergeGroup&) = default;
};

// The numbers grouped by the text each one receives: a number in the book gets its contact's
// values, any other number empty values. The groups come in the order of their first number,
// the numbers of a group in list order (a number listed twice is there twice). A text without
// merge fields makes one group of the text as given and every number as given.
QList<MergeGroup> mergeGroups(const QString& text, const QStringList& numbers, const MergeContacts& contacts);

// The account's address book in one statement. A number in the book more than once takes the
// contact entered first (lowest id). Raises DatabaseError.
MergeContacts readMergeContacts(Database& database, const QString& uid);

} // namespace parlumo
