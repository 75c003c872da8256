/*
 * Expands the name and remark fields of a message text for each recipient. The text is cut once
 * into literal pieces, each followed by a field, and each contact's values are then spliced in.
 * The result is cleaned the way a typed message is. mergeGroups groups recipients by the finished
 * text, so numbers that end up with the same text share one group, and numbers missing from the
 * book get the text filled with empty values. readMergeContacts builds the number-keyed book that
 * mergeGroups looks numbers up in.
 */
#include "sms/merge_fields.h"

#include "records/address_book.h"
#include "database/database.h"
#include "sms/message_rules.h"
#include "text/trim_controls.h"

namespace parlumo {

namespace {

enum class Field { None, Name, Remark };

// The text cut at its fields, once for all numbers: literal pieces each followed by a field (the
// last by none).
struct Piece {
    QString literal;
    Field field = Field::None;
};

// Scans for whichever field comes next. For "A{姓名}B{备注}" it yields ("A", Name), ("B", Remark),
// ("", None). A text without fields gives one piece holding the whole text and no field.
QList<Piece> pieces(const QString& text) {
    QList<Piece> result;
    qsizetype from = 0;
    while (true) {
        const qsizetype name = text.indexOf(kNameField, from);
        const qsizetype remark = text.indexOf(kRemarkField, from);
        if (name < 0 && remark < 0)
            break;
        // A negative index means the field is absent, so the name goes first when the remark is
        // missing or the name starts earlier. The two fields cannot both match at the same index
        // because their texts differ.
        const bool nameFirst = remark < 0 || (name >= 0 && name < remark);
        const qsizetype at = nameFirst ? name : remark;
        result.append({text.mid(from, at - from), nameFirst ? Field::Name : Field::Remark});
        // Resumes after the whole field, so the field's own characters are never scanned again.
        from = at + (nameFirst ? kNameField.size() : kRemarkField.size());
    }
    // The tail after the last field closes the list; it may be empty.
    result.append({text.mid(from), Field::None});
    return result;
}

// Joins each literal with its contact value; an empty MergeContact fills every field with empty
// text.
QString filled(const QList<Piece>& cut, const MergeContact& contact) {
    QString text;
    for (const Piece& piece : cut) {
        text += piece.literal;
        if (piece.field == Field::Name)
            text += contact.name;
        else if (piece.field == Field::Remark)
            text += contact.remark;
    }
    // Cleaning after filling also trims, and drops any line breaks or quotes that the contact's
    // values bring in.
    return cleanMessageText(text);
}

} // namespace

bool holdsMergeField(const QString& text) {
    return text.contains(kNameField) || text.contains(kRemarkField);
}

QString mergedText(const QString& text, const MergeContact& contact) {
    return filled(pieces(text), contact);
}

QList<MergeGroup>
mergeGroups(const QString& text, const QStringList& numbers, const MergeContacts& contacts) {
    // Without fields every number gets the same uncleaned text, so one group holds them all and no
    // lookup is made.
    if (!holdsMergeField(text))
        return {MergeGroup{text, numbers}};
    const QList<Piece> cut = pieces(text);
    // Computed once, since every number missing from the book gets this same text.
    const QString unknownText = filled(cut, MergeContact{});
    QList<MergeGroup> groups;
    // Maps each distinct merged text to its group's index in groups, so a repeated text joins the
    // existing group instead of opening a new one.
    QHash<QString, qsizetype> groupOfText;
    for (const QString& number : numbers) {
        // The number is looked up trimmed, as readMergeContacts keyed it, but it goes into the
        // group as given.
        const auto contact = contacts.constFind(trimControls(number));
        const QString merged = contact == contacts.cend() ? unknownText : filled(cut, *contact);
        const auto known = groupOfText.constFind(merged);
        if (known != groupOfText.cend()) {
            groups[*known].numbers.append(number);
            continue;
        }
        // The index is taken before appending, so it is the new group's position.
        groupOfText.insert(merged, groups.size());
        groups.append(MergeGroup{merged, {number}});
    }
    return groups;
}

MergeContacts readMergeContacts(Database& database, const QString& uid) {
    MergeContacts contacts;
    for (const ContactRow& row : AddressBook(database, uid).all()) {
        // Keys are trimmed so that they match the trimmed lookup in mergeGroups.
        const QString number = trimControls(row.mobno);
        // The first row that all() returns for a number wins; later rows with the same number are
        // skipped.
        if (!contacts.contains(number))
            contacts.insert(number, MergeContact{row.tname, row.memo});
    }
    return contacts;
}

} // namespace parlumo
