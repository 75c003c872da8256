#include "core/unsaved_journal.h"
#include "database/database.h"
#include "sms/reply_box.h"
#include "tests/support/engines.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

const QString kAnswer = QString::fromUtf8("13900000001|好的|106|2026-03-01 10:05:00<br>"
                                          "13900000002|TD|106|2026-03-01 10:06:00<br>");

// Replies fetched while the database refuses them: the service will not hand them out again.
class RepliesKeptTest : public ::testing::Test {
protected:
    RepliesKeptTest()
        : db(test::onPostgresql() ? test::newClusterDatabase()
                                  : DatabaseLocation::file(dir.filePath("db.db"))) {
        db.createIfMissing();
    }
    ~RepliesKeptTest() override { workers.stop(); }

    QStringList stored() {
        QSqlQuery q =
            db.execute(SqlText("select mobno || '|' || msg || '|' || intime from backsms order by bid"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

    void flushAndWait() {
        bool ended = false;
        QObject receiver;
        QObject::connect(&journal, &UnsavedJournal::written, &receiver, [&] { ended = true; });
        journal.flush();
        const QDeadlineTimer deadline(20000);
        while (!ended && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(ended);
    }

    QTemporaryDir dir;
    Database db;
    Workers workers{1};
    UnsavedJournal journal{dir.filePath(UnsavedJournal::fileName()), workers, db};
};

PARLUMO_ON_BOTH_ENGINES(RepliesKeptTest);
// Every reply of the answer is kept and counts as arrived; once the database takes rows, each is
// stored once, even when the journal is written twice, and an opt-out reply puts its number on the
// list then.
TEST_F(RepliesKeptTest, RepliesTheDatabaseRefusesAreKeptAndStoredOnceLater) {
    test::refuseWrites(db, "insert", "backsms", "new.mobno = '13900000002'", "disk is full");
    const StoredReplies arrived = storeReplyBox(db, "demo", kAnswer, {"TD"}, &journal);
    EXPECT_EQ(arrived.count, 2);
    EXPECT_EQ(arrived.senders, (QStringList{"13900000001", "13900000002"}));
    EXPECT_EQ(journal.replies().size(), 2);

    test::allowWrites(db, "insert", "backsms");
    const QByteArray kept = [&] {
        QFile file(dir.filePath(UnsavedJournal::fileName()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    flushAndWait();
    const QStringList expected{QString::fromUtf8("13900000001|好的|2026-03-01 10:05:00"),
                               "13900000002|TD|2026-03-01 10:06:00"};
    EXPECT_EQ(stored(), expected);
    QFile again(dir.filePath(UnsavedJournal::fileName()));
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(kept);
    again.close();
    flushAndWait();
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(journal.isEmpty());
    QSqlQuery optOut = db.execute(SqlText("select mobno from optout"));
    ASSERT_TRUE(optOut.next());
    EXPECT_EQ(optOut.value(0).toString(), "13900000002");
}

// Without a journal the replies before the refused one stay stored, as before.
TEST_F(RepliesKeptTest, WithoutAJournalTheRepliesBeforeTheRefusedOneStay) {
    test::refuseWrites(db, "insert", "backsms", "new.mobno = '13900000002'", "disk is full");
    EXPECT_EQ(storeReplyBox(db, "demo", kAnswer, {}).count, 1);
    EXPECT_EQ(stored(), QStringList{QString::fromUtf8("13900000001|好的|2026-03-01 10:05:00")});
}

} // namespace
} // namespace parlumo
