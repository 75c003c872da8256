#include "sms/reply_box.h"

#include "core/unsaved_journal.h"
#include "database/conditions.h"
#include "records/contact_rows.h"
#include "database/database.h"
#include "records/opt_out_list.h"
#include "database/transaction.h"
#include "service/replies.h"
#include "sms/logging.h"
#include "text/ignored_error.h"
#include "text/unsubscribe_words.h"

#include <QDateTime>
#include <QSet>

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

namespace {

// Each sender once, by the address book's name where it has one, else by number; by number alone
// without a database (one that is away is not asked for each name).
QStringList sendersOf(Database* database, const QString& uid, const QList<ReceivedReply>& replies) {
    QStringList senders;
    QSet<QString> numbers;
    for (const ReceivedReply& reply : replies) {
        if (numbers.contains(reply.number))
            continue;
        numbers.insert(reply.number);
        QString name;
        try {
            if (database)
                name = contactNameOf(*database, uid, reply.number);
        } catch (const DatabaseError& error) {
            ignoreError(smsLog(), "the name of a reply's sender (its number is shown)", error);
        }
        senders << (name.isEmpty() ? reply.number : name);
    }
    return senders;
}

} // namespace

StoredReplies storeReplyBox(Database& database,
                            const QString& uid,
                            const QString& answer,
                            const QStringList& unsubscribeWords,
                            UnsavedJournal* unsaved) {
    QList<KeptReply> read;
    for (const ReceivedReply& reply : readReplyBox(answer).replies)
        read.append(KeptReply{uid,
                              reply,
                              normalisedReplyTime(reply.time),
                              newReplyKey(),
                              isUnsubscribeReply(reply.text, unsubscribeWords)});
    QList<ReceivedReply> stored;
    QStringList unsubscribed;
    ReplyLog replies(database);
    try {
        // The service hands each reply out once: a box whose transaction went with a lost
        // connection is stored again on a new one (the new primary after a failover).
        againAfterLostConnection([&] {
            stored.clear();
            unsubscribed.clear();
            commitWorkBeforeError(database, [&] {
                for (const KeptReply& reply : std::as_const(read)) {
                    replies.add(uid, reply.reply, reply.time, reply.key);
                    stored << reply.reply;
                    if (reply.optOut)
                        unsubscribed << reply.reply.number;
                }
            });
        });
        if (unsaved)
            unsaved->flushSoon();
    } catch (const DatabaseError& error) {
        if (unsaved && unsaved->keep(read)) {
            // Kept whole, opt-outs included: none is lost, and none stored twice (their keys).
            qCInfo(smsLog) << "replies kept until the database takes them:" << error.reason();
            QList<ReceivedReply> arrived;
            for (const KeptReply& reply : std::as_const(read))
                arrived << reply.reply;
            return StoredReplies{static_cast<int>(arrived.size()), sendersOf(nullptr, uid, arrived)};
        }
        // The replies before the one that could not be stored stay stored; a commit cut off
        // leaves them stored or not, never twice.
        ignoreError(smsLog(), "storing a reply", error);
    }
    try {
        if (!unsubscribed.isEmpty())
            OptOutList(database, uid).add(unsubscribed);
    } catch (const DatabaseError& error) {
        // The replies are stored; their numbers can still be put on the list by hand.
        ignoreError(smsLog(), "putting unsubscribed numbers on the opt-out list", error);
    }
    return StoredReplies{static_cast<int>(stored.size()), sendersOf(&database, uid, stored)};
}

} // namespace parlumo
