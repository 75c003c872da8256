/*
 * Helpers that read the service's plain-text replies: they look up a result code's message in a
 * table, split records and fields with blanks protected, and tell a result code from a task
 * number.
 */
#include "service/replies.h"

#include "text/split_fields.h"
#include "text/trim_controls.h"

#include <algorithm>

namespace parlumo {

std::optional<QString> messageForCode(std::span<const CodeMessage> table, const QString& code) {
    // This is a linear search, so with duplicate codes the first row wins; the view of the message
    // is turned into an owned QString.
    const auto row =
        std::find_if(table.begin(), table.end(), [&code](const CodeMessage& r) { return r.code == code; });
    if (row == table.end())
        return std::nullopt;
    return row->message.toString();
}

QStringList splitRecord(const QString& reply, QChar delimiter) {
    return SplitFields(protectSpaces(reply), delimiter);
}

QList<QStringList> splitRecordList(const QString& reply, QChar recordDelimiter) {
    QList<QStringList> records;
    for (const QString& record : SplitFields(protectSpaces(reply), recordDelimiter)) {
        QStringList fields = SplitFields(record, QLatin1Char('|'));
        for (QString& field : fields)
            field = restoreSpaces(field);
        records.append(fields);
    }
    return records;
}

// A character of the private use area that the reply does not hold stands in for the separator.
QList<QStringList> splitRecordList(const QString& reply, const QString& recordSeparator) {
    // Example: a reply that already holds U+E000 and U+E001 makes the loop settle on U+E002.
    char16_t stand = 0xE000;
    while (reply.contains(QChar(stand)))
        ++stand;
    QString marked = reply;
    marked.replace(recordSeparator, QString(QChar(stand)));
    return splitRecordList(marked, QChar(stand));
}

bool isResultCode(const QString& reply) {
    // Example: "-04" has 3 characters and is a code, while "1234" is a task number.
    return trimControls(reply).size() < 4;
}

} // namespace parlumo
