// The layout version of the database file and the migrations from every earlier layout.
#include "database/database.h"
#include "database/schema.h"
#include "database/schema_migration.h"
#include "database/sql_dialect.h"
#include "records/address_book.h"

#include "tests/support/earlier_layouts.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QSqlQuery>

namespace parlumo {
namespace {

// One row in each table that a send, a reply, a contact, a phrase and each media task writes.
QStringList oneRowEach() {
    return {
        "insert into telbook (mobno,tname,uid) values ('13800000001','张三','demo')",
        "insert into tel (ID,PID,Caption,uid) values (1,0,'同事','demo')",
        "insert into mb (ID,PID,Caption,uid) values (1,0,'常用','demo')",
        "insert into mbsms (msg,tid,uid) values ('您好',1,'demo')",
        "insert into send (uid,mobno,num,msg,tag,intime) values "
        "('demo','13800000001',1,'m','成功','2026-01-02 "
        "03:04:05')",
        "insert into backsms (uid,mobno,msg,msp) values ('demo','13800000001','退订','1069')",
        "insert into mms_list (uid,snum,mobcount,mobno,title,tag) values "
        "('demo','M1',1,'13800000001','t','成功')",
        "insert into vlist (uid,snum,mode,fcount,vno,tag) values ('demo','V1','1',1,'13800000001','成功')",
        "insert into vlog (snum,vno,flong,tag) values ('V1','13800000001','30','接通')",
        "insert into faxlog (snum,faxno,flong,tag) values ('F1','01062345678','1','成功')",
        "insert into Faxlist (uid,snum,fcount,faxno,tag) values ('demo','F1',1,'01062345678','成功')",
    };
}

const QStringList kElevenTables = {
    "telbook", "tel", "mb", "mbsms", "send", "backsms", "mms_list", "vlist", "vlog", "faxlog", "Faxlist"};

class LayoutTest : public test::ProgramFolderTest {
protected:
    QString path() const { return file("db.db"); }

    // Reads one value through a connection of its own, as another program would.
    static QString value(const QString& databasePath, const QString& statement) {
        const QString name = QStringLiteral("layout-reader");
        QString result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(databasePath);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(statement) && query.next())
                    result = query.value(0).toString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }
    QString value(const QString& statement) const { return value(path(), statement); }

