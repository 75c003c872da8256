/*
 * Checks the Database class and its condition builders against a program folder. Each fixture
 * opens one Database on the folder's location. Rows are written with SqlText statements whose
 * values go through value() or valueList(), and are read back as text through column(). The cases
 * cover which rows each condition selects, stored text, default insert times, connections per
 * thread and per worker, what stays on disk while a connection is open, the journal and sync modes
 * of an older file, error reasons and the file's permissions.
 */
#include "core/workers.h"
#include "database/conditions.h"
#include "database/database.h"

#include "tests/support/engines.h"
#include "tests/support/folder_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <sys/stat.h>
#include <thread>

namespace parlumo {
namespace {

class DatabaseTest : public test::ProgramFolderTest {
protected:
    // db is built from the fixture's databaseLocation() when the fixture is constructed, so every
    // test body starts with it ready and uses no other Database unless it opens one itself.
    DatabaseTest() : db(databaseLocation()) {}

    // Steps through every row of the result in engine order and keeps only column 0, turned into
    // text. No rows give an empty list, and a number comes back as its digits, so count(*) of two
    // rows reads as "2".
    QStringList column(const SqlText& statement) {
        QSqlQuery rows = db.execute(statement);
        QStringList values;
        while (rows.next())
            values << rows.value(0).toString();
        return values;
    }
    // Each of the three values goes through value() rather than into the statement's text, so a
    // time such as "2008-11-27 00:00:00" is stored exactly as spelt.
    void insertSend(const QString& uid, const QString& msg, const QString& intime) {
        db.execute(SqlText("insert into send (uid,msg,intime) values (")
                       .value(uid)
                       .add(",")
                       .value(msg)
                       .add(",")
                       .value(intime)
                       .add(")"));
    }

