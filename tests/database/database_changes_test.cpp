// The notices of a team's database: which tables announce which family, once per statement, and
// the listening connection coming back after the server dropped it.
#include "core/workers.h"
#include "database/database.h"
#include "database/database_changes.h"

#include "tests/support/folder_fixture.h"
#include "tests/support/test_database.h"

#include <QTest>

namespace parlumo {
namespace {

// A bound on each wait, not a speed goal.
constexpr int kBound = 20000;

class ServerDatabaseChangesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file announces nothing";
        listener_.emplace(databaseLocation());
        writer_.emplace(databaseLocation());
        listener_->verify();
        changes_.emplace(*listener_, [this](std::function<void()> task) { workers_.run(std::move(task)); });
        QObject::connect(
            &*changes_, &DatabaseChanges::changed, [this](ChangeFamily family) { seen << family; });
        changes_->start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return changes_->listening(); }, kBound));
    }
    void TearDown() override {
        workers_.stop();
        changes_.reset();
    }

    void write(const char* statement) { writer_->execute(SqlText(QString::fromUtf8(statement))); }
    // Waits until `count` notices have come.
    bool waitForNotices(qsizetype count) {
        return QTest::qWaitFor([this, count] { return seen.size() >= count; }, kBound);
    }

    QList<ChangeFamily> seen;
    Workers workers_{2};
    std::optional<Database> listener_;
    std::optional<Database> writer_;
    std::optional<DatabaseChanges> changes_;
};

// Each family's tables announce it; a statement of several rows, and a transaction of several
// statements, announce once; the tables of the logs announce nothing. The notices come in the
// order of the commits, so the last one shows that nothing else came before it.
TEST_F(ServerDatabaseChangesTest, EachFamilysTablesAnnounceItOncePerCommittedStatement) {
    write("insert into backsms (uid,mobno,msg) values ('demo','13800000001','a'),('demo','13800000002','b')");
    write("insert into send (uid,msg) values ('demo','x')");
    write("insert into mms_list (uid) values ('demo')");
    write("insert into optout (uid,mobno) values ('demo','13800000001')");
    write("insert into tel (ID,PID,Caption,uid) values (1,0,'客户','demo')");
    write("insert into telbook (mobno,uid,tid) values ('13800000001','demo',1)");
    write("update telbook set tname='张三'");
    write("insert into mb (ID,PID,Caption,uid) values (1,0,'常用','demo')");
    write("begin");
    write("insert into mbsms (msg,tid,uid) values ('您好',1,'demo')");
    write("delete from mbsms");
    write("commit");
    write("insert into outbox (number,text) values ('13800000001','您好')");
    write("delete from backsms");
    ASSERT_TRUE(waitForNotices(9));
    EXPECT_EQ(seen,
              (QList<ChangeFamily>{ChangeFamily::Replies,
                                   ChangeFamily::OptOuts,
                                   ChangeFamily::Contacts,
                                   ChangeFamily::Contacts,
                                   ChangeFamily::Contacts,
                                   ChangeFamily::Phrases,
                                   ChangeFamily::Phrases,
                                   ChangeFamily::Outbox,
                                   ChangeFamily::Replies}));
}

// The server ends the listening connection: it listens again on a new one, announces every
// family (their notices may have been missed meanwhile), and goes on announcing.
TEST_F(ServerDatabaseChangesTest, AfterTheConnectionDroppedItListensAgainAndAnnouncesEveryFamily) {
    write("select pg_terminate_backend(pid) from pg_stat_activity where datname = current_database() and "
          "pid <> pg_backend_pid()");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !changes_->listening(); }, kBound));
    ASSERT_TRUE(waitForNotices(5));
    EXPECT_TRUE(changes_->listening());
    EXPECT_EQ(seen,
              (QList<ChangeFamily>{ChangeFamily::Replies,
                                   ChangeFamily::OptOuts,
                                   ChangeFamily::Contacts,
                                   ChangeFamily::Phrases,
                                   ChangeFamily::Outbox}));
    write("insert into optout (uid,mobno) values ('demo','13800000001')");
    ASSERT_TRUE(waitForNotices(6));
    EXPECT_EQ(seen.last(), ChangeFamily::OptOuts);
}

} // namespace
} // namespace parlumo
