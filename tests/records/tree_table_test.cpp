/*
 * Tests TreeTable, which keeps groups as rows of ID, PID, Caption and uid, with PID 0 as the top
 * level. The fixture writes and reads rows directly, so each test checks the table itself and not
 * just what TreeTable reports. An account sees, on each level, its own rows and those of "guest";
 * walks and subtree deletes go down through what it sees and end even when parent numbers run in a
 * circle. Failed statements raise DatabaseError, which marks a duplicate key as a conflict.
 * insertNew gives distinct numbers while two Database objects add groups to one file at once.
 */
#include "records/tree_table.h"

#include "database/database.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/test_database.h"
#include "tests/support/threads.h"

#include <QMutex>
#include <QSqlQuery>
#include <algorithm>

namespace parlumo {
namespace {

struct Group {
    int id;
    int pid;
    const char* caption;
    const char* uid;
};

class TreeTableTest : public test::ProgramFolderTest {
protected:
    TreeTableTest() : db(databaseLocation()), table(db, TreeColumns{"tel"}) {}

    // Values go through value(), which the statement test shows binds them as parameters; only
    // tableName is pasted into the text.
    void add(const QList<Group>& groups, const QString& tableName = "tel") {
        for (const Group& g : groups)
            db.execute(SqlText("insert into " + tableName + " (ID,PID,Caption,uid) values (")
                           .value(g.id)
                           .add(",")
                           .value(g.pid)
                           .add(",")
                           .value(QString::fromUtf8(g.caption))
                           .add(",")
                           .value(QString::fromUtf8(g.uid))
                           .add(")"));
    }
    QList<int> ids(const QString& tableName = "tel") {
        QSqlQuery rows = db.execute(SqlText("select ID from " + tableName + " order by ID"));
        QList<int> found;
        while (rows.next())
            found << rows.value(0).toInt();
        return found;
    }
    // Gives "none" when no row has that ID, otherwise "PID|Caption|uid".
    QString row(int id) {
        QSqlQuery r = db.execute(SqlText("select PID, Caption, uid from tel where ID=").value(id));
        if (!r.next())
            return "none";
        return r.value(0).toString() + "|" + r.value(1).toString() + "|" + r.value(2).toString();
    }
    // The walk as text: "parent:child,child;" per level read.
    QString walked(TreeTable& t, const QString& uid) {
        QString text;
        // For example "0:1a,3b,;" means the top level holds 1 "a" and 3 "b"; a leaf still shows up
        // as "4:;".
        t.walk(uid, [&text](int parentId, const QList<TreeRow>& children) {
            text += QString::number(parentId) + ":";
            for (const TreeRow& c : children)
                text += QString::number(c.id) + c.caption + ",";
            text += ";";
        });
        return text;
    }