    Database db;
};

PARLUMO_ON_BOTH_ENGINES(DatabaseTest);
TEST_F(DatabaseTest, DateRangeIsStrictAtBothEnds) {
    insertSend("u", "before", "2008-11-26 23:59:59");
    insertSend("u", "midnight", "2008-11-27 00:00:00");
    insertSend("u", "first second", "2008-11-27 00:00:01");
    insertSend("u", "morning", "2008-11-27 08:30:00");
    insertSend("u", "second to last", "2008-11-27 23:59:58");
    insertSend("u", "last second", "2008-11-27 23:59:59");
    insertSend("u", "next day", "2008-11-28 00:00:01");
    const QDate day(2008, 11, 27);
    // With the same day at both ends, midnight and 23:59:59 both stay out. Only 00:00:01 through
    // 23:59:58 remain, and newestFirst("sid") hands them back in reverse insertion order.
    EXPECT_EQ(
        column(
            SqlText("select msg from send where ").add(dateRangeCondition(day, day)).add(newestFirst("sid"))),
        (QStringList{"second to last", "morning", "first second"}));
    // Moving the end to the next day lets in 23:59:59 of the 27th and 00:00:01 of the 28th, while
    // midnight of the 27th still stays out, so the start stays strict whatever the end is.
    EXPECT_EQ(column(SqlText("select msg from send where ")
                         .add(dateRangeCondition(day, day.addDays(1)))
                         .add(" order by sid")),
              (QStringList{"first second", "morning", "second to last", "last second", "next day"}));
}

TEST_F(DatabaseTest, GuestRowsAreSharedOnlyInPhrasesAndGroups) {
    for (const char* uid : {"guest", "alice", "bob"}) {
        db.execute(SqlText("insert into mbsms (msg,uid) values (")
                       .value(QString("phrase of ") + uid)
                       .add(",")
                       .value(uid)
                       .add(")"));
        db.execute(SqlText("insert into telbook (tname,uid) values (")
                       .value(QString("contact of ") + uid)
                       .add(",")
                       .value(uid)
                       .add(")"));
    }
    // The spaces around " alice " do not stop the match. The guest's phrase comes first only
    // because it was inserted first.
    EXPECT_EQ(column(SqlText("select msg from mbsms where ")
                         .add(accountOrGuestCondition(" alice "))
                         .add(" order by id")),
              (QStringList{"phrase of guest", "phrase of alice"}));
    // Contacts use accountCondition, which adds no guest rows: alice sees her one contact and
    // nothing of the guest's.
    EXPECT_EQ(column(SqlText("select tname from telbook where ").add(accountCondition(" alice "))),
              QStringList{"contact of alice"});
    EXPECT_EQ(column(SqlText("select tname from telbook where ").add(accountCondition("guest"))),
              QStringList{"contact of guest"});
    // When the guest asks for its own rows or the guest's, they are the same rows, and the phrase
    // appears once.
    EXPECT_EQ(column(SqlText("select msg from mbsms where ")
                         .add(accountOrGuestCondition("guest"))
                         .add(" order by id")),
              QStringList{"phrase of guest"});
}

TEST_F(DatabaseTest, ValuesFullOfQuotesAndSqlAreStoredIntact) {
    // Holds single and double quotes, a closing parenthesis, a second statement, a comment marker,
    // non-ASCII letters, like wildcards and a backslash.
    const QString hostile = QString::fromUtf8("it's \"quoted\"'); delete from send; -- 中文 %_\\");
    db.execute(
        SqlText("insert into send (uid,msg) values (").value(hostile).add(",").value(hostile).add(")"));
    db.execute(SqlText("insert into send (uid,msg) values ('other','plain')"));
    // Matching the hostile text as an account returns only its own row. The count of 2 shows the
    // embedded delete never ran.
    EXPECT_EQ(column(SqlText("select msg from send where ").add(accountCondition(hostile))),
              QStringList{hostile});
    EXPECT_EQ(column(SqlText("select count(*) from send")), QStringList{"2"});
}

// A null text, an empty one, a number, bytes cast to text, each beside a "?" of the statement's own
// quoted text, which is no placeholder; a value is never respelt for the engine as the statement is.
TEST_F(DatabaseTest, BoundValuesKeepTheirKindAndAQuotedQuestionMarkIsNoPlaceholder) {
    const QString text = QString::fromUtf8("字节 like instr(?");
    // The three list values fill uid, mobno and num in order: null, empty text and the number 7.
    // The UTF-8 bytes, cast to text, fill msg, and tag takes the statement's own literal.
    db.execute(SqlText("insert into send (uid,mobno,num,msg,tag) values (")
                   .valueList({QString(), QString(""), 7})
                   .add(",cast(")
                   .value(text.toUtf8())
                   .add(" as text),'why?')"));
    // Each condition reads a value back in its own kind. uid is null rather than empty, mobno is
    // empty rather than null, and num equals the number 7.
    EXPECT_EQ(column(SqlText("select count(*) from send where uid is null and tag='why?' and mobno=")
                         .value(QString(""))
                         .add(" and num=")
                         .value(7)
                         .add(" and msg=")
                         .value(text)),
              QStringList{"1"});
    // The bytes come back as the same text, with "like" and "instr(?" inside it treated as nothing
    // but characters.
    EXPECT_EQ(column(SqlText("select msg from send")), QStringList{text});
}

TEST_F(DatabaseTest, SubstringSearchMatchesTheKeyLiterally) {
    for (const char* msg : {"50% off", "500 off", "a_b", "axb", "back\\slash", "Hello"})
        db.execute(SqlText("insert into send (uid,msg) values ('u',").value(msg).add(")"));
    // Each key comes with every message it must select, in insertion order, because of the order
    // by sid.
    const struct {
        const char* key;
        QStringList expected;
    } cases[] = {
        {"%", {"50% off"}},
        {"_", {"a_b"}},
        {"\\", {"back\\slash"}},
        {"hello", {"Hello"}}, // like ignores the case of letters
        {"", {"50% off", "500 off", "a_b", "axb", "back\\slash", "Hello"}},
    };
    // On a failure, the key is streamed after the assertion so the report shows which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(column(SqlText("select msg from send where ")
                             .add(containsCondition("msg", c.key))
                             .add(" order by sid")),
                  c.expected)
            << c.key;
    // instrCondition also treats "%" as a plain character.
    EXPECT_EQ(column(SqlText("select msg from send where ").add(instrCondition("msg", "%"))),
              QStringList{"50% off"});
    // Unlike containsCondition, instrCondition keeps letter case, so "hello" does not find
    // "Hello".
    EXPECT_TRUE(column(SqlText("select msg from send where ").add(instrCondition("msg", "hello"))).isEmpty());
}

