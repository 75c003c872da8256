/*
 * Checks the sent-log query helpers against a real database file. The status and batch-number
 * helpers are pure functions. The newest list is built from rows inserted in numbered order, so
 * each row's message text gives its rank.
 */
#include "sms/sent_log_queries.h"

#include "database/database.h"
#include "records/sent_log.h"
#include "tests/support/engines.h"
#include "tests/support/program_fixture.h"

#include <QSqlQuery>

namespace parlumo {
namespace {

TEST(StatusWord, TurnsTheNodeCodesIntoTheirWords) {
    EXPECT_EQ(statusWord(sent_status::kAccepted), QStringLiteral("成功"));
    EXPECT_EQ(statusWord(sent_status::kFailed), QStringLiteral("失败"));
    EXPECT_EQ(statusWord(sent_status::kDraft), QStringLiteral("草稿"));
}

TEST(NumbersOfBatch, EveryCommaEndsANumber) {
    EXPECT_EQ(numbersOfBatch("13800000001,13800000002"), (QStringList{"13800000001", "13800000002"}));
    EXPECT_EQ(numbersOfBatch("13800000001"), QStringList{"13800000001"});
    // Empty pieces between commas are kept, so "1,,2" gives three numbers with an empty middle
    // one, while a null string gives no numbers at all.
    EXPECT_EQ(numbersOfBatch("1,,2"), (QStringList{"1", "", "2"}));
    EXPECT_TRUE(numbersOfBatch(QString()).isEmpty());
}

class NewestSentTest : public test::ProgramFolderTest {};

PARLUMO_ON_BOTH_ENGINES(NewestSentTest);
// The first list holds at most the newest 10000 batches of the account.
TEST_F(NewestSentTest, ListsAtMostTheNewestTenThousandBatches) {
    Database database(file(QStringLiteral("db.db")));
    const struct {
        int stored;
        int listed;
    } cases[] = {{9999, 9999}, {10000, 10000}, {10001, 10000}};
    // stored carries over between cases, so each case inserts only the rows its total still lacks,
    // numbered from where the last case stopped.
    int stored = 0;
    for (const auto& c : cases) {
        QSqlDatabase db = database.connection();
        db.transaction();
        for (; stored < c.stored; ++stored)
            database.execute(
                SqlText(QStringLiteral("insert into send(uid,mobno,num,msg,tag) values('demo','1',1,"))
                    .value(QString::number(stored))
                    .add(QStringLiteral(",'成功')")));
        // A row of another account goes in with each case, so a query that ignored the uid would
        // list more than the account's rows.
        database.execute(SqlText(
            QStringLiteral("insert into send(uid,mobno,num,msg,tag) values('other','1',1,'m','成功')")));
        db.commit();
        QSqlQuery rows =
            database.execute(SentLog::newest(QStringLiteral(" demo ")).select({QStringLiteral("msg")}));
        int listed = 0;
        QString first, last;
        while (rows.next()) {
            last = rows.value(QStringLiteral("msg")).toString();
            if (listed++ == 0)
                first = last;
        }
        EXPECT_EQ(listed, c.listed) << c.stored;
        // Each message is its insertion index, so the newest listed row is always stored - 1: for
        // 10001 rows, "10000".
        EXPECT_EQ(first, QString::number(c.stored - 1)) << c.stored;
        // The oldest listed row is stored - listed: for 10001 rows that is "1", showing that row
        // "0" is the one left out.
        EXPECT_EQ(last, QString::number(c.stored - c.listed)) << c.stored;
    }
}

} // namespace
} // namespace parlumo