    static QString columnsOf(const QString& databasePath, const QString& table) {
        return value(
            databasePath,
            QStringLiteral("select group_concat(name, ',') from pragma_table_info('%1')").arg(table));
    }
};

struct EarlierLayout {
    const char* name;
    QStringList statements;
};

class EarlierLayoutTest : public LayoutTest, public ::testing::WithParamInterface<EarlierLayout> {};

// A file that records no version opens at the current layout with every row, the new columns empty
// on the rows written before; beside it stays the copy of the file as it was.
TEST_P(EarlierLayoutTest, MigratesKeepingEveryRowAndACopy) {
    test::writeEarlierFile(path(), GetParam().statements + oneRowEach());
    Database database(path());
    database.verify();
    database.close();

    EXPECT_EQ(value("PRAGMA user_version"), QString::number(kLayoutVersion));
    for (const QString& table : kElevenTables + QStringList{"optout"})
        EXPECT_EQ(value("select count(*) from " + table), table == "optout" ? "0" : "1")
            << table.toStdString();
    EXPECT_EQ(value("select intime from send"), "2026-01-02 03:04:05");
    EXPECT_EQ(columnsOf(path(), "send"), "sid,uid,mobno,num,msg,tag,intime,parts,cost,operator,batchkey");
    EXPECT_EQ(columnsOf(path(), "mms_list"),
              "id,uid,snum,mobcount,mobno,title,coutent,mmsfiles,tag,intime,cost,operator");
    EXPECT_EQ(value("select count(*) from send where parts is null and cost is null and operator is null"),
              "1");
    EXPECT_EQ(value("select count(*) from sqlite_master where type='index' and name='send_uid'"), "1");

    const QString copy = file("db.db.v0.bak");
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(QFile::permissions(copy) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_EQ(value(copy, "PRAGMA user_version"), "0");
    EXPECT_EQ(columnsOf(copy, "send"), "sid,uid,mobno,num,msg,tag,intime");
    EXPECT_EQ(value(copy, "select msg from mbsms"), "您好");

    // Opened again, it is at its layout: nothing runs, no other copy is made.
    ASSERT_TRUE(QFile::remove(copy));
    Database again(path());
    again.verify();
    EXPECT_FALSE(QFile::exists(copy));
}

INSTANTIATE_TEST_SUITE_P(Layouts,
                         EarlierLayoutTest,
                         ::testing::Values(EarlierLayout{"eleven_tables", test::elevenTables()},
                                           EarlierLayout{"with_the_opt_out_list",
                                                         test::elevenTables() + test::optOutAndIndexes()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, ANewFileGetsTheWholeLayoutAndNoCopy) {
    Database database(path());
    database.verify();
    EXPECT_EQ(value("PRAGMA user_version"), QString::number(kLayoutVersion));
    EXPECT_EQ(columnsOf(path(), "send"), "sid,uid,mobno,num,msg,tag,intime,parts,cost,operator,batchkey");
    EXPECT_FALSE(QFile::exists(file("db.db.v0.bak")));
}

TEST_F(LayoutTest, A100000RowLogMigratesWhole) {
    test::writeEarlierFile(
        path(),
        test::elevenTables() +
            QStringList{"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < "
                        "100000) INSERT INTO send (uid,mobno,num,msg,tag) SELECT 'demo', "
                        "printf('138%08d', i), 1, 'm', '成功' FROM n"});
    Database database(path());
    database.verify();
    database.close();
    EXPECT_EQ(value("select count(*) from send"), "100000");
    EXPECT_EQ(value("select max(mobno) from send"), "13800100000");
    EXPECT_EQ(value(file("db.db.v0.bak"), "select count(*) from send"), "100000");
}

// A file of layout 2 gains the substring indexes of the contacts, filled with the contacts it
// holds: they are found through them at once, and later changes follow.
TEST_F(LayoutTest, ContactsOfLayout2AreFoundThroughTheNewIndexes) {
    test::writeEarlierFile(
        path(),
        test::statisticsLayout() +
            QStringList{"insert into telbook (mobno,tname,uid,tid) values ('13800138000','张三丰','demo',2)",
                        "insert into telbook (mobno,tname,uid) values ('13900139000','O''Neil','demo')",
                        "insert into telbook (mobno,uid) values ('13700137000','demo')"});
    Database database(path());
    database.verify();
    auto found = [&](bool byName, const QString& key) {
        Rows rows =
            database.read(AddressBook::search(database.dialect(), "demo", byName, key).select({"mobno"}));
        QStringList numbers;
        while (rows.next())
            numbers << rows.value("mobno").toString();
        return numbers;
    };
    EXPECT_EQ(found(true, "张三丰"), QStringList{"13800138000"});
    EXPECT_EQ(found(true, "o'ne"), QStringList{"13900139000"});
    EXPECT_EQ(found(false, "0137"), QStringList{"13700137000"});
    EXPECT_EQ(found(false, "013"), (QStringList{"13800138000", "13900139000", "13700137000"}));
    database.execute(SqlText("update telbook set tname='李小龙' where mobno='13700137000'"));
    EXPECT_EQ(found(true, "李小龙"), QStringList{"13700137000"});
    database.close();

    EXPECT_EQ(value("PRAGMA user_version"), QString::number(kLayoutVersion));
    EXPECT_EQ(value("select group_concat(rowid) from telbook_tname_substrings where telbook_tname_substrings "
                    "match '\"张三丰\" OR \"nei\" OR \"李小龙\"'"),
              "1,2,3");
    EXPECT_EQ(value("select group_concat(rowid) from telbook_mobno_substrings where telbook_mobno_substrings "
                    "match '\"013\"'"),
              "1,2,3");
    EXPECT_EQ(value(file("db.db.v2.bak"), "PRAGMA user_version"), "2");
    EXPECT_EQ(value(file("db.db.v2.bak"), "select count(*) from telbook"), "3");
}

// A file of layout 3 gains who sent in the sent log and the three task lists, empty on the rows
// it holds; its contact indexes go on following changes.
TEST_F(LayoutTest, AFileOfLayout3GainsTheOperatorColumns) {
    test::writeEarlierFile(path(), test::contactIndexLayout() + oneRowEach());
    Database database(path());
    database.verify();
    database.execute(SqlText("update telbook set tname='李小龙'"));
    Rows found =
        database.read(AddressBook::search(database.dialect(), "demo", true, "李小龙").select({"id"}));
    EXPECT_TRUE(found.next());
    found.finish();
    database.close();

    EXPECT_EQ(value("PRAGMA user_version"), QString::number(kLayoutVersion));
    EXPECT_EQ(columnsOf(path(), "send"), "sid,uid,mobno,num,msg,tag,intime,parts,cost,operator,batchkey");
    EXPECT_EQ(columnsOf(path(), "vlist"),
              "vid,uid,snum,mode,fcount,vno,tmoney,vtxt,vfile,tag,intime,operator");
    EXPECT_EQ(columnsOf(path(), "Faxlist"),
              "fid,uid,snum,fcount,tmoney,faxno,linkman,subject,faxfile,tag,intime,operator");
    for (const char* table : {"send", "mms_list", "vlist", "Faxlist"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where operator is null").arg(table)), "1")
            << table;
    EXPECT_EQ(value(file("db.db.v3.bak"), "PRAGMA user_version"), "3");
    EXPECT_EQ(columnsOf(file("db.db.v3.bak"), "send"), "sid,uid,mobno,num,msg,tag,intime,parts,cost");
}

// A file of layout 6 gains the outbox, empty and taking rows as other programs insert them; the
// rows it held stay, and the copy beside it is of layout 6.
TEST_F(LayoutTest, AFileOfLayout6GainsTheOutbox) {
    test::writeEarlierFile(path(), test::rowKeysLayout() + oneRowEach());
    Database database(path());
    database.verify();
    database.execute(SqlText("insert into outbox (number, text) values ('13800000001', '您好')"));
    database.close();

    EXPECT_EQ(value("PRAGMA user_version"), QString::number(kLayoutVersion));
    EXPECT_EQ(
        columnsOf(path(), "outbox"),
        "id,number,text,not_before,priority,creator,request_key,status,reason,attempts,batch,claimed_by,"
        "lease_until,created_at,changed_at");
    EXPECT_EQ(value("select status || '/' || priority from outbox"), "queued/0");
    for (const QString& table : kElevenTables)
        EXPECT_EQ(value("select count(*) from " + table), "1") << table.toStdString();
    EXPECT_EQ(value(file("db.db.v6.bak"), "PRAGMA user_version"), "6");
    EXPECT_EQ(value(file("db.db.v6.bak"), "select count(*) from sqlite_master where name='outbox'"), "0");
}

// The index step failing after the first of its indexes is made and filled (a table already has
// the second's name) leaves layout 2 whole: no index table and no trigger stay.
TEST_F(LayoutTest, AFailedIndexStepLeavesLayout2Whole) {
    test::writeEarlierFile(
        path(),
        test::statisticsLayout() +
            QStringList{"insert into telbook (mobno,tname,uid) values ('13800138000','张三丰','demo')",
                        "CREATE TABLE telbook_mobno_substrings (x)"});
    Database database(path());
    EXPECT_THROW(database.verify(), DatabaseError);
    database.close();
    EXPECT_EQ(value("PRAGMA user_version"), "2");
    EXPECT_EQ(value("select count(*) from sqlite_master where name like 'telbook_tname%' or type='trigger'"),
              "0");
    EXPECT_EQ(value("select count(*) from telbook"), "1");
}

// A file of a newer program: refused with both versions named, not a byte of it changed, no copy.
TEST_F(LayoutTest, ANewerFileIsRefusedUntouched) {
    test::writeEarlierFile(
        path(),
        test::elevenTables() + oneRowEach() +
            QStringList{QStringLiteral("PRAGMA user_version = %1").arg(kLayoutVersion + 1)});
    const QByteArray before = readBytes("db.db");
    Database database(path());
    try {
        database.verify();
        FAIL() << "a newer file was accepted";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.reason().contains(QStringLiteral("结构版本为 %1").arg(kLayoutVersion + 1)))
            << error.reason().toStdString();
        EXPECT_TRUE(error.reason().contains(QStringLiteral("只支持到版本 %1").arg(kLayoutVersion)))
            << error.reason().toStdString();
    }
    // A statement after the refusal does not reach the file either.
    EXPECT_THROW(database.execute(SqlText("insert into send (uid) values ('x')")), DatabaseError);
    database.close();
    EXPECT_EQ(readBytes("db.db"), before);
    EXPECT_FALSE(QFile::exists(file("db.db-wal")));
    EXPECT_FALSE(QFile::exists(file("db.db.v0.bak")));
}

// A step that fails half-way (here the second: the sent log already has a column of that name)
// leaves the file as it was, the first step undone too, and says where the copy is.
TEST_F(LayoutTest, AMigrationThatFailsHalfWayChangesNothing) {
    test::writeEarlierFile(
        path(), test::elevenTables() + oneRowEach() + QStringList{"ALTER TABLE send ADD COLUMN cost TEXT"});
    Database database(path());
    try {
        database.verify();
        FAIL() << "the migration passed";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.reason().contains("duplicate column name: cost")) << error.reason().toStdString();
        EXPECT_TRUE(error.reason().contains(file("db.db.v0.bak"))) << error.reason().toStdString();
    }
    database.close();
    EXPECT_EQ(value("PRAGMA user_version"), "0");
    EXPECT_EQ(value("select count(*) from sqlite_master where name='optout'"), "0");
    EXPECT_EQ(value("select count(*) from send"), "1");
    EXPECT_EQ(value(file("db.db.v0.bak"), "select count(*) from send"), "1");
}

// Two programs opening one earlier file at once: it migrates once, and both use it.
TEST_F(LayoutTest, TwoDatabasesOnOneEarlierFileMigrateItOnce) {
    test::writeEarlierFile(path(), test::elevenTables() + oneRowEach());
    Database first(path());
    Database second(path());
    first.verify();
    second.verify();
    first.execute(SqlText("insert into send (uid,parts,cost) values ('a',1,'0.08')"));
    second.execute(SqlText("insert into send (uid,parts,cost) values ('b',2,'0.16')"));
    EXPECT_EQ(value("select count(*) from send"), "3");
    EXPECT_EQ(value("PRAGMA user_version"), QString::number(kLayoutVersion));
}

// A team's database of layout 6 gains the outbox and the notices of its changes; the rows it held
// stay.
class ServerLayoutTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        if (!test::onPostgresql())
            GTEST_SKIP() << "the file's layouts are tested above";
    }
};

TEST_F(ServerLayoutTest, ADatabaseOfLayout6GainsTheOutboxAndItsNotices) {
    {
        // Layout 6 as its programs left it: the current layout but for the outbox.
        Database earlier(databaseLocation());
        earlier.execute(SqlText("insert into send (uid, mobno, num) values ('demo', '13800000001', 1)"));
        earlier.execute(SqlText("drop table outbox"));
        earlier.execute(SqlText("update parlumo_layout set version = 6"));
    }
    Database database(databaseLocation());
    database.verify();
    const auto value = [&database](const char* statement) {
        QSqlQuery query = database.execute(SqlText(statement));
        return query.next() ? query.value(0).toString() : QString();
    };
    EXPECT_EQ(value("select version from parlumo_layout"), QString::number(kLayoutVersion));
    EXPECT_EQ(value("select count(*) from send"), "1");
    database.execute(SqlText("insert into outbox (number, text) values ('13800000001', '您好')"));
    EXPECT_EQ(value("select status from outbox"), "queued");
    EXPECT_EQ(value("select count(*) from pg_trigger where tgname = 'outbox_changes'"), "1");
}

} // namespace
} // namespace parlumo
