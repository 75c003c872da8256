// The outbox as other programs fill it and senders drain it: what an insert must give, the claims
// (order, limits, due times, leases, claimers side by side), the guarded changes of status, and
// what the screens read.
#include "database/database.h"
#include "database/transaction.h"
#include "records/outbox.h"
#include "records/sent_log.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/test_database.h"
#include "tests/support/threads.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace parlumo {
namespace {

using std::chrono::seconds;

const QDateTime kNow(QDate(2026, 3, 2), QTime(10, 0));
constexpr seconds kLease{300};
const QString kOwner = QStringLiteral("pc1:101");

QString number(int n) {
    return QStringLiteral("138%1").arg(n, 8, 10, QLatin1Char('0'));
}

QString stamp(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<qint64> idsOf(const OutboxClaim& claim) {
    QList<qint64> ids;
    for (const OutboxRecipient& recipient : claim.recipients)
        ids << recipient.id;
    return ids;
}

QList<qint64> sorted(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

class OutboxTest : public test::ProgramFolderTest {
protected:
    OutboxTest() : database(databaseLocation()), outbox(database) {}

    // Inserts as another program does, naming the columns it gives.
    qint64 insert(const QString& columns, const QVariantList& values) {
        return database.insert(SqlText("insert into outbox (" + columns + ") values (")
                                   .valueList(values)
                                   .add(QStringLiteral(")")));
    }
    // `count` rows of one text, numbered on from `first`, in one transaction; their keys.
    QList<qint64> queue(int count, const QString& text, int priority = 0, int first = 1) {
        Transaction transaction(database);
        QSqlQuery statement = database.prepare("insert into outbox (number, text, priority) values (?,?,?)");
        QList<qint64> ids;
        for (int n = first; n < first + count; ++n) {
            database.run(statement, {number(n), text, priority});
            ids << database.insertedKey(statement);
        }
        transaction.commit();
        return ids;
    }
    // A claim in a transaction of its own, as a sender makes it.
    OutboxClaim claim(const QDateTime& now, int limit = Outbox::kClaimLimit, const QString& owner = kOwner) {
        Transaction transaction(database, Transaction::WorkBeforeError::Undone, Transaction::Lock::Claim);
        OutboxClaim claimed = outbox.claim(owner, now, kLease, limit);
        transaction.commit();
        return claimed;
    }
    // Columns of a row, joined by "|", NULL written so.
    QString row(qint64 id, const QString& columns) {
        QSqlQuery q = database.execute(SqlText("select " + columns + " from outbox where id=").value(id));
        if (!q.next())
            return QStringLiteral("gone");
        QStringList fields;
        for (int i = 0; i < columns.count(QLatin1Char(',')) + 1; ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        return fields.join(QLatin1Char('|'));
    }
    QString statusOf(qint64 id) { return row(id, "status"); }

    Database database;
    Outbox outbox;
};

PARLUMO_ON_BOTH_ENGINES(OutboxTest);

// A program gives the number and the text; every other column has its default, the times the
// database's local time in the tables' shape.
TEST_F(OutboxTest, AnInsertOfNumberAndTextGetsEveryDefault) {
    const qint64 id = insert("number, text", {"13800000001", "您的订单已发货"});
    EXPECT_EQ(
        row(id,
            "number, text, not_before, priority, creator, request_key, status, reason, attempts, batch, "
            "claimed_by, lease_until"),
        "13800000001|您的订单已发货|NULL|0||NULL|queued||0|NULL|NULL|NULL");
    const QRegularExpression shape("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    const QStringList times = row(id, "created_at, changed_at").split('|');
    for (const QString& time : times)
        EXPECT_TRUE(shape.match(time).hasMatch()) << time.toStdString();
    EXPECT_EQ(times[0], times[1]);
    const QDateTime created = QDateTime::fromString(times[0], "yyyy-MM-dd HH:mm:ss");
    EXPECT_LE(qAbs(created.secsTo(QDateTime::currentDateTime())), 60);
}

// What the table refuses of an inserting program, whatever it runs on.
TEST_F(OutboxTest, TheTableRefusesRowsThatCouldNeverBeRead) {
    struct Refused {
        const char* what;
        QString columns;
        QVariantList values;
    };
    const Refused refused[] = {
        {"no number", "text", {"hi"}},
        {"an empty number", "number, text", {"", "hi"}},
        {"a blank number", "number, text", {"   ", "hi"}},
        {"no text", "number", {"13800000001"}},
        {"an empty text", "number, text", {"13800000001", ""}},
        {"an unknown status", "number, text, status", {"13800000001", "hi", "done"}},
        {"a date without its time", "number, text, not_before", {"13800000001", "hi", "2026-03-02"}},
        {"a time in another shape", "number, text, not_before", {"13800000001", "hi", "2026-3-2 9:00:00"}},
        {"a creation time in another shape",
         "number, text, created_at",
         {"13800000001", "hi", "2026/03/02 10:00:00"}},
        {"no priority", "number, text, priority", {"13800000001", "hi", QVariant()}},
        {"no creator", "number, text, creator", {"13800000001", "hi", QVariant()}},
    };
    for (const Refused& row : refused)
        EXPECT_THROW(insert(row.columns, row.values), DatabaseError) << row.what;
    EXPECT_NO_THROW(insert("number, text, not_before, priority, creator",
                           {"13800000001", "hi", "2026-03-02 09:00:00", -3, "erp"}));
    EXPECT_EQ(outbox.figures().count(OutboxStatus::Queued), 1);
}

// A client that repeats its insert after a time-out queues once; the key is its creator's own, and
// rows without a key never conflict.
TEST_F(OutboxTest, ARequestKeyRepeatedQueuesOnce) {
    const auto send = [this](const QString& creator, const QVariant& key) {
        database.execute(SqlText("insert into outbox (number, text, creator, request_key) values (")
                             .valueList({"13800000001", "明天上午九点开会", creator, key})
                             .add(QStringLiteral(") on conflict do nothing")));
    };
    send("erp", "order-1");
    send("erp", "order-1");
    send("crm", "order-1");
    send("erp", QVariant());
    send("erp", QVariant());
    QSqlQuery rows =
        database.execute(SqlText("select creator, coalesce(request_key, '-') from outbox order by id"));
    QStringList seen;
    while (rows.next())
        seen << rows.value(0).toString() + "/" + rows.value(1).toString();
    EXPECT_EQ(seen, (QStringList{"erp/order-1", "crm/order-1", "erp/-", "erp/-"}));
}

// Every change of status tried on a row of every status, held by the sender and by another: only
// the rows of the statuses it leaves (and of the sender, where a sender changes them) change.
TEST_F(OutboxTest, EachChangeLeavesOnlyItsOwnStatusesAndTheSendersRows) {
    using S = OutboxStatus;
    using Change = std::function<QList<qint64>(Outbox&, const QList<qint64>&)>;
    struct Case {
        const char* name;
        Change change;
        QList<S> from;
        std::optional<S> to; // none: the status stays
        bool sendersOwn;
    };
    const QDateTime later = kNow.addSecs(5);
    const Case cases[] = {
        {"markPosting",
         [&](Outbox& o, const QList<qint64>& ids) {
             return o.markPosting(kOwner, ids, "b-1", later, kLease);
         },
         {S::Claimed},
         S::Posting,
         true},
        {"renewLease",
         [&](Outbox& o, const QList<qint64>& ids) { return o.renewLease(kOwner, ids, later, kLease); },
         {S::Claimed, S::Posting},
         std::nullopt,
         true},
        {"markSent",
         [&](Outbox& o, const QList<qint64>& ids) { return o.markSent(kOwner, ids, later); },
         {S::Posting},
         S::Sent,
         true},
        {"markRefused",
         [&](Outbox& o, const QList<qint64>& ids) { return o.markRefused(kOwner, ids, "余额不足", later); },
         {S::Posting},
         S::Refused,
         true},
        {"markOutcomeUnknown",
         [&](Outbox& o, const QList<qint64>& ids) { return o.markOutcomeUnknown(kOwner, ids, later); },
         {S::Posting},
         S::Held,
         true},
        {"requeue",
         [&](Outbox& o, const QList<qint64>& ids) { return o.requeue(kOwner, ids, later); },
         {S::Claimed, S::Posting},
         S::Queued,
         true},
        {"reject",
         [&](Outbox& o, const QList<qint64>& ids) { return o.reject(kOwner, ids, "号码错误", later); },
         {S::Claimed},
         S::Rejected,
         true},
        {"hold",
         [&](Outbox& o, const QList<qint64>& ids) { return o.hold(kOwner, ids, "已退订", later); },
         {S::Claimed},
         S::Held,
         true},
        {"cancel",
         [&](Outbox& o, const QList<qint64>& ids) { return o.cancel(ids, later); },
         {S::Queued},
         S::Cancelled,
         false},
        {"sendAgain",
         [&](Outbox& o, const QList<qint64>& ids) { return o.sendAgain(ids, later); },
         {S::Held, S::Refused},
         S::Queued,
         false},
    };
    for (const Case& c : cases) {
        database.execute(SqlText("delete from outbox"));
        QList<qint64> ids, expected;
        QMap<qint64, std::pair<S, QString>> before;
        for (const QString& owner : {kOwner, QStringLiteral("pc2:202")})
            for (const S status : kEveryOutboxStatus) {
                const qint64 id = insert("number, text, status, claimed_by, lease_until",
                                         {number(static_cast<int>(ids.size())),
                                          "t",
                                          outboxStatusName(status),
                                          owner,
                                          stamp(kNow.addSecs(kLease.count()))});
                ids << id;
                before.insert(id, {status, owner});
                if (c.from.contains(status) && (!c.sendersOwn || owner == kOwner))
                    expected << id;
            }
        EXPECT_EQ(sorted(c.change(outbox, ids)), expected) << c.name;
        for (const qint64 id : ids) {
            const S now = expected.contains(id) && c.to ? *c.to : before[id].first;
            EXPECT_EQ(statusOf(id), outboxStatusName(now))
                << c.name << " on " << outboxStatusName(before[id].first).toStdString() << " of "
                << before[id].second.toStdString();
            EXPECT_EQ(row(id, "changed_at") == stamp(later), expected.contains(id) && c.to.has_value())
                << c.name << " on " << id;
        }
    }
}

// What each change writes beside the status, down to a row queued again.
TEST_F(OutboxTest, AChangeWritesItsReasonBatchAndLease) {
    queue(3, "通知");
    const QList<qint64> ids = idsOf(claim(kNow));
    ASSERT_EQ(ids.size(), 3);
    const QString leaseEnd = stamp(kNow.addSecs(kLease.count()));
    EXPECT_EQ(row(ids[0], "claimed_by, lease_until, attempts, changed_at"),
              kOwner + "|" + leaseEnd + "|1|" + stamp(kNow));

    const QDateTime posted = kNow.addSecs(10);
    outbox.reject(kOwner, {ids[2]}, "号码错误", posted);
    EXPECT_EQ(outbox.markPosting(kOwner, ids, "batch-1", posted, seconds(600)), ids.mid(0, 2));
    EXPECT_EQ(row(ids[0], "status, batch, lease_until"), "posting|batch-1|" + stamp(posted.addSecs(600)));
    EXPECT_EQ(sorted(outbox.renewLease(kOwner, ids, posted.addSecs(30), kLease)), ids.mid(0, 2));
    EXPECT_EQ(row(ids[1], "lease_until, changed_at"), stamp(posted.addSecs(30 + 300)) + "|" + stamp(posted));
    outbox.markRefused(kOwner, {ids[0]}, "发送失败：余额不足", posted.addSecs(40));
    outbox.markSent(kOwner, {ids[1]}, posted.addSecs(40));
    EXPECT_EQ(row(ids[0], "status, reason, batch, claimed_by, lease_until"),
              "refused|发送失败：余额不足|batch-1|" + kOwner + "|NULL");
    EXPECT_EQ(row(ids[1], "status, reason, batch, lease_until"), "sent||batch-1|NULL");
    EXPECT_EQ(row(ids[2], "status, reason, batch, lease_until"), "rejected|号码错误|NULL|NULL");

    EXPECT_EQ(outbox.sendAgain({ids[0]}, posted.addSecs(50)), QList<qint64>{ids[0]});
    EXPECT_EQ(row(ids[0], "status, reason, batch, claimed_by, lease_until, attempts"),
              "queued||NULL|NULL|NULL|1");
    EXPECT_EQ(idsOf(claim(posted.addSecs(60))), QList<qint64>{ids[0]});
    EXPECT_EQ(row(ids[0], "attempts"), "2");
}

// One claim takes one text and priority, higher priorities first, then in insertion order; texts
// that share a long start are told apart.
TEST_F(OutboxTest, ClaimsGoByPriorityThenInsertionOneTextAtATime) {
    const QString longStart(64, QChar(u'长'));
    const QList<qint64> ids{
        insert("number, text", {number(1), "甲"}),
        insert("number, text", {number(2), "乙"}),
        insert("number, text", {number(3), "甲"}),
        insert("number, text, priority", {number(4), "丙", 1}),
        insert("number, text, priority", {number(5), "甲", 1}),
        insert("number, text, priority", {number(6), "丙", 1}),
        insert("number, text", {number(7), longStart + "一"}),
        insert("number, text", {number(8), longStart + "二"}),
        insert("number, text", {number(9), longStart + "一"}),
    };
    QList<std::pair<QString, QList<qint64>>> claims;
    for (OutboxClaim c = claim(kNow); !c.recipients.isEmpty(); c = claim(kNow))
        claims.append({c.text + "@" + QString::number(c.priority), idsOf(c)});
    const QList<std::pair<QString, QList<qint64>>> expected{
        {"丙@1", {ids[3], ids[5]}},
        {"甲@1", {ids[4]}},
        {"甲@0", {ids[0], ids[2]}},
        {"乙@0", {ids[1]}},
        {longStart + "一@0", {ids[6], ids[8]}},
        {longStart + "二@0", {ids[7]}},
    };
    EXPECT_EQ(claims, expected);
    const OutboxClaim none = claim(kNow);
    EXPECT_TRUE(none.text.isEmpty());
}

// A claim takes at most its limit, here a small one and the post's 5000, on both sides of it; the
// rows it left go with the next claim, with their numbers in insertion order.
TEST_F(OutboxTest, AClaimTakesUpToItsLimit) {
    struct Case {
        int rows;
        int limit;
    };
    for (const Case c :
         {Case{2, 3}, Case{3, 3}, Case{4, 3}, Case{4999, 5000}, Case{5000, 5000}, Case{5001, 5000}}) {
        database.execute(SqlText("delete from outbox"));
        const QList<qint64> ids = queue(c.rows, "提醒");
        const int first = std::min(c.rows, c.limit);
        const OutboxClaim taken = claim(kNow, c.limit);
        EXPECT_EQ(idsOf(taken), ids.mid(0, first)) << c.rows << " rows, limit " << c.limit;
        EXPECT_EQ(taken.recipients.last().number, number(first));
        EXPECT_EQ(idsOf(claim(kNow, c.limit)), ids.mid(first)) << c.rows << " rows, limit " << c.limit;
    }
}

// A row is due at its earliest time and after it, not a second before.
TEST_F(OutboxTest, ARowIsDueFromItsEarliestTime) {
    const auto at = [](int offset) { return stamp(kNow.addSecs(offset)); };
    const qint64 past = insert("number, text, not_before", {number(1), "t", at(-1)});
    const qint64 onTime = insert("number, text, not_before", {number(2), "t", at(0)});
    const qint64 future = insert("number, text, not_before", {number(3), "t", at(1)});
    const qint64 unset = insert("number, text", {number(4), "t"});
    EXPECT_EQ(idsOf(claim(kNow)), (QList<qint64>{past, onTime, unset}));
    EXPECT_TRUE(claim(kNow).recipients.isEmpty());
    EXPECT_EQ(idsOf(claim(kNow.addSecs(1))), QList<qint64>{future});
}

// A claim whose sender died goes back to the queue when its lease runs out, to be claimed again;
// rows left posting are held as of unknown outcome and never queued again by themselves. Until the
// lease's last second they stay as they are.
TEST_F(OutboxTest, LeasesThatRanOutRequeueClaimsAndHoldPosts) {
    const QList<qint64> claimed = queue(2, "甲");
    const QList<qint64> posting = queue(2, "乙", 1, 3);
    ASSERT_EQ(idsOf(claim(kNow)), posting);
    ASSERT_EQ(outbox.markPosting(kOwner, posting, "batch-9", kNow, kLease).size(), 2);
    ASSERT_EQ(idsOf(claim(kNow)), claimed);
    const QDateTime runsOut = kNow.addSecs(kLease.count());

    EXPECT_TRUE(claim(runsOut.addSecs(-1), Outbox::kClaimLimit, "pc2:202").recipients.isEmpty());
    EXPECT_EQ(statusOf(posting[0]), "posting");
    EXPECT_EQ(statusOf(claimed[0]), "claimed");

    EXPECT_EQ(idsOf(claim(runsOut, Outbox::kClaimLimit, "pc2:202")), claimed);
    EXPECT_EQ(row(claimed[0], "claimed_by, attempts"), "pc2:202|2");
    for (const qint64 id : posting)
        EXPECT_EQ(row(id, "status, reason, claimed_by, batch, lease_until, changed_at"),
                  "held|" + Outbox::kOutcomeUnknown + "|" + kOwner + "|batch-9|NULL|" + stamp(runsOut));
    EXPECT_TRUE(outbox.markSent(kOwner, posting, runsOut).isEmpty());
    EXPECT_TRUE(outbox.markPosting(kOwner, claimed, "late", runsOut, kLease).isEmpty());
    EXPECT_EQ(idsOf(claim(runsOut.addDays(1), Outbox::kClaimLimit, "pc2:202")), claimed);
    EXPECT_EQ(statusOf(posting[1]), "held");
}

// The rows' new status and the sent log's row of their post are committed together, or neither.
TEST_F(OutboxTest, SentRowsAndTheirLogRowCommitTogether) {
    const QList<qint64> ids = queue(2, "通知");
    ASSERT_EQ(idsOf(claim(kNow)), ids);
    ASSERT_EQ(outbox.markPosting(kOwner, ids, "batch-7", kNow, kLease).size(), 2);
    SentLog log(database);
    const SentBatch batch{
        "demo", number(1) + "," + number(2), 2, "通知", "成功", 1, "0.16", kOwner, "batch-7", {}};
    const auto logged = [this] {
        QSqlQuery q = database.execute(SqlText("select count(*) from send where batchkey='batch-7'"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    {
        Transaction transaction(database);
        log.add(batch);
        EXPECT_EQ(outbox.markSent(kOwner, ids, kNow).size(), 2);
    }
    EXPECT_EQ(logged(), 0);
    EXPECT_EQ(statusOf(ids[0]), "posting");
    {
        Transaction transaction(database);
        log.add(batch);
        outbox.markSent(kOwner, ids, kNow);
        transaction.commit();
    }
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(statusOf(ids[0]), "sent");
    EXPECT_EQ(statusOf(ids[1]), "sent");
}

// The finished rows changed before the day go, up to its last second before; rows still waiting
// for a sender or a person stay whatever their age.
TEST_F(OutboxTest, DeleteFinishedTakesTheFinishedRowsBeforeTheDay) {
    const QDate day(2026, 3, 1);
    QMap<qint64, bool> goes;
    for (const OutboxStatus status : kEveryOutboxStatus)
        for (const auto& [changed, before] :
             {std::pair{"2026-02-28 23:59:59", true}, std::pair{"2026-03-01 00:00:00", false}}) {
            const QString name = outboxStatusName(status);
            const bool finished = QStringList{"sent", "refused", "rejected", "cancelled"}.contains(name);
            goes.insert(insert("number, text, status, changed_at",
                               {number(static_cast<int>(goes.size())), "t", name, changed}),
                        finished && before);
        }
    EXPECT_EQ(outbox.deleteFinished(day), 4);
    for (auto it = goes.cbegin(); it != goes.cend(); ++it)
        EXPECT_EQ(row(it.key(), "id") == "gone", it.value()) << it.key();
}

// The figures count each status and name the oldest queued row's time; the lists filter by status
// and by creator, newest first.
TEST_F(OutboxTest, FiguresAndListsByStatusAndCreator) {
    EXPECT_TRUE(outbox.figures().counts.isEmpty());
    EXPECT_EQ(outbox.figures().oldestQueued, QString());
    const qint64 a =
        insert("number, text, creator, created_at", {number(1), "t", "erp", "2026-03-01 08:00:00"});
    const qint64 b =
        insert("number, text, creator, created_at", {number(2), "t", "crm", "2026-03-01 07:00:00"});
    const qint64 c = insert("number, text, creator, status", {number(3), "t", "erp", "held"});
    const qint64 d = insert("number, text, status", {number(4), "t", "sent"});

    const OutboxFigures figures = outbox.figures();
    EXPECT_EQ(figures.counts,
              (QMap<OutboxStatus, qint64>{
                  {OutboxStatus::Queued, 2}, {OutboxStatus::Held, 1}, {OutboxStatus::Sent, 1}}));
    EXPECT_EQ(figures.oldestQueued, "2026-03-01 08:00:00");
    EXPECT_EQ(outbox.creators(), (QStringList{"", "crm", "erp"}));

    const auto listed = [this](const OutboxFilter& filter) {
        QSqlQuery rows = database.execute(Outbox::list(filter).select({Outbox::columns::id}));
        QList<qint64> ids;
        while (rows.next())
            ids << rows.value(0).toLongLong();
        return ids;
    };
    EXPECT_EQ(listed({}), (QList<qint64>{d, c, b, a}));
    EXPECT_EQ(listed({OutboxStatus::Queued, std::nullopt}), (QList<qint64>{b, a}));
    EXPECT_EQ(listed({std::nullopt, QString("erp")}), (QList<qint64>{c, a}));
    EXPECT_EQ(listed({OutboxStatus::Held, QString("erp")}), QList<qint64>{c});
    EXPECT_EQ(listed({std::nullopt, QString()}), QList<qint64>{d});
}

// Two senders claiming at once, each on a thread of its own, take every row once between them.
// On the file each claim locks the file for its whole transaction (a claim that read rows as
// queued and then found them taken would fail); on a server each passes over the other's rows.
TEST_F(OutboxTest, TwoSendersClaimingAtOnceTakeEveryRowOnce) {
    const QList<qint64> ids = queue(2000, "甲");
    Database other(databaseLocation());
    QMutex mutex;
    QList<qint64> taken;
    QStringList failures;
    QList<std::function<void()>> senders;
    for (const int sender : {1, 2})
        senders << [&, sender] {
            Database& program = sender == 1 ? database : other;
            Outbox outboxOf(program);
            try {
                for (;;) {
                    Transaction transaction(
                        program, Transaction::WorkBeforeError::Undone, Transaction::Lock::Claim);
                    const OutboxClaim claimed =
                        outboxOf.claim(QStringLiteral("pc%1").arg(sender), kNow, kLease, 20);
                    transaction.commit();
                    if (claimed.recipients.isEmpty())
                        break;
                    QMutexLocker lock(&mutex);
                    taken << idsOf(claimed);
                }
            } catch (const DatabaseError& error) {
                QMutexLocker lock(&mutex);
                failures << error.reason();
            }
            program.releaseThreadConnection();
        };
    test::runOnThreads(senders);
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(sorted(taken), ids);
}

// On the file a claim's transaction holds the right to write from its start, before it reads the
// queue: another program's writer cannot come in between.
PARLUMO_FILE_ONLY_CASE(OutboxTest, OnTheFileAClaimHoldsTheRightToWriteFromItsStart);
TEST_F(OutboxTest, OnTheFileAClaimHoldsTheRightToWriteFromItsStart) {
    const QString name = QStringLiteral("another-program");
    {
        QSqlDatabase another = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        another.setDatabaseName(file("db.db"));
        another.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(another.open());
        QSqlQuery write(another);
        {
            Transaction claiming(database, Transaction::WorkBeforeError::Undone, Transaction::Lock::Claim);
            EXPECT_FALSE(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
            EXPECT_TRUE(write.lastError().text().contains(QStringLiteral("locked")))
                << write.lastError().text().toStdString();
        }
        EXPECT_TRUE(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
        EXPECT_TRUE(write.exec(QStringLiteral("ROLLBACK")));
        another.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A server: while one sender's claim is not yet committed, another's takes the rows after it at
// once, neither waiting for it nor taking its rows, down to the last of about 2000 rows.
class ServerOutboxTest : public OutboxTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "on the file one claim at a time holds the whole database";
    }
};

TEST_F(ServerOutboxTest, AClaimPassesOverTheRowsOfAClaimNotYetCommitted) {
    QList<qint64> ids = queue(1000, "甲");
    ids += queue(1000, "乙", 0, 1001);
    Database other(databaseLocation());
    // A claim that waited on the other's rows fails rather than hangs.
    other.execute(SqlText("set lock_timeout = '10s'"));
    Outbox second(other);
    QList<qint64> taken;
    for (;;) {
        Transaction first(database, Transaction::WorkBeforeError::Undone, Transaction::Lock::Claim);
        const OutboxClaim mine = outbox.claim("pc1", kNow, kLease, 150);
        Transaction overlapping(other, Transaction::WorkBeforeError::Undone, Transaction::Lock::Claim);
        const OutboxClaim theirs = second.claim("pc2", kNow, kLease, 150);
        overlapping.commit();
        first.commit();
        if (mine.recipients.isEmpty() && theirs.recipients.isEmpty())
            break;
        if (taken.size() + mine.recipients.size() < ids.size()) {
            EXPECT_FALSE(theirs.recipients.isEmpty());
        }
        taken << idsOf(mine) << idsOf(theirs);
    }
    EXPECT_EQ(sorted(taken), ids);
}

} // namespace
} // namespace parlumo
