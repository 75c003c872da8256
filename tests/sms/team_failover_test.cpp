#include "database/database.h"
#include "database/transaction.h"
#include "records/reply_log.h"
#include "records/sent_log.h"
#include "service/replies.h"
#include "sms/reply_box.h"

#include "tests/support/engines.h"
#include "tests/support/test_database.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

const QString kUid = QStringLiteral("demo");

// A primary and its streaming standby, and the programs' address naming both in that order: after
// the primary fails and the standby is promoted, the programs go on on the new primary by
// themselves.
class ServerFailoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file has no standby";
        primary.start();
        primary.value(QStringLiteral("create database team"));
        standby.startStandbyOf(primary);
    }

    DatabaseLocation bothServers() const {
        DatabaseLocation location = primary.database(QStringLiteral("team"));
        location.hosts << QStringLiteral("127.0.0.1");
        location.ports << standby.port();
        return location;
    }

    // Replication is asynchronous: what the standby has not received when the primary fails is
    // lost with it. The test fails the primary once the standby has replayed everything.
    void waitForTheStandby() {
        const QString written = primary.value(QStringLiteral("select pg_current_wal_lsn()")).toString();
        const QString replayed = QStringLiteral("select pg_last_wal_replay_lsn() >= '%1'").arg(written);
        QDeadlineTimer deadline(30000);
        while (!standby.value(replayed).toBool() && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(standby.value(replayed).toBool());
    }

    void failOver() {
        waitForTheStandby();
        primary.crash();
        standby.promote();
    }

    // A reply box of the service with a reply of each number, their texts naming `box`.
    static QString replyBox(const QString& box, int from, int count) {
        QStringList records;
        for (int i = from; i < from + count; ++i)
            records << QStringLiteral("1380000%1|%2 %1|106|2026-12-14 10:00:%3")
                           .arg(i, 4, 10, QLatin1Char('0'))
                           .arg(box)
                           .arg(i % 60, 2, 10, QLatin1Char('0'));
        return records.join(QStringLiteral("<br>"));
    }

    static QVariant value(Database& db, const QString& statement) {
        QSqlQuery rows = db.execute(SqlText(statement));
        return rows.next() ? rows.value(0) : QVariant();
    }

    // How many times each text is stored in `table`'s `column`.
    static QMap<QString, int> stored(Database& db, const QString& table, const QString& column) {
        QMap<QString, int> counts;
        QSqlQuery rows = db.execute(SqlText(QStringLiteral("select %1 from %2").arg(column, table)));
        while (rows.next())
            ++counts[rows.value(0).toString()];
        return counts;
    }

    static SentBatch batch(const QString& text) {
        return SentBatch{kUid,
                         QStringLiteral("13800000001"),
                         1,
                         text,
                         QStringLiteral("成功"),
                         1,
                         QStringLiteral("0.1"),
                         {}};
    }

    test::OwnCluster primary;
    test::OwnCluster standby;
};

PARLUMO_SERVER_ALONE(ServerFailoverTest);
TEST_F(ServerFailoverTest, TwoProgramsGoOnWritingAndReadingOnThePromotedStandby) {
    Database sender(bothServers());
    Database fetcher(bothServers());
    SentLog(sender).add(batch(QStringLiteral("before")));
    ASSERT_EQ(storeReplyBox(fetcher, kUid, replyBox(QStringLiteral("before"), 1, 3), {}).count, 3);
    ASSERT_EQ(value(fetcher, QStringLiteral("select count(*) from send")).toInt(), 1);

    failOver();

    // The sender's first write meets a connection the crash cut: it cannot be told from a write
    // cut off under way, so it is done on the new primary or reported as of unknown outcome,
    // never written twice. The writes after it are done.
    QStringList done{QStringLiteral("before")};
    QStringList unknown;
    for (const QString& text :
         {QStringLiteral("after 1"), QStringLiteral("after 2"), QStringLiteral("after 3")}) {
        try {
            SentLog(sender).add(batch(text));
            done << text;
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.outcomeUnknown()) << error.reason().toStdString();
            unknown << text;
        }
    }
    EXPECT_LE(unknown.size(), 1) << unknown.join(',').toStdString();
    // A reply box's transaction begins anew on the new primary: each reply is stored once.
    EXPECT_EQ(storeReplyBox(fetcher, kUid, replyBox(QStringLiteral("after"), 4, 3), {}).count, 3);

    for (Database* program : {&sender, &fetcher}) {
        EXPECT_EQ(value(*program, QStringLiteral("select inet_server_port()")).toInt(), standby.port());
        const QMap<QString, int> replies = stored(*program, QStringLiteral("backsms"), QStringLiteral("msg"));
        EXPECT_EQ(replies.size(), 6);
        for (auto reply = replies.begin(); reply != replies.end(); ++reply)
            EXPECT_EQ(reply.value(), 1) << reply.key().toStdString();
        const QMap<QString, int> sent = stored(*program, QStringLiteral("send"), QStringLiteral("msg"));
        for (const QString& text : done)
            EXPECT_EQ(sent.value(text), 1) << text.toStdString();
        for (const QString& text : unknown)
            EXPECT_LE(sent.value(text), 1) << text.toStdString();
        for (auto row = sent.begin(); row != sent.end(); ++row)
            EXPECT_TRUE(done.contains(row.key()) || unknown.contains(row.key())) << row.key().toStdString();
    }
}

// A program that takes any server and names the standby first: a transaction it began on the
// standby before the promotion is refused its write (25006), and runs again on a new connection.
TEST_F(ServerFailoverTest, AWriteRefusedByTheStandbyRunsAgainAfterTheReconnect) {
    Database(bothServers()).verify(); // the primary makes the program's tables
    waitForTheStandby();
    DatabaseLocation anyServer = standby.database(QStringLiteral("team"));
    anyServer.hosts << QStringLiteral("127.0.0.1");
    anyServer.ports << primary.port();
    anyServer.options = QStringLiteral("target_session_attrs=any");
    Database program(anyServer);

    int runs = 0;
    againAfterLostConnection([&] {
        ++runs;
        Transaction transaction(program);
        if (runs == 1)
            failOver();
        ReplyLog(program).add(kUid,
                              ReceivedReply{"13800000001", "refused once", "106", "2026-12-14 10:00:00"},
                              QStringLiteral("2026-12-14 10:00:00"));
        transaction.commit();
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(
        value(program, QStringLiteral("select count(*) from backsms where msg = 'refused once'")).toInt(), 1);
}

} // namespace
} // namespace parlumo
