#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <span>

namespace parlumo {

// Result codes of the service, compared as exact texts.
namespace codes {
inline constexpr QStringView kSuccess = u"000";
inline constexpr QStringView kLowBalance = u"-01"; // registration: the identifier is taken
inline constexpr QStringView kNoUser = u"-02";
inline constexpr QStringView kWrongPassword = u"-03";
inline constexpr QStringView kBadParameters = u"-04";
inline constexpr QStringView kForbiddenWords = u"-07"; // registration: the password is too simple
inline constexpr QStringView kMaintenance = u"-09";
} // namespace codes

// What the program says to a result code of the service: one row of a table of them.
struct CodeMessage {
    QStringView code;
    QStringView message;
};

// The message of `code` in the table; none when the table does not list the code.
std::optional<QString> messageForCode(std::span<const CodeMessage> table, const QString& code);

// One record: blanks protected by "^", then split at the delimiter. The fields keep the "^"
// (the login parsers use them so); restoreSpaces gives a field its blanks back.
QStringList splitRecord(const QString& reply, QChar delimiter);

// A record list: blanks protected, records split at the record delimiter, fields at "|", and the
// blanks restored in every field.
QList<QStringList> splitRecordList(const QString& reply, QChar recordDelimiter);
// The same with records ended by a separator of several characters ("<br>"); nothing else in the
// reply ends a record, beyond what ends any field.
QList<QStringList> splitRecordList(const QString& reply, const QString& recordSeparator);

// A media send's reply: fewer than 4 characters after trimming is a result code, anything
// longer the task number of the accepted task.
bool isResultCode(const QString& reply);

} // namespace parlumo
