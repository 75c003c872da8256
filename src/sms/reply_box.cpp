#include "sms/reply_box.h"

#include "data/conditions.h"
#include "service/replies.h"

#include <QDateTime>

namespace parlumo {

namespace {

const QString kRecordSeparator = QStringLiteral("<br>");

} // namespace

bool holdsReplies(const QString& answer) {
    return answer.indexOf(QLatin1Char('|')) >= 1;
}

ReplyBoxAnswer readReplyBox(const QString& answer) {
    ReplyBoxAnswer read;
    for (const QStringList& fields : splitRecordList(answer, kRecordSeparator)) {
        if (fields.size() < 4) {
            read.endedEarly = true;
            break;
        }
        read.replies.append(ReceivedReply{fields[0], fields[1], fields[2], fields[3]});
    }
    return read;
}

QString normalisedReplyTime(const QString& time) {
    static const QStringList formats{
        QStringLiteral("yyyy-M-d H:m:s"),
        QStringLiteral("yyyy/M/d H:m:s"),
        QStringLiteral("yyyy-M-d H:m:s.z"),
        QStringLiteral("yyyy-M-dTH:m:s"),
        QStringLiteral("yyyy-M-d H:m"),
        QStringLiteral("yyyy/M/d H:m"),
        QStringLiteral("yyyyMMddHHmmss"),
        QStringLiteral("yyyy-M-d"),
        QStringLiteral("yyyy/M/d"),
    };
    const QString trimmed = time.trimmed();
    for (const QString& format : formats) {
        const QDateTime moment = QDateTime::fromString(trimmed, format);
        if (moment.isValid())
            return databaseTimestamp(moment);
    }
    return time;
}

} // namespace parlumo
