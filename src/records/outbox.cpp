/*
 * Keeps a queue of outgoing messages in the outbox table, each row moving between statuses: claim
 * leases a batch of due rows sharing one text and priority to an owner, the mark methods move that
 * owner's rows on, and cancel, sendAgain and deleteFinished act without regard to owner. Every
 * guarded change goes through change(), which returns only the keys whose row matched the guard,
 * so callers learn which rows really moved. claim first takes back rows whose lease has passed.
 */
#include "records/outbox.h"

#include "database/conditions.h"
#include "database/database.h"
#include "database/sql_dialect.h"

#include <QSqlQuery>
#include <algorithm>

namespace parlumo {

namespace {

// The keys one statement binds at most, well inside SQLite's smallest limit of bound values.
constexpr qsizetype kKeysPerStatement = 900;

// outboxStatusName indexes this array by the status's integer value, so its order must follow the
// order of OutboxStatus.
const char* const kStatusNames[] = {
    "queued", "claimed", "posting", "sent", "refused", "rejected", "held", "cancelled"};

// A status is the statement's own word, written in like a column's name (never a value that came
// from outside): the planner then matches the indexes kept for the queued rows alone.
QString quotedStatus(OutboxStatus status) {
    return QLatin1Char('\'') + outboxStatusName(status) + QLatin1Char('\'');
}

QString statusIs(OutboxStatus status) {
    return QStringLiteral("status=") + quotedStatus(status);
}

// E.g. {Held, Refused} gives "status in ('held','refused')".
QString statusIn(std::initializer_list<OutboxStatus> statuses) {
    QStringList names;
    for (const OutboxStatus status : statuses)
        names << quotedStatus(status);
    return QStringLiteral("status in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The rows of those statuses that `owner` holds.
SqlText ownersRows(const QString& owner, std::initializer_list<OutboxStatus> statuses) {
    // E.g. for {Posting}: "status in ('posting') and claimed_by=" with the owner bound.
    return SqlText(statusIn(statuses) + QStringLiteral(" and claimed_by=")).value(owner);
}

// The assignments of a change to `status` at `now`; more may follow.
SqlText becoming(OutboxStatus status, const QDateTime& now) {
    // E.g. Sent gives "status='sent', changed_at=" followed by the bound timestamp.
    return SqlText(statusIs(status) + QStringLiteral(", changed_at=")).value(databaseTimestamp(now));
}

// What a sender writes as it lets go of its rows: their new status and why.
SqlText lettingGo(OutboxStatus status, const QString& reason, const QDateTime& now) {
    // The lease is cleared but claimed_by is kept, so the row still shows which sender last held
    // it.
    return becoming(status, now)
        .add(QStringLiteral(", reason="))
        .value(reason)
        .add(QStringLiteral(", lease_until=null"));
}

QString leaseEnd(const QDateTime& now, std::chrono::seconds lease) {
    return databaseTimestamp(now.addSecs(lease.count()));
}

// Rows due at `now`: no earliest time, or one at `now` or before.
SqlText dueAt(const QString& now) {
    // Begins with " and ", so it is always appended after another condition.
    return SqlText(QStringLiteral(" and (not_before is null or not_before<="))
        .value(now)
        .add(QStringLiteral(")"));
}

} // namespace

QString outboxStatusName(OutboxStatus status) {
    return QLatin1String(kStatusNames[static_cast<int>(status)]);
}

std::optional<OutboxStatus> outboxStatusNamed(const QString& name) {
    for (const OutboxStatus status : kEveryOutboxStatus)
        if (outboxStatusName(status) == name)
            return status;
    return std::nullopt;
}

// The first due row is locked with the claim's other rows (on a server, see claimedRows()); the
// rows of its text and priority are found through the index of the queued rows' texts.
OutboxClaim Outbox::claim(const QString& owner, const QDateTime& now, std::chrono::seconds lease, int limit) {
    const SqlDialect& dialect = database_.dialect();
    const QString at = databaseTimestamp(now);
    const QString locked = dialect.claimedRows();
    // Updates by key through a subquery so the dialect's claimedRows text can lock the selected
    // rows; only rows of status `from` whose lease_until is at or before now change.
    const auto endLeases = [&](OutboxStatus from, const SqlText& assignments) {
        database_.execute(SqlText(QStringLiteral("update outbox set "))
                              .add(assignments)
                              .add(QStringLiteral(" where id in (select id from outbox where ") +
                                   statusIs(from) + QStringLiteral(" and lease_until<="))
                              .value(at)
                              .add(locked + QLatin1Char(')')));
    };
    // Expired claims go back to the queue without owner or lease, so they can be claimed again
    // further down in this same call.
    endLeases(OutboxStatus::Claimed,
              becoming(OutboxStatus::Queued, now).add(QStringLiteral(", claimed_by=null, lease_until=null")));
    // Expired posting rows are held with the reason kOutcomeUnknown, not queued; among these
    // methods only sendAgain puts held rows back in the queue.
    endLeases(OutboxStatus::Posting, lettingGo(OutboxStatus::Held, kOutcomeUnknown, now));

    const QString textKey = dialect.textKey(QStringLiteral("text"));
    OutboxClaim claim;
    QVariant key;
    {
        // The first due queued row, highest priority first and then lowest id, fixes the text and
        // priority the whole claim shares; its text key is read so the update can match rows by
        // it.
        QSqlQuery first = database_.execute(
            SqlText(QStringLiteral("select text, priority, %1 from outbox where ").arg(textKey) +
                    statusIs(OutboxStatus::Queued))
                .add(dueAt(at))
                .add(QStringLiteral(" order by priority desc, id limit 1") + locked));
        // Nothing due: the claim is returned empty, the expired leases above having still been
        // released.
        if (!first.next())
            return claim;
        claim.text = first.value(0).toString();
        claim.priority = first.value(1).toInt();
        key = first.value(2);
    }
    // Takes up to `limit` due queued rows with the same priority, text key and text, lowest ids
    // first, marks them claimed by the owner with a new lease and one more attempt, and returns
    // their ids and numbers; comparing the full text as well as its key takes only rows with the
    // very same text.
    QSqlQuery taken = database_.execute(
        SqlText(QStringLiteral("update outbox set "))
            .add(becoming(OutboxStatus::Claimed, now))
            .add(QStringLiteral(", claimed_by="))
            .value(owner)
            .add(QStringLiteral(", lease_until="))
            .value(leaseEnd(now, lease))
            .add(QStringLiteral(", attempts=attempts+1 where id in (select id from outbox where ") +
                 statusIs(OutboxStatus::Queued) + QStringLiteral(" and priority="))
            .value(claim.priority)
            .add(QStringLiteral(" and %1=").arg(textKey))
            .value(key)
            .add(QStringLiteral(" and text="))
            .value(claim.text)
            .add(dueAt(at))
            .add(QStringLiteral(" order by id limit "))
            .value(limit)
            .add(locked + QStringLiteral(") returning id, number")));
    while (taken.next())
        claim.recipients.append({taken.value(0).toLongLong(), taken.value(1).toString()});
    // Sorting by id gives the recipients in key order whatever order the update returns them in.
    std::sort(claim.recipients.begin(), claim.recipients.end(), [](const auto& a, const auto& b) {
        return a.id < b.id;
    });
    return claim;
}

QList<qint64> Outbox::markPosting(const QString& owner,
                                  const QList<qint64>& ids,
                                  const QString& batch,
                                  const QDateTime& now,
                                  std::chrono::seconds lease) {
    // Only rows the owner has claimed move to posting, tagged with the batch and given a fresh
    // lease; the returned keys show which ids that held for.
    return change(ids,
                  ownersRows(owner, {OutboxStatus::Claimed}),
                  becoming(OutboxStatus::Posting, now)
                      .add(QStringLiteral(", batch="))
                      .value(batch)
                      .add(QStringLiteral(", lease_until="))
                      .value(leaseEnd(now, lease)));
}

QList<qint64> Outbox::renewLease(const QString& owner,
                                 const QList<qint64>& ids,
                                 const QDateTime& now,
                                 std::chrono::seconds lease) {
    // Extends the lease of the owner's claimed or posting rows without changing their status or
    // changed_at.
    return change(ids,
                  ownersRows(owner, {OutboxStatus::Claimed, OutboxStatus::Posting}),
                  SqlText(QStringLiteral("lease_until=")).value(leaseEnd(now, lease)));
}

QList<qint64> Outbox::markSent(const QString& owner, const QList<qint64>& ids, const QDateTime& now) {
    return change(ids,
                  ownersRows(owner, {OutboxStatus::Posting}),
                  becoming(OutboxStatus::Sent, now).add(QStringLiteral(", lease_until=null")));
}

QList<qint64> Outbox::markRefused(const QString& owner,
                                  const QList<qint64>& ids,
                                  const QString& reason,
                                  const QDateTime& now) {
    return change(
        ids, ownersRows(owner, {OutboxStatus::Posting}), lettingGo(OutboxStatus::Refused, reason, now));
}

QList<qint64>
Outbox::markOutcomeUnknown(const QString& owner, const QList<qint64>& ids, const QDateTime& now) {
    return change(
        ids, ownersRows(owner, {OutboxStatus::Posting}), lettingGo(OutboxStatus::Held, kOutcomeUnknown, now));
}

// Claimed or posting rows go back to the queue with batch, owner and lease cleared; attempts keeps
// its count, since only claim raises it.
QList<qint64> Outbox::requeue(const QString& owner, const QList<qint64>& ids, const QDateTime& now) {
    return change(ids,
                  ownersRows(owner, {OutboxStatus::Claimed, OutboxStatus::Posting}),
                  becoming(OutboxStatus::Queued, now)
                      .add(QStringLiteral(", batch=null, claimed_by=null, lease_until=null")));
}

QList<qint64>
Outbox::reject(const QString& owner, const QList<qint64>& ids, const QString& reason, const QDateTime& now) {
    return change(
        ids, ownersRows(owner, {OutboxStatus::Claimed}), lettingGo(OutboxStatus::Rejected, reason, now));
}

QList<qint64>
Outbox::hold(const QString& owner, const QList<qint64>& ids, const QString& reason, const QDateTime& now) {
    return change(
        ids, ownersRows(owner, {OutboxStatus::Claimed}), lettingGo(OutboxStatus::Held, reason, now));
}

// Cancels only rows still queued, whoever created them; claimed and posting rows are left alone.
QList<qint64> Outbox::cancel(const QList<qint64>& ids, const QDateTime& now) {
    return change(ids, SqlText(statusIs(OutboxStatus::Queued)), becoming(OutboxStatus::Cancelled, now));
}

// Held and refused rows are queued again with reason, batch, owner and lease cleared; their
// attempts are kept.
QList<qint64> Outbox::sendAgain(const QList<qint64>& ids, const QDateTime& now) {
    return change(ids,
                  SqlText(statusIn({OutboxStatus::Held, OutboxStatus::Refused})),
                  becoming(OutboxStatus::Queued, now)
                      .add(QStringLiteral(", reason='', batch=null, claimed_by=null, lease_until=null")));
}

// Deletes only rows in a final status (sent, refused, rejected, cancelled) whose change came
// before the start of the day `before`; rows in other statuses stay however old. Returns how many
// went.
int Outbox::deleteFinished(const QDate& before) {
    QSqlQuery deleted = database_.execute(SqlText(QStringLiteral("delete from outbox where ") +
                                                  statusIn({OutboxStatus::Sent,
                                                            OutboxStatus::Refused,
                                                            OutboxStatus::Rejected,
                                                            OutboxStatus::Cancelled}) +
                                                  QStringLiteral(" and changed_at<"))
                                              .value(databaseTimestamp(before.startOfDay())));
    return deleted.numRowsAffected();
}

// Statuses with no rows get no entry in counts, and a status text that matches no status is
// skipped.
OutboxFigures Outbox::figures() {
    OutboxFigures figures;
    QSqlQuery counts =
        database_.execute(SqlText(QStringLiteral("select status, count(*) from outbox group by status")));
    while (counts.next())
        if (const std::optional<OutboxStatus> status = outboxStatusNamed(counts.value(0).toString()))
            figures.counts.insert(*status, counts.value(1).toLongLong());
    // The queued row with the lowest id gives the oldest creation time; with none queued,
    // oldestQueued is left as it was made.
    QSqlQuery oldest =
        database_.execute(SqlText(QStringLiteral("select created_at from outbox where ") +
                                  statusIs(OutboxStatus::Queued) + QStringLiteral(" order by id limit 1")));
    if (oldest.next())
        figures.oldestQueued = oldest.value(0).toString();
    return figures;
}

QStringList Outbox::creators() {
    QSqlQuery rows =
        database_.execute(SqlText(QStringLiteral("select distinct creator from outbox order by creator")));
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

ListStatement Outbox::list(const OutboxFilter& filter) {
    SqlText rows(QStringLiteral("select * from outbox"));
    // The first condition is joined with " where ", a later one with " and "; with no filter every
    // row is listed, newest key first.
    QString joint = QStringLiteral(" where ");
    if (filter.status) {
        rows.add(joint + statusIs(*filter.status));
        joint = QStringLiteral(" and ");
    }
    // The default creator is the empty text, which a null string would be bound as NULL.
    if (filter.creator)
        rows.add(joint + QStringLiteral("creator="))
            .value(filter.creator->isNull() ? QLatin1String("") : *filter.creator);
    return {rows, QStringLiteral("id desc")};
}

// Each statement changes a chunk of the keys and returns those it changed.
QList<qint64> Outbox::change(const QList<qint64>& ids, const SqlText& guard, const SqlText& assignments) {
    QList<qint64> changed;
    // Keys go in chunks of kKeysPerStatement: 2000 ids run three updates, of 900, 900 and 200
    // keys; an empty list runs none and returns empty.
    for (qsizetype first = 0; first < ids.size(); first += kKeysPerStatement) {
        QVariantList keys;
        for (const qint64 id : ids.mid(first, kKeysPerStatement))
            keys << id;
        // The guard comes before the key list, so a key whose row is in another status or held by
        // another owner is not updated and not returned.
        QSqlQuery rows = database_.execute(SqlText(QStringLiteral("update outbox set "))
                                               .add(assignments)
                                               .add(QStringLiteral(" where "))
                                               .add(guard)
                                               .add(QStringLiteral(" and id in ("))
                                               .valueList(keys)
                                               .add(QStringLiteral(") returning id")));
        while (rows.next())
            changed << rows.value(0).toLongLong();
    }
    return changed;
}

} // namespace parlumo
