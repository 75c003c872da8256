/*
 * Tests the per-account opt-out list: numbers are trimmed and blanks and repeats are dropped, and
 * each account keeps its own numbers. They also check that the mark column flags backsms rows by
 * account and trimmed number. Finally, they check that opening an older file without the list adds
 * it and keeps every row.
 */
#include "database/database.h"
#include "records/opt_out_list.h"

#include "tests/support/earlier_layouts.h"
#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"

#include <QSqlQuery>

namespace parlumo {
namespace {

class OptOutListTest : public test::ProgramFolderTest {
protected:
    OptOutListTest() : db(databaseLocation()) {}
    Database db;
};

PARLUMO_ON_BOTH_ENGINES(OptOutListTest);
TEST_F(OptOutListTest, NumbersGoOnTrimmedOnceAndPerAccount) {
    OptOutList mine(db, QStringLiteral(" demo "));
    OptOutList theirs(db, QStringLiteral("other"));
    // Two are new: the trimmed 13800000001 and 13800000002. The blanks are skipped, and the last
    // entry repeats the first once trimmed.
    EXPECT_EQ(mine.add({" 13800000001 ", "13800000002", "", "  ", "13800000001"}), 2);
    // 13800000002 is already listed, so only 13800000003 counts.
    EXPECT_EQ(mine.add({"13800000002", "13800000003"}), 1);
    // The other account's list is separate, so a number on mine is new here.
    EXPECT_EQ(theirs.add({"13800000001"}), 1);
    EXPECT_EQ(mine.orderedNumbers(), (QStringList{"13800000001", "13800000002", "13800000003"}));
    EXPECT_TRUE(mine.contains(" 13800000003"));
    EXPECT_FALSE(theirs.contains("13800000003"));

    // Only the trimmed 13800000001 was listed; 13800000009 never was, so the count is 1.
    EXPECT_EQ(mine.remove({"13800000001 ", "13800000009"}), 1);
    EXPECT_EQ(mine.numbers(), (QSet<QString>{"13800000002", "13800000003"}));
    EXPECT_EQ(theirs.orderedNumbers(), QStringList{"13800000001"});

    // Replacing drops this account's old numbers, trims, dedupes and skips blanks in the new ones,
    // and leaves the other account alone.
    mine.replace({"13900000001", " 13900000001", "", "13900000002"});
    EXPECT_EQ(mine.orderedNumbers(), (QStringList{"13900000001", "13900000002"}));
    EXPECT_EQ(theirs.orderedNumbers(), QStringList{"13800000001"});
}

TEST_F(OptOutListTest, TheMarkColumnFindsTheRowsAccountAndTrimmedNumber) {
    OptOutList(db, "demo").add({"13800000001"});
    db.execute(SqlText("insert into backsms (uid,mobno,msg) values ('demo',' 13800000001','a'),"
                       "('demo','13800000002','b'),('other','13800000001','c')"));
    QSqlQuery rows = db.execute(SqlText("select msg," + optOutMarkColumn("backsms.mobno", "backsms.uid") +
                                        " from backsms order by bid"));
    QStringList marks;
    while (rows.next())
        marks << rows.value(0).toString() + "=" + rows.value(1).toString();
    // Row a is marked despite the space in its mobno; b is not listed and c is another account's,
    // so both are empty.
    EXPECT_EQ(marks, (QStringList{"a=" + kOptOutMark, "b=", "c="}));
}

// A file written before the list existed: every table but the list, with rows in them.
TEST_F(OptOutListTest, AnOlderFileGainsTheListAndKeepsEveryRow) {
    test::writeEarlierFile(
        file("old.db"),
        test::elevenTables() +
            QStringList{"insert into telbook (mobno,tname,uid) values ('13800000001','张三','demo')",
                        "insert into send (uid,mobno,num,msg,tag) values ('demo','13800000001',1,'m','成功')",
                        "insert into backsms (uid,mobno,msg) values ('demo','13800000001','退订')"});

    // Opening must add the list; the counts then check every earlier row survived.
    Database upgraded(file("old.db"));
    upgraded.verify();
    for (const char* table : {"telbook", "send", "backsms"}) {
        QSqlQuery count = upgraded.execute(SqlText(QStringLiteral("select count(*) from %1").arg(table)));
        ASSERT_TRUE(count.next());
        EXPECT_EQ(count.value(0).toInt(), 1) << table;
    }
    OptOutList list(upgraded, "demo");
    EXPECT_EQ(list.add({"13800000001"}), 1);
    EXPECT_EQ(list.orderedNumbers(), QStringList{"13800000001"});
}

} // namespace
} // namespace parlumo