TEST_F(DatabaseTest, InsertTimeDefaultsToLocalTime) {
    const struct {
        const char *table, *column;
    } inserts[] = {{"send", "tag"},
                   {"mms_list", "tag"},
                   {"vlist", "tag"},
                   {"Faxlist", "tag"},
                   {"faxlist", "tag"},
                   {"vlog", "tag"},
                   {"faxlog", "tag"},
                   {"telbook", "memo"},
                   {"backsms", "msg"}};
    // One second of slack on each side lets an insert that straddles a clock tick still fall
    // inside the bounds.
    const QString before = databaseTimestamp(QDateTime::currentDateTime().addSecs(-1));
    for (const auto& insert : inserts)
        db.execute(SqlText(QString("insert into %1 (%2) values ('x')").arg(insert.table, insert.column)));
    const QString after = databaseTimestamp(QDateTime::currentDateTime().addSecs(1));
    for (const auto& insert : inserts) {
        // Reads the intime column, which none of the inserts named, so every value there is the
        // table's default.
        const QStringList stamps = column(SqlText(QString("select intime from %1").arg(insert.table)));
        ASSERT_FALSE(stamps.isEmpty()) << insert.table;
        for (const QString& stamp : stamps) {
            EXPECT_TRUE(QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss").isValid()) << stamp.toStdString();
            // Plain string comparison is enough, because "yyyy-MM-dd HH:mm:ss" with zero-padded
            // fields sorts in time order.
            EXPECT_GE(stamp, before) << insert.table;
            EXPECT_LE(stamp, after) << insert.table;
        }
    }
}

TEST_F(DatabaseTest, ConnectionOpensAgainAfterCloseAndEachThreadHasItsOwn) {
    // insert() returns the new row's id, so the second insert after close() must get a larger one.
    const qint64 first = db.insert(SqlText("insert into send (uid) values ('a')"));
    db.close();
    // close() leaves the connection's database name set, which is what lets the next statement
    // open it again.
    EXPECT_FALSE(db.connection().databaseName().isEmpty());
    const qint64 second = db.insert(SqlText("insert into send (uid) values ('a')"));
    EXPECT_GT(second, first);

    // The worker shares db but runs on its own thread. Each loop closes that thread's connection,
    // so every statement reopens it, and the connection is released before the thread ends.
    std::thread worker([this] {
        for (int i = 0; i < 50; ++i) {
            db.execute(SqlText("insert into send (uid) values ('worker')"));
            db.close();
        }
        db.releaseThreadConnection();
    });
    // The main thread inserts at the same time, on its own connection.
    for (int i = 0; i < 50; ++i)
        db.execute(SqlText("insert into send (uid) values ('ui')"));
    worker.join();
    // Fifty rows from each side mean no statement was lost between the two threads.
    EXPECT_EQ(column(SqlText("select count(*) from send where uid='worker'")), QStringList{"50"});
    EXPECT_EQ(column(SqlText("select count(*) from send where uid='ui'")), QStringList{"50"});
}

// A worker thread opens one connection on its first statement and keeps it, open, for every later
// task; when the workers stop, their threads end and the connection goes with them.
TEST_F(DatabaseTest, AWorkerKeepsOneConnectionForItsLife) {
    // Runs a statement first so the main thread's connection is already among the names before the
    // snapshot.
    db.execute(SqlText("select 1"));
    const QStringList before = QSqlDatabase::connectionNames();
    // One worker thread, so both tasks run on the same thread.
    Workers workers(1);
    QStringList afterFirst, afterSecond;
    bool stillOpen = false;
    workers
        .run([&] {
            db.execute(SqlText("insert into send (uid) values ('first')"));
            afterFirst = QSqlDatabase::connectionNames();
        })
        .wait();
    workers
        .run([&] {
            stillOpen = db.connection().isOpen();
            db.execute(SqlText("insert into send (uid) values ('second')"));
            afterSecond = QSqlDatabase::connectionNames();
        })
        .wait();
    // The first task adds exactly one connection name, for the worker thread.
    EXPECT_EQ(afterFirst.size(), before.size() + 1);
    // The second task reuses that connection and adds no name.
    EXPECT_EQ(afterSecond, afterFirst);
    EXPECT_TRUE(stillOpen);
    workers.stop();
    // Stopping the workers ends their thread, and its connection name goes with it.
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
    EXPECT_EQ(column(SqlText("select count(*) from send")), QStringList{"2"});
}

PARLUMO_FILE_ONLY_CASE(DatabaseTest, ACommittedRowIsInTheFilesBeforeTheConnectionCloses);
// What a program ending at any moment leaves on disk: the file and its write-ahead log as they
// are while the connection is still open.
TEST_F(DatabaseTest, ACommittedRowIsInTheFilesBeforeTheConnectionCloses) {
    db.insert(SqlText("insert into send (uid,msg) values ('u','kept')"));
    // Both files are copied while db is still open, so the copy shows what a program ending at
    // this moment would leave.
    ASSERT_TRUE(QFile::copy(file("db.db"), file("copy.db")));
    ASSERT_TRUE(QFile::copy(file("db.db-wal"), file("copy.db-wal")));
    Database copy(file("copy.db"));
    QSqlQuery rows = copy.execute(SqlText("select msg from send"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("kept"));
}

PARLUMO_FILE_ONLY_CASE(DatabaseTest, AnOlderFileOpensWithTheLogAndNormalSyncing);
// A file written by an older build without the write-ahead log opens with it, its rows intact.
TEST_F(DatabaseTest, AnOlderFileOpensWithTheLogAndNormalSyncing) {
    db.insert(SqlText("insert into send (uid,msg) values ('u','old')"));
    // Releases this thread's connection before another connection changes the file's journal mode.
    db.releaseThreadConnection();
    {
        QSqlDatabase older =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older-build"));
        older.setDatabaseName(file("db.db"));
        ASSERT_TRUE(older.open());
        // Leaving WAL mode checkpoints the log into the file, which removes db.db-wal, as the next
        // assertion checks.
        QSqlQuery(older).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        older.close();
    }
    // Called after the block, once the older handle no longer exists, which Qt requires before a
    // connection name is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("older-build"));
    ASSERT_FALSE(QFile::exists(file("db.db-wal")));

    Database reopened(file("db.db"));
    reopened.verify();
    // Reads through the fixture's db, which works on the same file as reopened.
    EXPECT_EQ(column(SqlText("select msg from send")), QStringList{"old"});
    QSqlQuery mode = reopened.execute(SqlText("PRAGMA journal_mode"));
    ASSERT_TRUE(mode.next());
    EXPECT_EQ(mode.value(0).toString(), QStringLiteral("wal"));
    QSqlQuery sync = reopened.execute(SqlText("PRAGMA synchronous"));
    ASSERT_TRUE(sync.next());
    EXPECT_EQ(sync.value(0).toInt(), 1); // NORMAL
}

TEST_F(DatabaseTest, FailedStatementRaisesWithTheReason) {
    try {
        db.execute(SqlText("select nothing from nowhere"));
        // Reached only if execute() did not throw.
        FAIL();
    } catch (const DatabaseError& error) {
        // The reason carries the engine's own message, which names the missing table.
        EXPECT_TRUE(error.reason().contains("nowhere")) << error.what();
    }
}

PARLUMO_FILE_ONLY_CASE(DatabaseTest, FileIsCreatedReadableByTheUserAlone);
TEST_F(DatabaseTest, FileIsCreatedReadableByTheUserAlone) {
    db.createIfMissing();
    // Zero-initialised, so a failed stat leaves no garbage fields behind.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file("db.db")).constData(), &st), 0);
    // Only the permission bits are compared. 0600 means the owner may read and write, and group
    // and others get nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
} // namespace parlumo
