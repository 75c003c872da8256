#pragma once

#include "database/list_statement.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace parlumo {

class Database;

// Where a row of the outbox stands. Other programs insert rows queued; a sender claims them,
// marks them posting before its post and sent or refused by the answer, or rejects or holds a
// row it must not post. A person cancels queued rows and sends held or refused ones again.
enum class OutboxStatus { Queued, Claimed, Posting, Sent, Refused, Rejected, Held, Cancelled };

inline constexpr OutboxStatus kEveryOutboxStatus[] = {OutboxStatus::Queued,
                                                      OutboxStatus::Claimed,
                                                      OutboxStatus::Posting,
                                                      OutboxStatus::Sent,
                                                      OutboxStatus::Refused,
                                                      OutboxStatus::Rejected,
                                                      OutboxStatus::Held,
                                                      OutboxStatus::Cancelled};

// The status as the table stores it ("queued"), and the status of a stored name.
QString outboxStatusName(OutboxStatus status);
std::optional<OutboxStatus> outboxStatusNamed(const QString& name);

// A recipient of a claim.
struct OutboxRecipient {
    qint64 id = 0;
    QString number;

    bool operator==(const OutboxRecipient&) const = default;
};

// What one claim took: rows of one text and priority, in insertion order; none when no row is due.
struct OutboxClaim {
    QString text;
    int priority = 0;
    QList<OutboxRecipient> recipients;
};

// The outbox's figures: the rows of each status (a status without rows is absent), and when the
// oldest queued row was inserted (empty when none is queued).
struct OutboxFigures {
    QMap<OutboxStatus, qint64> counts;
    QString oldestQueued;

    qint64 count(OutboxStatus status) const { return counts.value(status); }
};

// Which rows a list of the outbox holds: every row, or those of one status, or of one creator.
struct OutboxFilter {
    std::optional<OutboxStatus> status;
    std::optional<QString> creator;
};

// The outbox, `outbox`: one row per recipient of a message that another program queued. Times
// are the program's clock's, given by the caller, in the tables' text form; a lease says until
// when a sender holds a row. Each change of status is guarded by the status it leaves (and, for a
// sender's, by the sender holding the row) and returns the rows it changed, in no order: rows of
// any other status, or held by another sender, stay as they are. Raises DatabaseError.
class Outbox {
public:
    explicit Outbox(Database& database) : database_(database) {}

    // The most rows one claim takes: the numbers of one post to the gateway.
    static constexpr int kClaimLimit = 5000;
    // The reason of a row whose post may have reached the service without an answer coming back.
    static inline const QString kOutcomeUnknown = QStringLiteral("发送结果未知");

    // The columns that the screens list and read.
    struct columns {
        static inline const QString id = QStringLiteral("id");
        static inline const QString number = QStringLiteral("number");
        static inline const QString text = QStringLiteral("text");
        static inline const QString notBefore = QStringLiteral("not_before");
        static inline const QString priority = QStringLiteral("priority");
        static inline const QString creator = QStringLiteral("creator");
        static inline const QString status = QStringLiteral("status");
        static inline const QString reason = QStringLiteral("reason");
        static inline const QString attempts = QStringLiteral("attempts");
        static inline const QString batch = QStringLiteral("batch");
        static inline const QString claimedBy = QStringLiteral("claimed_by");
        static inline const QString createdAt = QStringLiteral("created_at");
        static inline const QString changedAt = QStringLiteral("changed_at");
    };

    // Runs in the caller's transaction, begun with Transaction::Lock::Claim, so that claimers
    // never take the same row. First the leases that ran out by `now` end: claimed rows are
    // queued again, rows left posting are held as kOutcomeUnknown (their post may have gone out;
    // a person decides). Then `owner` claims, until `now + lease`, up to `limit` due rows (no
    // earliest time, or one at `now` or before) of the text and priority of the first due row by
    // priority (higher first) and insertion: one post's rows. Each claim counts an attempt.
    OutboxClaim
    claim(const QString& owner, const QDateTime& now, std::chrono::seconds lease, int limit = kClaimLimit);

    // The owner's claimed rows go out in `batch` (the sent log's key of the post); the lease runs
    // again from `now`, for the post's whole exchange.
    QList<qint64> markPosting(const QString& owner,
                              const QList<qint64>& ids,
                              const QString& batch,
                              const QDateTime& now,
                              std::chrono::seconds lease);
    // The lease of the owner's claimed or posting rows runs again from `now`.
    QList<qint64> renewLease(const QString& owner,
                             const QList<qint64>& ids,
                             const QDateTime& now,
                             std::chrono::seconds lease);
    // The owner's posting rows were accepted. Run in the transaction that logs the post, so that
    // the log's row and the rows' status are committed together.
    QList<qint64> markSent(const QString& owner, const QList<qint64>& ids, const QDateTime& now);
    // The owner's posting rows were refused by the service, for `reason` (its result's message).
    QList<qint64>
    markRefused(const QString& owner, const QList<qint64>& ids, const QString& reason, const QDateTime& now);
    // The owner's posting rows may have reached the service, but no answer came back: they are held
    // as kOutcomeUnknown for a person to decide.
    QList<qint64> markOutcomeUnknown(const QString& owner, const QList<qint64>& ids, const QDateTime& now);
    // The owner's claimed or posting rows did not go (the post was refused before any byte went
    // out, the balance cannot pay for it, the session is gone): they are queued again.
    QList<qint64> requeue(const QString& owner, const QList<qint64>& ids, const QDateTime& now);
    // The owner's claimed rows can never go (`reason`: the number or a forbidden word).
    QList<qint64>
    reject(const QString& owner, const QList<qint64>& ids, const QString& reason, const QDateTime& now);
    // The owner's claimed rows wait for a person (`reason`: the number opted out, say).
    QList<qint64>
    hold(const QString& owner, const QList<qint64>& ids, const QString& reason, const QDateTime& now);

    // Queued rows will not be sent.
    QList<qint64> cancel(const QList<qint64>& ids, const QDateTime& now);
    // Held or refused rows are queued again, as if just inserted (their attempts stay counted).
    QList<qint64> sendAgain(const QList<qint64>& ids, const QDateTime& now);
    // Removes the finished rows (sent, refused, rejected, cancelled) last changed before the day;
    // returns how many.
    int deleteFinished(const QDate& before);

    OutboxFigures figures();
    // The creators named in the outbox, in order.
    QStringList creators();
    // The rows the filter keeps, newest first.
    static ListStatement list(const OutboxFilter& filter = {});

private:
    // Applies the assignments to the rows of `ids` that the guard keeps.
    QList<qint64> change(const QList<qint64>& ids, const SqlText& guard, const SqlText& assignments);

    Database& database_;
};

} // namespace parlumo
