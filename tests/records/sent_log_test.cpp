// The sent log's repository and the transaction that keeps the work done before an error.
#include "database/database.h"
#include "database/transaction.h"
#include "records/sent_log.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace parlumo {
namespace {

class SentLogTest : public test::ProgramFolderTest {
protected:
    SentLogTest() : database(databaseLocation()), log(database) {}

    // Rows come back in sid order, so the first entry is the earliest add; a NULL column is
    // written as the text "NULL" so that it differs from an empty string.
    QStringList rows(const QString& columns) {
        QSqlQuery q = database.execute(SqlText("select " + columns + " from send order by sid"));
        QStringList result;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            result << fields.join('|');
        }
        return result;
    }

    Database database;
    SentLog log;
};

PARLUMO_ON_BOTH_ENGINES(SentLogTest);
TEST_F(SentLogTest, AddKeepsTheBatchWithItsPartsAndCostOrAnUnknownCost) {
    log.add(
        {" demo ", "13800000001,13800000002", 2, QString(300, QChar(u'字')), "成功", 5, "0.8", "lin@pc1"});
    log.add({"demo", "13800000003", 1, "hi", "失败", 1, "", "zhang@pc2"});
    // The first batch's 300-character message comes back 255 long and its uid trimmed; the second
    // batch's empty cost is stored as NULL, not as an empty text.
    EXPECT_EQ(rows("uid, mobno, num, length(msg), tag, parts, cost, operator"),
              (QStringList{"demo|13800000001,13800000002|2|255|成功|5|0.8|lin@pc1",
                           "demo|13800000003|1|2|失败|1|NULL|zhang@pc2"}));
}

TEST_F(SentLogTest, NumbersOfABatchAndItsRemoval) {
    log.add({"demo", "13800000001,13800000002", 2, "a", "成功", 1, "0.16", "lin@pc1"});
    log.add({"demo", "13800000003", 1, "b", "成功", 1, "0.08", "lin@pc1"});
    // The smallest sid belongs to the first batch, since rows sorts by sid.
    const qint64 first = rows("sid").first().toLongLong();
    EXPECT_EQ(log.numbersOf(first), "13800000001,13800000002");
    log.remove(first);
    // A removed batch's key gives an empty string rather than an error.
    EXPECT_EQ(log.numbersOf(first), QString());
    EXPECT_EQ(rows("mobno"), QStringList{"13800000003"});
}

// What ran before the error is committed, the error raised again; what follows it never ran.
TEST_F(SentLogTest, WorkBeforeAnErrorIsCommittedAndTheErrorRaised) {
    log.add({"demo", "1", 1, "kept", "成功", 1, "0.08", "lin@pc1"});
    log.add({"demo", "2", 1, "deleted", "成功", 1, "0.08", "lin@pc1"});
    const QStringList keys = rows("sid");
    // The failing statement sits between two removals: the removal of "deleted" before it stays
    // committed, and the removal of "kept" after it never runs.
    EXPECT_THROW(commitWorkBeforeError(database,
                                       [&] {
                                           log.remove(keys[1].toLongLong());
                                           database.execute(SqlText("delete from no_such_table"));
                                           log.remove(keys[0].toLongLong());
                                       }),
                 DatabaseError);
    EXPECT_EQ(rows("msg"), QStringList{"kept"});
    // No transaction is left open: a new one begins.
    EXPECT_NO_THROW(Transaction next(database));
}

} // namespace
} // namespace parlumo
