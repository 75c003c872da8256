#include "database/database.h"
#include "database/transaction.h"

#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace parlumo {
namespace {

// The team's server ending or refusing a session under the program: statements that can run
// again do, on a new connection; a transaction's work goes with its connection; a commit cut off
// is of unknown outcome.
class ServerConnectionLostTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file has no connection to lose";
        location = test::newClusterDatabase();
        db = std::make_unique<Database>(location);
    }

    QVariant value(const QString& statement) {
        QSqlQuery rows = db->execute(SqlText(statement));
        return rows.next() ? rows.value(0) : QVariant();
    }
    qint64 session() { return value(QStringLiteral("select pg_backend_pid()")).toLongLong(); }
    int rowsWith(const QString& msg) {
        return value(QStringLiteral("select count(*) from send where msg = '%1'").arg(msg)).toInt();
    }
    void insert(const QString& msg) {
        db->execute(SqlText(QStringLiteral("insert into send (uid, msg) values ('demo', ")).value(msg).add(")"));
    }
    // Ends the database's sessions as an administrator does (57P01), and waits until they are gone.
    void endSessions() {
        test::onCluster(QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                                       "where datname = '%1'")
                            .arg(location.name));
    }

    DatabaseLocation location;
    std::unique_ptr<Database> db;
};

TEST_F(ServerConnectionLostTest, AStatementTheServerDidNotRunRunsOnceMoreOnANewConnection) {
    struct Cut {
        const char* name;
        std::function<void()> cut;
    };
    const Cut cuts[] = {
        {"ended", [this] { endSessions(); }},
        // The session now refuses writes (25006), as a standby does.
        {"read_only", [this] { db->execute(SqlText(QStringLiteral("set default_transaction_read_only = on"))); }},
    };
    for (const Cut& c : cuts) {
        const QString msg = QString::fromLatin1(c.name);
        const qint64 before = session();
        c.cut();
        insert(msg);
        EXPECT_NE(session(), before) << c.name;
        EXPECT_EQ(rowsWith(msg), 1) << c.name;

        // A read after the session ended is read on a new one too.
        const qint64 writing = session();
        endSessions();
        EXPECT_EQ(rowsWith(msg), 1) << c.name;
        EXPECT_NE(session(), writing) << c.name;
    }
}

TEST_F(ServerConnectionLostTest, ATransactionWhoseConnectionWasLostKeepsNothingAndIsNotRunAround) {
    for (const auto before : {Transaction::WorkBeforeError::Undone, Transaction::WorkBeforeError::Kept}) {
        Transaction transaction(*db, before);
        insert(QStringLiteral("in transaction"));
        endSessions();
        try {
            insert(QStringLiteral("after the end"));
            ADD_FAILURE() << "a statement ran on a connection the server ended";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.connectionLost()) << error.reason().toStdString();
        }
        try {
            transaction.commit();
            ADD_FAILURE() << "a transaction whose connection was lost committed";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.connectionLost()) << error.reason().toStdString();
            EXPECT_FALSE(error.outcomeUnknown()) << error.reason().toStdString();
        }
    }
    EXPECT_EQ(rowsWith(QStringLiteral("in transaction")), 0);
    EXPECT_EQ(rowsWith(QStringLiteral("after the end")), 0);
}

// A server that ends the session while it commits: the client cannot tell whether it committed.
TEST_F(ServerConnectionLostTest, ACommitCutOffIsOfUnknownOutcomeAndNotRunAgain) {
    db->execute(SqlText(QStringLiteral(
        "create function end_own_session() returns trigger language plpgsql as $$ begin "
        "perform pg_terminate_backend(pg_backend_pid()); return null; end $$")));
    db->execute(SqlText(QStringLiteral("create constraint trigger end_at_commit after insert on send "
                                       "deferrable initially deferred for each row "
                                       "when (new.msg = 'cut') execute function end_own_session()")));
    try {
        Transaction transaction(*db);
        insert(QStringLiteral("cut"));
        transaction.commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.outcomeUnknown()) << error.reason().toStdString();
        EXPECT_TRUE(error.reason().contains(QString::fromUtf8("不能确定"))) << error.reason().toStdString();
    }
    EXPECT_EQ(rowsWith(QStringLiteral("cut")), 0);
    insert(QStringLiteral("next"));
    EXPECT_EQ(rowsWith(QStringLiteral("next")), 1);
}

} // namespace
} // namespace parlumo
