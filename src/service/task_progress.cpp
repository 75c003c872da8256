/*
 * Reads the service's progress replies into records and builds the address of the progress page. A
 * reply of five characters or fewer after trimming yields the default ProgressReply. Any other
 * reply is split into records at backslashes. The first record whose fields cannot be read stops
 * the reading and marks the reply broken.
 */
#include "service/task_progress.h"

#include "service/logging.h"
#include "service/query.h"
#include "service/replies.h"
#include "text/ignored_error.h"
#include "text/split_fields.h"
#include "text/trim_controls.h"

namespace parlumo {

namespace {

constexpr qsizetype kLongestIgnoredReply = 5;

ProgressRecord progressRecord(const QStringList& fields) {
    return ProgressRecord{fieldAt(fields, 2), fieldAt(fields, 3), fieldAt(fields, 4), fieldAt(fields, 5)};
}

} // namespace

ProgressReply readProgressReply(const QString& reply) {
    ProgressReply read;
    if (trimControls(reply).size() <= kLongestIgnoredReply)
        return read;
    const QList<QStringList> elements = splitRecordList(reply, QLatin1Char('\\'));
    read.end = ProgressReply::End::Complete;
    // Every element except the last becomes a record, filled from the fields at 2, 3, 4 and 5 as
    // fieldAt counts them.
    for (qsizetype i = 0; i + 1 < elements.size(); ++i) {
        try {
            read.records.append(progressRecord(elements[i]));
        } catch (const FieldError& error) {
            ignoreError(serviceLog(), "reading a record of a progress reply (the reply ends there)", error);
            // Records read before the broken one are kept.
            read.end = ProgressReply::End::Broken;
            break;
        }
    }
    return read;
}

QString progressPageUrl(const QString& host,
                        const QString& page,
                        const QString& uid,
                        const QString& pwd,
                        const QString& snum,
                        const QDateTime& moment) {
    // The parameters are trimmed. The hour is not padded, so a time past nine in the morning is
    // written as 9:05:07, not 09:05:07.
    return QueryUrl(host, page)
        .add(QStringLiteral("uid"), uid.trimmed())
        .add(QStringLiteral("pwd"), pwd.trimmed())
        .add(QStringLiteral("snum"), snum.trimmed())
        .add(QStringLiteral("o"), moment.toString(QStringLiteral("yyyy-MM-dd H:mm:ss")))
        .text();
}

} // namespace parlumo