    Database db;
    TreeTable table;
};

PARLUMO_ON_BOTH_ENGINES(TreeTableTest);
TEST_F(TreeTableTest, StatementsBindEveryValue) {
    const TreeColumns tel{"tel"};
    const struct {
        SqlText statement;
        const char* text;
        QVariantList values;
    } cases[] = {
        {treeLevelStatement(tel, " abc ", 3),
         "select ID, Caption from tel where (uid=? or uid=?) and PID=? order by ID",
         {"abc", "guest", 3}},
        {treeInsertStatement(tel, 7, 0, "未命名\"分类'", " abc "),
         "insert into tel (ID,PID,Caption,uid) values(?,?,?,?)",
         {7, 0, QString::fromUtf8("未命名\"分类'"), "abc"}},
        {treeRenameStatement(tel, 7, "x"), "update tel set Caption=? where ID=?", {"x", 7}},
        {treeMoveStatement(tel, 7, 3), "update tel set PID=? where ID=?", {3, 7}},
        {treeDeleteStatement(tel, 7), "delete from tel where ID=?", {7}},
        {treeLargestIdStatement(tel), "select max(ID) from tel", {}},
    };
    // Each builder must leave only "?" in the text and put the values in the list in the same
    // order; the uid " abc " is bound trimmed, and the level query also binds "guest".
    for (const auto& c : cases) {
        EXPECT_EQ(c.statement.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.statement.values(), c.values) << c.text;
    }
}

TEST_F(TreeTableTest, ALevelHoldsTheAccountsAndTheGuestGroupsWithTheIdentifierTrimmed) {
    add({{1, 0, "mine", "abc"},
         {2, 0, "shared", "guest"},
         {3, 0, "theirs", "xyz"},
         {4, 1, "child", "abc"},
         {5, 0, "blank", " abc "}});
    // The uid is trimmed of blanks and tabs, so all three spellings see rows 1 and 2, while row 5,
    // stored as " abc ", matches none of them.
    for (const char* uid : {"abc", " abc ", "abc\t"}) {
        const QList<TreeRow> level = table.children(uid, 0);
        EXPECT_EQ(level, (QList<TreeRow>{{1, "mine"}, {2, "shared"}})) << uid;
    }
    EXPECT_EQ(table.children("abc", 1), (QList<TreeRow>{{4, "child"}}));
    // Account xyz also sees the guest's row 2, listed by ID before its own 3.
    EXPECT_EQ(table.children("xyz", 0), (QList<TreeRow>{{2, "shared"}, {3, "theirs"}}));
}

TEST_F(TreeTableTest, ChangesKeepQuotesAndReachOneRow) {
    const QString caption = QString::fromUtf8("客户\"甲'组");
    table.insert(7, 0, caption, " abc ");
    table.insert(8, 7, "b", "abc");
    EXPECT_EQ(row(7), "0|" + caption + "|abc");
    table.rename(8, "it's");
    EXPECT_EQ(row(8), "7|it's|abc");
    table.move(8, 0);
    EXPECT_EQ(row(8), "0|it's|abc");
    EXPECT_EQ(row(7), "0|" + caption + "|abc");
    // A second row numbered 7 fails because ID is a key of tel.
    EXPECT_THROW(table.insert(7, 0, "again", "abc"), DatabaseError);
}

TEST_F(TreeTableTest, LargestIdCountsEveryAccount) {
    // An empty table gives 0; otherwise the largest ID over every uid, here 9 from account xyz.
    EXPECT_EQ(table.largestId(), 0);
    add({{1, 0, "a", "abc"}, {9, 0, "z", "xyz"}, {4, 0, "g", "guest"}});
    EXPECT_EQ(table.largestId(), 9);
}

TEST_F(TreeTableTest, DeletingASubtreeRemovesEveryVisibleLevelGuestRowsIncluded) {
    add({{1, 0, "top", "abc"},
         {2, 1, "child", "guest"},
         {3, 2, "grandchild", "abc"},
         {4, 1, "other account's child", "xyz"},
         {5, 4, "below it", "xyz"},
         {6, 0, "sibling", "abc"},
         {7, 6, "sibling's child", "abc"}});
    // Row 1 goes with the guest's 2 under it and 3 under that; the sibling 6 and its child 7 are
    // untouched.
    table.deleteSubtree("abc", 1);
    // The other account's group under it is not seen, so it stays, with what is under it.
    EXPECT_EQ(ids(), (QList<int>{4, 5, 6, 7}));
}

// Parent numbers that run in a circle end the delete and the walk instead of hanging them.
TEST_F(TreeTableTest, CyclesOfParentNumbersEndDeletesAndWalks) {
    add({{5, 5, "own parent", "abc"}, {7, 8, "seven", "abc"}, {8, 7, "eight", "abc"}, {9, 8, "nine", "abc"}});
    // Row 5 is its own parent, yet the delete removes it and stops.
    table.deleteSubtree("abc", 5);
    EXPECT_EQ(ids(), (QList<int>{7, 8, 9}));
    // 7 and 8 are each other's parent and 9 hangs from 8, so deleting from 7 takes all three.
    table.deleteSubtree("abc", 7);
    EXPECT_TRUE(ids().isEmpty());

    // A row numbered like the root, and a table whose numbers repeat (no key), still end.
    db.execute(SqlText("create table loose (ID INTEGER, PID INTEGER, Caption TEXT, uid TEXT)"));
    add({{0, 0, "claims the root", "abc"}, {1, 0, "a", "abc"}, {2, 1, "b", "abc"}, {1, 2, "a again", "abc"}},
        "loose");
    TreeTable loose(db, TreeColumns{"loose"});
    // The row numbered 0 is not listed among the root's children, and the second row numbered 1,
    // under 2, is not listed, so the walk ends after 2's empty level.
    EXPECT_EQ(walked(loose, "abc"), "0:1a,;1:2b,;2:;");
    loose.deleteSubtree("abc", 1);
    // Only the row numbered 0 is left; both rows numbered 1 and row 2 are gone.
    EXPECT_EQ(ids("loose"), (QList<int>{0}));
}

TEST_F(TreeTableTest, WalkReadsDepthFirstInTheTablesOrder) {
    add({{1, 0, "a", "abc"},
         {2, 1, "a1", "guest"},
         {3, 0, "b", "abc"},
         {4, 2, "a1x", "abc"},
         {5, 1, "a2", "abc"},
         {6, 3, "hidden", "xyz"}});
    // Children come in ID order and each is read before its next sibling: 1's subtree, including
    // the guest's 2 and 4 below it, comes before 3, whose level is empty because 6 belongs to xyz.
    EXPECT_EQ(walked(table, "abc"), "0:1a,3b,;1:2a1,5a2,;2:4a1x,;4:;5:;3:;");
    // A guest group under another account's group is not reached.
    EXPECT_EQ(walked(table, "nobody"), "0:;");
}

TEST_F(TreeTableTest, WalkStopsWhenCancelled) {
    add({{1, 0, "a", "abc"}, {2, 1, "b", "abc"}});
    std::atomic<bool> cancelled{false};
    int levels = 0;
    table.walk(
        "abc",
        [&](int, const QList<TreeRow>&) {
            ++levels;
            // Setting the flag in the first callback makes the walk stop before the next level, so
            // exactly one level is reported.
            cancelled = true;
        },
        &cancelled);
    EXPECT_EQ(levels, 1);
}

TEST_F(TreeTableTest, AFailedStatementRaisesAndAFailedDeleteLeavesEveryRow) {
    add({{1, 0, "a", "abc"}, {2, 1, "b", "abc"}});
    TreeTable missing(db, TreeColumns{"no_such_table"});
    EXPECT_THROW(missing.children("abc", 0), DatabaseError);
    EXPECT_THROW(missing.largestId(), DatabaseError);
    // The deepest delete fails on a trigger: the whole subtree delete is undone.
    test::refuseWrites(db, "delete", "tel", "old.ID = 2", "kept");
    EXPECT_THROW(table.deleteSubtree("abc", 1), DatabaseError);
    // Row 1 is still there as well as row 2, so nothing of the subtree was removed.
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
}

// A key already taken is told apart from other failures: it is what a new group's number retries.
TEST_F(TreeTableTest, AKeyTakenTwiceIsAConflictAndOtherFailuresAreNot) {
    table.insert(1, 0, "a", "u");
    try {
        table.insert(1, 0, "b", "u");
        ADD_FAILURE() << "a second row numbered 1";
    } catch (const DatabaseError& error) {
        // A second row with the same ID must be reported as a key conflict; the reason is printed
        // only if it is not.
        EXPECT_TRUE(error.keyConflict()) << error.reason().toStdString();
    }
    try {
        db.execute(SqlText("insert into no_such_table values (1)"));
        ADD_FAILURE() << "an insert into no table";
    } catch (const DatabaseError& error) {
        // A missing table also raises DatabaseError, but without the conflict mark.
        EXPECT_FALSE(error.keyConflict());
    }
}

// Two programs (two databases objects, each with threads of its own) adding groups to one
// database at once: every group gets a number of its own, above the ones the caller already knew.
TEST_F(TreeTableTest, GroupsAddedAtOnceByTwoProgramsGetNumbersOfTheirOwn) {
    add({{5, 0, "known", "u"}});
    Database other(databaseLocation());
    // Four threads of 25 inserts each give 100 groups; even threads use other and odd ones db, two
    // threads per Database.
    constexpr int kThreads = 4, kEach = 25;
    QList<std::function<void()>> programs;
    QMutex mutex;
    QList<int> numbers;
    for (int t = 0; t < kThreads; ++t)
        programs << [&, t] {
            Database& program = t % 2 ? db : other;
            TreeTable groups(program, TreeColumns{"tel"});
            for (int i = 0; i < kEach; ++i) {
                // Sorted, the numbers must run exactly from 6 to 105: each above the known 5, none
                // repeated, none skipped.
                const int id = groups.insertNew(3, 0, QStringLiteral("g%1-%2").arg(t).arg(i), "u");
                // Four threads append to one list, so the mutex guards it.
                QMutexLocker lock(&mutex);
                numbers << id;
            }
            program.releaseThreadConnection();
        };
    test::runOnThreads(programs);
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int id = 6; id < 6 + kThreads * kEach; ++id)
        expected << id;
    EXPECT_EQ(numbers, expected);
    // The table holds the known row and all 100 new ones.
    EXPECT_EQ(ids().size(), 1 + kThreads * kEach);
}

} // namespace
} // namespace parlumo
