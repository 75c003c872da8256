/*
 * Stores and lists the received replies in `backsms`. Every list starts from one shared select. It
 * left-joins the account's own address book on the number, so a reply with no contact still
 * appears, with an empty name. It also adds the opt-out mark of the number. Each list then appends
 * the account condition, and a search adds a substring condition. add stores an optional key so
 * that a fetched reply is kept only once.
 */
#include "records/reply_log.h"

#include "database/conditions.h"
#include "database/database.h"
#include "records/opt_out_list.h"

#include <QUuid>

namespace parlumo {

namespace {

const QString& repliesWithNames() {
    // Built once, at the first call, and reused by every list.
    static const QString select =
        QStringLiteral(
            "select "
            "backsms.bid,backsms.mobno,backsms.msp,backsms.uid,backsms.msg,backsms.intime,telbook.tname,") +
        optOutMarkColumn(QStringLiteral("backsms.mobno"), QStringLiteral("backsms.uid")) +
        QStringLiteral(" as optout from backsms left join telbook on backsms.mobno=telbook.mobno and "
                       "telbook.uid=backsms.uid where ");
    return select;
}

// Newest first. The rows of one reply differ in the name alone: ordered by it, every reading of
// the list gives each of them the same place.
const QString kNewestFirst = QStringLiteral("bid desc, tname");

} // namespace

QString newReplyKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool ReplyLog::add(const QString& uid, const ReceivedReply& reply, const QString& time, const QString& key) {
    try {
        // An empty key is stored as NULL rather than as an empty string.
        database_.execute(
            SqlText(QStringLiteral("insert into backsms(uid,mobno,msg,msp,intime,replykey) values("))
                .valueList({uid.trimmed(),
                            reply.number,
                            reply.text,
                            reply.port,
                            time,
                            key.isEmpty() ? QVariant() : QVariant(key)})
                .add(QStringLiteral(")")));
    } catch (const DatabaseError& error) {
        // Only a keyed insert that collides with a stored key counts as a repeat and returns
        // false. Every other failure, and any failure of an unkeyed insert, is raised again.
        if (key.isEmpty() || !error.keyConflict())
            throw;
        return false;
    }
    return true;
}

void ReplyLog::remove(qint64 bid) {
    database_.execute(SqlText(QStringLiteral("delete from backsms where bid=")).value(bid));
}

ListStatement ReplyLog::all(const QString& uid) {
    return {SqlText(repliesWithNames()).add(accountCondition(uid, QStringLiteral("backsms.uid"))),
            kNewestFirst};
}

ListStatement ReplyLog::search(const QString& uid, ReplySearch by, const QString& key) {
    // ByNumber searches mobno; any other value searches the message text.
    const QString column =
        by == ReplySearch::ByNumber ? QStringLiteral("backsms.mobno") : QStringLiteral("backsms.msg");
    return {SqlText(repliesWithNames())
                .add(accountCondition(uid, QStringLiteral("backsms.uid")))
                .add(QStringLiteral(" and "))
                .add(instrCondition(column, key)),
            kNewestFirst};
}

} // namespace parlumo
