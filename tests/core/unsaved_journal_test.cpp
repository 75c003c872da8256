#include "core/unsaved_journal.h"

#include "database/database.h"
#include "tests/support/engines.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace parlumo {
namespace {

SentBatch keptBatch(const QString& numbers, const QString& time = "2026-03-01 10:00:00") {
    return SentBatch{"demo",
                     numbers,
                     static_cast<int>(numbers.count(',') + 1),
                     QString::fromUtf8("会议改到明天"),
                     QString::fromUtf8("成功"),
                     1,
                     "0.16",
                     "lin@desk-7",
                     newBatchKey(),
                     time};
}

KeptReply keptReply(const QString& number, const QString& text, bool optOut = false) {
    return KeptReply{
        "demo", ReceivedReply{number, text, "106", QString()}, "2026-03-01 10:05:00", newReplyKey(), optOut};
}

class UnsavedJournalTest : public ::testing::Test {
protected:
    UnsavedJournalTest()
        : db(test::onPostgresql() ? test::newClusterDatabase()
                                  : DatabaseLocation::file(dir.filePath("db.db"))) {
        db.createIfMissing();
    }
    ~UnsavedJournalTest() override { workers.stop(); }

    QString path() const { return dir.filePath(UnsavedJournal::fileName()); }

    // Runs a flush on the workers and waits for its end; what it wrote.
    std::pair<int, int> flush(UnsavedJournal& journal) {
        std::optional<std::pair<int, int>> written;
        QObject receiver;
        QObject::connect(&journal, &UnsavedJournal::written, &receiver, [&](int batches, int replies) {
            written = {batches, replies};
        });
        journal.flush();
        const QDeadlineTimer deadline(20000);
        while (!written && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(written.has_value());
        return written.value_or(std::pair{-1, -1});
    }

    QStringList column(const QString& statement) {
        QSqlQuery q = db.execute(SqlText(statement));
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    QByteArray fileBytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir;
    Database db;
    Workers workers{2};
};

PARLUMO_ON_BOTH_ENGINES(UnsavedJournalTest);
// A batch goes in with the time and operator it was sent with, the replies as fetched, a reply
// asking for no further messages puts its number on the opt-out list; the file is then gone.
TEST_F(UnsavedJournalTest, KeptRowsGoInWithTheirTimeAndLeaveTheFile) {
    UnsavedJournal journal(path(), workers, db);
    ASSERT_TRUE(journal.keep(keptBatch("13800000001,13800000002")));
    ASSERT_TRUE(journal.keep({keptReply("13900000001", "好的"), keptReply("13900000002", "TD", true)}));
    EXPECT_FALSE(journal.isEmpty());

    EXPECT_EQ(flush(journal), std::pair(1, 2));
    EXPECT_EQ(
        column("select mobno || '|' || num || '|' || intime || '|' || operator || '|' || tag from send"),
        QStringList{QString::fromUtf8("13800000001,13800000002|2|2026-03-01 10:00:00|lin@desk-7|成功")});
    EXPECT_EQ(column("select mobno || '|' || msg || '|' || intime from backsms order by mobno"),
              (QStringList{QString::fromUtf8("13900000001|好的|2026-03-01 10:05:00"),
                           "13900000002|TD|2026-03-01 10:05:00"}));
    EXPECT_EQ(column("select mobno from optout"), QStringList{"13900000002"});
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

// The file as it was before a flush (a crash after the rows committed, before the file was
// rewritten) is written again: every row is found stored by its key and stored once.
TEST_F(UnsavedJournalTest, WritingTheSameRowsTwiceStoresThemOnce) {
    UnsavedJournal journal(path(), workers, db);
    ASSERT_TRUE(journal.keep(keptBatch("13800000001")));
    ASSERT_TRUE(journal.keep({keptReply("13900000001", "a"), keptReply("13900000001", "a")}));
    const QByteArray before = fileBytes();
    EXPECT_EQ(flush(journal), std::pair(1, 2));
    writeFile(before);
    EXPECT_EQ(flush(journal), std::pair(0, 0));
    EXPECT_EQ(column("select count(*) from send"), QStringList{"1"});
    EXPECT_EQ(column("select count(*) from backsms"), QStringList{"2"});
    EXPECT_TRUE(journal.isEmpty());
}

// While the database refuses the rows they stay, in order, and a later flush writes them.
TEST_F(UnsavedJournalTest, RowsTheDatabaseStillRefusesStayForTheNextFlush) {
    UnsavedJournal journal(path(), workers, db);
    ASSERT_TRUE(journal.keep(keptBatch("13800000001")));
    ASSERT_TRUE(journal.keep({keptReply("13900000001", "a")}));
    test::refuseWrites(db, "insert", "send", {}, "disk is full");
    EXPECT_EQ(flush(journal), std::pair(0, 0));
    EXPECT_EQ(journal.batches().size(), 1);
    EXPECT_EQ(journal.replies().size(), 1);
    test::allowWrites(db, "insert", "send");
    EXPECT_EQ(flush(journal), std::pair(1, 1));
    EXPECT_TRUE(journal.isEmpty());
}

// A last line torn by a crash and a line of no use are passed over; the rows around them are
// kept, a row kept after the torn line is whole, and the rewrite leaves the bad lines out.
TEST_F(UnsavedJournalTest, ATornLastLineAndUnreadableLinesLoseNothingElse) {
    {
        UnsavedJournal first(path(), workers, db);
        ASSERT_TRUE(first.keep(keptBatch("13800000001")));
    }
    const QByteArray whole = fileBytes();
    QByteArray damaged = whole;
    damaged += "\x01\xff not json\n";
    damaged += "{\"kind\":\"batch\"}\n"; // no key
    damaged += "[1,2]\n";
    damaged += whole.left(whole.size() / 2); // torn mid-line, no line end
    writeFile(damaged);

    UnsavedJournal journal(path(), workers, db);
    EXPECT_EQ(journal.batches().size(), 1);
    ASSERT_TRUE(journal.keep(keptBatch("13800000002")));
    const QList<SentBatch> kept = journal.batches();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1].numbers, "13800000002");
    EXPECT_EQ(flush(journal), std::pair(2, 0));
    EXPECT_EQ(column("select mobno from send order by mobno"), (QStringList{"13800000001", "13800000002"}));
    EXPECT_TRUE(journal.isEmpty());
}

// The file takes rows up to its bound and not one byte over; a row refused leaves the file as it was.
TEST_F(UnsavedJournalTest, TheFileIsBounded) {
    const SentBatch batch = keptBatch("13800000001");
    qint64 lineSize = 0;
    {
        UnsavedJournal measure(dir.filePath("measure.jsonl"), workers, db);
        ASSERT_TRUE(measure.keep(batch));
        lineSize = QFile(dir.filePath("measure.jsonl")).size();
    }
    const struct {
        qint64 bound;
        bool kept;
    } cases[] = {{lineSize - 1, false}, {lineSize, true}, {lineSize + 1, true}};
    for (const auto& c : cases) {
        QFile::remove(path());
        UnsavedJournal journal(path(), workers, db, c.bound);
        EXPECT_EQ(journal.keep(batch), c.kept) << c.bound;
        EXPECT_EQ(journal.batches().size(), c.kept ? 1 : 0) << c.bound;
    }
}

TEST_F(UnsavedJournalTest, TheFileIsReadableByTheUserAlone) {
    UnsavedJournal journal(path(), workers, db);
    ASSERT_TRUE(journal.keep(keptBatch("13800000001")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// The team's server going away and coming back: rows kept meanwhile go in once it answers.
using ServerUnsavedJournalTest = UnsavedJournalTest;

PARLUMO_SERVER_ALONE(ServerUnsavedJournalTest);
TEST_F(ServerUnsavedJournalTest, RowsKeptWhileTheServerIsAwayGoInWhenItIsBack) {
    UnsavedJournal journal(path(), workers, db);
    ASSERT_TRUE(journal.keep(keptBatch("13800000001")));
    test::stopCluster();
    EXPECT_EQ(flush(journal), std::pair(0, 0));
    test::startCluster();
    EXPECT_EQ(journal.batches().size(), 1);
    EXPECT_EQ(flush(journal), std::pair(1, 0));
    EXPECT_EQ(column("select intime from send"), QStringList{"2026-03-01 10:00:00"});
}

} // namespace
} // namespace parlumo
